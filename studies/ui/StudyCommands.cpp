#include "studies/ui/StudyCommands.h"

#include <memory>

#include "shell/base/CommandIds.h"
#include "shell/base/CommandRegistry.h"
#include "shell/base/DesktopRegistry.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"
#include "studies/ui/StudyDialog.h"
#include "studies/ui/StudyWindow.h"

namespace tarvik::studies::ui {

namespace {

namespace cmd = shell::cmd;

StudyDialogKind DialogOf(int command)
{
    switch (command) {
    case cmd::kRadiationDiagram: return StudyDialogKind::RadiationDiagram;
    case cmd::kFixedLengthAnalysis: return StudyDialogKind::FixedLength;
    case cmd::kVariableLengthAnalysis: return StudyDialogKind::VariableLength;
    default: break;
    }
    return StudyDialogKind::GroundWave;
}

int HelpContextOf(StudyDialogKind kind)
{
    switch (kind) {
    case StudyDialogKind::RadiationDiagram: return shell::help::kRadiationDiagram;
    case StudyDialogKind::FixedLength:
    case StudyDialogKind::VariableLength: return shell::help::kGainStudies;
    case StudyDialogKind::GroundWave: break;
    }
    return shell::help::kGroundWave;
}

StudyWindow* MakeWindow(shell::FrameServices& frame, int command, const StudySettings& settings)
{
    switch (command) {
    case cmd::kRadiationDiagram: return new DiagramWindow(frame, settings);
    case cmd::kFixedLengthAnalysis: return new GainStudyWindow(frame, settings, GainMode::FixedLength);
    case cmd::kVariableLengthAnalysis: return new GainStudyWindow(frame, settings, GainMode::VariableLength);
    case cmd::kGroundWaveRound: return new PropagationWindow(frame, settings, GroundWaveMode::RoundEarth);
    case cmd::kGroundWaveDiffracted: return new PropagationWindow(frame, settings, GroundWaveMode::Diffraction);
    default: break;
    }
    return new PropagationWindow(frame, settings, GroundWaveMode::FlatEarth);
}

} // namespace

StudySettings& CurrentStudySettings(shell::FrameServices& frame)
{
    auto& current = frame.State().studySettings;
    if (!current)
        current = std::make_shared<StudySettings>();
    return *current;
}

StudyWindow* RunStudyCommand(shell::FrameServices& frame, int command)
{
    const StudyDialogKind kind = DialogOf(command);
    StudySettings& current = CurrentStudySettings(frame);
    StudySettings edited;
    {
        shell::DialogScope scope(frame, HelpContextOf(kind));
        StudyDialog dialog(kind, current, frame, frame.FrameWidget());
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        // The dialog leaves no trace on the screen while the study computes.
        if (QWidget* widget = frame.FrameWidget())
            widget->repaint();
        edited = dialog.Edited();
    }
    current = edited;
    shell::TrackingPause pause(frame);
    StudyWindow* window = MakeWindow(frame, command, current);
    frame.AddChildWindow(window);
    return window;
}

void RegisterStudyDesktopTypes(shell::FrameServices& frame)
{
    shell::DesktopRegistry& registry = shell::DesktopRegistryOf(frame);
    registry.Register(
        kDiagramWindowType, [](stream::ByteReader& r) { return std::any(ReadDiagramPayload(r)); },
        [](shell::FrameServices& f, const shell::StoredWindow& w) -> shell::BaseChildWindow* {
            return DiagramWindow::Restore(f, std::any_cast<const StudySettings&>(w.fields));
        });
    registry.Register(
        kGainStudyWindowType, [](stream::ByteReader& r) { return std::any(ReadGainStudyPayload(r)); },
        [](shell::FrameServices& f, const shell::StoredWindow& w) -> shell::BaseChildWindow* {
            return GainStudyWindow::Restore(f, std::any_cast<const GainSweep&>(w.fields));
        });
    registry.Register(
        kPropagationWindowType, [](stream::ByteReader& r) { return std::any(ReadPropagationPayload(r)); },
        [](shell::FrameServices& f, const shell::StoredWindow& w) -> shell::BaseChildWindow* {
            return PropagationWindow::Restore(f, std::any_cast<const PropagationRecord&>(w.fields));
        });
}

void InstallStudyCommands(shell::FrameServices& frame)
{
    CurrentStudySettings(frame);
    RegisterStudyDesktopTypes(frame);
    for (int command = cmd::kRadiationDiagram; command <= cmd::kGroundWaveDiffracted; ++command)
        frame.Commands().Install(command, {[&frame, command] { RunStudyCommand(frame, command); }, {}, {}});
}

} // namespace tarvik::studies::ui
