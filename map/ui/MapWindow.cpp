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

/// White round dark text, black round light text: a label stays readable on
/// land, water and graticule alike.
QColor HaloFor(const QColor& text)
{
    return qGray(text.rgb()) < 150 ? QColor(Qt::white) : QColor(Qt::black);
}

/// The place for a label of size w x h under a marker at (x, y): below it as
/// always, or, when that covers a label already drawn, above, right, left or
/// further below, whichever is free first.
constexpr int kLabelCell = 64;

/// The label places around a marker, in the order they are tried.
std::array<QRect, 10> LabelPlaces(int x, int y, int w, int h)
{
    return {
        QRect(x - w / 2, y + 3, w, h),          // below (the usual place)
        QRect(x - w / 2, y - 4 - h, w, h),      // above
        QRect(x + 6, y - h / 2, w, h),          // right
        QRect(x - 6 - w, y - h / 2, w, h),      // left
        QRect(x + 4, y + 2, w, h),              // below right
        QRect(x - 4 - w, y + 2, w, h),          // below left
        QRect(x + 4, y - 3 - h, w, h),          // above right
        QRect(x - 4 - w, y - 3 - h, w, h),      // above left
        QRect(x - w / 2, y + 3 + h, w, h),      // a line further below
        QRect(x - w / 2, y - 4 - 2 * h, w, h),  // a line further above
    };
}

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
    if (Prefs().sunTerminator)
        m_tracker.AddSatellite(orbit::MakeSunRecord(m_tracker.Clock().year));
    if (m_tracker.Count() > 0)
        SetCaption(m_tracker.PrimarySatellite().Name());
    if (m_resources.makePanel)
        m_panel = m_resources.makePanel();
    SetPixelScale(shell::ScreenScale(this));
}

void MapWindow::SetPixelScale(double scale)
{
    m_pixelScale = scale > 0 ? scale : 1.0;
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
    if (m_localClock)
        return m_localClock();
    return orbit::StationClockNow(m_tracker.Qth());
}

bool MapWindow::AddSatellite(const orbit::SatelliteRecord& record)
{
    if (!m_tracker.AddSatellite(record))
        return false;
    InvalidateMap();
    return true;
}

void MapWindow::UseOrbitModel(orbit::OrbitModelKind kind, const orbit::Sgp4Companion& companion)
{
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
    m_needsFullRedraw = true;
    update();
}

void MapWindow::EnsureMapImage()
{
    if (width() <= 0 || height() <= 0)
        return;
    if (m_needsFullRedraw || m_mapImage.isNull() || size() != m_imageSize)
        RebuildMapImage();
}

void MapWindow::RebuildMapImage()
{
    EndPainters();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_imageSize = size();
    m_circles.clear(); // colours may have changed
    m_tracker.PrepareFullRedraw(m_imageSize.width(), m_imageSize.height());
    m_mapImage = QImage(m_imageSize, QImage::Format_RGB32);
    m_mapImage.fill(Colour(ColourIndex::MapBackground));
    {
        QPainter painter(&m_mapImage);
        MapImageCanvas canvas(painter, Prefs());
        const MapGeometry& g = m_tracker.Geometry();
        // Coasts, outline and graticule exactly when "Smooth coastlines" is
        // on; satellites, stations, footprints and clicks keep the table.
        const TrigTable& trig = m_resources.smoothCoastlines ? m_resources.exactTrig : m_resources.trig;
        DrawMapBackground(g, trig, canvas, m_pointBuffer, true);
        DrawGraticule(g, trig, canvas, m_pointBuffer);
        DrawMapBackground(g, trig, canvas, m_pointBuffer, false);
        DrawLandMasses(m_resources.world, g, trig, Prefs().frameOnly, canvas, m_pointBuffer);
        DrawStations(painter);
        const int p = int(g.projection);
        if (m_panel && Prefs().showTimeZones && (p == 1 || p == 2))
            m_panel->DrawTimeZones(*this, painter, true);
    }
    m_layer = m_mapImage;
    if (m_tracker.Count() > 0)
        m_tracker.Satellites().front().last.x = -1;
    m_needsFullRedraw = false;
    m_forceText = true;
    QGuiApplication::restoreOverrideCursor();
    update();
}

void MapWindow::DrawStations(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(Frame().LabelFont());
    const QFontMetrics metrics(Frame().LabelFont());
    const auto& stations = m_tracker.Stations();
    for (int i = 0; i < int(stations.size()); ++i) {
        const TrackingStation& s = stations[std::size_t(i)];
        if (!s.pixel.Visible())
            continue;
        const QColor colour = Colour(i == m_tracker.CurrentStation() ? ColourIndex::PrimaryStationMarker
                                                                     : ColourIndex::SecondaryStationMarkers);
        const int x = s.pixel.x;
        const int y = s.pixel.y;
        if (Prefs().labelGroundStations) {
            const QString name = shell::FromCp1252(s.name);
            const QRect box(x - metrics.horizontalAdvance(name) / 2, y + 3, metrics.horizontalAdvance(name),
                            metrics.height());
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
        }
        // The X, on filled land with the labels' contrasting halo under it:
        // the current station's dark green is hard to find on green land.
        if (!Prefs().frameOnly) {
            painter.setPen(QPen(HaloFor(colour), 4, Qt::SolidLine, Qt::SquareCap));
            painter.drawLine(x - 4, y - 4, x + 4, y + 4);
            painter.drawLine(x - 4, y + 4, x + 4, y - 4);
        }
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(x - 4, y - 4, x + 4, y + 4);
        painter.drawLine(x - 4, y + 4, x + 4, y - 4);
    }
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
        QPainter painter(&m_mapImage);
        DrawStations(painter);
    }
    m_layer = m_mapImage;
    update();
}

void MapWindow::DrawIntoMapImage(const std::function<void(QPainter&)>& draw)
{
    if (m_mapImage.isNull())
        return;
    EndPainters();
    {
        QPainter painter(&m_mapImage);
        painter.setRenderHint(QPainter::Antialiasing, false);
        draw(painter);
    }
    if (m_tracker.Count() > 0)
        m_tracker.Satellites().front().last.x = kForceRedrawX;
}

void MapWindow::TimerTick()
{
    EnsureMapImage();
    if (m_mapImage.isNull() || m_zoomMode || m_pickMode)
        return;
    m_tracker.Tick(ReadLocalClock(), *this);
    EndPainters();
}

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
    if (m_layer.size() == m_mapImage.size() && m_layer.format() == m_mapImage.format())
        std::memcpy(m_layer.bits(), m_mapImage.constBits(), std::size_t(m_mapImage.sizeInBytes()));
    else
        m_layer = m_mapImage.copy();
    m_labelBoxes.clear();
    m_labelColumns = std::max(1, (m_layer.width() + kLabelCell - 1) / kLabelCell);
    const int rows = std::max(1, (m_layer.height() + kLabelCell - 1) / kLabelCell);
    m_labelCells.resize(std::size_t(m_labelColumns * rows));
    for (auto& cell : m_labelCells)
        cell.clear();
}


void MapWindow::DrawMarker(const SatelliteMarker& marker)
{
    const QColor colour = Colour(marker.colour);
    const int x = marker.at.x;
    const int y = marker.at.y;
    // The circle from (x - 3, y - 3) to (x + 3, y + 3), stamped pixel by pixel.
    constexpr int kMarkerRadius = 3;
    const QImage& stamp = Circle(colour.rgb(), marker.penWidth, Colour(ColourIndex::MapBackground).rgb(), kMarkerRadius);
    StampOpaque(m_layer, QPoint(x - kMarkerRadius - kCircleMargin, y - kMarkerRadius - kCircleMargin), stamp);
    if (!marker.label.empty()) {
        LabelText& label = Label(marker.satellite, marker.label);
        const QRect box = FreeLabelBox(x, y, label.width, label.height);
        TakeLabelBox(box.adjusted(-1, -1, 1, 1));
        // A one-pixel halo in the contrasting colour, then the label: drawn
        // once per colour and kept, so a tick only copies it.
        if (label.drawn.isNull() || label.drawnColour != colour.rgb()) {
            label.drawn = QImage(label.width + 2, label.height + 2, QImage::Format_ARGB32_Premultiplied);
            label.drawn.fill(Qt::transparent);
            QPainter p(&label.drawn);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setFont(Frame().LabelFont());
            p.setPen(HaloFor(colour));
            for (const QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1), QPoint(-1, -1),
                                   QPoint(1, 1), QPoint(-1, 1), QPoint(1, -1)})
                p.drawStaticText(QPoint(1, 1) + d, label.text);
            p.setPen(colour);
            p.drawStaticText(QPoint(1, 1), label.text);
            label.drawnColour = colour.rgb();
        }
        BlendPremultiplied(m_layer, box.topLeft() - QPoint(1, 1), label.drawn);
    }
}

const QImage& MapWindow::Circle(QRgb pen, int penWidth, QRgb brush, int r)
{
    for (const CircleStamp& c : m_circles)
        if (c.pen == pen && c.penWidth == penWidth && c.brush == brush && c.radius == r)
            return c.pattern;
    // The circle in the box (x - r, y - r, 2r, 2r), drawn once by the painter
    // a margin in from the corner (room for a wide pen) and then copied to
    // every place.
    const int size = 2 * r + 2 * kCircleMargin + 1;
    QImage pattern(size, size, QImage::Format_ARGB32);
    pattern.fill(Qt::transparent);
    {
        QPainter p(&pattern);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(pen), penWidth == 1 ? 0 : penWidth));
        p.setBrush(QColor(brush));
        p.drawEllipse(QRect(kCircleMargin, kCircleMargin, 2 * r, 2 * r));
    }
    m_circles.push_back({pen, penWidth, brush, r, pattern});
    return m_circles.back().pattern;
}

QRect MapWindow::FreeLabelBox(int x, int y, int w, int h) const
{
    const auto places = LabelPlaces(x, y, w, h);
    const int rows = int(m_labelCells.size()) / std::max(1, m_labelColumns);
    const QRect image = m_layer.rect();
    // How much of `place` lies outside the map and over other labels,
    // counted only until it reaches `limit` (0: until anything is found).
    const auto cover = [&](const QRect& place, long long limit) {
        const QRect inside = place.intersected(image);
        long long covered = static_cast<long long>(place.width()) * place.height()
            - static_cast<long long>(inside.width()) * inside.height();
        const int c0 = std::clamp(place.left() / kLabelCell, 0, m_labelColumns - 1);
        const int c1 = std::clamp(place.right() / kLabelCell, 0, m_labelColumns - 1);
        const int r0 = std::clamp(place.top() / kLabelCell, 0, std::max(0, rows - 1));
        const int r1 = std::clamp(place.bottom() / kLabelCell, 0, std::max(0, rows - 1));
        for (int r = r0; r <= r1 && rows > 0; ++r)
            for (int c = c0; c <= c1; ++c)
                for (int i : m_labelCells[std::size_t(r * m_labelColumns + c)]) {
                    if (covered > limit)
                        return covered;
                    const QRect overlap = m_labelBoxes[std::size_t(i)].intersected(place);
                    covered += static_cast<long long>(overlap.width()) * overlap.height();
                }
        return covered;
    };
    // The first place that is free and inside the map; when there is none,
    // the one that covers the least of other labels and of the outside.
    for (const QRect& place : places)
        if (cover(place, 0) == 0)
            return place;
    // On a map crowded with hundreds of labels no place is much better than
    // another, and counting them all would slow every tick: the usual one.
    if (m_labelBoxes.size() > kCrowdedLabels)
        return places[0];
    QRect best = places[0];
    long long least = cover(places[0], std::numeric_limits<long long>::max());
    for (std::size_t k = 1; k < places.size() && least > 0; ++k) {
        const long long covered = cover(places[k], least);
        if (covered < least) {
            least = covered;
            best = places[k];
        }
    }
    return best;
}

void MapWindow::TakeLabelBox(const QRect& box)
{
    const int index = int(m_labelBoxes.size());
    m_labelBoxes.push_back(box);
    const int rows = int(m_labelCells.size()) / std::max(1, m_labelColumns);
    if (rows == 0)
        return;
    const int c0 = std::clamp(box.left() / kLabelCell, 0, m_labelColumns - 1);
    const int c1 = std::clamp(box.right() / kLabelCell, 0, m_labelColumns - 1);
    const int r0 = std::clamp(box.top() / kLabelCell, 0, rows - 1);
    const int r1 = std::clamp(box.bottom() / kLabelCell, 0, rows - 1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            m_labelCells[std::size_t(r * m_labelColumns + c)].push_back(index);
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

void MapWindow::DrawTrace(ScreenPoint at, ColourIndex colour, bool thick)
{
    const int r = thick ? 3 : 1;
    const QRgb c = Colour(colour).rgb();
    StampOpaque(m_mapImage, QPoint(at.x - r - kCircleMargin, at.y - r - kCircleMargin), Circle(c, 1, c, r));
}

void MapWindow::DrawFootprintRun(std::span<const ScreenPoint> run, ColourIndex colour, int penWidth)
{
    if (penWidth == 1) {
        DrawPixelPolyline(m_layer, run, Colour(colour).rgb());
        return;
    }
    if (!m_layerPainter.isActive()) {
        m_layerPainter.begin(&m_layer);
        m_layerPainter.setRenderHint(QPainter::Antialiasing, false);
    }
    m_qpoints.resize(run.size());
    for (std::size_t i = 0; i < run.size(); ++i)
        m_qpoints[i] = QPoint(run[i].x, run[i].y);
    m_layerPainter.setPen(QPen(Colour(colour), penWidth == 1 ? 0 : penWidth));
    m_layerPainter.setBrush(Qt::NoBrush);
    m_layerPainter.drawPolyline(m_qpoints.data(), int(m_qpoints.size()));
}

void MapWindow::PresentSatelliteLayer()
{
    EndPainters();
    update(QRect(TextPanelWidth(), 0, width() - TextPanelWidth(), height()));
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
    const QImage& image = m_layer.isNull() ? m_mapImage : m_layer;
    if (!image.isNull())
        p.drawImage(panel, 0, image);
    else
        p.fillRect(QRect(panel, 0, width() - panel, height()), Colour(ColourIndex::MapBackground));
    if (m_dragging && !m_band.isNull()) {
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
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
    const MapArea area = FittingMapArea(m_tracker.Geometry().projection, roomWidth, roomHeight);
    return {std::max(480, panel + area.width), std::max(300, area.height)};
}

void MapWindow::resizeEvent(QResizeEvent* event)
{
    BaseChildWindow::resizeEvent(event);
    m_needsFullRedraw = true;
}

} // namespace tarvik::map::ui
