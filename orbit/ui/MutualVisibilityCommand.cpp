#include "orbit/ui/MutualVisibilityCommand.h"

#include <QApplication>
#include <QDialog>

#include "map/StationSet.h"
#include "orbit/MutualVisibility.h"
#include "orbit/Sgp4Companion.h"
#include "orbit/SystemClock.h"
#include "orbit/ui/MutualVisibilityDialog.h"
#include "orbit/ui/UiSupport.h"
#include "shell/base/CommandIds.h"
#include "shell/base/CommandRegistry.h"
#include "shell/base/DesktopRegistry.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"

namespace tarvik::orbit::ui {

void RunMutualVisibility(shell::FrameServices& frame)
{
    const SatelliteRecord* active = frame.ActiveSatellite();
    if (!active)
        return;
    const SatelliteRecord record = frame.State().orbitModel == OrbitModelKind::Sgp4
        ? WithSgp4Terms(*active, ReadSgp4CompanionFile(frame.DataDirectory()))
        : *active;
    std::optional<MutualDialogValues> values;
    {
        shell::DialogScope scope(frame, shell::help::kMutualVisibility);
        const auto file =
            map::ReadStationSetListFile(frame.DataDirectory() / std::string(map::kStationSetFileName));
        const shell::DesktopRegistry& desktop = shell::DesktopRegistryOf(frame);
        const std::optional<map::StationSet> current =
            desktop.currentStations ? desktop.currentStations() : std::nullopt;
        MutualVisibilityDialog dialog(frame.FrameWidget(), FromCp1252(record.name),
                                      MutualStationChoices(current, file ? &file.value() : nullptr),
                                      ToUtcSeconds(SystemUtcNow()));
        QObject::connect(&dialog, &DialogFrame::helpRequested, &dialog,
                         [&frame] { frame.ShowHelpTopic(frame.HelpContext()); });
        if (dialog.exec() != QDialog::Accepted)
            return;
        values = dialog.Values();
    }
    if (!values)
        return;
    const StationInfo& qth = frame.State().station.station;
    MutualRequest request;
    request.home = {qth.location, qth.latitude, qth.longitude, qth.heightM};
    request.other = values->other;
    request.from = values->from;
    request.days = values->days;
    request.minElevation = values->minElevation;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::vector<MutualWindow> windows = FindMutualWindows(OrbitModel(record, frame.State().orbitModel), request);
    QApplication::restoreOverrideCursor();

    const DateFormat format =
        frame.State().displayPreferences.dayMonthDate ? DateFormat::DayMonthYear : DateFormat::MonthDayYear;
    std::unique_ptr<shell::TextReport> report =
        frame.OpenReportWindow(FromCp1252("Mutual visibility: " + record.name));
    if (!report)
        return;
    for (const std::string& line : MutualReportLines(record.name, request, windows, format))
        if (!report->AppendLine(line))
            break;
}

void InstallMutualVisibilityCommand(shell::FrameServices& frame)
{
    frame.Commands().Install(shell::cmd::kMutualVisibility,
                             {[&frame] { RunMutualVisibility(frame); },
                              [&frame] { return frame.ActiveSatellite() != nullptr; }, {}});
}

} // namespace tarvik::orbit::ui
