#include "map/ui/MapWindow.h"

#include <QApplication>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPaintEvent>
#include <QScreen>
#include <QStyle>

#include "map/LandMasses.h"
#include "map/MapBackground.h"
#include "map/StationSet.h"
#include "map/ui/MapImageCanvas.h"
#include "map/ui/PixelLines.h"
#include "orbit/SystemClock.h"
#include "orbit/Sun.h"
#include "orbit/TimeUtil.h"
#include "orbit/Voice.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ScreenFit.h"
#include "shell/base/ShellState.h"

namespace tarvik::map::ui {

namespace {

// One time-control button. The x is an unscaled pixel position; SetPixelScale multiplies it, and
// with buttons 30 wide set 35 apart a gap of 5 remains between them.
struct ButtonSpec {
    int id;
    const char* text;
    int x;
};

// The bullet of the real-time button is character 0x95 of the Windows set.
const ButtonSpec kButtons[] = {
    {kButtonBackward, "<<", 5},
    {kButtonRealTime, "\xE2\x80\xA2>", 40},
    {kButtonForward, ">>", 75},
    {kButtonPause, "ll", 110},
};

/// A sub-pixel map image: the geometry scaled this many times, as far as its
/// pixels stay within 16 bits.
int SubPixelsFor(const MapGeometry& g)
{
    const int extent = 4 * int(g.unit) + std::max(std::abs(int(g.centreX)), std::abs(int(g.centreY))) + 1;
    return std::clamp(32000 / std::max(1, extent), 1, 4);
}

MapGeometry Scaled(const MapGeometry& g, int k)
{
    MapGeometry fine = g;
    fine.unit = std::int16_t(g.unit * k);
    fine.radius = std::int16_t(g.radius * k);
    fine.centreX = std::int16_t(g.centreX * k);
    fine.centreY = std::int16_t(g.centreY * k);
    return fine;
}

} // namespace

std::vector<orbit::SatelliteRecord> OneSatellite(const orbit::SatelliteRecord& record)
{
    return {record};
}

MapWindow::MapWindow(shell::FrameServices& frame, MapResources& resources,
                     std::span<const orbit::SatelliteRecord> satellites, ProjectionKind projection,
                     QWidget* parent)
    : BaseChildWindow(frame, parent),
      m_resources(resources),
      m_tracker(frame.State().displayPreferences, resources.trig, frame.State().station.station, projection)
{
    setObjectName(kWindowClass);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 60);
    if (Voice())
        Voice()->Projection(int(projection));

    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        auto* button = new QPushButton(QString::fromUtf8(kButtons[i].text), this);
        button->setFocusPolicy(Qt::NoFocus);
        const int id = kButtons[i].id;
        connect(button, &QPushButton::clicked, this, [this, id] { PressButton(id); });
        m_buttons[i] = button;
    }

    // The orbit model preference; copies restored from the desktop file get
    // their SGP4 terms from the companion file.
    const orbit::OrbitModelKind model = frame.State().orbitModel;
    m_tracker.UseOrbitModel(model, {});
    for (const orbit::SatelliteRecord& record : satellites)
        if (!m_tracker.AddSatellite(record))
            break;
    if (model == orbit::OrbitModelKind::Sgp4)
        m_tracker.UseOrbitModel(model, orbit::ReadSgp4CompanionFile(frame.DataDirectory()));

    if (m_resources.defaultStations) {
        for (const StationItem& item : m_resources.defaultStations->items()) {
            if (!m_tracker.AppendDefaultStation({item.name, DegreesMinutesToDecimal(item.latitude),
                                                 DegreesMinutesToDecimal(item.longitude), item.height,
                                                 kInvisible}))
                break;
        }
    }

    m_tracker.Clock().SetTime(orbit::UtcNow(ReadLocalClock(), m_tracker.Qth()));
    m_tracker.SetInitialCentre();
    // The terminator is the sun's footprint: a map opened for the sun itself
    // (the active satellite of an empty database) already has it.
    const auto& added = m_tracker.Satellites();
    const bool hasSun = std::any_of(added.begin(), added.end(), [](const TrackedSatellite& s) { return s.IsSun(); });
    if (Prefs().sunTerminator && !hasSun)
        m_tracker.AddSatellite(orbit::MakeSunRecord(m_tracker.Clock().year));
    if (m_tracker.Count() > 0)
        SetCaption(m_tracker.PrimarySatellite().Name());
    if (m_resources.makePanel)
        m_panel = m_resources.makePanel();
    SetPixelScale(shell::ScreenScale(this));
}

void MapWindow::SetPixelScale(double scale)
{
    // A zero or negative factor counts as 1. With 1.5 the button at 40 moves to 60 and becomes 45
    // wide and 27 high.
    m_pixelScale = scale > 0 ? scale : 1.0;
    // The tracker's geometry holds the one copy of the panel width. Painting and sizeHint read it
    // from there through TextPanelWidth, so it must be set before the map is drawn again.
    m_tracker.Geometry().textPanelWidth = shell::Scaled(kTextPanelWidth, m_pixelScale);
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        if (m_buttons[i])
            m_buttons[i]->setGeometry(shell::Scaled(kButtons[i].x, m_pixelScale), shell::Scaled(5, m_pixelScale),
                                      shell::Scaled(30, m_pixelScale), shell::Scaled(18, m_pixelScale));
    }
    InvalidateMap();
}

MapWindow::~MapWindow()
{
    EndPainters();
}

const DisplayPreferences& MapWindow::Prefs() const
{
    return m_tracker.Prefs();
}

QColor MapWindow::Colour(ColourIndex index) const
{
    return ColourOf(Prefs(), index);
}

orbit::CalendarTime MapWindow::ReadLocalClock() const
{
    // A clock given to SetLocalClock takes precedence over the station clock. The result is local
    // time; the constructor converts it to UTC itself, while TimerTick passes it on as it is.
    if (m_localClock)
        return m_localClock();
    return orbit::StationClockNow(m_tracker.Qth());
}


bool MapWindow::AddSatellite(const orbit::SatelliteRecord& record)
{
    if (!m_tracker.AddSatellite(record))
        return false;
    // Nothing of the new satellite is in the map image: it keeps its traces,
    // and the layer is drawn again with the newcomer, at once while tracking
    // pauses (the selection dialog's "Add to map" is open).
    const int added = m_tracker.Count() - 1;
    if (m_tracker.HasStates())
        m_tracker.ComputeState(added);
    m_tracker.Satellites().front().last.x = kForceRedrawX;
    if (!m_mapImage.isNull() && !m_needsFullRedraw && m_tracker.HasStates() && Frame().TrackingPaused()) {
        m_tracker.RedrawSatellites(*this);
        EndPainters();
    }
    update();
    return true;
}

void MapWindow::UseOrbitModel(orbit::OrbitModelKind kind, const orbit::Sgp4Companion& companion)
{
    // The elevations remembered so far came from the previous model, so they are dropped rather
    // than compared with values from the new one.
    m_tracker.UseOrbitModel(kind, companion);
    m_tracker.ForgetElevations();
}

void MapWindow::ReloadOrbitModels(const orbit::SatelliteList& list)
{
    m_tracker.ReloadOrbitModels(list);
    InvalidateMap();
}

void MapWindow::InvalidateMap()
{
    // Nothing is drawn here. Several calls before the next paint or tick therefore cost a single
    // rebuild.
    m_needsFullRedraw = true;
    update();
}

double MapWindow::DeviceScale() const
{
    if (m_forcedScale > 0)
        return m_forcedScale;
    const double ratio = devicePixelRatioF();
    return ratio > 0 ? ratio : 1.0;
}

void MapWindow::SetDeviceScale(double scale)
{
    m_forcedScale = scale > 0 ? scale : 0;
    InvalidateMap();
}

bool MapWindow::Smooth() const
{
    return m_smooth;
}

int MapWindow::DevicePixel(int x) const
{
    return int(std::lround((x + 0.5) * m_deviceScale - 0.5));
}

double MapWindow::DeviceCoordinate(int x) const
{
    return (x + 0.5) * m_deviceScale;
}

void MapWindow::EnsureMapImage()
{
    if (width() <= 0 || height() <= 0)
        return;
    if (m_needsFullRedraw || m_mapImage.isNull() || size() != m_imageSize || DeviceScale() != m_deviceScale)
        RebuildMapImage();
}

void MapWindow::ComputeMapArea()
{
    const MapGeometry& g = m_tracker.Geometry();
    QRect area;
    if (g.projection == ProjectionKind::Orthographic) {
        area = QRect(g.centreX - g.radius, g.centreY - g.radius, 2 * g.radius + 1, 2 * g.radius + 1);
    } else if (int(g.projection) >= 1 && int(g.projection) <= 5) {
        PointBuffer outline;
        TraceMapOutline(g, m_resources.trig, outline);
        for (const ScreenPoint& p : outline)
            if (p.Visible())
                area |= QRect(p.x, p.y, 1, 1);
    }
    // The part of the image beside the panel is what the window shows.
    m_mapArea = area.intersected(QRect(0, 0, std::max(0, m_imageSize.width() - TextPanelWidth()), m_imageSize.height()));
}

void MapWindow::RebuildMapImage()
{
    EndPainters();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_imageSize = size();
    m_deviceScale = DeviceScale();
    m_smooth = m_resources.antialiased;
    m_circles.clear(); // colours, scale or smoothness may have changed
    m_labels.clear();
    m_tracker.PrepareFullRedraw(m_imageSize.width(), m_imageSize.height());
    ComputeMapArea();
    const QSize pixels(int(std::ceil(m_imageSize.width() * m_deviceScale)),
                       int(std::ceil(m_imageSize.height() * m_deviceScale)));
    m_mapImage = QImage(pixels, QImage::Format_RGB32);
    m_mapImage.setDevicePixelRatio(m_deviceScale);
    m_mapImage.fill(Colour(ColourIndex::MapBackground));
    {
        QPainter painter(&m_mapImage);
        const MapGeometry& g = m_tracker.Geometry();
        // Coasts, outline and graticule exactly when "Smooth coastlines" is
        // on, and then, antialiased, at a finer grid than the map's pixels;
        // satellites, stations, footprints and clicks keep the table.
        const bool exact = m_resources.smoothCoastlines;
        const TrigTable& trig = exact ? m_resources.exactTrig : m_resources.trig;
        const int k = m_smooth && exact ? SubPixelsFor(g) : 1;
        const MapGeometry drawn = k == 1 ? g : Scaled(g, k);
        MapImageCanvas canvas(painter, Prefs(), {m_smooth, k, m_deviceScale});
        DrawMapBackground(drawn, trig, canvas, m_pointBuffer, true);
        DrawGraticule(drawn, trig, canvas, m_pointBuffer);
        DrawMapBackground(drawn, trig, canvas, m_pointBuffer, false);
        DrawLandMasses(m_resources.world, drawn, trig, Prefs().frameOnly, canvas, m_pointBuffer,
                       kLandJumpPixels * k);
        DrawStations(painter);
        const int p = int(g.projection);
        if (m_panel && Prefs().showTimeZones && (p == 1 || p == 2))
            m_panel->DrawTimeZones(*this, painter, true);
    }
    m_needsFullRedraw = false;
    m_nightAlpha.clear();
    m_baseImage = QImage();
    if (m_resources.nightShading && int(m_tracker.Geometry().projection) <= 5)
        ShadeNight();
    m_layer = m_mapImage;
    if (m_tracker.Count() > 0)
        m_tracker.Satellites().front().last.x = -1;
    // While tracking pauses no tick comes to draw the satellites again: the
    // layer is drawn now from their last states.
    m_tracker.SetTrackAhead(m_resources.trackAhead);
    m_tracker.RedrawSatellites(*this);
    EndPainters();
    m_forceText = true;
    QGuiApplication::restoreOverrideCursor();
    update();
}

void MapWindow::DrawStations(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, m_smooth);
    painter.setFont(Frame().LabelFont());
    const QFontMetrics metrics(Frame().LabelFont());
    // On the painter's grid a map pixel's centre is at its half.
    const double c = m_smooth ? 0.5 : 0.0;
    const auto& stations = m_tracker.Stations();
    m_stationLabels.clear();
    for (int i = 0; i < int(stations.size()); ++i) {
        const TrackingStation& s = stations[std::size_t(i)];
        if (!s.pixel.Visible())
            continue;
        const QColor colour = Colour(i == m_tracker.CurrentStation() ? ColourIndex::PrimaryStationMarker
                                                                     : ColourIndex::SecondaryStationMarkers);
        const int x = s.pixel.x;
        const int y = s.pixel.y;
        // The home station always says its name; the others when stations
        // are labelled.
        if ((i == 0 || Prefs().labelGroundStations) && !s.name.empty()) {
            const QString name = shell::FromCp1252(s.name);
            QRect box(x - metrics.horizontalAdvance(name) / 2, y + 3, metrics.horizontalAdvance(name),
                      metrics.height());
            // Inside the map, moved in from its edge when it must.
            if (m_mapArea.width() > box.width() + 2 && m_mapArea.height() > box.height() + 2) {
                const QRect room = m_mapArea.adjusted(1, 1, -1, -1);
                box.moveLeft(std::clamp(box.left(), room.left(), room.right() + 1 - box.width()));
                box.moveTop(std::clamp(box.top(), room.top(), room.bottom() + 1 - box.height()));
            }
            if (Prefs().frameOnly) {
                painter.fillRect(box, Colour(ColourIndex::WaterMasses));
            } else {
                // On filled land: a halo in the contrasting colour.
                painter.setPen(HaloFor(colour));
                for (const QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
                    painter.drawText(box.left() + d.x(), box.top() + metrics.ascent() + d.y(), name);
            }
            painter.setPen(colour);
            painter.drawText(box.left(), box.top() + metrics.ascent(), name);
            m_stationLabels.push_back(box.adjusted(-1, -1, 1, 1));
        }
        auto cross = [&](const QPen& pen) {
            painter.setPen(pen);
            painter.drawLine(QPointF(x - 4 + c, y - 4 + c), QPointF(x + 4 + c, y + 4 + c));
            painter.drawLine(QPointF(x - 4 + c, y + 4 + c), QPointF(x + 4 + c, y - 4 + c));
        };
        // The X, on filled land with the labels' contrasting halo under it:
        // the current station's dark green is hard to find on green land.
        if (!Prefs().frameOnly)
            cross(QPen(HaloFor(colour), 4, Qt::SolidLine, Qt::SquareCap));
        cross(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap));
    }
}

QImage& MapWindow::MapDrawingImage()
{
    return m_baseImage.isNull() ? m_mapImage : m_baseImage;
}

void MapWindow::RedrawStations()
{
    m_tracker.ForgetElevations();
    if (m_tracker.Count() > 0)
        m_tracker.Satellites().front().last.x = kForceRedrawX;
    if (m_mapImage.isNull()) {
        InvalidateMap();
        return;
    }
    EndPainters();
    m_tracker.PrepareFullRedraw(m_imageSize.width(), m_imageSize.height());
    {
        QPainter painter(&MapDrawingImage());
        DrawStations(painter);
    }
    AfterMapDrawing();
    m_layer = m_mapImage;
    m_tracker.RedrawSatellites(*this);
    EndPainters();
    update();
}

void MapWindow::DrawIntoMapImage(const std::function<void(QPainter&)>& draw)
{
    if (m_mapImage.isNull())
        return;
    EndPainters();
    {
        QPainter painter(&MapDrawingImage());
        painter.setRenderHint(QPainter::Antialiasing, false);
        draw(painter);
    }
    AfterMapDrawing();
    if (m_tracker.Count() > 0)
        m_tracker.Satellites().front().last.x = kForceRedrawX;
}

void MapWindow::TimerTick()
{
    EnsureMapImage();
    if (m_mapImage.isNull() || m_zoomMode || m_pickMode)
        return;
    ++m_ticksSinceShade;
    m_tracker.SetTrackAhead(m_resources.trackAhead);
    m_tracker.Tick(ReadLocalClock(), *this);
    // The night moves on once a minute, the satellites over it drawn again.
    if (NightDue()) {
        EndPainters();
        ShadeNight();
        m_tracker.RedrawSatellites(*this);
    }
    EndPainters();
}

QRect MapWindow::PanelStatusRect() const
{
    const int lineHeight = QFontMetrics(Frame().SmallTextFont()).height();
    return QRect(2, height() - lineHeight - 3, TextPanelWidth() - 4, lineHeight);
}

void MapWindow::PaintPanelStatus(QPainter& p, const QRect&)
{
    const PanelStatus status = m_resources.panelStatus(*this);
    if (status.text.empty())
        return;
    const QFont font = Frame().SmallTextFont();
    p.setFont(font);
    const QRect box = PanelStatusRect();
    // One line, cut to the panel: the whole text is the line's tooltip.
    const QString text =
        QFontMetrics(font).elidedText(QString::fromStdString(status.text), Qt::ElideRight, box.width());
    p.setPen(status.failure ? QColor(192, 0, 0) : Colour(ColourIndex::NormalText));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void MapWindow::RequestFullRedraw()
{
    InvalidateMap();
}

void MapWindow::UpdateTextPanel()
{
    if (m_panel)
        m_panel->Update(*this, m_forceText);
    // The request for a complete rewrite counts for one update and is then used up.
    m_forceText = false;
}

void MapWindow::SetCaption(const std::string& name)
{
    setWindowTitle(shell::FromCp1252(MapWindowTitle(name, m_tracker.Geometry().projection)));
}

orbit::VoiceAnnouncer* MapWindow::Voice() const
{
    return Frame().State().voice.get();
}

void MapWindow::Acquisition(double azimuthDeg)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (Voice()) {
        Voice()->Acquisition(azimuthDeg);
    } else {
        for (int i = 0; i < 3; ++i)
            QApplication::beep();
    }
    QGuiApplication::restoreOverrideCursor();
}

void MapWindow::LossOfSignal()
{
    if (Voice())
        Voice()->LossOfSignal();
}

void MapWindow::ThreeMinuteWarning()
{
    if (Voice())
        Voice()->AosInThreeMinutes();
}

void MapWindow::PassPoint(const TrackedSatellite& sat, orbit::PassEventKind kind)
{
    if (const auto& notices = Frame().State().passNotices)
        notices->Announce(kind, sat.model, m_tracker.Qth(), m_tracker.Clock().Time());
}

void MapWindow::paintEvent(QPaintEvent* event)
{
    EnsureMapImage();
    QPainter p(this);
    const int panel = TextPanelWidth();
    const QRect panelRect(0, 0, panel, height());
    if (event->rect().intersects(panelRect)) {
        p.fillRect(panelRect, Colour(ColourIndex::TextBackground));
        if (m_panel)
            m_panel->Paint(*this, p);
        if (m_resources.panelStatus)
            PaintPanelStatus(p, panelRect);
    }
    // The layer already contains the map, so the map image is needed just when there is no layer.
    // Image column 0 lands at the panel's right edge, so window x is image x plus the panel width.
    const QImage& image = m_layer.isNull() ? m_mapImage : m_layer;
    if (!image.isNull())
        p.drawImage(panel, 0, image);
    else
        p.fillRect(QRect(panel, 0, width() - panel, height()), Colour(ColourIndex::MapBackground));
    if (m_dragging && !m_band.isNull()) {
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect reaches one pixel past the rectangle on the right and
        // bottom; the adjustment keeps the line inside the band.
        p.drawRect(m_band.adjusted(0, 0, -1, -1));
    }
    if ((m_readout || m_pickMode) && m_resources.drawReadout)
        m_resources.drawReadout(*this, m_readoutAt, &p);
}

QSize MapWindow::sizeHint() const
{
    // The room of the frame's client area (the screen's free area before the
    // window is in one), of which a new window takes up to nine tenths of
    // the width and 85 % of the height with its title bar and borders.
    QSize room;
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QMdiArea*>(up)) {
            room = area->viewport()->size();
            break;
        }
    }
    const QStyle* look = style();
    const QSize chrome(2 * look->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth),
                   look->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * look->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth));
    if (room.isEmpty()) {
        const QRect screen = shell::AvailableArea(this);
        room = QSize(screen.width(), screen.height() * 9 / 10);
    }
    const int panel = TextPanelWidth();
    const int roomWidth = room.width() * 9 / 10 - chrome.width() - panel;
    const int roomHeight = room.height() * 17 / 20 - chrome.height();
    // A map area that its map fills, beside the panel.
    const map::MapArea area = FittingMapArea(m_tracker.Geometry().projection, roomWidth, roomHeight);
    return {std::max(480, panel + area.width), std::max(300, area.height)};
}

void MapWindow::resizeEvent(QResizeEvent* event)
{
    BaseChildWindow::resizeEvent(event);
    // Dragging the border sends many resize events; setting the flag alone leaves the costly
    // rebuild to the next paint or tick.
    m_needsFullRedraw = true;
}

} // namespace tarvik::map::ui