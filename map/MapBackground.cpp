#include "map/MapBackground.h"

namespace tarvik::map {

namespace {

/// Collects polylines with the graticule's pen rule: a visible point either
/// starts a new polyline (pen up) or extends the current one.
class LineCollector {
public:
    LineCollector(MapCanvas& canvas, PointBuffer& buffer, MapInk ink)
        : m_canvas(canvas), m_buffer(buffer), m_ink(ink)
    {
        m_buffer.clear();
    }

    void Add(ScreenPoint p, bool penDown)
    {
        if (!penDown) {
            Flush();
            m_buffer.clear();
        }
        m_buffer.push_back(p);
    }

    void Flush()
    {
        if (m_buffer.size() > 1)
            m_canvas.Polyline(m_buffer, m_ink);
    }

    /// The closing rule: the last point once more, one pixel to the right, so
    /// that the end pixel of the last line is drawn, then the rest is drawn.
    void Finish()
    {
        if (!m_buffer.empty()) {
            ScreenPoint last = m_buffer.back();
            last.x = std::int16_t(last.x + 1);
            m_buffer.push_back(last);
        }
        Flush();
        m_buffer.clear();
    }

private:
    MapCanvas& m_canvas;
    PointBuffer& m_buffer;
    MapInk m_ink;
};

} // namespace

OutlineSteps OutlineStepsOf(ProjectionKind projection)
{
    switch (projection) {
    case ProjectionKind::Mercator: return {80, 360, 160};
    case ProjectionKind::EquidistantCylindrical: return {90, 360, 180};
    case ProjectionKind::Sinusoidal: return {90, 360, 5};
    case ProjectionKind::Hammer: return {90, 5, 5};
    case ProjectionKind::Orthographic: return {90, 5, 5};
    }
    return {90, 360, 180};
}

void TraceMapOutline(const MapGeometry& g, const TrigTable& trig, PointBuffer& buffer)
{
    MapGeometry atZero = g;
    atZero.centreLon = 0;
    const OutlineSteps s = OutlineStepsOf(g.projection);
    auto add = [&](int latDeg, int lonDeg) {
        buffer.push_back(ProjectToScreen(atZero, trig, latDeg * kDegToRad, lonDeg * kDegToRad));
    };
    buffer.clear();
    for (int lon = -180; lon <= 180; lon += s.longitudeStep)
        add(s.latitudeLimit, lon);
    for (int lat = s.latitudeLimit; lat >= -s.latitudeLimit; lat -= s.latitudeStep)
        add(lat, 180);
    for (int lon = 180; lon >= -180; lon -= s.longitudeStep)
        add(-s.latitudeLimit, lon);
    for (int lat = -s.latitudeLimit; lat <= s.latitudeLimit; lat += s.latitudeStep)
        add(lat, -180);
}

void DrawMapBackground(const MapGeometry& g, const TrigTable& trig, MapCanvas& canvas,
                       PointBuffer& buffer, bool fill)
{
    if (!g.Drawable())
        return;
    const MapInk ink = fill ? MapInk::Water : MapInk::FrameLines;
    if (g.projection == ProjectionKind::Orthographic) {
        canvas.Circle(g.centreX, g.centreY, g.radius, ink, fill);
        return;
    }
    TraceMapOutline(g, trig, buffer);
    if (fill)
        canvas.FillPolygon(buffer, ink);
    else
        canvas.Polyline(buffer, ink);
    buffer.clear();
}

void DrawGraticule(const MapGeometry& g, const TrigTable& trig, MapCanvas& canvas,
                   PointBuffer& buffer)
{
    if (!g.Drawable())
        return;
    const OutlineSteps s = OutlineStepsOf(g.projection);
    LineCollector lines(canvas, buffer, MapInk::LatitudeLines);

    auto line = [&](const MapGeometry& geometry, auto&& pointAt, int from, int to, int step) {
        bool penDown = false;
        for (int v = from; step > 0 ? v <= to : v >= to; v += step) {
            const ScreenPoint p = pointAt(geometry, v);
            if (!p.Visible())
                continue; // skipped without lifting the pen
            lines.Add(p, penDown);
            penDown = true;
        }
    };

    MapGeometry atZero = g;
    atZero.centreLon = 0;
    const int top = (s.latitudeLimit / 30) * 30;
    for (int lat = top; lat >= -top; lat -= 30) {
        line(atZero, [&](const MapGeometry& geo, int lon) {
            return ProjectToScreen(geo, trig, lat * kDegToRad, lon * kDegToRad);
        }, -180, 180, s.longitudeStep);
    }
    for (int lon = -180; lon <= 180; lon += 30) {
        line(g, [&](const MapGeometry& geo, int lat) {
            return ProjectToScreen(geo, trig, lat * kDegToRad, lon * kDegToRad);
        }, s.latitudeLimit, -s.latitudeLimit, -s.latitudeStep);
    }
    if (g.projection == ProjectionKind::Orthographic) {
        constexpr double kCosStep = 0.9982005399;
        constexpr double kSinStep = 0.0599640065;
        const double r = g.radius;
        lines.Add({std::int16_t(RoundAway(g.centreX + r)), g.centreY}, false);
        double c = 1;
        double sn = 0;
        for (double angle = 0; angle <= 2 * 3.14159265358979; angle += 0.06) {
            const double c2 = c * kCosStep - sn * kSinStep;
            const double s2 = sn * kCosStep + c * kSinStep;
            c = c2;
            sn = s2;
            lines.Add({std::int16_t(RoundAway(r * c) + g.centreX),
                       std::int16_t(RoundAway(r * sn) + g.centreY)}, true);
        }
    }
    lines.Finish();
}

} // namespace tarvik::map
