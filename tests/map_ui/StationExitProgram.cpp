// Not a test: TARVIK's start-up (as app/main.cpp makes it) with a user's
// script for StationExitTest. From the data folder given with --dir it opens
// a Mercator map of the active satellite and connects station control in its
// dialog as the settings there give it. Then, as soon as a device call has
// been running for a moment (at most 8 s on), it prints its status line,
// "BUSY 1" (a call runs) or "BUSY 0", and "EXIT", and chooses File | Exit. It
// returns as the program returns: after the frame, and with it the station
// controller, is gone.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "map/ui/StationControlDialog.h"
#include "map/ui/StationController.h"
#include "orbit/ActiveSatellite.h"
#include "orbit/SatelliteList.h"
#include "app/InstallSubsystems.h"
#include "shell/base/CommandIds.h"
#include "shell/base/ControlIds.h"
#include "shell/core/SettingsFile.h"
#include "shell/ui/FrameWindow.h"

using namespace tarvik;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3 || args[1] != "--dir" || !QDir::setCurrent(args[2])) {
        std::fprintf(stderr, "usage: station_exit_program --dir DATA\n");
        return 2;
    }
    shell::FrameWindow frame(std::filesystem::current_path());
    auto& state = frame.State();
    const auto settings = shell::ReadStationSettings(shell::kSettingsFileName);
    if (!settings) {
        std::fprintf(stderr, "station_exit_program: no TARVIK.INI\n");
        return 2;
    }
    state.station = *settings;
    shell::RunSubsystemStartup(frame);
    const orbit::SatelliteList list = orbit::LoadSatelliteList(2018);
    orbit::PickInitialActiveSatellite(state.activeSatellite, list);
    shell::InstallSubsystemCommands(frame);
    frame.show();
    frame.Start();

    // The dialog, once it is up: Connect, then OK.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "STATIONCONTROLDLG")
            return;
        answer.stop();
        shell::FindControl<QPushButton>(dialog, map::ui::kConnectId)->click();
        QTimer::singleShot(100, dialog, &QDialog::accept);
    });
    QTimer watch;
    int watched = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto& controller = frame.State().stationController;
        const bool busy = controller && !controller->DevicesIdle();
        if ((++watched < 25 || !busy) && watched < 400)
            return;
        watch.stop();
        std::printf("STATUS %s\nBUSY %d\nEXIT\n", controller ? controller->StatusLine().toUtf8().constData() : "none",
                    busy ? 1 : 0);
        std::fflush(stdout);
        frame.ExecuteCommand(shell::cmd::kExit);
    });
    QTimer::singleShot(0, &frame, [&] {
        frame.ExecuteCommand(shell::cmd::kMercator);
        answer.start(20);
        frame.ExecuteCommand(shell::cmd::kStationControl);
        watch.start(20);
    });
    return QApplication::exec();
}
