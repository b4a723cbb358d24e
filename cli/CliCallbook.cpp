#include "cli/CliCallbook.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "callbook/Callbook.h"
#include "callbook/CallbookImport.h"
#include "callbook/LetterCase.h"
#include "callbook/PrefixTable.h"
#include "cli/CliCommands.h"
#include "cli/CliText.h"
#include "orbit/Geodesy.h"
#include "stream/FileIO.h"

namespace tarvik::cli {

namespace fs = std::filesystem;

namespace {

struct Args {
    // The current directory unless --dir names another; the data files are looked for here.
    fs::path dir = ".";
    std::vector<std::string> words; ///< the command and its arguments
};

// Accepts a text only if the whole of it is a finite number, so "45x" and an empty text give
// nothing. The decimal sign is a point whatever the locale is.
std::optional<double> Number(const std::string& text)
{
    double v = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars does not take a leading plus, so it is stepped over: "+45.22" reads as
    // 45.22.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    // from_chars also accepts "inf" and "nan", which would slip through or upset range checks,
    // hence the test for a finite value.
    if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string Fixed(double v, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

// Serves for every reported failure, not just wrong usage. It returns the error code so that
// callers can report and leave in one statement.
int Usage(std::ostream& err, const std::string& message)
{
    err << "tarvik-cli: " << message << '\n';
    return kExitError;
}

/// A command-line text in the Windows character set of the files.
class BadText : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws instead of returning an error, so it can be used inside expressions; RunCallbookCli
// catches BadText and turns it into exit code 2.
std::string Cp1252Arg(const std::string& utf8)
{
    std::optional<std::string> text = Utf8ToCp1252(utf8);
    if (!text)
        throw BadText("\"" + utf8 + "\" has a character the callbook and prefix files cannot hold");
    return *text;
}

std::string FileMessage(const stream::StreamError& e)
{
    return e.field() + ": " + e.message();
}

int Locator(const Args& a, std::ostream& out, std::ostream& err)
{
    if (a.words.size() != 3)
        return Usage(err, "usage: locator LAT LON (degrees.minutes, north and east positive)");
    const auto lat = Number(a.words[1]);
    const auto lon = Number(a.words[2]);
    // The limits themselves are refused. A locator's first letters run from A to R, and latitude
    // 90 would give (90 + 90) / 10 = 18, the letter S; longitude 180 gives (180 + 180) / 20 = 18
    // as well.
    if (!lat || !lon || std::fabs(*lat) >= 90 || std::fabs(*lon) >= 180)
        return Usage(err, "locator: LAT must lie between -90 and 90 and LON between -180 and 180 (D.MM)");
    out << orbit::LatLonToLocator(*lat, *lon) << '\n';
    return kExitOk;
}

int LatLon(const Args& a, std::ostream& out, std::ostream& err)
{
    if (a.words.size() != 2)
        return Usage(err, "usage: latlon LOCATOR (six characters, e.g. JN65PI)");
    std::string loc = a.words[1];
    // Lower case is accepted by raising a copy before the check; the error message below quotes
    // the text as typed.
    for (char& c : loc) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    if (!orbit::IsValidLocator(loc))
        return Usage(err, "latlon: \"" + a.words[1] + "\" is not a six-character locator (AA00AA to RR99XX)");
    const orbit::LocatorPosition p = orbit::LocatorToLatLon(loc);
    // Two decimals because the digits after the point are minutes. JN65PI has its corner at 45
    // degrees 20 minutes north and 13 degrees 15 minutes east, so the point inside it prints as
    // "45.21 13.17".
    out << Fixed(p.latitudeDmm, 2) << ' ' << Fixed(p.longitudeDmm, 2) << '\n';
    return kExitOk;
}

// Takes decimal degrees, unlike the locator command: 45.50 is 45 degrees 30 minutes here but 45
// degrees 50 minutes there.
int GreatCircle(const Args& a, std::ostream& out, std::ostream& err)
{
    if (a.words.size() != 5)
        return Usage(err, "usage: greatcircle LAT1 LON1 LAT2 LON2 (decimal degrees)");
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const auto n = Number(a.words[std::size_t(i) + 1]);
        // Even indexes are latitudes and odd ones longitudes. The limits are allowed here, so a
        // pole is a valid point.
        if (!n || std::fabs(*n) > (i % 2 == 0 ? 90 : 180))
            return Usage(err, "greatcircle: \"" + a.words[std::size_t(i) + 1] + "\" is not a "
                                  + (i % 2 == 0 ? "latitude (-90 to 90)" : "longitude (-180 to 180)"));
        v[i] = *n;
    }
    const orbit::GreatCircleResult r = orbit::GreatCircle(v[0], v[1], v[2], v[3]);
    out << Fixed(r.distanceKm, 6) << ' ' << Fixed(r.bearingDeg, 6) << '\n';
    return kExitOk;
}

int Prefix(const Args& a, std::ostream& out, std::ostream& err)
{
    bool memory = false;
    std::vector<std::string> rest;
    // The switch is picked out wherever it stands, so it may come before or after the call.
    for (std::size_t i = 1; i < a.words.size(); ++i) {
        if (a.words[i] == "--memory")
            memory = true;
        else
            rest.push_back(a.words[i]);
    }
    if (rest.size() != 1 || rest[0].empty())
        return Usage(err, "usage: prefix CALL [--memory]");
    const std::string call = Cp1252Arg(rest[0]);
    const fs::path file = a.dir / callbook::kPrefixFileName;
    std::optional<callbook::PrefixEntry> entry;
    if (memory) {
        const auto table = callbook::PrefixTable::Load(file);
        if (!table.ok())
            return Usage(err, FileMessage(table.error()));
        entry = table->LookUp(call);
    } else {
        // There are two layers: a failed result means the file could not be used and ends with 2,
        // while a good result may still hold no entry, which ends with 1.
        const auto found = callbook::LookUpPrefix(file, call);
        if (!found.ok())
            return Usage(err, FileMessage(found.error()));
        entry = found.value();
    }
    if (!entry)
        return kExitNotFound;
    out << Cp1252ToUtf8(entry->country) << '\t' << Fixed(entry->latitude, 6) << '\t' << Fixed(entry->longitude, 6)
        << '\n';
    return kExitOk;
}

// Names the first of the three files that is absent, or nothing when all are there. An entry is
// spread over all three, so one missing file stops every callbook command.
std::optional<std::string> MissingCallbook(const fs::path& dir)
{
    for (const char* f : {callbook::kCallsFileName, callbook::kNamesFileName, callbook::kAddressesFileName}) {
        std::error_code ec;
        // The form with an error code does not throw; a path that cannot be examined simply counts
        // as missing.
        if (!fs::is_regular_file(dir / f, ec))
            return std::string(f) + ": the callbook file is missing in " + dir.string();
    }
    return std::nullopt;
}

int Callbook(const Args& a, std::ostream& out, std::ostream& err)
{
    const std::string usage = "usage: callbook call|name|address TEXT | add CALL NAME ADDRESS | lookup CALL | import FILE";
    if (a.words.size() < 2)
        return Usage(err, usage);
    const std::string& sub = a.words[1];
    const auto need = [&](std::size_t n) { return a.words.size() == n + 2; };
    if (sub == "call" || sub == "name" || sub == "address") {
        if (!need(1))
            return Usage(err, "usage: callbook " + sub + " TEXT");
        if (auto missing = MissingCallbook(a.dir))
            return Usage(err, *missing);
        const callbook::SearchField field = sub == "call" ? callbook::SearchField::Call
            : sub == "name"                               ? callbook::SearchField::Name
                                                          : callbook::SearchField::Address;
        const std::string typed = Cp1252Arg(a.words[2]).substr(0, callbook::TypedLimit(field));
        const auto found = callbook::SearchCallbook(a.dir, field, callbook::SearchKey(field, typed));
        if (!found.ok())
            return Usage(err, FileMessage(found.error()));
        for (const callbook::CallbookEntry& e : found.value())
            out << callbook::ResultLine(e) << "\r\n";
        out.flush();
        return kExitOk;
    }
    if (sub == "add") {
        if (!need(3))
            return Usage(err, "usage: callbook add CALL NAME ADDRESS");
        const std::string call = Cp1252Arg(a.words[2]);
        const std::string name = Cp1252Arg(a.words[3]);
        const std::string address = Cp1252Arg(a.words[4]);
        if (call.empty() || call.size() > callbook::kCallLength || call.find(' ') != std::string::npos)
            return Usage(err, "callbook add: the call must have 1 to 6 characters and no blank");
        if (name.size() > callbook::kNameLength)
            return Usage(err, "callbook add: the name has more than 25 characters");
        if (address.size() > callbook::kAddressLength)
            return Usage(err, "callbook add: the address has more than 45 characters");
        if (auto missing = MissingCallbook(a.dir))
            return Usage(err, *missing);
        const auto upper = [](const std::string& s) { return callbook::InCapitals(s); };
        if (auto error = callbook::AddCallbookEntry(a.dir, upper(call), upper(name), upper(address)))
            return Usage(err, FileMessage(*error));
        return kExitOk;
    }
    if (sub == "lookup") {
        if (!need(1))
            return Usage(err, "usage: callbook lookup CALL");
        if (auto missing = MissingCallbook(a.dir))
            return Usage(err, *missing);
        const auto found = callbook::LookUpCallbook(a.dir, Cp1252Arg(a.words[2]));
        if (!found.ok())
            return Usage(err, FileMessage(found.error()));
        if (!found.value())
            return kExitNotFound;
        out << Cp1252ToUtf8(found.value()->name) << '\t' << Cp1252ToUtf8(found.value()->qth) << '\n';
        return kExitOk;
    }
    if (sub == "import") {
        if (!need(1))
            return Usage(err, "usage: callbook import FILE (CSV: call,name,address; or ADIF: CALL, NAME, QTH)");
        if (auto missing = MissingCallbook(a.dir))
            return Usage(err, *missing);
        const auto bytes = stream::ReadWholeFile(a.words[2]);
        if (!bytes)
            return Usage(err, a.words[2] + ": cannot be read");
        const std::string text(bytes->begin(), bytes->end());
        const callbook::ImportedEntries parsed = callbook::ParseCallbookImport(text);
        if (parsed.entries.empty() && parsed.skipped == 0)
            return Usage(err, a.words[2] + ": no callbook entries found in the file");
        const auto report = callbook::ImportIntoCallbook(a.dir, parsed);
        if (!report.ok())
            return Usage(err, FileMessage(report.error()));
        out << (parsed.format == callbook::ImportFormat::Adif ? "ADIF" : "CSV") << ": added "
            << report->added << ", skipped " << report->skipped << '\n';
        return kExitOk;
    }
    return Usage(err, usage);
}

} // namespace

// Returns nothing when the words are not one of these commands, which leaves them to the caller;
// otherwise the exit code. Nothing is printed in the first case.
std::optional<int> RunCallbookCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Args a;
    std::size_t i = 0;
    // The option counts only in first place and with a value after it. A lone "--dir" is taken as
    // the command, is not recognised and gives nothing.
    if (args.size() >= 2 && args[0] == "--dir") {
        a.dir = args[1];
        i = 2;
    }
    if (i >= args.size())
        return std::nullopt;
    const std::string& command = args[i];
    // This list must agree with the calls below. Callbook is the last one and has no test of its
    // own, so a name added just here would run it.
    if (command != "locator" && command != "latlon" && command != "greatcircle" && command != "prefix"
        && command != "callbook")
        return std::nullopt;
    // The command itself stays as word 0, which is why each function counts its arguments from 1.
    a.words.assign(args.begin() + std::ptrdiff_t(i), args.end());
    try {
        if (command == "locator")
            return Locator(a, out, err);
        if (command == "latlon")
            return LatLon(a, out, err);
        if (command == "greatcircle")
            return GreatCircle(a, out, err);
        if (command == "prefix")
            return Prefix(a, out, err);
        return Callbook(a, out, err);
    } catch (const std::exception& e) {
        // No exception leaves this function as long as it derives from std::exception; an
        // unconvertible argument ends here too.
        err << "tarvik-cli: " << e.what() << '\n';
        return kExitError;
    }
}

std::string CallbookHelpText()
{
    return R"(
Geodesy, prefixes and the callbook:
  locator LAT LON
      The six-character Maidenhead locator of a position in degrees.minutes
      (D.MM: 45.22 is 45 degrees 22 minutes), north and east positive.
  latlon LOCATOR
      "LAT LON" in D.MM with two decimals: a point 2 minutes east and 1 minute
      north of the sub-square's south-west corner.
  greatcircle LAT1 LON1 LAT2 LON2
      "DISTANCE_KM BEARING_DEG" (six decimals each) from point 1 to point 2,
      decimal degrees, north and east positive.
  prefix CALL [--memory]
      The country of a call from PREFIXES.DAT, as "COUNTRY<TAB>LAT<TAB>LON"
      (decimal degrees, six decimals, east positive); sequential look-up, or
      the in-memory one with --memory. No entry: nothing printed, exit 1.
  callbook call|name|address TEXT
      The entries of CALLS.DAT, NAMES.DAT and ADDRS.DAT whose call, name or
      address contains TEXT (cut to 6, 25 or 45 characters, in capitals),
      printed as the search result file holds them (cp1252, CR LF). Writes no file.
  callbook add CALL NAME ADDRESS
      Appends an entry (up to 6, 25 and 45 characters, stored in capitals).
  callbook lookup CALL
      "NAME<TAB>QTH" as the logbook entry dialog takes them; exit 1 if none.
  callbook import FILE
      Adds the entries of a CSV file (call,name,address; a header line is
      allowed) or an ADIF log (CALL, NAME, QTH), which it tells by the content;
      entries already in the callbook, and records without a usable call or
      with a name or address too long, are skipped. Texts in UTF-8 are stored
      in the Windows character set (other bytes are taken as in it already);
      line breaks and tabs in a text become blanks. Prints how many were added
      and skipped.
)";
}

} // namespace tarvik::cli
