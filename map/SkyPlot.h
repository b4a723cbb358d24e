#pragma once

// The polar sky plot of a pass: the horizon as the outer circle, the zenith in
// the middle, north up and east to the right (as seen looking up with north
// ahead, mirrored to the usual map sense: east is right, like every polar plot
// of a pass). Plain geometry and texts; map/ui draws them with Qt, and
// SkyPlotSvg writes the same plot as an SVG document.

#include <functional>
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

/// A text of the plot with its box (top left, size) in the plot's pixels.
struct PlotLabel {
    enum class Kind { Compass, Ring, Tick, Aos, Los };
    Kind kind = Kind::Compass;
    std::string text;
    double x = 0, y = 0, width = 0, height = 0;

    bool Overlaps(const PlotLabel& other) const;
};

/// How wide a text is drawn, in pixels (`small`: the minute marks' size).
using TextWidth = std::function<double(const std::string& text, bool small)>;

/// The margin a plot of text height `textHeight` leaves around its circle
/// for the compass labels and, beyond them, the AOS and LOS labels.
double SkyPlotMargin(double textHeight);

/// Where the plot's texts go, in a box of `width` × `height` whose circle is
/// `layout`: the compass labels (N, 30, 60, E, ...) just outside the horizon;
/// the ring labels; the AOS and LOS labels beyond the compass labels at the
/// ends of the track, moved round or further out where a compass label or a
/// minute mark is in the way, and inside the box; and the minute marks'
/// times beside their dots, on a side where no other text is (a time with
/// no free place is left out). No two texts overlap.
std::vector<PlotLabel> SkyPlotLabels(const SkyPlotLayout& layout, const PassTrack& pass, double width, double height,
                                     double textHeight, double smallHeight, const TextWidth& textWidth);

/// The three lines under the plot: "AOS 12:03:07 UTC  az 341°", "TCA 12:09:40 UTC
/// el 78°  az 52°", "LOS 12:16:12 UTC  az 160°" (the first says "In view since"
/// for a pass in progress).
std::vector<std::string> SkyPlotEventLines(const PassTrack& pass);

/// The plot as an SVG document (UTF-8), `size` pixels square; `live` marks the
/// satellite's position now when it is in the pass.
std::string SkyPlotSvg(const PassTrack& pass, const std::string& satelliteName, int size,
                       const std::optional<SkySample>& live = std::nullopt);

} // namespace tarvik::map
