#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>
#include <string>

#include "map/TrigTable.h"
#include "orbit/Angles.h"

namespace tarvik::map {

/// The five projections, numbered as in the "&Satellites" menu.
enum class ProjectionKind : std::int16_t {
    Mercator = 1,
    EquidistantCylindrical = 2,
    Sinusoidal = 3,
    Hammer = 4,
    Orthographic = 5,
};

/// A map window's title: the satellite's name, " - " and the projection's name
/// ("Ao-7 - Mercator"), so that windows of one satellite can be told apart.
/// Numbers outside 1..5 (the text tracker's 6) leave the name alone.
std::string MapWindowTitle(const std::string& satelliteName, ProjectionKind projection);

/// Left strip of every map window reserved for the text panel; map image pixel
/// (0, 0) is client pixel (160, 0).
inline constexpr int kTextPanelWidth = 160;

/// x and y of a point the projection does not show.
inline constexpr std::int16_t kInvisiblePoint = -10000;

/// A pixel of the map image.
struct ScreenPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool Visible() const { return x != kInvisiblePoint || y != kInvisiblePoint; }
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

inline constexpr ScreenPoint kInvisible{kInvisiblePoint, kInvisiblePoint};

/// Scale and centre of one map window. Angles in radians.
struct MapGeometry {
    ProjectionKind projection = ProjectionKind::Mercator;
    std::int16_t unit = 0;    ///< U, pixels per radian
    std::int16_t radius = 0;  ///< R = 2 U, globe radius of the orthographic map
    std::int16_t centreX = 0; ///< map image pixel of the map centre
    std::int16_t centreY = 0;
    double centreLat = 0;     ///< phi0
    double centreLon = 0;     ///< lambda0
    double cosCentreLat = 1;
    double sinCentreLat = 0;
    double zoom = 1.0;
    int textPanelWidth = kTextPanelWidth; ///< client x of map image column 0

    /// A window too small for a whole pixel per radian shows no map.
    bool Drawable() const { return unit > 0; }
};

/// Sets U, R, the centre pixel and the centre's cosine and sine from the
/// client size (pixels, the text panel included). Called before every full
/// redraw.
void ComputeScale(MapGeometry& g, int clientWidth, int clientHeight);

/// Width and height of a map area (the client area beside the text panel).
struct MapArea {
    int width = 0;
    int height = 0;
};

/// The largest map area inside `roomWidth` x `roomHeight` pixels for which
/// the scale is bound by width and height alike: a window of this map area
/// (plus its text panel) is filled by its map, with no strip left over at
/// the sides or at the top and bottom.
MapArea FittingMapArea(ProjectionKind projection, int roomWidth, int roomHeight);

/// lon - lambda0 brought within one turn by a single correction.
double LongitudeDifference(double lon, double centreLon);

/// Map image pixel of (lat, lon) radians, or kInvisible. A geometry with
/// U = 0 shows nothing.
ScreenPoint ProjectToScreen(const MapGeometry& g, const TrigTable& trig, double lat, double lon);
/// The same for a longitude already taken relative to the centre (d = lon -
/// lambda0, used as given): d = pi and d = -pi are the right and left edge.
ScreenPoint ProjectOffsetToScreen(const MapGeometry& g, const TrigTable& trig, double lat, double d);
struct LatLon;
/// ProjectToScreen of every point, into `out` (resized to match).
void ProjectPointsToScreen(const MapGeometry& g, const TrigTable& trig, std::span<const LatLon> points,
                           std::vector<ScreenPoint>& out);
/// A Mercator map shows latitudes below this (radians, about 80 degrees).
inline constexpr double kMercatorLatitudeLimit = 1.397;

/// A position on the earth, radians.
struct LatLon {
    double lat = 0;
    double lon = 0;
};

/// Maps a client pixel back to latitude and longitude; nothing when the pixel
/// is off the map, on a Hammer map (which never maps back) or when U = 0.
std::optional<LatLon> ScreenToLatLon(const MapGeometry& g, int clientX, int clientY);

/// The zoom limit of a projection for a screen `screenWidth` pixels wide;
/// at least 1.
double MaxZoom(ProjectionKind projection, int screenWidth);

/// Zoom to a dragged rectangle (client pixels, any corner order). W and H are
/// those of ComputeScale for the client size. Returns false (nothing changed)
/// for a click without dragging.
bool ZoomToRectangle(MapGeometry& g, int x1, int y1, int x2, int y2, int clientWidth,
                     int clientHeight, int screenWidth);

/// Back to zoom 1.0; projections 1-4 also put the equator through the centre.
void ZoomOut(MapGeometry& g);

/// Re-centres on a clicked client pixel. Returns whether it was on the map.
bool RecentreAt(MapGeometry& g, int clientX, int clientY);

/// The centre of a new window. `subSatellite` is the primary satellite's
/// sub-satellite point now (radians).
void SetInitialCentre(MapGeometry& g, bool autoCentreOnQth, bool autoRedrawOrthographic,
                      LatLon qth, LatLon subSatellite);

/// Degrees to radians and back, exact (the orbit code's short factors are
/// orbit::kShortDegToRad and orbit::kShortRadToDeg).
using orbit::kDegToRad;
using orbit::kRadToDeg;

} // namespace tarvik::map
