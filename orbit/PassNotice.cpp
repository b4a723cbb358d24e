#include "orbit/PassNotice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "orbit/MutualVisibility.h"
#include "orbit/ScheduleFormat.h"
#include "orbit/StationInfo.h"

namespace tarvik::orbit {

namespace {

constexpr UtcSeconds kReach = 86400;
/// Two announcements of the same point whose AOS differ by at most this are
/// of the same pass (windows on different orbit models agree this closely).
constexpr UtcSeconds kSamePassSeconds = 120;

std::string Fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string Degrees(double value)
{
    return Str(value, 1, 0) + kDegreeSign;
}

} // namespace

std::optional<PassEvent> DescribePassEvent(PassEventKind kind, const OrbitModel& model, const StationInfo& station,
                                           const CalendarTime& utcNow)
{
    StationView view(model, station.latitude, station.longitude, station.heightM);
    const UtcSeconds now = ToUtcSeconds(utcNow);
    std::optional<ElevationWindow> pass;
    switch (kind) {
    case PassEventKind::AosSoon:
        pass = NextWindowAfter(view, now, 0.0, kReach);
        break;
    case PassEventKind::Aos:
        // The rise came within the current second; the clock's hundredths
        // are cut, so the second after may be the first one up.
        pass = WindowAround(view, now, 0.0, kReach);
        if (!pass)
            pass = WindowAround(view, now + 1, 0.0, kReach);
        break;
    case PassEventKind::Los:
        // The next second is at or after the set.
        pass = AboveLimit(view.Elevation(now + 1), 0.0) ? WindowAround(view, now + 1, 0.0, kReach)
                                                        : LastWindowBefore(view, now + 1, 0.0, kReach);
        break;
    }
    if (!pass)
        return std::nullopt;
    PassEvent e;
    e.kind = kind;
    e.satellite = model.record().name;
    e.station = station.location;
    e.latitude = station.latitude;
    e.longitude = station.longitude;
    e.now = now;
    e.pass = *pass;
    e.aosAzimuth = view.State(pass->start).azimuth;
    e.losAzimuth = view.State(pass->end).azimuth;
    e.highest = HighestPoint(view, pass->start, std::max(pass->start, pass->end - 1));
    return e;
}

const char* PassEventName(PassEventKind kind)
{
    switch (kind) {
    case PassEventKind::AosSoon: return "AOS_SOON";
    case PassEventKind::Aos: return "AOS";
    case PassEventKind::Los: return "LOS";
    }
    return "";
}

std::vector<std::pair<std::string, std::string>> PassCommandEnvironment(const PassEvent& e)
{
    return {
        {"TARVIK_EVENT", PassEventName(e.kind)},
        {"TARVIK_SATELLITE", e.satellite},
        {"TARVIK_AOS_UTC", FormatIsoUtc(e.pass.start)},
        {"TARVIK_LOS_UTC", FormatIsoUtc(e.pass.end)},
        {"TARVIK_AOS_AZIMUTH", Fixed(e.aosAzimuth, 1)},
        {"TARVIK_LOS_AZIMUTH", Fixed(e.losAzimuth, 1)},
        {"TARVIK_MAX_ELEVATION", Fixed(e.highest.elevation, 1)},
        {"TARVIK_MAX_AZIMUTH", Fixed(e.highest.azimuth, 1)},
        {"TARVIK_MAX_UTC", FormatIsoUtc(e.highest.time)},
        {"TARVIK_DURATION", std::to_string(e.pass.Duration())},
        {"TARVIK_STATION", e.station},
        {"TARVIK_STATION_LAT", Fixed(e.latitude, 4)},
        {"TARVIK_STATION_LON", Fixed(e.longitude, 4)},
    };
}

NoticeText PassNoticeText(const PassEvent& e)
{
    NoticeText t;
    const std::string highest = "Maximum elevation " + Degrees(e.highest.elevation) + " at "
        + FormatClock(e.highest.time) + " UTC";
    const std::string los = "LOS " + FormatClock(e.pass.end) + " UTC at azimuth " + Degrees(e.losAzimuth);
    if (e.kind == PassEventKind::AosSoon) {
        const long long minutes = std::max<long long>(1, std::llround(double(e.pass.start - e.now) / 60.0));
        t.summary = e.satellite + ": AOS in " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
        t.body = "AOS " + FormatClock(e.pass.start) + " UTC at azimuth " + Degrees(e.aosAzimuth) + "\n" + highest
            + "\n" + los;
    } else if (e.kind == PassEventKind::Aos) {
        t.summary = e.satellite + ": AOS";
        t.body = "Rising at azimuth " + Degrees(e.aosAzimuth) + "\n" + highest + "\n" + los;
    } else {
        t.summary = e.satellite + ": LOS";
        t.body = "Set at azimuth " + Degrees(e.losAzimuth) + "\n" + highest;
    }
    return t;
}

PassNotices::PassNotices(DesktopNoticePort& notices, PassCommandPort& commands)
    : m_notices(notices), m_commands(commands)
{
}

bool PassNotices::Wanted(PassEventKind kind) const
{
    switch (kind) {
    case PassEventKind::AosSoon: return m_settings.noticeAosSoon;
    case PassEventKind::Aos: return m_settings.noticeAos || !m_settings.command.empty();
    case PassEventKind::Los: return !m_settings.command.empty();
    }
    return false;
}

void PassNotices::Announce(PassEventKind kind, const OrbitModel& model, const StationInfo& station,
                           const CalendarTime& utcNow)
{
    if (!Wanted(kind))
        return;
    if (const auto event = DescribePassEvent(kind, model, station, utcNow))
        Announce(*event);
}

bool PassNotices::Seen(const PassEvent& e)
{
    for (const Key& k : m_recent)
        if (k.kind == e.kind && k.satellite == e.satellite && std::llabs(k.aos - e.pass.start) <= kSamePassSeconds)
            return true;
    m_recent.push_back({e.satellite, e.kind, e.pass.start});
    if (m_recent.size() > kRecentPassEvents)
        m_recent.pop_front();
    return false;
}

void PassNotices::Announce(const PassEvent& event)
{
    if (!Wanted(event.kind) || Seen(event))
        return;
    const bool notice = event.kind == PassEventKind::AosSoon ? m_settings.noticeAosSoon
                                                             : event.kind == PassEventKind::Aos && m_settings.noticeAos;
    if (notice)
        m_notices.ShowNotice(PassNoticeText(event));
    if (event.kind != PassEventKind::AosSoon && !m_settings.command.empty())
        m_commands.RunPassCommand(m_settings.command, PassCommandEnvironment(event), m_settings.commandLimitSeconds);
}

} // namespace tarvik::orbit
