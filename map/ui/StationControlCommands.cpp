#include "map/ui/StationControlCommands.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include "map/StationControlSettings.h"
#include "map/ui/MapResources.h"
#include "map/ui/MapWindow.h"
#include "map/ui/SkyPlotWindow.h"
#include "map/ui/StationControlDialog.h"
#include "map/ui/TextTrackerWindow.h"
#include "map/ui/StationController.h"
#include "map/ui/TrackerCommands.h"
#include "shell/base/Cp1252.h"
#include "shell/base/CommandIds.h"
#include "shell/base/CommandRegistry.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ShellState.h"
#include "shell/core/SettingsFile.h"

namespace tarvik::map::ui {

namespace {

MapWindow* ActiveMap(shell::FrameServices& frame)
{
    return dynamic_cast<MapWindow*>(frame.ActiveChild());
}

std::filesystem::path IniFile(shell::FrameServices& frame)
{
    return frame.DataDirectory() / std::string(shell::kSettingsFileName);
}

} // namespace

orbit::StationInfo CurrentStationOf(const MapWindow& window)
{
    // A text tracker shows every row for the home station, whatever tracking
    // stations its desktop record carries (the shipped one holds 0, 0).
    if (qobject_cast<const TextTrackerWindow*>(&window))
        return window.Tracker().Qth();
    return window.Tracker().CurrentStationInfo();
}

StationController& StationControllerOf(shell::FrameServices& frame)
{
    auto& held = frame.State().stationController;
    if (!held) {
        held = std::make_shared<StationController>();
        StationController* controller = held.get();
        QObject::connect(controller, &StationController::StatusChanged, controller, [controller] {
            if (MapWindow* controlled = controller->Window())
                controlled->update(0, 0, controlled->TextPanelWidth(), controlled->height());
        });
    }
    return *held;
}

void ShowStationControlDialog(shell::FrameServices& frame, MapWindow& window)
{
    StationController& controller = StationControllerOf(frame);
    StationControlSettings saved = controller.Connected() ? controller.Settings()
                                                          : ReadStationControlSettings(IniFile(frame));
    // The transmitters as SATELLIT.TRX holds them now (an import since the
    // connection counts).
    const orbit::TransmitterCompanion transmitters = orbit::ReadTransmitterFile(frame.DataDirectory());
    UseTransmitters(saved, transmitters);
    const orbit::SatelliteRecord& primary = window.Tracker().PrimarySatellite().model.record();
    const orbit::SatelliteTransmitters* own = orbit::FindTransmitters(transmitters, primary.name);
    shell::DialogScope scope(frame, shell::help::kStationControl);
    StationControlDialog dialog(saved, primary, own ? own->transmitters : std::vector<orbit::Transmitter>{},
                                frame.FrameWidget());
    dialog.SetStatus(controller.StatusLine(), controller.StatusIsFailure());
    QObject::connect(&controller, &StationController::StatusChanged, &dialog,
                     [&] { dialog.SetStatus(controller.StatusLine(), controller.StatusIsFailure()); });
    QObject::connect(&dialog, &StationControlDialog::helpRequested, &dialog,
                     [&frame] { frame.ShowHelpTopic(shell::help::kStationControl); });
    QObject::connect(&dialog, &StationControlDialog::connectRequested, &dialog, [&, w = QPointer<MapWindow>(&window)] {
        if (w)
            controller.Connect(*w, dialog.Settings());
    });
    QObject::connect(&dialog, &StationControlDialog::disconnectRequested, &dialog, [&] {
        controller.Disconnect();
        dialog.SetStatus(QStringLiteral("Disconnected."));
    });
    QObject::connect(&dialog, &StationControlDialog::parkRequested, &dialog, [&] { controller.ParkNow(); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::string error;
    if (!WriteStationControlSettings(IniFile(frame), dialog.Settings(), &error))
        shell::ShowMessage(frame.FrameWidget(),
                           QStringLiteral("The station control settings could not be kept in TARVIK.INI: %1")
                               .arg(QString::fromStdString(error)),
                           QStringLiteral("Disk error"), shell::BoxIcon::Stop);
    if (controller.Connected())
        controller.Connect(*controller.Window(), dialog.Settings());
}

void InstallStationControlCommands(shell::FrameServices& frame)
{
    // The controlled window shows the controller's status in its panel.
    MapResourcesOf(frame).panelStatus = [&frame](const MapWindow& window) -> PanelStatus {
        const auto& held = frame.State().stationController;
        if (!held || held->Window() != &window)
            return {};
        return {held->StatusLine().toStdString(), held->StatusIsFailure()};
    };
    shell::CommandRegistry& commands = frame.Commands();
    commands.Install(shell::cmd::kStationControl, {[&frame] {
                                                       if (MapWindow* window = ActiveMap(frame))
                                                           ShowStationControlDialog(frame, *window);
                                                   },
                                                   [&frame] { return ActiveMap(frame) != nullptr; },
                                                   {}});
    commands.Install(shell::cmd::kSkyPlot,
                     {[&frame] {
                          if (MapWindow* window = LastActiveMap(frame)) {
                              SkyPlotWindow* plot = OpenSkyPlot(
                                  frame, window->Tracker().PrimarySatellite().model.record(), CurrentStationOf(*window));
                              // The plot keeps the map's time, simulated or real, while the map is open.
                              plot->SetClock([map = QPointer<MapWindow>(window)] {
                                  return map ? ToUnixSeconds(map->Tracker().Clock().Time())
                                             : QDateTime::currentMSecsSinceEpoch() / 1000.0;
                              });
                          } else if (const orbit::SatelliteRecord* active = frame.ActiveSatellite()) {
                              OpenSkyPlot(frame, *active, frame.State().station.station);
                          }
                      },
                      [&frame] { return LastActiveMap(frame) != nullptr || frame.ActiveSatellite() != nullptr; },
                      {}});
}

} // namespace tarvik::map::ui
