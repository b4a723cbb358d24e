#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "shell/base/BaseChildWindow.h"

class QWidget;

namespace tarvik::test {

/// Runs answer on the next modal dialog or message box as soon as it is open
/// (polled from the event loop). Call before the code that opens it.
void AnswerNextModal(std::function<void(QWidget*)> answer, int timeoutMs = 5000);

/// Runs answer on the next popup (an open menu) as soon as it is open.
void AnswerNextPopup(std::function<void(QWidget*)> answer, int timeoutMs = 5000);

/// Clicks the button with this text in the next message box; its text is
/// stored in *seenText when given.
void ClickInNextMessageBox(const QString& buttonText, QString* seenText = nullptr);

/// A child window that enables and counts the commands it is told about.
class FakeChild : public shell::BaseChildWindow {
public:
    FakeChild(shell::FrameServices& frame, std::vector<int> enables);
    void TimerTick() override { ++ticks; }
    bool HandleCommand(int id) override;
    std::optional<bool> CommandEnabled(int id) const override;
    int ticks = 0;
    std::vector<int> handled;
    std::vector<int> enables;
};

} // namespace tarvik::test
