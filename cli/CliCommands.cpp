#include "cli/CliCommands.h"

#include <QCoreApplication>
#include <QStringList>

#include <filesystem>
#include <limits>
#include <optional>

#include "cli/CliCallbook.h"
#include "cli/CliData.h"
#include "cli/CliJson.h"
#include "cli/CliOptions.h"
#include "cli/CliPasses.h"
#include "cli/CliLogbook.h"
#include "cli/CliMutual.h"
#include "cli/CliStationControl.h"
#include "cli/CliText.h"
#include "cli/CliTransmitters.h"
#include "cli/StudyCli.h"
#include "orbit/ElementImportFrame.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteList.h"
#include "orbit/SatelliteState.h"
#include "orbit/Sgp4Companion.h"
#include "orbit/Schedule.h"
#include "orbit/SystemClock.h"
#include "orbit/omm/OmmReader.h"
#include "orbit/update/ElementDownload.h"
#include "shell/core/SettingsFile.h"

namespace tarvik::cli {

namespace {

namespace fs = std::filesystem;
using namespace tarvik::orbit;

int Import(const CliOptions& o, std::ostream& out, std::ostream& err, int currentYear)
{
    const fs::path dir = o.dir;
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw CliFailure("no data directory " + dir.string());
    const auto format = o.command == Command::ImportAmsat ? ElementFileFormat::Amsat : ElementFileFormat::TwoLine;
    const auto mode = o.readAll ? ImportMode::ReadAll : ImportMode::Update;
    std::string flat(kInvalidElementText);
    flat.replace(flat.find("\r\n"), 2, " ");
    const InvalidSetReporter report = [&](const std::string& name) {
        err << PrintableText(InvalidElementCaption(name)) << ": " << flat << '\n';
    };
    std::optional<ImportSummary> summary;
    if (o.command == Command::ImportOmm) {
        const auto text = ReadElementFile(o.file);
        if (text && !StopOfUnreadFile(*text) && omm::DetectOmmFormat(text->text) == omm::OmmFormat::None)
            throw CliFailure(EscapeControls(o.file) + " is not an OMM file (CSV with OMM column names, XML or JSON)");
        if (text)
            summary = omm::ImportElementFileText(*text, format, mode, currentYear, report, nullptr, dir);
    } else {
        summary = ImportElementFile(o.file, format, mode, currentYear, report, nullptr, dir);
    }
    const std::string file = EscapeControls(o.file);
    if (!summary)
        throw CliFailure("cannot read element file " + file);
    if (summary->stop != ImportStop::None)
        throw CliFailure(EscapeControls(ImportStopMessage(*summary, file)));
    if (!summary->save.ok)
        throw CliFailure("could not write " + (dir / kSatelliteFile).string() + ": " + summary->save.error);
    if (summary->save.keptDamagedFile)
        err << DamagedFileKeptMessage(summary->save) << '\n';
    if (!summary->fileComplete)
        err << "tarvik-cli: " << file << " could not be read to its end; the sets before were imported\n";
    out << ImportCountsLine(*summary, file) << '\n';
    return kExitOk;
}

int Update(const CliOptions& o, std::ostream& out, std::ostream& err, int currentYear)
{
    const fs::path dir = o.dir;
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw CliFailure("no data directory " + dir.string());
    const auto settings = shell::ReadSettingsText(dir / std::string(shell::kSettingsFileName));
    const std::string settingsText = settings ? *settings : std::string();
    QStringList urls;
    for (const std::string& url : o.urls)
        urls.append(QString::fromStdString(url));
    if (urls.isEmpty())
        urls = update::ElementUrlsFromSettings(settingsText);
    // Qt's network classes want an application object.
    int argc = 1;
    char name[] = "tarvik-cli";
    char* argv[] = {name, nullptr};
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    std::string flat(kInvalidElementText);
    flat.replace(flat.find("\r\n"), 2, " ");
    const update::UpdateOutcome outcome = update::UpdateElementsFromInternet(
        urls, currentYear,
        [&](const std::string& setName) { err << PrintableText(InvalidElementCaption(setName)) << ": " << flat << '\n'; },
        nullptr, dir, {}, kDatabaseLockWait, update::DownloadLimitsFromSettings(settingsText),
        update::TransmitterUrlsFromSettings(settingsText));
    if (outcome.download.cancelled)
        throw CliFailure("the download was cancelled; nothing has been changed");
    if (!outcome.summary)
        throw CliFailure(EscapeControls(outcome.error.toStdString()) + "; nothing has been changed");
    const ImportSummary& summary = *outcome.summary;
    const std::string what = "the download";
    if (summary.stop != ImportStop::None)
        throw CliFailure(EscapeControls(ImportStopMessage(summary, what)));
    if (!summary.save.ok)
        throw CliFailure("could not write " + (dir / kSatelliteFile).string() + ": " + summary.save.error);
    out << ImportCountsLine(summary, what) << '\n';
    if (outcome.transmitters) {
        const std::string line =
            EscapeControls(Cp1252ToUtf8(transmitters::TransmitterImportMessage(*outcome.transmitters, "the transmitter lists")));
        if (outcome.transmitters->stop != transmitters::TransmitterImportStop::None) {
            // The sets were saved before the lists were matched to them: only
            // the transmitters are as they were.
            const std::string unchanged = " Nothing has been changed.";
            std::string told = line;
            if (told.size() >= unchanged.size() && told.ends_with(unchanged))
                told.resize(told.size() - unchanged.size());
            throw CliFailure(told + " The transmitters have not been changed; the element sets above were taken over.");
        }
        out << line << '\n';
    }
    return kExitOk;
}

int List(const CliOptions& o, std::ostream& out, const CalendarTime& utcNow)
{
    if (o.json) {
        out << ListJson(ReadDatabase(o.dir), utcNow);
        return kExitOk;
    }
    for (const auto& record : ReadDatabase(o.dir))
        out << PrintableText(record.name) << '\n';
    return kExitOk;
}

int State(const CliOptions& o, std::ostream& out, std::ostream& err)
{
    const SatelliteList list = ReadDatabase(o.dir);
    const SatelliteRecord& record = FindByName(list, o.names.front());
    const StationInfo station = ReadStation(o.dir);
    OrbitModel model(record, o.model);
    const SatelliteState s = ComputeSatelliteState(model, o.at, station);
    // Where the program shows N/A (no attitude), the JSON says null.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const bool noAttitude = s.squint == kNoAttitudeValue;
    const std::pair<const char*, double> fields[] = {
        {"azimuth", s.azimuth},       {"elevation", s.elevation},     {"rangeKm", s.rangeKm},
        {"heightKm", s.heightKm},     {"dopplerHz", s.dopplerHz},     {"phase", s.phase},
        {"subLat", s.subLat},         {"subLon", s.subLon},           {"orbitNumber", s.orbitNumber},
        {"squint", noAttitude ? nan : s.squint}, {"illumination", noAttitude ? nan : s.illumination},
        {"sunBeta", s.sunBeta},       {"sunAngle", noAttitude ? nan : s.sunAngle},
        {"umbralDistance", s.umbralDistance}, {"eclipse", s.eclipse},
        {"orbitX", s.orbitX},         {"orbitY", s.orbitY},
    };
    out << '{';
    for (const auto& [name, value] : fields)
        out << '"' << name << "\": " << JsonNumber(value) << ", ";
    if (IsDecayed(s))
        out << "\"decayed\": true, ";
    if (model.usesSgp4()) {
        if (const int error = PropagatePosition(model, model.TimeSinceEpoch(o.at)).sgp4Error)
            out << "\"sgp4Error\": " << error << ", ";
    }
    out << "\"model\": \"" << (model.usesSgp4() ? "sgp4" : "j2") << "\", ";
    out << "\"modeName\": " << JsonString(Cp1252ToUtf8(s.modeName.view())) << "}\n";
    if (model.lacksSgp4Terms() && !record.IsSun())
        err << "tarvik-cli: " << PrintableText(record.name) << " has no SGP4 terms in " << kSgp4CompanionFile
            << ": the J2 model computed its state\n";
    return kExitOk;
}

int Schedule(const CliOptions& o, std::ostream& out, std::ostream& err)
{
    const SatelliteList list = ReadDatabase(o.dir);
    ScheduleRequest request;
    request.kind = o.command == Command::MultiSchedule ? ScheduleRequest::Kind::Multiple
                                                       : ScheduleRequest::Kind::Single;
    for (const auto& name : o.names)
        request.satellites.push_back(FindByName(list, name));
    request.station = ReadStation(o.dir);
    request.start = o.at;
    request.days = o.days;
    request.detailed = o.detailedMinutes > 0;
    request.detailMinutes = o.detailedMinutes;
    request.dateFormat = o.dateFormat;
    request.threads = o.threads;
    request.model = o.model;
    if (o.model == OrbitModelKind::Sgp4) {
        std::string bare;
        for (const SatelliteRecord& record : request.satellites)
            if (!record.sgp4 && !record.IsSun())
                bare += (bare.empty() ? "" : ", ") + PrintableText(record.name);
        if (!bare.empty())
            err << "tarvik-cli: no SGP4 terms in " << kSgp4CompanionFile << " for " << bare
                << ": the J2 model computes them\n";
    }
    if (o.json) {
        std::vector<std::string> lines;
        RunSchedule(
            request,
            [&lines](std::string_view line) {
                lines.emplace_back(line);
                return true;
            },
            [] { return true; });
        out << ScheduleJson(lines, request, o.fromYear);
        out.flush();
        return kExitOk;
    }
    RunSchedule(
        request,
        [&out](std::string_view line) {
            out << PrintableText(line) << '\n';
            return static_cast<bool>(out);
        },
        [] { return true; });
    out.flush();
    return kExitOk;
}

} // namespace

std::string ShortUsage()
{
    return "usage: tarvik-cli [--dir DIR] COMMAND ...\n"
           "commands: import, update, list, state, schedule, passes, mutual, track, skyplot, transmitters,\n"
           "          logbook, callbook, dipole, diagram, gain, groundwave, where\n"
           "tarvik-cli --help describes them; tarvik-cli --version gives the version and the data folder.\n";
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int currentYear)
{
    return RunCli(args, out, err, currentYear, SystemUtcNow());
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int currentYear,
           const orbit::CalendarTime& utcNow)
{
    if (args.empty()) {
        err << ShortUsage();
        return kExitError;
    }
    if (IsStudyCommand(args))
        return RunStudyCli(args, out, err);
    if (const auto done = RunStationControlCli(args, out, err))
        return *done;
    if (const auto done = RunTransmittersCli(args, out, err))
        return *done;
    if (const auto done = RunPassesCli(args, out, err, utcNow))
        return *done;
    if (const auto done = RunLogbookCli(args, out, err))
        return *done;
    if (const auto done = RunMutualCli(args, out, err, utcNow))
        return *done;
    if (const std::optional<int> code = RunCallbookCli(args, out, err))
        return *code;
    const ParsedCommandLine parsed = ParseCommandLine(args, utcNow);
    if (!parsed.options) {
        err << "tarvik-cli: " << parsed.error << '\n';
        return kExitError;
    }
    const CliOptions& o = *parsed.options;
    try {
        switch (o.command) {
        case Command::Help:
            out << HelpText() << PassesHelpText() << StationControlHelpText() << TransmittersHelpText() << LogbookHelpText() << CallbookHelpText() << StudyHelpText() << MutualHelpText();
            return kExitOk;
        case Command::ImportTwoLine:
        case Command::ImportAmsat:
        case Command::ImportOmm:
            return Import(o, out, err, currentYear);
        case Command::Update:
            return Update(o, out, err, currentYear);
        case Command::List:
            return List(o, out, utcNow);
        case Command::State:
            return State(o, out, err);
        case Command::Schedule:
        case Command::MultiSchedule:
            return Schedule(o, out, err);
        }
    } catch (const std::exception& e) {
        err << "tarvik-cli: " << e.what() << '\n';
    }
    return kExitError;
}

} // namespace tarvik::cli
