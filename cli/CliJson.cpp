#include "cli/CliJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "cli/CliData.h"
#include "cli/CliText.h"
#include "map/StationControl.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteState.h"
#include "orbit/TimeUtil.h"

namespace tarvik::cli {

namespace {

using map::UnixSeconds;

constexpr char kDegree = '\xB0';
constexpr int kMinutesPerDay = 1440;
/// The multiple schedule's name column.
constexpr std::size_t kNameColumnWidth = 12;
constexpr std::string_view kLongPass = "> 25:00 hrs";

QString Utf8(const std::string& cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

/// "2018-01-21T00:36:12Z", with hundredths when there are any.
QString Iso(UnixSeconds time)
{
    const orbit::CalendarTime t = map::ToCalendarTime(time);
    char buffer[64];
    if (t.hundredths)
        std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:%02u.%02uZ", unsigned(t.year), unsigned(t.month),
                      unsigned(t.day), unsigned(t.hour), unsigned(t.minute), unsigned(t.second), unsigned(t.hundredths));
    else
        std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:%02uZ", unsigned(t.year), unsigned(t.month),
                      unsigned(t.day), unsigned(t.hour), unsigned(t.minute), unsigned(t.second));
    return QString::fromLatin1(buffer);
}

/// An element epoch YYDDD.dddddddd as seconds since 1970 UTC.
UnixSeconds EpochSeconds(double epoch)
{
    const orbit::YearAndDay split = orbit::SplitEpoch(epoch);
    orbit::CalendarTime newYear;
    newYear.year = static_cast<std::uint16_t>(orbit::EpochFullYear(split.year));
    return map::ToUnixSeconds(newYear) + (split.day - 1.0) * 86400.0;
}

[[noreturn]] void Unexpected(const std::string& line)
{
    throw CliFailure("the schedule wrote a line that is not a pass line: " + PrintableText(line));
}

std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> out;
    std::string token;
    for (char c : text) {
        if (c == ' ') {
            if (!token.empty())
                out.push_back(std::move(token));
            token.clear();
        } else {
            token += c;
            if (c == kDegree) { // a widened number may follow without a blank
                out.push_back(std::move(token));
                token.clear();
            }
        }
    }
    if (!token.empty())
        out.push_back(std::move(token));
    return out;
}

std::optional<double> Number(std::string text)
{
    while (!text.empty() && (text.back() == kDegree || text.back() == '%'))
        text.pop_back();
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

double NumberOf(const std::string& text, const std::string& line)
{
    const auto n = Number(text);
    if (!n)
        Unexpected(line);
    return *n;
}

/// "hh:mm" as minutes of the day (or of a duration: hours may be many).
std::optional<int> ClockMinutes(const std::string& text)
{
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || text.size() - colon != 3)
        return std::nullopt;
    const auto digits = [&](std::size_t from, std::size_t to) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto hours = digits(0, colon), minutes = digits(colon + 1, text.size());
    if (!hours || !minutes || *minutes > 59)
        return std::nullopt;
    return *hours * 60 + *minutes;
}

/// Reads the report's dates and times back into instants: a report time
/// hh:mm is a step of the scan, which keeps the start's seconds.
class ReportClock {
public:
    ReportClock(const orbit::ScheduleRequest& request, int fromYear)
        : m_format(request.dateFormat), m_century(fromYear - fromYear % 100), m_startYear(fromYear % 100),
          m_seconds(request.start.second + request.start.hundredths / 100.0)
    {
    }

    /// A date and time of the report ("21/01/18", "00:36").
    std::optional<UnixSeconds> At(const std::string& date, const std::string& time) const
    {
        int parts[3] = {0, 0, 0};
        int n = 0;
        bool digit = false;
        for (char c : date) {
            if (c == '/' && digit && n < 2) {
                ++n;
                digit = false;
            } else if (c >= '0' && c <= '9') {
                parts[n] = parts[n] * 10 + (c - '0');
                digit = true;
            } else {
                return std::nullopt;
            }
        }
        const auto minutes = ClockMinutes(time);
        if (n != 2 || !digit || !minutes || parts[2] > 99)
            return std::nullopt;
        orbit::CalendarTime t;
        const bool dayFirst = m_format == orbit::DateFormat::DayMonthYear;
        t.day = static_cast<std::uint16_t>(dayFirst ? parts[0] : parts[1]);
        t.month = static_cast<std::uint16_t>(dayFirst ? parts[1] : parts[0]);
        t.year = static_cast<std::uint16_t>(m_century + parts[2] + (parts[2] < m_startYear ? 100 : 0));
        if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > orbit::MonthLength(t.year, t.month))
            return std::nullopt;
        return map::ToUnixSeconds(t) + *minutes * 60.0 + m_seconds;
    }

    /// The first instant at or after `after` whose time of day is `time`.
    static std::optional<UnixSeconds> Following(UnixSeconds after, const std::string& time)
    {
        const auto minutes = ClockMinutes(time);
        if (!minutes || *minutes >= kMinutesPerDay)
            return std::nullopt;
        const long afterMinute = static_cast<long>(std::floor(after / 60.0));
        const long dayMinute = ((afterMinute % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
        const long ahead = ((*minutes - dayMinute) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
        return after + ahead * 60.0;
    }

private:
    orbit::DateFormat m_format;
    int m_century;
    int m_startYear;
    double m_seconds;
};

bool IsDate(const std::string& token)
{
    return !token.empty() && token[0] >= '0' && token[0] <= '9' && token.find('/') != std::string::npos;
}

/// A single-satellite pass line: date, time, azimuth | max time, azimuth,
/// elevation | LOS time, azimuth | duration.
QJsonObject SinglePass(const std::string& line, const ReportClock& clock, const std::string& name)
{
    const auto t = Tokens(line);
    if (t.size() != 12 || t[3] != "|" || t[7] != "|" || t[10] != "|")
        Unexpected(line);
    const auto aos = clock.At(t[0], t[1]);
    const auto minutes = ClockMinutes(t[11]);
    if (!aos || !minutes)
        Unexpected(line);
    const auto max = ReportClock::Following(*aos, t[4]);
    // The duration is the sum of the steps from AOS to LOS: it says the LOS's day.
    const auto los = ReportClock::Following(*aos + *minutes * 60.0, t[8]);
    if (!max || !los || *los != *aos + *minutes * 60.0)
        Unexpected(line);
    QJsonObject o;
    o.insert("satellite", Utf8(name));
    o.insert("aos", Iso(*aos));
    o.insert("aosAzimuth", NumberOf(t[2], line));
    o.insert("max", Iso(*max));
    o.insert("maxAzimuth", NumberOf(t[5], line));
    o.insert("maxElevation", NumberOf(t[6], line));
    o.insert("los", Iso(*los));
    o.insert("losAzimuth", NumberOf(t[9], line));
    o.insert("durationMinutes", *minutes);
    return o;
}

/// A multiple-schedule line: date, time | name (12 characters), azimuth |
/// LOS time, azimuth | duration, or "> 25:00 hrs" for one that stays in view.
QJsonObject MultiplePass(const std::string& line, const ReportClock& clock,
                         const std::vector<orbit::SatelliteRecord>& picked)
{
    const auto bar = line.find(" | ");
    if (bar == std::string::npos || line.size() < bar + 3 + kNameColumnWidth)
        Unexpected(line);
    const auto head = Tokens(line.substr(0, bar));
    const std::string column = line.substr(bar + 3, kNameColumnWidth);
    const auto t = Tokens(line.substr(bar + 3 + kNameColumnWidth));
    if (head.size() != 2 || t.size() < 6 || t[1] != "|" || t[4] != "|")
        Unexpected(line);
    const auto aos = clock.At(head[0], head[1]);
    if (!aos)
        Unexpected(line);
    // The column holds the first 12 characters: the picked satellite they
    // belong to, when only one has them.
    QString name;
    int matches = 0;
    for (const auto& record : picked) {
        std::string cut = record.name.substr(0, kNameColumnWidth);
        cut.resize(kNameColumnWidth, ' ');
        if (cut == column && ++matches == 1)
            name = Utf8(record.name);
    }
    if (matches != 1) {
        std::string trimmed = column;
        while (!trimmed.empty() && trimmed.back() == ' ')
            trimmed.pop_back();
        name = Utf8(trimmed);
    }
    QJsonObject o;
    o.insert("satellite", name);
    o.insert("aos", Iso(*aos));
    o.insert("aosAzimuth", NumberOf(t[0], line));
    std::string duration;
    for (std::size_t i = 5; i < t.size(); ++i)
        duration += (i > 5 ? " " : "") + t[i];
    if (duration == kLongPass) {
        // The set search gave up after a day: no LOS.
        o.insert("los", QJsonValue::Null);
        o.insert("losAzimuth", QJsonValue::Null);
        o.insert("durationMinutes", QJsonValue::Null);
        o.insert("inViewOver24Hours", true);
        return o;
    }
    const auto minutes = ClockMinutes(duration);
    const auto los = minutes ? ReportClock::Following(*aos + *minutes * 60.0, t[2]) : std::nullopt;
    if (!los || *los != *aos + *minutes * 60.0)
        Unexpected(line);
    o.insert("los", Iso(*los));
    o.insert("losAzimuth", NumberOf(t[3], line));
    o.insert("durationMinutes", *minutes);
    o.insert("inViewOver24Hours", false);
    return o;
}

/// The value after `key` in a detailed pass header, or null for "N/A".
QJsonValue HeaderValue(const std::string& line, const std::string& key)
{
    const auto at = line.find(key);
    if (at == std::string::npos)
        Unexpected(line);
    const auto t = Tokens(line.substr(at + key.size()));
    if (t.empty())
        Unexpected(line);
    if (t[0] == "N/A")
        return QJsonValue::Null;
    return NumberOf(t[0], line);
}

/// A detail line: date, time, mode, azimuth, elevation, Doppler, range,
/// latitude, longitude, squint, phase and umbral distance.
QJsonObject DetailStep(const std::string& line, const ReportClock& clock)
{
    const auto t = Tokens(line);
    std::size_t az = 2;
    while (az < t.size() && (t[az].empty() || t[az].back() != kDegree))
        ++az;
    if (az < 3 || t.size() != az + 9 || t[az + 1].back() != kDegree)
        Unexpected(line);
    const auto time = clock.At(t[0], t[1]);
    if (!time)
        Unexpected(line);
    std::string mode;
    for (std::size_t i = 2; i < az; ++i)
        mode += (i > 2 ? " " : "") + t[i];
    const auto orNull = [&](const std::string& token, const char* none) -> QJsonValue {
        if (token == none)
            return QJsonValue::Null;
        return NumberOf(token, line);
    };
    QJsonObject o;
    o.insert("time", Iso(*time));
    o.insert("mode", mode == "-" ? QJsonValue(QJsonValue::Null) : QJsonValue(Utf8(mode)));
    o.insert("azimuth", NumberOf(t[az], line));
    o.insert("elevation", NumberOf(t[az + 1], line));
    o.insert("dopplerHz", orNull(t[az + 2], "N/A"));
    o.insert("rangeKm", NumberOf(t[az + 3], line));
    o.insert("subLat", NumberOf(t[az + 4], line));
    o.insert("subLon", NumberOf(t[az + 5], line));
    o.insert("squint", orNull(t[az + 6], "-"));
    o.insert("phase", NumberOf(t[az + 7], line));
    o.insert("umbralDistance", NumberOf(t[az + 8], line));
    return o;
}

} // namespace

std::string ListJson(const orbit::SatelliteList& list, const orbit::CalendarTime& utcNow)
{
    const UnixSeconds now = map::ToUnixSeconds(utcNow);
    QJsonArray array;
    for (const auto& record : list) {
        QJsonObject o;
        o.insert("name", Utf8(record.name));
        if (record.sgp4 && record.sgp4->catalogueNumber > 0)
            o.insert("catalogueNumber", static_cast<qint64>(record.sgp4->catalogueNumber));
        const UnixSeconds epoch = EpochSeconds(record.elements.epoch);
        o.insert("epoch", Iso(epoch));
        o.insert("ageDays", std::round((now - epoch) / 86400.0 * 1000.0) / 1000.0);
        orbit::OrbitModel model(record);
        o.insert("decayed", orbit::IsDecayed(orbit::ComputeVisibility(model, utcNow, 0.0, 0.0, 0.0)));
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString();
}

std::string ScheduleJson(const std::vector<std::string>& lines, const orbit::ScheduleRequest& request, int fromYear)
{
    const ReportClock clock(request, fromYear);
    const bool multiple = request.kind == orbit::ScheduleRequest::Kind::Multiple;
    const std::string name = request.satellites.empty() ? std::string() : request.satellites.front().name;
    QJsonArray passes;
    QJsonObject pass;
    QJsonArray steps;
    const auto closePass = [&] {
        if (pass.isEmpty())
            return;
        pass.insert("steps", steps);
        passes.append(pass);
        pass = QJsonObject();
        steps = QJsonArray();
    };
    for (const std::string& line : lines) {
        const auto tokens = Tokens(line);
        if (request.detailed) {
            if (line.rfind(" Orbit #", 0) == 0) {
                closePass();
                pass.insert("satellite", Utf8(name));
                pass.insert("orbit", HeaderValue(line, "Orbit #"));
                pass.insert("illumination", HeaderValue(line, "Illumin="));
                pass.insert("solarElevation", HeaderValue(line, "Solar Elev="));
                pass.insert("sunAngle", HeaderValue(line, "Sun Angle="));
            } else if (!tokens.empty() && IsDate(tokens[0])) {
                if (pass.isEmpty())
                    Unexpected(line);
                steps.append(DetailStep(line, clock));
            } else if (tokens.empty()) {
                closePass();
            }
            continue;
        }
        if (tokens.empty() || !IsDate(tokens[0]))
            continue;
        passes.append(multiple ? MultiplePass(line, clock, request.satellites) : SinglePass(line, clock, name));
    }
    closePass();
    return QJsonDocument(passes).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace tarvik::cli
