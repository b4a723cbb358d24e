#include "orbit/omm/OmmReader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QXmlStreamReader>

#include <cmath>
#include <map>
#include <string>

#include "orbit/Sgp4Terms.h"
#include "orbit/TimeUtil.h"
#include "orbit/TwoLineReader.h"
#include "platform/DosPaths.h"
#include "stream/Csv.h"
#include "stream/Text.h"

namespace tarvik::orbit::omm {

namespace {

using Fields = std::map<std::string, std::string, std::less<>>;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view SkipBomAndBlanks(std::string_view text)
{
    if (text.substr(0, kBom.size()) == kBom)
        text.remove_prefix(kBom.size());
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'
                             || text.front() == '\n'))
        text.remove_prefix(1);
    return text;
}

/// An XML or JSON value without the blanks, tabs and stray quotes around it.
std::string Trim(std::string_view s)
{
    return std::string(stream::TrimLeft(stream::TrimRight(s, " \t\"\r"), " \t\""));
}

/// UTF-8 (as OMM texts are written) to the Windows character set of the
/// records, by the platform's one conversion, so that a name gives the same
/// bytes as in a two-line file ("\xC5\xA0" for S with caron becomes 0x8A).
/// Characters the set lacks, and bytes that are no UTF-8, become "?".
std::string ToWindowsText(const std::string& utf8)
{
    const QByteArray checked = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUtf8();
    return platform::dos::Utf8ToCp1252(std::string_view(checked.constData(), std::size_t(checked.size())));
}

// Accepts exactly the given number of digits, without sign or blanks. The callers ask for 2 or 4
// digits, so the int cannot overflow. On failure value may already hold the leading digits, so it
// must not be used.
bool ParseInt(std::string_view s, int& value, std::size_t digits)
{
    if (s.size() != digits)
        return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

ElementSetReading ToSet(const Fields& f)
{
    ElementSetReading set;
    const auto field = [&f](std::string_view key) -> std::string {
        const auto it = f.find(key);
        return it == f.end() ? std::string() : it->second;
    };
    set.name = NormaliseSatelliteName(ToWindowsText(field("OBJECT_NAME")));
    bool valid = !set.name.empty();
    KeplerElements& e = set.elements;
    const auto take = [&](std::string_view key, double& target) {
        const auto v = ParseElementNumber(field(key));
        if (v)
            target = *v;
        else
            valid = false;
    };
    if (const auto epoch = OmmEpoch(field("EPOCH")))
        e.epoch = *epoch;
    else
        valid = false;
    take("MEAN_MOTION", e.meanMotion);
    take("ECCENTRICITY", e.eccentricity);
    take("INCLINATION", e.inclination);
    take("RA_OF_ASC_NODE", e.raan);
    take("ARG_OF_PERICENTER", e.argPerigee);
    take("MEAN_ANOMALY", e.meanAnomaly);
    // Optional in the standard and not needed by SGP4: missing or empty is 0,
    // as the blank field of a two-line set.
    const auto takeOptional = [&](std::string_view key, double& target) {
        if (field(key).empty())
            target = 0;
        else
            take(key, target);
    };
    takeOptional("REV_AT_EPOCH", e.epochRev);
    take("MEAN_MOTION_DOT", e.decayRate);
    Sgp4Terms terms;
    terms.meanMotionDot = e.decayRate;
    take("BSTAR", terms.bstar);
    takeOptional("MEAN_MOTION_DDOT", terms.meanMotionDdot);
    double number = 0;
    take("NORAD_CAT_ID", number);
    // Only a whole number in range is converted (a huge or NaN value would not fit a long).
    const bool numberOk = number == std::trunc(number) && number >= 1 && number <= kMaxCatalogueNumber;
    if (!numberOk)
        valid = false;
    terms.catalogueNumber = numberOk ? static_cast<long>(number) : 0;
    set.valid = valid && ElementsInRange(e);
    if (set.valid)
        set.sgp4 = terms;
    return set;
}

/// The fields of a CSV row without the blanks and tabs around them.
std::vector<std::string> Trimmed(const std::vector<std::string>& row)
{
    std::vector<std::string> fields;
    fields.reserve(row.size());
    for (const std::string& field : row)
        fields.emplace_back(stream::Trim(field));
    return fields;
}

bool Blank(const std::vector<std::string>& row) { return row.size() == 1 && stream::Trim(row[0], stream::kWhiteSpace).empty(); }

OmmReading ReadCsv(std::string_view text)
{
    OmmReading reading;
    const stream::CsvRows csv = stream::ReadCsvRows(SkipBomAndBlanks(text));
    const auto& rows = csv.rows;
    if (rows.empty())
        return reading;
    const std::vector<std::string> header = Trimmed(rows.front());
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (Blank(rows[i]))
            continue;
        const std::vector<std::string> values = Trimmed(rows[i]);
        Fields f;
        for (std::size_t k = 0; k < header.size() && k < values.size(); ++k)
            f[header[k]] = values[k];
        ElementSetReading set = ToSet(f);
        // A row with fewer or more fields than the header, or one cut inside
        // a quoted field, is not trusted.
        const bool last = i + 1 == rows.size();
        if (values.size() != header.size() || (last && csv.unterminatedQuote)) {
            set.valid = false;
            set.sgp4.reset();
            if (last)
                reading.complete = false; // a last row cut short
        }
        reading.sets.push_back(std::move(set));
    }
    return reading;
}

// Collects the fields between the start and end of each segment element and converts them at its
// end, so a file with several segments gives one set for each.
OmmReading ReadXml(std::string_view text)
{
    OmmReading reading;
    QXmlStreamReader xml(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    Fields current;
    bool inSegment = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            if (name == QLatin1String("segment")) {
                inSegment = true;
                // Without this, a field absent from this segment would keep the value of the
                // previous one.
                current.clear();
            } else if (inSegment && !name.isEmpty() && name == name.toUpper()) {
                // Reads on to the matching end tag, so the loop does not see the field's own end
                // element.
                const QString value = xml.readElementText(QXmlStreamReader::SkipChildElements);
                current[name.toStdString()] = Trim(value.toUtf8().toStdString());
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("segment")) {
            inSegment = false;
            reading.sets.push_back(ToSet(current));
        }
    }
    if (xml.hasError()) {
        reading.complete = false;
        // The error struck inside a segment: the fields read so far are kept as an invalid set,
        // because even if they all parse, the segment never reached its end. After the last
        // segment an error only clears complete.
        if (inSegment) {
            ElementSetReading cut = ToSet(current);
            cut.valid = false;
            cut.sgp4.reset();
            reading.sets.push_back(std::move(cut));
        }
    }
    return reading;
}

// Gives a string or number as text, so that JSON values take the same parsing path as CSV and XML.
// Seventeen significant digits are enough to get the same double back. Other kinds of value, such
// as null or true, give an empty text.
std::string JsonText(const QJsonValue& v)
{
    if (v.isString())
        return v.toString().toUtf8().toStdString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17).toStdString();
    return {};
}

// A syntax error anywhere yields no sets at all, unlike the XML reader, which keeps those read
// before the error.
OmmReading ReadJson(std::string_view text)
{
    OmmReading reading;
    const std::string_view body = SkipBomAndBlanks(text);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(body.data(), static_cast<qsizetype>(body.size())),
                                                      &error);
    if (error.error != QJsonParseError::NoError) {
        reading.complete = false;
        return reading;
    }
    QJsonArray objects;
    if (doc.isArray())
        objects = doc.array();
    else if (doc.isObject())
        objects.append(doc.object());
    for (const QJsonValue& item : objects) {
        Fields f;
        // An array item that is not an object becomes an empty one, and ToSet then marks it
        // invalid because it has no epoch.
        const QJsonObject object = item.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            f[it.key().toStdString()] = Trim(JsonText(it.value()));
        reading.sets.push_back(ToSet(f));
    }
    return reading;
}

} // namespace

// Looks at the first character after a byte-order mark and blanks for XML and JSON. CSV has no
// such mark, so its first line must contain a comma, EPOCH and at least one of the two identifying
// column names; anything else gives None.
OmmFormat DetectOmmFormat(std::string_view text)
{
    const std::string_view body = SkipBomAndBlanks(text);
    if (body.empty())
        return OmmFormat::None;
    if (body.front() == '<')
        return OmmFormat::Xml;
    if (body.front() == '[' || body.front() == '{')
        return OmmFormat::Json;
    const std::string_view header = body.substr(0, body.find('\n'));
    const bool names = header.find("OBJECT_NAME") != std::string_view::npos
        || header.find("NORAD_CAT_ID") != std::string_view::npos;
    if (names && header.find("EPOCH") != std::string_view::npos && header.find(',') != std::string_view::npos)
        return OmmFormat::Csv;
    return OmmFormat::None;
}

OmmReading ReadOmmSets(std::string_view text, OmmFormat format)
{
    switch (format) {
    case OmmFormat::Csv: return ReadCsv(text);
    case OmmFormat::Xml: return ReadXml(text);
    case OmmFormat::Json: return ReadJson(text);
    case OmmFormat::None: break;
    }
    return {};
}

// Converts a calendar date and time to the YYDDD.dddddddd form of two-line elements. Example:
// 2024-03-01T12:00:00 is day 31 + 29 + 1 = 61, so the result is 24 × 1000 + 61 + 0.5 = 24061.5. A
// date alone means midnight, and a trailing Z is accepted.
std::optional<double> OmmEpoch(std::string_view text)
{
    // YYYY-MM-DDTHH:MM:SS.ffffff, the time (or its seconds' fraction) optional.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0;
    if (!text.empty() && text.back() == 'Z')
        text.remove_suffix(1);
    // The length test comes first because the checks after it index fixed positions.
    if (text.size() < 10 || !ParseInt(text.substr(0, 4), year, 4) || text[4] != '-'
        || !ParseInt(text.substr(5, 2), month, 2) || text[7] != '-' || !ParseInt(text.substr(8, 2), day, 2))
        return std::nullopt;
    if (text.size() > 10) {
        // Once something follows the date, hours and minutes are both required; a text ending
        // after the hour is rejected.
        if ((text[10] != 'T' && text[10] != ' ') || text.size() < 16 || !ParseInt(text.substr(11, 2), hour, 2)
            || text[13] != ':' || !ParseInt(text.substr(14, 2), minute, 2))
            return std::nullopt;
        if (text.size() > 16) {
            if (text[16] != ':')
                return std::nullopt;
            const auto s = ParseElementNumber(text.substr(17));
            // The limit of 61 lets a leap second, 60 with its fraction, through.
            if (!s || *s < 0 || *s >= 61)
                return std::nullopt;
            second = *s;
        }
    }
    // The month is checked before MonthLength is called with it, and the day limit depends on the
    // year: 29 February passes for 2024 but not for 2023.
    if (month < 1 || month > 12 || day < 1 || day > MonthLength(year, month) || hour > 23 || minute > 59)
        return std::nullopt;
    int dayOfYear = day;
    for (int m = 1; m < month; ++m)
        dayOfYear += MonthLength(year, m);
    // Only the last two digits of the year survive, so 1999 and 2099 would both give 99.
    return (year % 100) * 1000.0 + dayOfYear + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

std::optional<ImportSummary> ImportElementFileByContent(const std::filesystem::path& file,
                                                        ElementFileFormat otherwise, ImportMode mode,
                                                        int currentYear, const InvalidSetReporter& reportInvalid,
                                                        ActiveSatellite* active, const std::filesystem::path& folder,
                                                        std::chrono::milliseconds lockWait)
{
    const auto contents = ReadElementFile(file);
    if (!contents)
        return std::nullopt;
    return ImportElementFileText(*contents, otherwise, mode, currentYear, reportInvalid, active, folder, lockWait);
}

ImportSummary ImportElementFileText(const ElementFileText& contents, ElementFileFormat otherwise, ImportMode mode,
                                    int currentYear, const InvalidSetReporter& reportInvalid,
                                    ActiveSatellite* active, const std::filesystem::path& folder,
                                    std::chrono::milliseconds lockWait)
{
    if (auto stop = StopOfUnreadFile(contents))
        return *stop;
    const OmmFormat format = DetectOmmFormat(contents.text);
    if (format == OmmFormat::None)
        return ImportElementSets(ReadElementSets(contents.text, otherwise), contents.complete, mode, currentYear,
                                 reportInvalid, active, folder, lockWait);
    const OmmReading reading = ReadOmmSets(contents.text, format);
    return ImportElementSets(reading.sets, contents.complete && reading.complete, mode, currentYear, reportInvalid,
                             active, folder, lockWait);
}

// The same choice for text already in memory. With no file to fail on, it returns a plain summary,
// and text that is not OMM is read as two-line sets.
ImportSummary ImportElementTextByContent(std::string_view text, ImportMode mode, int currentYear,
                                         const InvalidSetReporter& reportInvalid, ActiveSatellite* active,
                                         const std::filesystem::path& folder, std::chrono::milliseconds lockWait)
{
    const OmmFormat format = DetectOmmFormat(text);
    // ReadTwoLineSets reports no completeness of its own, so its sets are passed on as complete.
    if (format == OmmFormat::None)
        return ImportElementSets(ReadTwoLineSets(text), true, mode, currentYear, reportInvalid, active, folder,
                                 lockWait);
    const OmmReading reading = ReadOmmSets(text, format);
    return ImportElementSets(reading.sets, reading.complete, mode, currentYear, reportInvalid, active, folder,
                             lockWait);
}

} // namespace tarvik::orbit::omm
