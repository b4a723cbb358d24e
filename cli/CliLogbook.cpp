#include "cli/CliLogbook.h"

#include <cctype>
#include <filesystem>

#include "cli/CliCommands.h"
#include "cli/CliText.h"
#include "logbook/Adif.h"
#include "logbook/EntryState.h"
#include "logbook/LogbookFile.h"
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
    std::string out;
    for (const std::string& line : logbook::LogbookLines(fileText))
        out += line + "\n";
    return out;
}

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
            const logbook::AdifExport exported = logbook::ExportAdif(LogbookText(ReadText(words[1], "logbook")), format);
            out << exported.text;
            err << "tarvik-cli: " << exported.written << " QSOs exported, " << exported.skipped << " lines skipped\n";
            for (const std::string& note : exported.notes)
                err << "tarvik-cli: " << note << '\n';
            return kExitOk;
        }
        if (command == "import-adif" && words.size() == 3) {
            const std::string adi = ReadText(words[1], "ADIF file");
            const logbook::AdifImport imported = logbook::ImportAdif(adi, format);
            if (imported.qsos.empty())
                throw Usage{"no QSO records found in " + words[1]};
            std::string before;
            std::error_code ec;
            if (fs::exists(words[2], ec))
                before = LogbookText(ReadText(words[2], "logbook"));
            std::string error;
            if (!logbook::SaveLogbook(words[2], logbook::AppendQsos(before, imported.qsos), &error))
                throw Usage{"could not write " + words[2] + ": " + error};
            out << imported.qsos.size() << " QSOs added to " << words[2] << ", " << imported.skipped
                << " records skipped\n";
            for (const std::string& note : imported.notes)
                err << "tarvik-cli: " << note << '\n';
            return kExitOk;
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
      The logbook as an ADIF 3.1 ADI file on stdout; how many QSOs were
      written and which lines were skipped (not QSO lines) goes to stderr.
      Dates are read day first unless --mmdd.
  logbook import-adif ADIFILE LOGFILE [--mmdd]
      Appends the QSOs of an ADI file to LOGFILE (created when missing),
      numbered on; the new file is written complete first, then the old one
      becomes its .BAK. Prints how many were added and skipped.
  logbook dx CALL [--log LOGFILE]
      What the logbook entry dialog gathers for CALL, one KEY<TAB>VALUE line
      each: COUNTRY, AZIMUTH_TEXT, DISTANCE_TEXT, NAME, QTH, NOTES,
      LAST_HEARD, COUNTRY_LAST_FREQ, COUNTRY_LAST_DATE. The logbook is the
      settings' default logbook unless --log names one.
)";
}

} // namespace tarvik::cli
