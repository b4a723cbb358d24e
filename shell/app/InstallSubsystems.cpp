#include "shell/app/InstallSubsystems.h"

#include "callbook/ui/CallbookCommands.h"
#include "logbook/ui/LogBookView.h"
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
#include "orbit/ui/OrbitModelCommands.h"
#include "shell/settings/SettingsCommands.h"
#include "studies/ui/StudyCommands.h"

#include "shell/base/FrameServices.h"
#include "shell/ui/DesktopFileStore.h"
#include "shell/ui/FrameWindow.h"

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
    map::ui::InstallMapCommands(frame);
    map::ui::InstallTrackerCommands(frame);
    settings::InstallSettingsCommands(frame, map::ui::StationChangedInMapWindows);
    map::ui::InstallPreferencesCommands(frame);
    studies::ui::InstallStudyCommands(frame);
    map::ui::InstallStationControlCommands(frame);
    map::ui::InstallPassListCommands(frame);
    callbook::ui::InstallCallbookCommands(frame);
    frame.SetLogBookFactory([](FrameServices& services, const QString& fileName) -> BaseChildWindow* {
        return new logbook::ui::LogBookView(services, fileName);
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

} // namespace tarvik::shell
