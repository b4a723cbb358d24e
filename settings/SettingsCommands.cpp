#include "settings/SettingsCommands.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QTimeZone>
#include <QStringList>
#include <QWidget>
#include <cmath>

#include "map/StationSet.h"
#include "map/WorldMap.h"
#include "orbit/PassNotice.h"
#include "orbit/Voice.h"
#include "platform/ShippedData.h"
#include "platform/desktop/DesktopNotifier.h"
#include "shell/base/BaseChildWindow.h"
#include "shell/base/CommandIds.h"
#include "shell/base/CommandRegistry.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ShellState.h"
#include "shell/core/FirstTimeSetup.h"
#include "shell/core/PassNoticeKeys.h"
#include "shell/core/SettingsWriter.h"
#include "settings/FirstTimeDialog.h"
#include "settings/FrameNotices.h"
#include "settings/FrameVoice.h"
#include "settings/SoundOptionsDialog.h"
#include "settings/StationSetupDialog.h"

namespace tarvik::shell::settings {

namespace {

std::filesystem::path SettingsPath(const std::filesystem::path& dataDirectory)
{
    return dataDirectory / std::string(kSettingsFileName);
}

void ReportWriteFailure(QWidget* parent, const SettingsWriteResult& result)
{
    ShowMessage(parent,
                QStringLiteral("Unable to write the settings file TARVIK.INI: %1.\n\nThe file was not changed.")
                    .arg(FromCp1252(result.error)),
                QStringLiteral("Disk error"), BoxIcon::Warning, BoxButtons::Ok, true);
}

/// Hourglass off while a start-up dialog is up, back on afterwards.
class ArrowCursor {
public:
    ArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowCursor() { QApplication::restoreOverrideCursor(); }
    ArrowCursor(const ArrowCursor&) = delete;
    ArrowCursor& operator=(const ArrowCursor&) = delete;
};

} // namespace

bool ExecStationSetup(QWidget* parent, StationSettings& settings, const StationSetupTexts& initial,
                      const std::filesystem::path& dataDirectory, const std::function<void()>& showHelp,
                      const std::vector<std::filesystem::path>& shippedFolders)
{
    StationSetupDialog dialog(initial, parent);
    QObject::connect(&dialog, &StationSetupDialog::helpRequested, &dialog, [&showHelp] {
        if (showHelp)
            showHelp();
    });
    const auto cities = platform::ChooseDataFile(dataDirectory, shippedFolders, map::kCityFileName);
    dialog.LoadCities(cities.path, [&dialog] {
        ShowMessage(&dialog, QString::fromLatin1(kCityProblemText), QStringLiteral("Tarvik"), BoxIcon::Warning,
                    BoxButtons::Ok, true);
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;

    const StationSetupResult result = ApplyStationSetup(settings, dialog.Texts());
    const SettingsWriteResult written = WriteSettingsKeys(SettingsPath(dataDirectory), result.keys);
    settings = result.settings;
    if (!written.ok)
        ReportWriteFailure(parent, written);
    return true;
}

void RepaintMapWindows(FrameServices& frame)
{
    for (BaseChildWindow* window : frame.ChildWindows())
        if (window && window->IsMapWindow())
            window->update();
}

void RunStationSetup(FrameServices& frame, const StationChangedHook& stationChanged)
{
    DialogScope scope(frame, help::kStationSetup);
    StationSettings& settings = frame.State().station;
    if (ExecStationSetup(frame.FrameWidget(), settings, StationSetupTextsFrom(settings), frame.DataDirectory(),
                         [&frame] { frame.ShowHelpTopic(frame.HelpContext()); }, frame.State().shippedDataFolders)) {
        if (stationChanged)
            stationChanged(frame);
        else
            RepaintMapWindows(frame);
    }
}

void RunSoundOptions(FrameServices& frame)
{
    DialogScope scope(frame, help::kSoundOptions);
    auto& switches = frame.State().announcements;
    orbit::PassNotices* notices = frame.State().passNotices.get();
    SoundOptionsDialog dialog(switches, frame.FrameWidget());
    if (notices)
        dialog.SetNoticeSettings(notices->Settings(), FromCp1252(notices->Settings().command));
    QObject::connect(&dialog, &SoundOptionsDialog::helpRequested, &dialog,
                     [&frame] { frame.ShowHelpTopic(frame.HelpContext()); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    switches = dialog.Switches();
    std::vector<SettingsKeyValue> keys{{"WelcomePhrase", WelcomePhraseValue(switches)}};
    if (notices) {
        const orbit::PassNoticeSettings before = notices->Settings();
        orbit::PassNoticeSettings after = dialog.NoticeSettings();
        after.command = ToCp1252(dialog.Command());
        if (FromCp1252(after.command) != dialog.Command()) {
            ShowMessage(frame.FrameWidget(),
                        QStringLiteral("The command holds characters that TARVIK.INI cannot keep (it is written in "
                                       "the Windows character set). The command stays as it was."),
                        QStringLiteral("Sound Options"), BoxIcon::Warning, BoxButtons::Ok, true);
            after.command = before.command;
        }
        notices->SetSettings(after);
        for (auto& key : ChangedPassNoticeKeys(before, after))
            keys.push_back(std::move(key));
    }
    const auto written = WriteSettingsKeys(SettingsPath(frame.DataDirectory()), keys);
    if (!written.ok)
        ReportWriteFailure(frame.FrameWidget(), written);
}

void OpenSettingsForEditing(FrameServices& frame)
{
    frame.OpenDocument(std::string(kSettingsFileName), DocumentKind::PlainText);
}

void InstallSettingsCommands(FrameServices& frame, StationChangedHook stationChanged)
{
    if (!frame.State().voice)
        frame.State().voice = MakeFrameVoice(frame);
    if (!frame.State().passNotices)
        frame.State().passNotices = MakeFramePassNotices(frame, platform::SessionBusAddress());
    CommandRegistry& commands = frame.Commands();
    commands.Install(cmd::kModifyIni, {[&frame] { OpenSettingsForEditing(frame); }, {}, {}});
    commands.Install(cmd::kStationSetup,
                     {[&frame, stationChanged] { RunStationSetup(frame, stationChanged); }, {}, {}});
    commands.Install(cmd::kSoundSettings, {[&frame] { RunSoundOptions(frame); }, {}, {}});
}

void PlayWelcomeAtStartup(FrameServices& frame)
{
    if (frame.State().voice)
        return;
    frame.State().voice = MakeFrameVoice(frame);
    if (WelcomePhraseOn(SettingsPath(frame.DataDirectory())))
        frame.State().voice->Welcome();
}

void ProposeSystemTimeZone(orbit::StationInfo& station)
{
    // The station setup starts from the zone this machine is set to: its
    // standard offset, and summer time when it is in force now.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const int standardSeconds = zone.standardTimeOffset(now);
    // Whole and half hours are what the settings hold.
    station.timeZoneHours = std::round(standardSeconds / 1800.0) / 2.0;
    station.daylightSaving = zone.isDaylightTime(now);
}

StationSettings RunFirstTimeSetup(FrameServices& frame)
{
    PlayWelcomeAtStartup(frame);
    StartupSettings startup = LoadStartupSettings(SettingsPath(frame.DataDirectory()));
    QWidget* parent = frame.FrameWidget();
    switch (startup.outcome) {
    case StartupSettings::Outcome::Read:
        return startup.settings;
    case StartupSettings::Outcome::Unreadable: {
        ArrowCursor arrow;
        ShowMessage(parent,
                    QStringLiteral("The settings file TARVIK.INI cannot be read: %1.\n\nTarvik runs on its default "
                                   "settings and leaves the file as it is.")
                        .arg(FromCp1252(startup.error)),
                    QStringLiteral("Tarvik"), BoxIcon::Warning, BoxButtons::Ok, true);
        return startup.settings;
    }
    case StartupSettings::Outcome::CreateFailed: {
        ArrowCursor arrow;
        ShowMessage(parent,
                    QStringLiteral("Unable to create the settings file TARVIK.INI: %1.\n\nTarvik runs on its default "
                                   "settings.")
                        .arg(FromCp1252(startup.error)),
                    QStringLiteral("Disk error"), BoxIcon::Warning, BoxButtons::Ok, true);
        return startup.settings;
    }
    case StartupSettings::Outcome::Created:
        break;
    }
    // First start: the welcome dialog, then the station setup on the defaults.
    ArrowCursor arrow;
    {
        FirstTimeDialog welcome(parent);
        welcome.exec();
    }
    DialogScope scope(frame, help::kStationSetup);
    StationSettings settings = startup.settings;
    ProposeSystemTimeZone(settings.station);
    ExecStationSetup(parent, settings, StationSetupTextsFrom(settings), frame.DataDirectory(),
                     [&frame] { frame.ShowHelpTopic(frame.HelpContext()); }, frame.State().shippedDataFolders);
    return settings;
}

void RunSettingsStartup(FrameServices& frame)
{
    PlayWelcomeAtStartup(frame);
    if (auto read = ReadStationSettings(SettingsPath(frame.DataDirectory())))
        frame.State().station = *read;
    else
        frame.State().station = RunFirstTimeSetup(frame);
}

} // namespace tarvik::shell::settings
