#include "cli/CliTransmitters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <filesystem>

#include "cli/CliCommands.h"
#include "cli/CliData.h"
#include "cli/CliText.h"
#include "map/StationControlSettings.h"
#include "orbit/Transmitters.h"
#include "orbit/transmitters/TransmitterImport.h"

namespace tarvik::cli {

namespace {

namespace fs = std::filesystem;
using namespace tarvik::orbit;

constexpr int kExitNone = 1;

QString Utf8(const std::string& cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

/// Hz, or null when there is none.
QJsonValue Hz(double hz) { return hz > 0 ? QJsonValue(hz) : QJsonValue(QJsonValue::Null); }

int Import(const fs::path& dir, const std::string& file, std::ostream& out)
{
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw CliFailure("no data directory " + EscapeControls(dir.string()));
    const auto summary = transmitters::ImportTransmitterFile(file, dir);
    const std::string message = EscapeControls(Cp1252ToUtf8(transmitters::TransmitterImportMessage(summary, file)));
    if (summary.stop != transmitters::TransmitterImportStop::None)
        throw CliFailure(message);
    out << message << '\n';
    return kExitOk;
}

int List(const fs::path& dir, const std::string& name, bool json, std::ostream& out, std::ostream& err)
{
    const SatelliteList list = ReadDatabase(dir);
    const SatelliteRecord& record = FindByName(list, name);
    const TransmitterCompanion companion = ReadTransmitterFile(dir);
    const SatelliteTransmitters* found = FindTransmitters(companion, record.name);
    const std::vector<Transmitter> none;
    const std::vector<Transmitter>& all = found ? found->transmitters : none;
    const Transmitter* main = MainDownlink(all);
    const long catalogue = found ? found->catalogueNumber : record.sgp4 ? record.sgp4->catalogueNumber : 0;
    if (json) {
        QJsonArray items;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Transmitter& t = all[i];
            const map::SatelliteRadio radio = map::RadioOfTransmitter(t);
            QJsonObject o;
            o["number"] = int(i + 1);
            o["uuid"] = Utf8(t.uuid);
            o["description"] = Utf8(t.description);
            o["type"] = Utf8(t.type);
            o["downlinkLowHz"] = Hz(t.downlinkLowHz);
            o["downlinkHighHz"] = Hz(t.downlinkHighHz);
            o["uplinkLowHz"] = Hz(t.uplinkLowHz);
            o["uplinkHighHz"] = Hz(t.uplinkHighHz);
            o["downlinkHz"] = Hz(radio.downlinkHz);
            o["uplinkHz"] = Hz(radio.uplinkHz);
            o["mode"] = Utf8(t.mode);
            o["radioDownlinkMode"] = QString::fromStdString(radio.downlinkMode);
            o["radioUplinkMode"] = QString::fromStdString(radio.uplinkMode);
            o["inverting"] = t.inverting;
            o["baud"] = t.baud > 0 ? QJsonValue(t.baud) : QJsonValue(QJsonValue::Null);
            o["mainDownlink"] = &t == main;
            items.append(o);
        }
        QJsonObject satellite;
        satellite["name"] = Utf8(record.name);
        satellite["catalogueNumber"] = catalogue > 0 ? QJsonValue(qint64(catalogue)) : QJsonValue(QJsonValue::Null);
        satellite["transmitters"] = items;
        out << QJsonDocument(satellite).toJson(QJsonDocument::Indented).toStdString();
        return all.empty() ? kExitNone : kExitOk;
    }
    if (all.empty()) {
        err << "tarvik-cli: " << PrintableText(record.name)
            << " has no transmitters (tarvik-cli import transmitters FILE takes them from a SatNOGS DB list)\n";
        return kExitNone;
    }
    out << PrintableText(record.name);
    if (catalogue > 0)
        out << " (" << catalogue << ")";
    out << ": " << all.size() << (all.size() == 1 ? " transmitter\n" : " transmitters\n");
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Transmitter& t = all[i];
        std::string line = std::to_string(i + 1) + ". ";
        if (!t.type.empty())
            line += t.type + ": ";
        line += TransmitterFrequencies(t);
        if (!t.description.empty())
            line += " - " + t.description;
        if (&t == main)
            line += " [main downlink]";
        out << PrintableText(line) << '\n';
    }
    return kExitOk;
}

} // namespace

std::optional<int> RunTransmittersCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::size_t at = 0;
    fs::path dir = ".";
    if (args.size() >= 2 && args[0] == "--dir") {
        dir = args[1];
        at = 2;
    }
    if (at >= args.size())
        return std::nullopt;
    const bool import = args[at] == "import" && at + 1 < args.size() && args[at + 1] == "transmitters";
    if (!import && args[at] != "transmitters")
        return std::nullopt;
    const std::vector<std::string> rest(args.begin() + std::ptrdiff_t(at + (import ? 2 : 1)), args.end());
    try {
        if (import) {
            if (rest.size() != 1 || (!rest[0].empty() && rest[0][0] == '-'))
                throw CliFailure("usage: tarvik-cli [--dir DIR] import transmitters FILE");
            return Import(dir, rest[0], out);
        }
        std::string name;
        bool json = false;
        for (const std::string& a : rest) {
            if (a == "--json")
                json = true;
            else if (!a.empty() && a[0] == '-')
                throw CliFailure("unknown option " + EscapeControls(a));
            else if (name.empty())
                name = a;
            else
                throw CliFailure("one satellite name only");
        }
        if (name.empty())
            throw CliFailure("usage: tarvik-cli [--dir DIR] transmitters NAME [--json]");
        return List(dir, name, json, out, err);
    } catch (const std::exception& e) {
        err << "tarvik-cli: " << e.what() << '\n';
    }
    return kExitError;
}

std::string TransmittersHelpText()
{
    return R"(  import transmitters FILE
      Takes a SatNOGS DB transmitter list (the JSON of its API's
      transmitters) into SATELLIT.TRX beside SATELLIT.DAT: every satellite
      the list names by catalogue number (through SATELLIT.SGP) gets the
      list's active transmitters in place of its old ones. A damaged list,
      one larger than 16 MB or one that names no satellite of the database
      changes nothing. SATELLIT.DAT is not written.
  transmitters NAME [--json]
      A satellite's transmitters, numbered as track's --transmitter takes
      them: type, downlink and uplink (MHz; a passband as LOW-HIGH), mode,
      baud rate, inverting, description; the main downlink (what station
      control tunes without the satellite's own frequencies) is marked.
      --json gives them as one object with each frequency in Hz (null when
      there is none) and the radio modes station control sets. Exit 1 when
      the satellite has none.
)";
}

} // namespace tarvik::cli
