#pragma once

// A frame for the settings dialog tests (the common test frame), and a script
// run against the modal dialogs that appear.

#include <QFont>
#include <QPointer>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestFrame.h"

namespace tarvik::settings::test {

/// The frame of the settings dialog tests.
class SettingsFakeFrame : public tarvik::test::TestFrame {
public:
    using TestFrame::TestFrame;
};

/// Steps run against the modal windows as they come up: each step waits for a
/// modal widget of its object name and then acts on it (and usually closes it).
/// A step that does not come within ten seconds fails the test and closes
/// whatever modal window is up, so that a test never hangs.
class ModalScript {
public:
    using Action = std::function<void(QWidget*)>;
    ModalScript& Then(QString objectName, Action action);
    /// Starts watching; the steps run while the code under test is in exec().
    void Start();
    /// Object names of the modal widgets seen, in order.
    const std::vector<QString>& Seen() const { return m_seen; }
    bool Done() const { return m_next == m_steps.size(); }

private:
    void Poll();
    QTimer m_timer; // stops with the script
    QElapsedTimer m_clock;
    std::vector<std::pair<QString, Action>> m_steps;
    std::size_t m_next = 0;
    std::vector<QString> m_seen;
    QPointer<QWidget> m_lastHandled;
};

} // namespace tarvik::settings::test
