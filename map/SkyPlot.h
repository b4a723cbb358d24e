#pragma once

// The polar sky plot of a pass: the horizon as the outer circle, the zenith in
// the middle, north up and east to the right (as seen looking up with north
// ahead, mirrored to the usual map sense: east is right, like every polar plot
// of a pass). Plain geometry and texts; map/ui draws them with Qt, and
// SkyPlotSvg writes the same plot as an SVG document.

#include <optional>
#include <string>
#include <vector>

#include "map/StationControl.h"

namespace tarvik::map {

struct PlotPoint {
    double x = 0;
    double y = 0;
};

/// The plot's circle in a box of width × height.
struct SkyPlotLayout {
    double centreX = 0, centreY = 0, radius = 0;

    /// A square plot in the box, leaving `margin` for the labels.
    static SkyPlotLayout InBox(double width, double height, double margin);
    /// Elevation 90 at the centre, 0 on the circle; below the horizon outside.
    PlotPoint At(double azimuthDeg, double elevationDeg) const;
};

/// Elevation rings drawn: 0 (the horizon), 30 and 60 degrees.
inline constexpr double kSkyPlotRings[] = {0, 30, 60};

/// The time marks along the track: whole minutes, every 1, 2 or 5 minutes so
/// that a pass has at most about a dozen.
std::vector<UnixSeconds> SkyPlotTickTimes(const PassTrack& pass);

/// "HH:MM:SS" UTC.
std::string ClockText(UnixSeconds time);

/// The three lines under the plot: "AOS 12:03:07 UTC  az 341°", "TCA 12:09:40 UTC
/// el 78°  az 52°", "LOS 12:16:12 UTC  az 160°" (the first says "In view since"
/// for a pass in progress).
std::vector<std::string> SkyPlotEventLines(const PassTrack& pass);

/// The plot as an SVG document (UTF-8), `size` pixels square; `live` marks the
/// satellite's position now when it is in the pass.
std::string SkyPlotSvg(const PassTrack& pass, const std::string& satelliteName, int size,
                       const std::optional<SkySample>& live = std::nullopt);

} // namespace tarvik::map
