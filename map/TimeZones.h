#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tarvik::map {

inline constexpr int kTimeZoneBandCount = 24;
inline constexpr int kFirstTimeZoneBand = -11; ///< bands j = -11 .. 12

/// What the band layout needs of a Mercator or equidistant map: both place a
/// longitude at X' = Round(unit × d) from the centre pixel, d the longitude
/// difference to the centre brought into one turn.
struct TimeZoneFrame {
    int unit = 0;           ///< pixels per radian
    int centreX = 0;        ///< map image pixel of the centre longitude
    double centreLon = 0;   ///< radians
    int topEdgeY = 0;       ///< map image y of the top edge (latitude +80 or +90 degrees)
    int bottomEdgeY = 0;    ///< map image y of the bottom edge (-80 or -90 degrees)
};

/// A rectangle in map image pixels, right and bottom exclusive (the drawing
/// border lies on left..right-1, top..bottom-1).
struct TimeZoneBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const TimeZoneBox&, const TimeZoneBox&) = default;
};

struct TimeZoneBand {
    int j = 0;                ///< the band covers longitudes 15 j .. 15 j + 15 degrees
    int hour = 0;             ///< (utcHour + j) mod 24
    std::string label;        ///< two digits and "h ", e.g. "05h "
    bool firstColours = false;///< odd j: "Time Zone 1" colours; even j: "Time Zone 2"
    /// Label boxes above the top edge and below the bottom edge; two of each
    /// when the band wraps across the map edge.
    std::vector<TimeZoneBox> boxes;
};

struct TimeZoneLayout {
    int bandWidth = 0;   ///< pixels
    int fontHeight = 0;  ///< pixels
    std::vector<TimeZoneBand> bands;
};

/// Pixel x of a longitude (radians) on the map image: Round(unit × d) + centreX
/// with the one-turn longitude difference d.
int TimeZoneX(const TimeZoneFrame& frame, double lonRad);

/// Width of one 15-degree band in pixels.
int TimeZoneBandWidth(const TimeZoneFrame& frame);

/// Label font height for a band width w: (Round((w - 4) / 3) + 2) × 2, then
/// 2 less at a time while "24h" is wider than w - 3, so that the label fits
/// its box. `textWidth(height)` measures "24h" at a font height. The height
/// never goes below 2.
int TimeZoneFontHeight(int bandWidth, const std::function<int(int height)>& textWidth);

/// The 24 bands for the clock's UTC hour with their label boxes.
TimeZoneLayout LayoutTimeZones(const TimeZoneFrame& frame, int utcHour, int fontHeight);

/// Remembers the hour drawn last, so that the bands are redrawn only when the
/// hour changes or a redraw is forced.
class TimeZoneTracker {
public:
    /// True when the bands must be drawn now; the hour is then taken as drawn.
    bool NeedsDraw(int utcHour, bool forced);
    void Reset() { m_lastHour = -1; }

private:
    int m_lastHour = -1;
};

} // namespace tarvik::map
