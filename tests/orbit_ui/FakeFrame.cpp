#include "tests/orbit_ui/FakeFrame.h"

namespace tarvik::orbit::ui::test {

namespace {

class FakeReport : public shell::TextReport {
public:
    explicit FakeReport(FakeFrame& frame) : m_frame(frame) { m_frame.reportOpen = true; }
    ~FakeReport() override { m_frame.reportOpen = false; }

    bool AppendLine(std::string_view line) override
    {
        if (m_closed)
            return false;
        m_frame.reportLines.emplace_back(line);
        return true;
    }
    bool KeepResponsive() override
    {
        const int step = m_frame.steps++;
        if (m_frame.onStep)
            m_frame.onStep(step);
        if (m_frame.abortAfterSteps >= 0 && step >= m_frame.abortAfterSteps)
            m_aborted = true;
        if (m_frame.closeAfterSteps >= 0 && step >= m_frame.closeAfterSteps)
            m_closed = true;
        return !Aborted();
    }
    bool Aborted() const override { return m_aborted || m_closed; }
    bool WindowClosed() const override { return m_closed; }

private:
    FakeFrame& m_frame;
    bool m_aborted = false;
    bool m_closed = false;
};

} // namespace

FakeFrame::FakeFrame(std::filesystem::path dataDirectory) : TestFrame(std::move(dataDirectory))
{
    m_state.station.station.location = "Test";
}

FakeFrame::~FakeFrame() = default;

std::unique_ptr<shell::TextReport> FakeFrame::OpenReportWindow(const QString& title)
{
    reportTitle = title;
    reportLines.clear();
    steps = 0;
    return std::make_unique<FakeReport>(*this);
}

} // namespace tarvik::orbit::ui::test
