#include "map/TimeZones.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "orbit/Angles.h"

namespace tarvik::map {

namespace {

constexpr int kMinFontHeight = 2;

double LongitudeDifference(double lon, double centre)
{
    double d = lon - centre;
    if (std::abs(d) > std::numbers::pi)
        d += d < -std::numbers::pi ? 2 * std::numbers::pi : -2 * std::numbers::pi;
    return d;
}

void AddBoxes(std::vector<TimeZoneBox>& boxes, int left, int right, const TimeZoneFrame& frame, int fontHeight)
{
    if (right <= left)
        return;
    const int topBottom = frame.topEdgeY - 2;
    boxes.push_back({left, topBottom - (fontHeight + 4), right, topBottom});
    const int bottomTop = frame.bottomEdgeY + 3;
    boxes.push_back({left, bottomTop, right, bottomTop + fontHeight + 2});
}

} // namespace

int TimeZoneX(const TimeZoneFrame& frame, double lonRad)
{
    return int(std::lround(frame.unit * LongitudeDifference(lonRad, frame.centreLon))) + frame.centreX;
}

int TimeZoneBandWidth(const TimeZoneFrame& frame)
{
    return int(std::lround(frame.unit * 15.0 * orbit::kDegToRad));
}

int TimeZoneFontHeight(int bandWidth, const std::function<int(int height)>& textWidth)
{
    int height = int(std::lround((bandWidth - 4) / 3.0) + 2) * 2;
    if (height < kMinFontHeight)
        return kMinFontHeight;
    // Shrink in steps of 2 until "24h" fits the box with a pixel to spare
    // each side of its border, as the text tracker fits its rows: two steps
    // alone left digits cut off in small windows.
    while (textWidth(height) > bandWidth - 3 && height - 2 >= kMinFontHeight)
        height -= 2;
    return height;
}

TimeZoneLayout LayoutTimeZones(const TimeZoneFrame& frame, int utcHour, int fontHeight)
{
    TimeZoneLayout layout;
    layout.bandWidth = TimeZoneBandWidth(frame);
    layout.fontHeight = fontHeight;
    const int halfTurn = int(std::lround(frame.unit * std::numbers::pi));
    const int mapLeft = frame.centreX - halfTurn;
    const int mapRight = frame.centreX + halfTurn;
    for (int j = kFirstTimeZoneBand; j < kFirstTimeZoneBand + kTimeZoneBandCount; ++j) {
        TimeZoneBand band;
        band.j = j;
        band.hour = ((utcHour + j) % 24 + 24) % 24;
        char text[8];
        std::snprintf(text, sizeof text, "%02dh ", band.hour);
        band.label = text;
        band.firstColours = (j % 2) != 0;
        const int left = TimeZoneX(frame, 15.0 * j * orbit::kDegToRad);
        const int right = TimeZoneX(frame, 15.0 * (j + 1) * orbit::kDegToRad);
        if (left <= right) {
            AddBoxes(band.boxes, left, right, frame, fontHeight);
        } else {
            // The band runs over the map's right edge and comes in again at the left.
            AddBoxes(band.boxes, left, mapRight, frame, fontHeight);
            AddBoxes(band.boxes, mapLeft, right, frame, fontHeight);
        }
        layout.bands.push_back(std::move(band));
    }
    return layout;
}

bool TimeZoneTracker::NeedsDraw(int utcHour, bool forced)
{
    if (!forced && utcHour == m_lastHour)
        return false;
    m_lastHour = utcHour;
    return true;
}

} // namespace tarvik::map
