#include "map/TextPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace tarvik::map {

std::string FormatText(const char* format, ...)
{
    char buffer[96];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

namespace {

std::string Degrees(double value)
{
    return FormatText("%.1f%s", value, kDegreeSign);
}

std::string Distance(double km, bool kilometres)
{
    return kilometres ? FormatText("%.0f km", km) : FormatText("%.0f nm", km / 1.852);
}

std::string HoursMinutes(int hours, int minutes)
{
    return FormatText("%02d:%02d", hours, minutes);
}

const char* EclipseText(double eclipse)
{
    if (eclipse > 0)
        return "Towards";
    if (eclipse < 0)
        return "Away      ";
    return "ECLIPSE";
}

std::string CountdownText(const NextPassReadout& next)
{
    switch (next.countdown) {
    case NextPassReadout::Countdown::Off: return "";
    case NextPassReadout::Countdown::Searching: return " --:-- hrs      ";
    case NextPassReadout::Countdown::NotWithin24h: return " >24 hrs        ";
    case NextPassReadout::Countdown::Found: break;
    }
    return HoursMinutes(next.hours, next.minutes) + " hrs     ";
}

std::string VisibleText(const NextPassReadout& next, bool above)
{
    if (next.countdown == NextPassReadout::Countdown::Off)
        return "";
    if (above)
        return ":  N/A          ";
    switch (next.visible) {
    case NextPassReadout::Visible::Computing: return " --:-- hrs     ";
    case NextPassReadout::Visible::Beyond12h: return " >12 hrs        ";
    case NextPassReadout::Visible::Known: break;
    }
    return HoursMinutes(next.visibleHours, next.visibleMinutes) + " hrs     ";
}

} // namespace

NextPassReadout ReadNextPass(const NextPassSearch& search, int countdownHours, int countdownMinutes,
                             bool nextRiseEnabled)
{
    NextPassReadout next;
    if (!nextRiseEnabled)
        return next;
    if (search.found) {
        next.countdown = NextPassReadout::Countdown::Found;
        next.hours = countdownHours;
        next.minutes = countdownMinutes;
    } else {
        next.countdown = countdownHours >= 24 ? NextPassReadout::Countdown::NotWithin24h
                                              : NextPassReadout::Countdown::Searching;
    }
    if (search.durationDone) {
        next.visible = search.durationHours >= 12 ? NextPassReadout::Visible::Beyond12h
                                                  : NextPassReadout::Visible::Known;
        next.visibleHours = search.durationHours;
        next.visibleMinutes = search.durationMinutes;
    }
    return next;
}

int PanelPairCount(int clientHeight)
{
    return std::clamp((clientHeight - 23) / 30, 0, 10);
}

bool PanelHasExtraRoom(int clientHeight)
{
    return (clientHeight - 23) / 30 >= 11;
}

std::string ElementAgeText(double days)
{
    if (!std::isfinite(days))
        return "?";
    if (std::abs(days) < 10)
        return FormatText("%.1f d", days);
    return FormatText("%.0f d", std::floor(std::clamp(days, -99999.0, 99999.0)));
}

std::string PanelDate(const orbit::CalendarTime& clock, bool dayMonthDate)
{
    const int first = dayMonthDate ? clock.day : clock.month;
    const int second = dayMonthDate ? clock.month : clock.day;
    return FormatText("%02d/%02d/%02d", first % 100, second % 100, clock.year % 100);
}

std::string PanelTime(const orbit::CalendarTime& clock)
{
    return FormatText("%02d:%02d:%02d", clock.hour % 100, clock.minute % 100, clock.second % 100);
}

std::vector<PanelLine> BuildPanelLines(const orbit::CalendarTime& clock, const orbit::SatelliteState& state,
                                       const NextPassReadout& next, const PanelFormat& format, int clientHeight,
                                       const PanelExtras* extras)
{
    const int pairs = PanelPairCount(clientHeight);
    const bool above = state.elevation >= 0;
    const PanelColour value = above ? PanelColour::Visible : PanelColour::Invisible;
    const bool attitude = state.squint != orbit::kNoAttitudeValue;

    std::vector<PanelLine> lines;
    int row = 0;
    // Pair `order` (1..9) as a label line and a value line.
    auto pair = [&](int order, const char* label1, const char* label2, std::string value1, std::string value2,
                    PanelColour valueColour) {
        const int slot = (order - 1) * 2;
        lines.push_back({slot, row++, label1, label2, PanelColour::Normal, PanelColour::Normal, false});
        lines.push_back({slot + 1, row++, std::move(value1), std::move(value2), valueColour, valueColour, false});
    };

    pair(1, " Date", "UTC", PanelDate(clock, format.dayMonthDate), PanelTime(clock), PanelColour::Normal);
    if (extras && PanelHasExtraRoom(clientHeight)) {
        // Slots 20 and 21, below the UTC line; the age turns to the warning
        // colour once the set is old.
        const bool old = extras->hasElements && extras->elementAgeDays > kOldElementDays;
        lines.push_back({20, row++, " Local", extras->hasElements ? "Elem. age" : "", PanelColour::Normal,
                         PanelColour::Normal, false});
        lines.push_back({21, row++, PanelTime(extras->localTime),
                         extras->hasElements ? ElementAgeText(extras->elementAgeDays) : std::string(),
                         PanelColour::Normal, old ? PanelColour::Invisible : PanelColour::Normal, false});
    }
    pair(2, " Azimuth", "Elevation", Degrees(state.azimuth), Degrees(state.elevation), value);
    if (pairs >= 5)
        pair(3, " Range", "Height", Distance(state.rangeKm, format.kilometres),
             Distance(state.heightKm, format.kilometres), value);
    if (pairs >= 6)
        pair(4, " Squint", "Mode", attitude ? Degrees(state.squint) : std::string("N/A"),
             std::string(state.modeName.view()), value);
    if (pairs >= 7)
        pair(5, " Doppler", "Phase", FormatText("%.0f Hz", state.dopplerHz), FormatText("%d", int(state.phase)), value);
    if (pairs >= 8)
        pair(6, " UMD", "Eclipse", FormatText("%.2f", state.umbralDistance), EclipseText(state.eclipse), value);
    if (pairs >= 9)
        pair(7, " Panel ill.", "Sun angle",
             attitude ? FormatText("%.0f%%", state.illumination) : std::string("N/A"),
             attitude ? Degrees(state.sunAngle) : std::string("N/A"), value);
    if (pairs >= 10)
        pair(8, " Orbit #", "Solar elev.", FormatText("%.0f", state.orbitNumber), Degrees(state.sunBeta), value);
    pair(9, " Latitude", "Longitude",
         FormatText("%.2f%s%s", std::abs(state.subLat), kDegreeSign, state.subLat < 0 ? "S" : "N"),
         FormatText("%.2f%s%s", std::abs(state.subLon), kDegreeSign, state.subLon < 0 ? "W   " : "E   "), value);

    // The next-pass lines share one pair's height: label and value on one line.
    lines.push_back({18, row++, above ? " Next set in " : " Next rise in ", CountdownText(next),
                     PanelColour::Normal, value, true});
    lines.push_back({19, row++, " Visible for ", VisibleText(next, above), PanelColour::Normal, value, true});
    return lines;
}

std::vector<PanelLine> TextPanel::LinesToDraw(const std::vector<PanelLine>& lines, bool force)
{
    std::vector<PanelLine> draw;
    for (const auto& line : lines) {
        const auto slot = std::size_t(line.slot);
        if (slot >= m_drawn.size())
            continue;
        if (force || !m_valid[slot] || !(m_drawn[slot] == line)) {
            m_drawn[slot] = line;
            m_valid[slot] = true;
            draw.push_back(line);
        }
    }
    return draw;
}

void TextPanel::Clear()
{
    std::fill(m_valid.begin(), m_valid.end(), false);
}

} // namespace tarvik::map
