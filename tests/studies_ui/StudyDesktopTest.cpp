// Study windows in TARVIK.CFG: written at exit, back at the next start with
// their settings and results, and written to the same bytes again.

#include <QApplication>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include "shell/ui/DesktopFileStore.h"
#include "shell/ui/FrameWindow.h"
#include "studies/ui/StudyCommands.h"
#include "studies/ui/StudyWindow.h"
#include "tests/support/TestSupport.h"

namespace tarvik::studies::ui {
namespace {

namespace fs = std::filesystem;
using BaseChildWindowPtr = shell::BaseChildWindow*;

// Builds a frame the way both halves of a test need it: window types and study commands are
// registered before any desktop is read. The error reporter keeps a reference to reports, so that
// vector must outlive the frame.
std::unique_ptr<shell::FrameWindow> MakeFrame(const fs::path& dir, std::vector<QString>& reports)
{
    auto frame = std::make_unique<shell::FrameWindow>(dir);
    // One hour between ticks, so the frame's timer does not fire during a test and drawings happen
    // only when the test calls TimerTick.
    frame->SetTimerStarter([f = frame.get()] { return f->startTimer(3600 * 1000); });
    shell::RegisterShellDesktopTypes(*frame);
    InstallStudyCommands(*frame);
    auto store = std::make_unique<shell::DesktopFileStore>();
    store->SetErrorReporter([&reports](shell::FrameServices&, const QString& m) { reports.push_back(m); });
    frame->SetDesktopStore(std::move(store));
    return frame;
}

TEST(StudyDesktop, StudyWindowsComeBackWithTheirSettingsAndResults)
{
    test::TempDir dir;
    test::ScopedCurrentDir cwd(dir.path());
    std::vector<QString> reports;
    std::vector<std::uint8_t> written;
    GainSweep sweep;
    GroundWaveRun run;
    {
        // The first frame lives in this block alone, so it is closed and destroyed before the
        // second one starts on the same directory.
        auto frame = MakeFrame(dir.path(), reports);
        frame->show();
        frame->resize(700, 500);
        StudySettings tilted;
        tilted.tilt = 0;
        tilted.hiddenLines = 0;
        frame->AddChildWindow(new DiagramWindow(*frame, tilted))->setGeometry(10, 10, 300, 250);
        StudySettings lengths;
        lengths.endArmLength = 12;
        auto* gain = new GainStudyWindow(*frame, lengths, GainMode::VariableLength);
        sweep = gain->Sweep();
        frame->AddChildWindow(gain)->setGeometry(40, 30, 420, 380);
        auto* wave = new PropagationWindow(*frame, StudySettings{}, GroundWaveMode::Diffraction);
        frame->AddChildWindow(wave)->setGeometry(70, 50, 480, 360);
        QApplication::processEvents();
        // Drawn once: the drawing limits the stored values and leaves its state.
        for (BaseChildWindowPtr w : frame->ChildWindows()) {
            w->repaint();
            w->TimerTick();
        }
        // The reference values are taken after the drawing, since that is the state close()
        // writes; results copied before it could differ.
        sweep = gain->Sweep();
        run = wave->Run();
        frame->Start();
        ASSERT_TRUE(frame->close());
    }
    ASSERT_TRUE(fs::exists(dir / "TARVIK.CFG"));
    written = test::ReadBytes(dir / "TARVIK.CFG");

    auto again = MakeFrame(dir.path(), reports);
    again->show();
    again->Start();
    QApplication::processEvents();
    EXPECT_TRUE(reports.empty());
    const auto children = again->ChildWindows();
    // Fatal, because the three children are indexed next; they are expected in the order in which
    // they were added.
    ASSERT_EQ(children.size(), 3u);
    auto* diagram = dynamic_cast<DiagramWindow*>(children[0]);
    auto* gain = dynamic_cast<GainStudyWindow*>(children[1]);
    auto* wave = dynamic_cast<PropagationWindow*>(children[2]);
    ASSERT_TRUE(diagram && gain && wave);
    EXPECT_EQ(diagram->Settings().tilt, 0);
    EXPECT_EQ(diagram->Settings().hiddenLines, 0);
    EXPECT_EQ(diagram->windowTitle(), "3D Radiation diagram");
    EXPECT_EQ(gain->Sweep().mode, GainMode::VariableLength);
    EXPECT_EQ(gain->windowTitle(), "Variable length antenna's gain study");
    for (int i = 0; i < kGainPoints; ++i)
        EXPECT_NEAR(gain->Sweep().gain[std::size_t(i)], sweep.gain[std::size_t(i)], 1e-9);
    EXPECT_EQ(wave->Run().mode, GroundWaveMode::Diffraction);
    EXPECT_NEAR(wave->Run().attenuation[100], run.attenuation[100], 1e-12);
    // The geometry was set on what AddChildWindow returned, the window's MDI frame, so that frame
    // is compared and not the study window inside it.
    EXPECT_EQ(qobject_cast<QMdiSubWindow*>(gain->parentWidget())->geometry(), QRect(40, 30, 420, 380));
    // Restored windows draw from what was stored on their first tick.
    for (StudyWindow* w : {static_cast<StudyWindow*>(diagram), static_cast<StudyWindow*>(gain),
                           static_cast<StudyWindow*>(wave)}) {
        w->repaint();
        w->TimerTick();
        EXPECT_EQ(w->Drawings(), 1);
    }
    const auto rewritten = shell::DesktopFileStore::DesktopBytes(*again);
    EXPECT_EQ(rewritten.size(), written.size());
    // mismatch stops at the shorter range, so a shortened but otherwise equal result is caught by
    // the size check above; the position found here tells which record to look at.
    const auto mismatch = std::mismatch(rewritten.begin(), rewritten.end(), written.begin(), written.end());
    EXPECT_EQ(mismatch.first, rewritten.end()) << "first difference at byte " << (mismatch.first - rewritten.begin());
    ASSERT_TRUE(again->close());
    // The second close writes the file anew, so a start followed by an exit must leave it
    // unchanged.
    EXPECT_EQ(test::ReadBytes(dir / "TARVIK.CFG"), written);
}

TEST(StudyDesktop, CutStudyRecordIsReportedAndTheWindowsBeforeItStay)
{
    test::TempDir dir;
    test::ScopedCurrentDir cwd(dir.path());
    std::vector<QString> reports;
    {
        auto frame = MakeFrame(dir.path(), reports);
        frame->show();
        frame->resize(700, 500);
        frame->AddChildWindow(new DiagramWindow(*frame, StudySettings{}));
        frame->AddChildWindow(new PropagationWindow(*frame, StudySettings{}, GroundWaveMode::FlatEarth));
        frame->Start();
        ASSERT_TRUE(frame->close());
    }
    auto bytes = test::ReadBytes(dir / "TARVIK.CFG");
    // Keeps the subtraction below from wrapping round, as sizes are unsigned.
    ASSERT_GT(bytes.size(), kPropagationPayloadSize);
    // The propagation window was added last, so the cut falls into its record and the diagram's
    // record before it stays whole.
    bytes.resize(bytes.size() - kPropagationPayloadSize / 2); // inside the field-strength array
    test::WriteBytes(dir / "TARVIK.CFG", bytes);

    auto again = MakeFrame(dir.path(), reports);
    again->show();
    again->Start();
    QApplication::processEvents();
    // One report for the cut record, and the frame still starts with the window read before it.
    EXPECT_EQ(reports.size(), 1u);
    const auto children = again->ChildWindows();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_TRUE(dynamic_cast<DiagramWindow*>(children[0]));
}

} // namespace
} // namespace tarvik::studies::ui
