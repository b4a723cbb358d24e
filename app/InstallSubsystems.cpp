#include "app/InstallSubsystems.h"

#include "callbook/ui/CallbookCommands.h"
#include "logbook/ui/LogBookView.h"
#include "logbook/ui/LogbookHooks.h"
#include "map/ui/StationController.h"
#include "map/ui/MapCommands.h"
#include "map/ui/MapWindowRecordAccess.h"
#include "map/ui/TrackingStationDialog.h"
#include "map/ui/LocatorDialog.h"
#include "map/ui/PositionReadout.h"
#include "callbook/ui/LocationMapWindow.h"
#include "map/ui/PassListCommands.h"
#include "map/ui/PreferencesDialog.h"
#include "map/ui/StationControlCommands.h"
#include "map/ui/TrackerCommands.h"
#include "orbit/ui/ElementCommands.h"
#include "orbit/ui/MutualVisibilityCommand.h"
#include "orbit/ui/OldElementsNotice.h"
#include "orbit/ui/OrbitModelCommands.h"
#include "orbit/update/ElementDownload.h"
#include "settings/FirstElementsDialog.h"
#include "settings/SettingsCommands.h"
#include "studies/ui/StudyCommands.h"

#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"
#include "shell/ui/DesktopFileStore.h"
#include "shell/ui/FrameWindow.h"

#include <QUrl>

namespace tarvik::shell {

std::optional<StationSettings> RunFirstTimeSetup(FrameServices& frame)
{
    return settings::RunFirstTimeSetup(frame);
}

void RunSubsystemStartup(FrameServices& frame)
{
    settings::PlayWelcomeAtStartup(frame);
}

void InstallSubsystemCommands(FrameWindow& frame)
{
    orbit::ui::InstallElementCommands(frame);
    orbit::ui::InstallOrbitModelCommands(frame);
    orbit::ui::InstallMutualVisibilityCommand(frame);
    map::ui::InstallMapCommands(frame);
    map::ui::InstallTrackerCommands(frame);
    settings::InstallSettingsCommands(frame, map::ui::StationChangedInMapWindows);
    map::ui::InstallPreferencesCommands(frame);
    studies::ui::InstallStudyCommands(frame);
    map::ui::InstallStationControlCommands(frame);
    map::ui::InstallPassListCommands(frame);
    callbook::ui::InstallCallbookCommands(frame);
    frame.SetLogBookFactory([](FrameServices& services, const QString& fileName) -> BaseChildWindow* {
        return logbook::ui::OpenLogBookView(services, fileName);
    });
    // The entry dialog offers station control's tuned frequencies for a satellite QSO.
    logbook::ui::SetTunedRadioSource(frame, [&frame]() -> std::optional<logbook::ui::TunedRadio> {
        const map::ui::StationController* controller = frame.State().stationController.get();
        if (!controller || !controller->Connected())
            return std::nullopt;
        const map::TunedSatellite tuned = controller->Tuned();
        if (tuned.satellite.empty() || (tuned.uplinkHz == 0 && tuned.downlinkHz == 0))
            return std::nullopt;
        return logbook::ui::TunedRadio{tuned.satellite, tuned.uplinkHz, tuned.downlinkHz};
    });
    InstallDesktopFile(frame);
    map::ui::RegisterMapDesktopTypes(frame);
    logbook::ui::RegisterLogBookDesktopType(frame);
    callbook::ui::RegisterLocationMapDesktopType(frame);
    map::ui::InstallTrackingStationCommand(frame);
    map::ui::InstallPositionReadout(frame);
    map::ui::InstallLocatorCommand(frame, [&frame](const QString& title, double lat, double lon) -> QWidget* {
        // In front of the frame, beside the dialog that asked for it.
        QWidget* map = callbook::ui::OpenLocationMap(frame, title, lat, lon);
        map->raise();
        return map;
    });
}

void ScheduleStartNotices(FrameServices& frame)
{
    const auto text = ReadSettingsText(frame.DataDirectory() / std::string(kSettingsFileName));
    QStringList hosts;
    for (const QString& url : orbit::update::ElementUrlsFromSettings(text ? *text : std::string())) {
        const QString host = QUrl(url).host();
        if (!host.isEmpty() && !hosts.contains(host))
            hosts << host;
    }
    settings::ScheduleFirstElementsOffer(frame, hosts);
    orbit::ui::ScheduleOldElementsNotice(frame);
}

} // namespace tarvik::shell
