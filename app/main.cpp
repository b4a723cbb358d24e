// TARVIK: start-up in the documented order, the message loop, and shutdown.

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "orbit/ActiveSatellite.h"
#include "orbit/SatelliteList.h"
#include "platform/DataFolder.h"
#include "platform/ShippedData.h"
#include "platform/Version.h"
#include "app/InstallSubsystems.h"
#include "shell/base/MessageBoxes.h"
#include "shell/core/SettingsFile.h"
#include "shell/ui/FrameWindow.h"
#include "shell/ui/SplashWindow.h"
#include "stream/FileIO.h"

namespace {

namespace fs = std::filesystem;

/// The folder of the running program file (for its shipped data), before
/// any application object exists.
fs::path ProgramFolder()
{
    std::error_code ec;
    const auto self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

std::string HelpText(const std::string& dataFolderLines)
{
    return "Usage: tarvik [--dir DIR] [Qt options]\n"
           "\n"
           "TARVIK, the satellite-tracking station program. It works in one data folder,\n"
           "on the files it keeps there (TARVIK.INI, SATELLIT.DAT, TARVIK.CFG, the\n"
           "logbooks, the callbook, the VOICE folder); the world map and the city\n"
           "database are read from the shipped data when the folder has none of its own.\n"
           "\n"
           "The data folder is DIR when given; else $TARVIK_HOME; else the current\n"
           "folder when it holds TARVIK.INI or SATELLIT.DAT; else $XDG_DATA_HOME/tarvik\n"
           "(~/.local/share/tarvik), which is made from the shipped data the first time\n"
           "(without the sample station: the first start asks for yours). tarvik-cli\n"
           "follows the same rule.\n"
           "\n"
           "Options:\n"
           "  --dir DIR, --dir=DIR  work in the data folder DIR (it must exist)\n"
           "  --help, -h            this text, without opening a window\n"
           "  --version             the version and the data folder, without opening a window\n"
           "  Qt's own options (-platform NAME, -display DISPLAY, ...) are taken as well.\n"
           "\n"
           "Exit codes: 0 when the program ends normally; 1 when the data folder cannot\n"
           "be used.\n"
           "\n"
        + dataFolderLines;
}

/// The value of "--dir DIR" or "--dir=DIR"; `missing` when --dir has none.
std::optional<fs::path> DirOption(int argc, char** argv, bool& missing)
{
    std::optional<fs::path> dir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--dir") {
            if (i + 1 >= argc) {
                missing = true;
                return std::nullopt;
            }
            dir = fs::path(argv[++i]);
        } else if (a.rfind("--dir=", 0) == 0) {
            dir = fs::path(a.substr(6));
        }
    }
    return dir;
}

bool HasWord(int argc, char** argv, const char* word)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == word)
            return true;
    return false;
}

/// Makes the data folder the current directory (the program opens its files
/// by bare name there): the one --dir names, or the one the rule picks, made
/// from the shipped data when it is the user's new folder.
bool EnterDataFolder(const tarvik::platform::DataFolderChoice& choice,
                     const std::optional<fs::path>& shipped, QString& error)
{
    if (!choice.error.empty()) {
        error = QString::fromStdString(choice.error);
        return false;
    }
    const QString dir = QString::fromStdString(choice.folder.string());
    if (choice.source == tarvik::platform::DataFolderSource::UserFolder) {
        const auto seed = tarvik::platform::PrepareUserDataFolder(choice.folder, shipped);
        if (!seed.ok) {
            error = QStringLiteral("The data folder \"%1\" cannot be made: %2")
                        .arg(dir, QString::fromStdString(seed.error));
            return false;
        }
    }
    if (!QDir(dir).exists() || !QDir::setCurrent(dir)) {
        error = choice.source == tarvik::platform::DataFolderSource::Environment
            ? QStringLiteral("The data directory \"%1\" (TARVIK_HOME) cannot be used.").arg(dir)
            : QStringLiteral("The data directory \"%1\" cannot be used.").arg(dir);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    tarvik::stream::IgnoreFileSizeSignal();
    // Help and the version need no display: answered before Qt starts.
    bool dirMissing = false;
    const auto dirOption = DirOption(argc, argv, dirMissing);
    const auto shippedFolders = tarvik::platform::ShippedDataFolders(ProgramFolder());
    const auto shipped = tarvik::platform::FindShippedData(shippedFolders);
    const auto choice =
        tarvik::platform::ChooseDataFolder(tarvik::platform::DataFolderInputs::FromEnvironment(dirOption));
    if (HasWord(argc, argv, "--help") || HasWord(argc, argv, "-h")) {
        std::fputs(HelpText(tarvik::platform::DataFolderLines(choice, shipped)).c_str(), stdout);
        return 0;
    }
    if (HasWord(argc, argv, "--version")) {
        std::fputs((tarvik::platform::VersionLine("tarvik") + "\n" + tarvik::platform::DataFolderLines(choice, shipped))
                       .c_str(),
                   stdout);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    QApplication::setApplicationVersion(QString::fromStdString(std::string(tarvik::platform::ProgramVersion())));
    // The installed desktop entry, so that a desktop can tell the windows are its.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarvik.Tarvik"));
    QString error;
    if (dirMissing)
        error = QStringLiteral("--dir needs the name of the data directory.");
    if (dirMissing || !EnterDataFolder(choice, shipped, error)) {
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
    state.shippedDataFolders = shippedFolders;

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
