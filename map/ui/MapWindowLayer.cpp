// The satellite layer of a map window: markers, footprints, traces and the
// labels placed by rank, and the night shading of its map image.

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "map/Footprint.h"
#include "map/NightShade.h"
#include "map/ui/MapImageCanvas.h"
#include "map/ui/MapWindow.h"
#include "map/ui/PixelLines.h"
#include "orbit/Sun.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"

namespace tarvik::map::ui {

namespace {

/// The night's colour: a deep blue, laid over the map by the night's level.
constexpr QRgb kNightShade = qRgb(0, 0, 40);

bool IsTextTracker(const MapWindow& window)
{
    return int(window.Tracker().Geometry().projection) > 5;
}

} // namespace

void MapWindow::EndPainters()
{
    if (m_layerPainter.isActive())
        m_layerPainter.end();
}

void MapWindow::BeginSatelliteLayer()
{
    EndPainters();
    // The same buffer every tick while the size stays: a fresh copy would
    // cost a new allocation and its page faults each time.
    if (m_layer.size() == m_mapImage.size() && m_layer.format() == m_mapImage.format()
        && m_layer.devicePixelRatio() == m_mapImage.devicePixelRatio())
        std::memcpy(m_layer.bits(), m_mapImage.constBits(), std::size_t(m_mapImage.sizeInBytes()));
    else
        m_layer = m_mapImage.copy();
    m_pendingLabels.clear();
    m_pendingMarkers.clear();
    m_pendingRunCount = 0;
    if (m_smooth)
        m_secondaryMask.Reset(m_layer.width(), m_layer.height());
}

void MapWindow::DrawMarkerNow(ScreenPoint at, QRgb pen, int penWidth)
{
    // The circle from (x - 3, y - 3) to (x + 3, y + 3).
    constexpr int kMarkerRadius = 3;
    Stamp(m_layer, at, Circle(pen, penWidth, Colour(ColourIndex::MapBackground).rgb(), kMarkerRadius));
}

void MapWindow::DrawMarker(const SatelliteMarker& marker)
{
    const QRgb colour = Colour(marker.colour).rgb();
    if (m_smooth)
        m_pendingMarkers.push_back({marker.at, colour, marker.penWidth});
    else
        DrawMarkerNow(marker.at, colour, marker.penWidth);
    // Labels go on after the last satellite, by rank.
    if (!marker.label.empty())
        m_pendingLabels.push_back({marker.satellite, marker.at, colour});
}

const MapWindow::CircleStamp& MapWindow::Circle(QRgb pen, int penWidth, QRgb brush, int r)
{
    for (const CircleStamp& c : m_circles)
        if (c.pen == pen && c.penWidth == penWidth && c.brush == brush && c.radius == r)
            return c;
    CircleStamp stamp{pen, penWidth, brush, r, {}, 0, false, {}};
    if (!m_smooth && m_deviceScale == 1.0) {
        // The circle in the box (x - r, y - r, 2r, 2r), drawn once by the
        // painter a margin in from the corner (room for a wide pen) and then
        // copied to every place, pixel for pixel.
        const int size = 2 * r + 2 * kCircleMargin + 1;
        stamp.pattern = QImage(size, size, QImage::Format_ARGB32);
        stamp.pattern.fill(Qt::transparent);
        QPainter p(&stamp.pattern);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(pen), penWidth == 1 ? 0 : penWidth));
        p.setBrush(QColor(brush));
        p.drawEllipse(QRect(kCircleMargin, kCircleMargin, 2 * r, 2 * r));
        p.end();
        stamp.centre = kCircleMargin + r;
        stamp.runs = RunsOf(stamp.pattern);
    } else {
        // Drawn at the image's scale round the centre of one of its pixels
        // and blended: smooth, or with pens of whole image pixels.
        const double s = m_deviceScale;
        stamp.centre = int(std::ceil((r + kCircleMargin) * s));
        const int size = 2 * stamp.centre + 1;
        stamp.pattern = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
        stamp.pattern.fill(Qt::transparent);
        QPainter p(&stamp.pattern);
        p.setRenderHint(QPainter::Antialiasing, m_smooth);
        p.translate(stamp.centre + 0.5, stamp.centre + 0.5);
        const double width = m_smooth ? penWidth * s : std::max(1.0, std::round(penWidth * s));
        p.setPen(QPen(QColor(pen), width));
        p.setBrush(QColor(brush));
        p.drawEllipse(QPointF(0, 0), r * s, r * s);
        stamp.blend = true;
    }
    m_circles.push_back(std::move(stamp));
    return m_circles.back();
}

void MapWindow::Stamp(QImage& image, ScreenPoint at, const CircleStamp& circle)
{
    const QPoint corner(DevicePixel(at.x) - circle.centre, DevicePixel(at.y) - circle.centre);
    if (circle.blend)
        BlendPremultiplied(image, corner, circle.pattern);
    else
        StampOpaque(image, corner, circle.runs);
}

MapWindow::LabelText& MapWindow::Label(int satellite, std::string_view name)
{
    if (satellite >= int(m_labels.size()))
        m_labels.resize(std::size_t(satellite) + 1);
    LabelText& label = m_labels[std::size_t(satellite)];
    if (label.name != name || label.width == 0) {
        label.drawn = QImage();
        const QString text = shell::FromCp1252(name);
        label.name = std::string(name);
        label.text = QStaticText(text);
        label.text.setTextFormat(Qt::PlainText);
        label.text.prepare(QTransform(), Frame().LabelFont());
        label.width = std::max(1, QFontMetrics(Frame().LabelFont()).horizontalAdvance(text));
        label.height = std::max(1, QFontMetrics(Frame().LabelFont()).height());
    }
    return label;
}

void MapWindow::DrawLabel(int satellite, std::string_view name, const QRect& box, QRgb colour)
{
    LabelText& label = Label(satellite, name);
    // A one-pixel halo in the contrasting colour, then the label: drawn once
    // per colour at the image's scale and kept, so a tick only copies it.
    if (label.drawn.isNull() || label.drawnColour != colour) {
        const double s = m_deviceScale;
        label.drawn = QImage(int(std::ceil((label.width + 2) * s)), int(std::ceil((label.height + 2) * s)),
                             QImage::Format_ARGB32_Premultiplied);
        label.drawn.setDevicePixelRatio(s);
        label.drawn.fill(Qt::transparent);
        QPainter p(&label.drawn);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setFont(Frame().LabelFont());
        const QColor text(colour);
        p.setPen(HaloFor(text));
        for (const QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1), QPoint(-1, -1),
                               QPoint(1, 1), QPoint(-1, 1), QPoint(1, -1)})
            p.drawStaticText(QPoint(1, 1) + d, label.text);
        p.setPen(text);
        p.drawStaticText(QPoint(1, 1), label.text);
        label.drawnColour = colour;
    }
    BlendPremultiplied(m_layer, QPoint(int(std::lround(box.left() * m_deviceScale)),
                                       int(std::lround(box.top() * m_deviceScale))),
                       label.drawn);
}

void MapWindow::PlaceLabels()
{
    m_labelBoxes.clear();
    m_labelled.clear();
    if (m_pendingLabels.empty())
        return;
    // What the user looks at elsewhere: the satellites of the text trackers
    // and the primaries of the other maps.
    std::vector<const std::string*>& elsewhere = m_elsewhere;
    elsewhere.clear();
    for (shell::BaseChildWindow* child : Frame().ChildWindows()) {
        const auto* other = dynamic_cast<const MapWindow*>(child);
        if (!other || other == this || other->Tracker().Count() == 0)
            continue;
        if (IsTextTracker(*other))
            for (const TrackedSatellite& s : other->Tracker().Satellites())
                elsewhere.push_back(&s.Name());
        else
            elsewhere.push_back(&other->Tracker().PrimarySatellite().Name());
    }
    const orbit::SatelliteRecord* active = Frame().ActiveSatellite();
    const auto& satellites = m_tracker.Satellites();
    auto rank = [&](const PendingLabel& label) {
        const TrackedSatellite& sat = satellites[std::size_t(label.satellite)];
        if (label.satellite == m_tracker.Primary() || (active && active->name == sat.Name()))
            return LabelRank::Primary;
        if (sat.state.elevation >= 0)
            return LabelRank::InView;
        for (const std::string* name : elsewhere)
            if (*name == sat.Name())
                return LabelRank::Selected;
        return LabelRank::Other;
    };
    std::vector<std::pair<LabelRank, std::size_t>>& order = m_labelOrder;
    order.clear();
    for (std::size_t i = 0; i < m_pendingLabels.size(); ++i)
        order.emplace_back(rank(m_pendingLabels[i]), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    m_placer.Begin({m_mapArea.x(), m_mapArea.y(), m_mapArea.width(), m_mapArea.height()});
    for (const QRect& station : m_stationLabels)
        m_placer.Block({station.x(), station.y(), station.width(), station.height()});
    for (const auto& [r, i] : order) {
        const PendingLabel& pending = m_pendingLabels[i];
        const std::string& name = satellites[std::size_t(pending.satellite)].Name();
        const LabelText& label = Label(pending.satellite, name);
        const auto box = m_placer.Place(pending.at.x, pending.at.y, label.width, label.height, 1);
        if (!box)
            continue; // no room: the marker stays without its label
        const QRect rect(box->x, box->y, box->w, box->h);
        DrawLabel(pending.satellite, name, rect, pending.colour);
        m_labelBoxes.push_back(rect);
        m_labelled.push_back(pending.satellite);
    }
    m_pendingLabels.clear();
}

void MapWindow::DrawTrace(ScreenPoint at, ColourIndex colour, bool thick)
{
    const int r = thick ? 3 : 1;
    const QRgb c = Colour(colour).rgb();
    const CircleStamp& dot = Circle(c, 1, c, r);
    QImage& image = MapDrawingImage();
    Stamp(image, at, dot);
    if (!m_baseImage.isNull())
        AfterMapDrawing(QRect(QPoint(DevicePixel(at.x) - dot.centre, DevicePixel(at.y) - dot.centre),
                              dot.pattern.size()));
}

void MapWindow::DrawFootprintRun(std::span<const ScreenPoint> run, ColourIndex colour, int penWidth)
{
    const QRgb rgb = Colour(colour).rgb();
    if (m_smooth) {
        auto toImage = [&](std::vector<QPointF>& points) {
            points.resize(run.size());
            for (std::size_t i = 0; i < run.size(); ++i)
                points[i] = QPointF(DeviceCoordinate(run[i].x), DeviceCoordinate(run[i].y));
        };
        if (colour == ColourIndex::SecondaryTracks) {
            toImage(m_smoothPoints);
            CoverSmoothPolyline(m_secondaryMask, m_smoothPoints, penWidth * m_deviceScale);
            return;
        }
        if (m_pendingRuns.size() <= m_pendingRunCount)
            m_pendingRuns.resize(m_pendingRunCount + 1);
        PendingRun& pending = m_pendingRuns[m_pendingRunCount++];
        toImage(pending.points);
        pending.colour = rgb;
        pending.width = penWidth * m_deviceScale;
        return;
    }
    if (penWidth == 1 && m_deviceScale == 1.0) {
        DrawPixelPolyline(m_layer, run, rgb);
        return;
    }
    if (!m_layerPainter.isActive()) {
        m_layerPainter.begin(&m_layer);
        m_layerPainter.setRenderHint(QPainter::Antialiasing, false);
    }
    m_qpoints.resize(run.size());
    for (std::size_t i = 0; i < run.size(); ++i)
        m_qpoints[i] = QPoint(run[i].x, run[i].y);
    // Whole image pixels wide, so that the line keeps one width.
    const double s = m_deviceScale;
    const double width = s == 1.0 ? (penWidth == 1 ? 0.0 : penWidth) : std::max(1.0, std::round(penWidth * s)) / s;
    m_layerPainter.setPen(QPen(QColor(rgb), width));
    m_layerPainter.setBrush(Qt::NoBrush);
    m_layerPainter.drawPolyline(m_qpoints.data(), int(m_qpoints.size()));
}

void MapWindow::PresentSatelliteLayer()
{
    EndPainters();
    if (m_smooth) {
        PaintCoverage(m_layer, m_secondaryMask, Colour(ColourIndex::SecondaryTracks).rgb());
        for (std::size_t i = 0; i < m_pendingRunCount; ++i)
            DrawSmoothPolyline(m_layer, m_pendingRuns[i].points, m_pendingRuns[i].colour, m_pendingRuns[i].width);
        for (const PendingMarker& marker : m_pendingMarkers)
            DrawMarkerNow(marker.at, marker.pen, marker.penWidth);
        m_pendingRunCount = 0;
        m_pendingMarkers.clear();
        m_secondaryMask.Reset(m_layer.width(), m_layer.height()); // laid down: empty for the next layer
    }
    PlaceLabels();
    update(QRect(TextPanelWidth(), 0, width() - TextPanelWidth(), height()));
}

// ---- night shading ----

int MapWindow::ClockMinuteKey() const
{
    const MapClock& c = m_tracker.Clock();
    return ((((c.year % 100) * 13 + c.month) * 32 + c.day) * 24 + c.hour) * 60 + c.minute;
}

bool MapWindow::NightDue() const
{
    return !m_baseImage.isNull() && ClockMinuteKey() != m_nightMinute && m_ticksSinceShade >= kShadeEveryTicks;
}

void MapWindow::ShadeNight()
{
    if (m_baseImage.isNull())
        m_baseImage = m_mapImage.copy();
    if (!m_sunModel)
        m_sunModel = std::make_unique<orbit::OrbitModel>(orbit::MakeSunRecord(m_tracker.Clock().year));
    const orbit::StationInfo& qth = m_tracker.Qth();
    const orbit::SatelliteState sun =
        TrackedStateAt(*m_sunModel, m_tracker.Clock().Time(), qth.latitude, qth.longitude, qth.heightM);
    const SunPlace place{sun.subLat * kDegToRad, sun.subLon * kDegToRad, FootprintRadius(sun.heightKm)};
    ComputeNightShade(m_tracker.Geometry(), m_deviceScale, m_baseImage.width(), m_baseImage.height(), place,
                      NightLevels{}, m_nightAlpha);
    // The stations stay as bright as by day: where they are drawn the night
    // is left out.
    QImage stations(m_baseImage.size(), QImage::Format_ARGB32_Premultiplied);
    stations.setDevicePixelRatio(m_deviceScale);
    stations.fill(Qt::transparent);
    {
        QPainter painter(&stations);
        DrawStations(painter);
    }
    for (int y = 0; y < stations.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(stations.constScanLine(y));
        std::uint8_t* alpha = &m_nightAlpha[std::size_t(y) * std::size_t(stations.width())];
        for (int x = 0; x < stations.width(); ++x)
            if (qAlpha(line[x]) != 0)
                alpha[x] = 0;
    }
    m_nightMinute = ClockMinuteKey();
    m_ticksSinceShade = 0;
    AfterMapDrawing();
}

void MapWindow::AfterMapDrawing(const QRect& deviceRect)
{
    if (m_baseImage.isNull() || m_nightAlpha.size() != std::size_t(m_baseImage.width()) * m_baseImage.height())
        return;
    ShadeImage(m_baseImage, m_mapImage, m_nightAlpha.data(), kNightShade,
               deviceRect.isNull() ? m_baseImage.rect() : deviceRect);
}

int MapWindow::NightLevelAt(int x, int y) const
{
    if (m_baseImage.isNull() || m_nightAlpha.empty())
        return 0;
    const int i = DevicePixel(x);
    const int j = DevicePixel(y);
    if (i < 0 || j < 0 || i >= m_baseImage.width() || j >= m_baseImage.height())
        return 0;
    return m_nightAlpha[std::size_t(j) * std::size_t(m_baseImage.width()) + std::size_t(i)];
}

} // namespace tarvik::map::ui
