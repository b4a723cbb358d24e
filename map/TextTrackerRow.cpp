#include "map/TextTrackerRow.h"

#include <cmath>

namespace tarvik::map {

const std::array<std::string_view, kTrackerColumnCount> kTrackerHeaders = {
    "", "UTC Date     Time", "", " Azm", " Elev", "Range", "Latitude", "Longitude", "Doppler", "Ph", "Sq", "Mode",
};

const std::array<std::string_view, kTrackerColumnCount> kTrackerTemplates = {
    "Xxxxxxxxxxxxxxxxxxxxx  ", "88:88hrs", "", "888.8*   ", "-88.8*   ", "8888888   ", "88.88*N   ",
    "888.88*W    ", "-88888    ", "888  ", "888.8* ", "NNN  ",
};

namespace {

constexpr int kMinFontHeight = 2;

} // namespace

std::string TrackerRowTemplate()
{
    std::string row;
    for (auto part : kTrackerTemplates)
        row += part;
    return row;
}

std::string TrackerCountdownText(const NextPassReadout& next, bool above)
{
    switch (next.countdown) {
    case NextPassReadout::Countdown::Off: return "AOS N/A";
    case NextPassReadout::Countdown::Searching: return above ? " --:-- hrs    " : " --:-- hrs   ";
    case NextPassReadout::Countdown::NotWithin24h: return " >24 hrs      ";
    case NextPassReadout::Countdown::Found: break;
    }
    return FormatText("%s%02d:%02d hrs   ", above ? "LOS in " : "AOS in ", next.hours, next.minutes);
}

TrackerCells BuildTrackerCells(std::string_view name, const orbit::CalendarTime& clock,
                               const orbit::SatelliteState& state, const NextPassReadout& next, bool dayMonthDate)
{
    const bool above = state.elevation >= 0;
    TrackerCells cells;
    auto cell = [&cells](TrackerCell c) -> std::string& { return cells[std::size_t(c)]; };
    cell(TrackerCell::Name) = std::string(name);
    cell(TrackerCell::Date) = PanelDate(clock, dayMonthDate);
    cell(TrackerCell::Time) = PanelTime(clock);
    cell(TrackerCell::Countdown) = TrackerCountdownText(next, above);
    cell(TrackerCell::Azimuth) = FormatText("%.1f%s", state.azimuth, kDegreeSign);
    cell(TrackerCell::Elevation) = FormatText("%.1f%s", state.elevation, kDegreeSign);
    cell(TrackerCell::Range) = FormatText("%.0f", state.rangeKm);
    cell(TrackerCell::Latitude) =
        FormatText("%.2f%s%s", std::abs(state.subLat), kDegreeSign, state.subLat < 0 ? "S" : "N");
    cell(TrackerCell::Longitude) =
        FormatText("%.2f%s%s", std::abs(state.subLon), kDegreeSign, state.subLon < 0 ? "W " : "E ");
    cell(TrackerCell::Doppler) = FormatText("%.0f", state.dopplerHz);
    cell(TrackerCell::Phase) = FormatText("%d", int(state.phase));
    cell(TrackerCell::Squint) =
        state.squint != orbit::kNoAttitudeValue ? FormatText("%.1f%s", state.squint, kDegreeSign) : std::string("N/A");
    cell(TrackerCell::Mode) = std::string(state.modeName.view());
    return cells;
}

int FitTrackerFontHeight(int clientWidth, const std::function<int(int height)>& templateWidth)
{
    const double length = double(TrackerRowTemplate().size());
    int height = int(std::lround(clientWidth / length) + 2) * 2;
    if (height < kMinFontHeight)
        return kMinFontHeight;
    while (height > kMinFontHeight && templateWidth(height) > clientWidth)
        height -= 2;
    return height;
}

} // namespace tarvik::map
