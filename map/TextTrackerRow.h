#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "map/TextPanel.h"
#include "orbit/CalendarTime.h"
#include "orbit/SatelliteState.h"

namespace tarvik::map {

/// The columns of the text tracker, left to right.
enum class TrackerColumn {
    Name = 0, DateTime, Countdown, Azimuth, Elevation, Range, Latitude, Longitude, Doppler, Phase, Squint, Mode,
};
inline constexpr int kTrackerColumnCount = 12;

/// Header of each column ("" for none) and the template whose width the column
/// takes ("" for the countdown, which shares the date column).
extern const std::array<std::string_view, kTrackerColumnCount> kTrackerHeaders;
extern const std::array<std::string_view, kTrackerColumnCount> kTrackerTemplates;

/// The concatenated column templates the font is fitted to.
std::string TrackerRowTemplate();

/// The cells of one satellite's row. The date column holds the date; the time
/// is a cell of its own drawn under it, and the countdown sits under the name.
enum class TrackerCell {
    Name = 0, Date, Time, Countdown, Azimuth, Elevation, Range, Latitude, Longitude, Doppler, Phase, Squint, Mode,
};
inline constexpr int kTrackerCellCount = 13;

using TrackerCells = std::array<std::string, kTrackerCellCount>;

/// The texts of one satellite's row, in Windows characters.
TrackerCells BuildTrackerCells(std::string_view name, const orbit::CalendarTime& clock,
                               const orbit::SatelliteState& state, const NextPassReadout& next, bool dayMonthDate);

/// The countdown cell alone: "AOS in hh:mm hrs   " below the horizon, "LOS in"
/// above; the search and "nothing in 24 hours" texts; "AOS N/A" when off.
std::string TrackerCountdownText(const NextPassReadout& next, bool above);

/// Font fitting: start at (Round(clientWidth / L) + 2) × 2 pixels, L the
/// template's length, and go down 2 pixels at a time while `templateWidth(height)`
/// exceeds the client width. Stops at 2 pixels (the text is then clipped), so a
/// very narrow window cannot loop for ever.
int FitTrackerFontHeight(int clientWidth, const std::function<int(int height)>& templateWidth);

} // namespace tarvik::map
