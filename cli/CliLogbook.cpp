#include "cli/CliLogbook.h"

#include <cctype>
#include <filesystem>

#include "cli/CliCommands.h"
#include "cli/CliText.h"
#include "logbook/Adif.h"
#include "logbook/AdifReader.h"
#include "logbook/EntryState.h"
#include "logbook/LogbookFile.h"
#include "logbook/LogbookStore.h"
#include "shell/core/SettingsFile.h"
#include "stream/FileIO.h"

namespace tarvik::cli {

namespace {

namespace fs = std::filesystem;

struct Usage {
    std::string message;
};

std::string ReadText(const fs::path& path, const char* what)
{
    const auto bytes = stream::ReadWholeFile(path);
    if (!bytes)
        throw Usage{std::string("cannot read ") + what + " " + path.string()};
    return std::string(bytes->begin(), bytes->end());
}

/// The logbook text as the window holds it: lines joined by "\n".
std::string LogbookText(const std::string& fileText)
{
    return logbook::LogbookTextOf(fileText);
}

/// import-adif: the sound records of a damaged file were added.
constexpr int kExitIncomplete = 1;

} // namespace

std::optional<int> RunLogbookCli(const std::vector<std::string>& all, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> args = all;
    std::string dir = ".";
    if (args.size() >= 2 && args[0] == "--dir") {
        dir = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty() || args[0] != "logbook")
        return std::nullopt;
    try {
        orbit::DateFormat format = orbit::DateFormat::DayMonthYear;
        std::vector<std::string> words;
        std::string log;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--mmdd")
                format = orbit::DateFormat::MonthDayYear;
            else if (args[i] == "--log" && i + 1 < args.size())
                log = args[++i];
            else if (!args[i].empty() && args[i][0] == '-')
                throw Usage{"unknown option " + args[i]};
            else
                words.push_back(args[i]);
        }
        const std::string command = words.empty() ? std::string() : words[0];
        if (command == "export-adif" && words.size() == 2) {
            std::string error;
            // A reader waits for a writer to finish. Without a lock file no
            // writer is at work, and none is made (a read leaves no trace).
            std::optional<stream::FileLock> lock;
            std::error_code ec;
            if (fs::exists(logbook::LogbookLockName(words[1]), ec)) {
                stream::FileLock::Failure failure = stream::FileLock::Failure::Error;
                lock = logbook::LockLogbook(words[1], &error, logbook::kLogbookLockWait, &failure);
                if (!lock && failure == stream::FileLock::Failure::Busy)
                    throw Usage{error};
            }
            if (!fs::exists(words[1]))
                throw Usage{"cannot read logbook " + words[1]};
            const auto loaded = logbook::LoadLogbook(words[1], &error);
            if (!loaded)
                throw Usage{error};
            const logbook::AdifExport exported = logbook::ExportAdif(loaded->text, format, &loaded->companion);
            out << exported.text;
            err << "tarvik-cli: " << exported.written << " QSOs exported, " << exported.skipped << " lines skipped\n";
            for (const std::string& note : loaded->companionDamage)
                err << "tarvik-cli: " << note << '\n';
            for (const std::string& note : exported.notes)
                err << "tarvik-cli: " << note << '\n';
            return kExitOk;
        }
        if (command == "import-adif" && words.size() == 3) {
            const std::string& logFile = words[2];
            std::error_code ec;
            if (fs::is_regular_file(words[1], ec) && fs::file_size(words[1], ec) > logbook::kMaxAdifFileBytes)
                throw Usage{words[1] + " is larger than 512 MB: not an ADIF log; nothing has been changed"};
            const std::string adi = ReadText(words[1], "ADIF file");
            // One load-change-save at a time: a second writer waits, then gives up.
            std::string error;
            const auto lock = logbook::LockLogbook(logFile, &error);
            if (!lock)
                throw Usage{error};
            auto loaded = logbook::LoadLogbook(logFile, &error);
            if (!loaded)
                throw Usage{error};
            const logbook::AdifImport imported =
                logbook::ImportAdif(adi, format, logbook::NextQsoNumber(loaded->text));
            const std::string companionName = fs::path(logbook::CompanionName(logFile)).filename().string();
            const std::vector<std::string> summary = logbook::ImportSummary(imported, "to " + logFile, companionName);
            if (imported.added == 0) {
                for (std::size_t i = 1; i < summary.size(); ++i)
                    err << "tarvik-cli: " << summary[i] << '\n';
                throw Usage{"no QSO records found in " + words[1] + "; nothing has been changed"};
            }
            loaded->companion.Append(imported.companion);
            if (!logbook::SaveLogbook(logFile, imported.AppendedTo(loaded->text), &loaded->companion, &error))
                throw Usage{"could not write " + logFile + ": " + error};
            out << summary[0] << '\n';
            for (const std::string& note : loaded->companionDamage)
                err << "tarvik-cli: " << note << '\n';
            for (std::size_t i = 1; i < summary.size(); ++i)
                err << "tarvik-cli: " << summary[i] << '\n';
            // A damaged file is never a clean success, although its sound records were added.
            return imported.damaged > 0 ? kExitIncomplete : kExitOk;
        }
        if (command == "dx" && words.size() == 2) {
            const auto settings = shell::ReadStationSettings(fs::path(dir) / std::string(shell::kSettingsFileName));
            if (!settings)
                throw Usage{"cannot read " + (fs::path(dir) / std::string(shell::kSettingsFileName)).string()
                            + " (the station settings)"};
            logbook::DxSources sources;
            sources.dataDirectory = dir;
            sources.station = settings->station;
            sources.dxCountryInfo = settings->qso.dxCountryInfo;
            const fs::path logFile = log.empty() ? fs::path(dir) / settings->qso.logbookFile : fs::path(log);
            std::error_code ec;
            if (!log.empty() && !fs::exists(logFile, ec))
                throw Usage{"no logbook " + logFile.string()};
            if (fs::exists(logFile, ec)) {
                sources.logbookFile = logFile;
                sources.windowText = LogbookText(ReadText(logFile, "logbook"));
            }
            std::string call = words[1];
            for (char& c : call)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            logbook::EntryState state = logbook::InitialEntryState();
            logbook::GatherDx(state, call.substr(0, 11), sources);
            const std::pair<const char*, const std::string*> lines[] = {
                {"COUNTRY", &state.locationText}, {"AZIMUTH_TEXT", &state.azimuthText},
                {"DISTANCE_TEXT", &state.distanceText}, {"NAME", &state.name}, {"QTH", &state.qth},
                {"NOTES", &state.notes}, {"LAST_HEARD", &state.lastHeard},
                {"COUNTRY_LAST_FREQ", &state.countryLastFrequency}, {"COUNTRY_LAST_DATE", &state.countryLastDate}};
            for (const auto& [key, value] : lines)
                out << key << '\t' << Cp1252ToUtf8(*value) << '\n';
            return kExitOk;
        }
        throw Usage{"usage: tarvik-cli [--dir D] logbook export-adif LOGFILE | import-adif ADIFILE LOGFILE | dx CALL "
                    "[--log LOGFILE]"};
    } catch (const Usage& usage) {
        err << "tarvik-cli: " << usage.message << '\n';
    }
    return kExitError;
}

std::string LogbookHelpText()
{
    return R"(  logbook export-adif LOGFILE [--mmdd]
      The logbook as an ADIF 3.1 ADI file on stdout, with the fields its
      companion file (LOGFILE with the extension LGX) keeps for its QSOs; how
      many QSOs were written and which lines were skipped (not QSO lines)
      goes to stderr. Dates are read day first unless --mmdd.
  logbook import-adif ADIFILE LOGFILE [--mmdd]
      Appends the QSOs of an ADI file to LOGFILE (created when missing),
      numbered on. What a logbook line has no column for (SAT_NAME,
      PROP_MODE, FREQ_RX, GRIDSQUARE, ...) or holds only in part goes to the
      companion file beside it, and export-adif writes it back. The new
      logbook is written complete first; the old one is kept as its .BAK, and
      LOGFILE names a complete file at every moment. Writers of a logbook
      take turns (LOGFILE with the extension LCK): one that waits 3 seconds
      in vain says the logbook is in use and changes nothing. When LOGFILE is
      missing but its .BAK or a stopped writer's temporary file is there,
      nothing is written. Prints how many QSOs were added and skipped, and
      which fields went to the companion. Exit 1 when the file is damaged (a
      record cut, or a field longer than the file): its sound records are
      added and the damaged ones are named.
  logbook dx CALL [--log LOGFILE]
      What the logbook entry dialog gathers for CALL, one KEY<TAB>VALUE line
      each: COUNTRY, AZIMUTH_TEXT, DISTANCE_TEXT, NAME, QTH, NOTES,
      LAST_HEARD, COUNTRY_LAST_FREQ, COUNTRY_LAST_DATE. The logbook is the
      settings' default logbook unless --log names one.
)";
}

} // namespace tarvik::cli
