// QUELLOR: installs what an installation script describes.
#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <cstdio>
#include <iostream>
#include <variant>

#include "installer/core/InstallScript.h"
#include "installer/core/InstallSteps.h"
#include "installer/core/InstallTexts.h"
#include "installer/core/ShellLog.h"
#include "installer/ui/Background.h"
#include "installer/ui/InstallDialogs.h"
#include "installer/ui/InstallFlow.h"
#include "platform/Version.h"
#include "stream/FileIO.h"

using namespace tarvik::installer;

int main(int argc, char** argv)
{
    tarvik::stream::IgnoreFileSizeSignal();
    // The command line is read before any window exists: help and argument
    // errors need no display.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const QuellorOptions options = ParseQuellorArguments(arguments);
    if (options.help) {
        std::cout << QuellorUsage();
        return 0;
    }
    if (options.version && options.error.empty()) {
        std::cout << tarvik::platform::VersionLine("quellor") << "\n";
        return 0;
    }
    if (!options.error.empty()) {
        std::cerr << "quellor: " << options.error << "\n\n" << QuellorUsage();
        return 2;
    }

    QApplication app(argc, argv);
    app.setApplicationName("QUELLOR");
    app.setWindowIcon(InstallerIcon());
    QFont font("Liberation Sans");
    font.setPixelSize(12);
    app.setFont(font);

    tarvik::platform::DriveMap drives = MakeDriveMap(options);
    const auto location =
        LocateScript(options.script, QCoreApplication::applicationDirPath().toLocal8Bit().toStdString(), drives);
    if (!location.error.empty()) {
        ShowInstallMessage(nullptr, DamagedDiskCaption(kStreamInitError),
                           std::string(DamagedDiskText()) + "\r\r" + location.error, QMessageBox::Critical);
        return 1;
    }
    auto loaded = LoadInstallScript(location.file);
    if (const auto* error = std::get_if<ScriptError>(&loaded)) {
        std::cerr << "quellor: " << location.file.string() << ": " << error->field << " at offset " << error->offset
                  << ": " << error->message << "\n";
        ShowInstallMessage(nullptr, DamagedDiskCaption(error->code), std::string(DamagedDiskText()),
                           QMessageBox::Critical);
        return 1;
    }

    FlowServices services;
    services.menus = tarvik::platform::MenuFolders::ForUser();
    std::error_code ec;
    std::filesystem::create_directories(drives.root(), ec);
    auto log = std::make_shared<ShellLog>(drives.root() / "PROGMAN.LOG");
    if (!log->ok())
        std::cerr << "quellor: " << log->error() << "\n";
    services.log = [log](const std::string& line) {
        log->Write(line);
        std::cerr << "quellor: " << LogLine(line) << "\n";
    };
    InstallFlow flow(std::get<InstallScript>(std::move(loaded)), drives, location.sourceDirectory,
                     std::move(services));
    bool completed = false;
    QObject::connect(&flow, &InstallFlow::finished, &app, [&](bool ok) {
        completed = ok;
        app.quit();
    });
    flow.Start();
    app.exec();
    return completed ? 0 : 1;
}
