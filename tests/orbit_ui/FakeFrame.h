#pragma once

// A frame for the command tests: records pauses, help contexts and report
// lines; its report window can be told to abort after a number of steps.

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestFrame.h"

namespace tarvik::orbit::ui::test {

class FakeFrame : public tarvik::test::TestFrame {
public:
    explicit FakeFrame(std::filesystem::path dataDirectory);
    ~FakeFrame() override;

    std::unique_ptr<shell::TextReport> OpenReportWindow(const QString& title) override;

    // What the report windows received.
    QString reportTitle;
    std::vector<std::string> reportLines;
    /// KeepResponsive() answers false (Esc) from this call on; -1 never.
    int abortAfterSteps = -1;
    /// The report window is closed at this call of KeepResponsive(); -1 never.
    int closeAfterSteps = -1;
    /// Called on every KeepResponsive(), with the step number.
    std::function<void(int)> onStep;
    int steps = 0;
    bool reportOpen = false;
};

} // namespace tarvik::orbit::ui::test
