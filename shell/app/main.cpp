// TARVIK: start-up in the documented order, the message loop, and shutdown.

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>

#include "orbit/ActiveSatellite.h"
#include "orbit/SatelliteList.h"
#include "platform/ShippedData.h"
#include "shell/app/InstallSubsystems.h"
#include "shell/base/MessageBoxes.h"
#include "shell/core/SettingsFile.h"
#include "shell/ui/FrameWindow.h"
#include "shell/ui/SplashWindow.h"
#include "stream/FileIO.h"

namespace {

// "--dir DIR" makes DIR the data directory; otherwise the current directory is.
bool TakeDataDirectory(const QStringList& args, QString& error)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dir")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--dir needs the name of the data directory.");
                return false;
            }
            const QString dir = args[i + 1];
            if (!QDir(dir).exists() || !QDir::setCurrent(dir)) {
                error = QStringLiteral("The data directory \"%1\" cannot be used.").arg(dir);
                return false;
            }
            ++i;
        } else if (args[i].startsWith(QLatin1String("--dir="))) {
            const QString dir = args[i].mid(6);
            if (!QDir(dir).exists() || !QDir::setCurrent(dir)) {
                error = QStringLiteral("The data directory \"%1\" cannot be used.").arg(dir);
                return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    tarvik::stream::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    QString error;
    if (!TakeDataDirectory(QApplication::arguments(), error)) {
        std::fprintf(stderr, "tarvik: %s\n", error.toLocal8Bit().constData());
        tarvik::shell::ShowMessage(nullptr, error, QStringLiteral("Tarvik"),
                                   tarvik::shell::BoxIcon::Stop);
        return 1;
    }

    // The splash shows while the program loads, and no longer; it closes by
    // itself before any dialog of the loading steps.
    auto splash = std::make_unique<tarvik::shell::SplashWindow>();
    splash->show();
    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    tarvik::shell::FrameWindow frame(std::filesystem::current_path());
    auto& state = frame.State();
    state.shippedDataFolders =
        tarvik::platform::ShippedDataFolders(QCoreApplication::applicationDirPath().toStdString());

    // Station and QSO defaults.
    if (auto settings = tarvik::shell::ReadStationSettings(tarvik::shell::kSettingsFileName)) {
        state.station = *settings;
    } else if (auto entered = tarvik::shell::RunFirstTimeSetup(frame)) {
        state.station = *entered;
    } else {
        state.station = tarvik::shell::StationSettings{};
        state.station.station.location = "qth";
    }

    // The callbook commands need all three callbook files.
    state.callbookPresent = QFileInfo::exists(QStringLiteral("CALLS.DAT"))
        && QFileInfo::exists(QStringLiteral("NAMES.DAT")) && QFileInfo::exists(QStringLiteral("ADDRS.DAT"));

    tarvik::shell::RunSubsystemStartup(frame);

    // The first satellite of the database becomes the active satellite.
    const int year = QDate::currentDate().year();
    const tarvik::orbit::SatelliteList list = tarvik::orbit::LoadSatelliteList(year);
    tarvik::orbit::PickInitialActiveSatellite(state.activeSatellite, list);
    if (list.origin() == tarvik::orbit::ListOrigin::UnreadableFile) {
        // There but not readable: not damaged, and left as it is.
        splash.reset();
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        tarvik::shell::ShowMessage(nullptr,
                                   QString::fromStdString(list.loadError()) +
                                       QStringLiteral(".\n\nTarvik runs with the sun only and leaves the file "
                                                      "as it is; nothing can be stored until it can be read."),
                                   QStringLiteral("Tarvik"), tarvik::shell::BoxIcon::Warning,
                                   tarvik::shell::BoxButtons::Ok, true);
        QApplication::restoreOverrideCursor();
    }

    tarvik::shell::InstallSubsystemCommands(frame);

    splash.reset();
    QApplication::restoreOverrideCursor();

    frame.show();
    frame.Start();
    tarvik::shell::ScheduleStartNotices(frame);
    return QApplication::exec();
}
