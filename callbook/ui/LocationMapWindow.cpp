#include "callbook/ui/LocationMapWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "map/LandMasses.h"
#include "map/LocatorTexts.h"
#include "map/MapBackground.h"
#include "map/ui/MapImageCanvas.h"
#include "map/ui/MapResources.h"
#include "map/ui/PositionReadout.h"
#include "shell/base/ControlIds.h"
#include "shell/base/Cp1252.h"
#include "shell/base/DesktopRegistry.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ScreenFit.h"
#include "shell/base/ShellState.h"
#include "shell/core/DesktopFile.h"
#include "stream/ByteWriter.h"

namespace tarvik::callbook::ui {

namespace {

constexpr int kOkWidth = 60;
constexpr int kOkHeight = 24;
constexpr int kCircleRadius = 8;
constexpr int kCrossHalf = 4;
constexpr int kButtonGap = 6;

} // namespace

LocationMapWindow::LocationMapWindow(shell::FrameServices& frame, const QString& title, double latitudeDeg,
                                     double longitudeDeg)
    // An owned window (the dialog type): it stays above the frame, also when
    // the frame is clicked, and goes with it.
    : QWidget(frame.FrameWidget(), Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                                       | Qt::WindowCloseButtonHint),
      m_frame(frame),
      m_latitude(latitudeDeg),
      m_longitude(longitudeDeg)
{
    setObjectName(kWindowClass);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(title);
    setMinimumSize(120, 80);
    m_geometry.projection = map::ProjectionKind::EquidistantCylindrical;
    m_geometry.textPanelWidth = 0; // no text panel
    m_ok = new QPushButton(tr("OK"), this);
    shell::SetControlId(m_ok, kLocationOkId);
    m_ok->resize(kOkWidth, kOkHeight);
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);
    m_zoomIn = new QPushButton(tr("Zoom &in"), this);
    shell::SetControlId(m_zoomIn, kLocationZoomInId);
    m_zoomOut = new QPushButton(tr("Zoom o&ut"), this);
    shell::SetControlId(m_zoomOut, kLocationZoomOutId);
    for (QPushButton* b : {m_zoomIn, m_zoomOut}) {
        b->setAutoDefault(false);
        b->resize(std::max(kOkWidth, b->sizeHint().width()), kOkHeight);
    }
    connect(m_zoomIn, &QPushButton::clicked, this, &LocationMapWindow::StartZoomMode);
    connect(m_zoomOut, &QPushButton::clicked, this, &LocationMapWindow::ZoomOut);
}

// Uses the scale left by the last redraw. A caller that needs pixels for a new size or view must
// call MapImage first.
std::optional<QPoint> LocationMapWindow::ScreenPointOf(double latitudeDeg, double longitudeDeg) const
{
    const map::TrigTable& trig = map::ui::MapResourcesOf(m_frame).trig;
    const map::ScreenPoint p =
        map::ProjectToScreen(m_geometry, trig, latitudeDeg * map::kDegToRad, longitudeDeg * map::kDegToRad);
    if (!p.Visible())
        return std::nullopt;
    return QPoint(p.x, p.y);
}

// The size is compared as well as the flag, so the image fits the window even if the size changed
// before a resize event arrived.
const QImage& LocationMapWindow::MapImage()
{
    if (m_dirty || m_image.size() != size())
        RebuildImage();
    return m_image;
}

void LocationMapWindow::RebuildImage()
{
    // Cleared before the early return below, so a geometry that cannot be drawn leaves a white
    // image that is kept, not rebuilt at each paint.
    m_dirty = false;
    // At least one pixel in each direction, since a QImage with a zero side is null and cannot be
    // painted on.
    m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it must be filled before anything is drawn.
    m_image.fill(Qt::white);
    map::ui::MapResources& resources = map::ui::MapResourcesOf(m_frame);
    const map::DisplayPreferences& prefs = m_frame.State().displayPreferences;
    // Has to come before Drawable and before both calls of ScreenPointOf below, which read the
    // scale it sets.
    map::ComputeScale(m_geometry, width(), height());
    if (!m_geometry.Drawable())
        return;
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    {
        map::ui::MapImageCanvas canvas(painter, prefs);
        map::PointBuffer buffer;
        map::DrawMapBackground(m_geometry, resources.trig, canvas, buffer, true);
        map::DrawMapBackground(m_geometry, resources.trig, canvas, buffer, false);
        // Land goes over the background, and the two marks follow later so that land cannot hide
        // them.
        map::DrawLandMasses(resources.world, m_geometry, resources.trig, prefs.frameOnly, canvas, buffer);
    }
    if (const auto at = ScreenPointOf(m_latitude, m_longitude)) {
        // A 2-pixel pen inside the circle's square of radius 8.
        painter.setPen(QPen(QColor(255, 0, 0), 2));
        // Without a brush the map stays visible inside the circle.
        painter.setBrush(Qt::NoBrush);
        // The pen reaches one pixel to each side of the outline, so the rectangle is drawn in by
        // one. For a position at x = 100 it runs from 93 to 107, and the painted ring from 92 to
        // 108, which is radius 8.
        painter.drawEllipse(QRectF(at->x() - kCircleRadius + 1, at->y() - kCircleRadius + 1, 2 * kCircleRadius - 2,
                                   2 * kCircleRadius - 2));
    }
    const orbit::StationInfo& station = m_frame.State().station.station;
    // The cross reaches 4 pixels from its centre and the circle 8, so both can be told apart when
    // the position is the station itself.
    if (const auto at = ScreenPointOf(station.latitude, station.longitude)) {
        painter.setPen(QPen(QColor(0, 128, 0), 2, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(at->x() - kCrossHalf, at->y() - kCrossHalf, at->x() + kCrossHalf, at->y() + kCrossHalf);
        painter.drawLine(at->x() - kCrossHalf, at->y() + kCrossHalf, at->x() + kCrossHalf, at->y() - kCrossHalf);
    }
}

void LocationMapWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, MapImage());
    if (m_dragging && !m_band.isNull()) {
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_band.adjusted(0, 0, -1, -1));
    }
    if (m_readout) {
        const orbit::StationInfo& station = m_frame.State().station.station;
        map::ui::DrawReadout(p, m_geometry, m_readoutAt, {station.latitude, station.longitude}, width(),
                             shell::ScreenScale(this), m_frame.TextFont());
    }
}

void LocationMapWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceButtons();
    m_dirty = true;
}

void LocationMapWindow::PlaceButtons()
{
    // "OK" in the middle, 5 pixels above the bottom; the zoom buttons beside it.
    const int y = height() - 29;
    const int okX = width() / 2 - kOkWidth / 2;
    m_ok->move(okX, y);
    m_zoomIn->move(okX - kButtonGap - m_zoomIn->width(), y);
    m_zoomOut->move(okX + kOkWidth + kButtonGap, y);
}

void LocationMapWindow::CopyAsBitmap()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Taken through MapImage, so a stale map is redrawn before it is copied. The OK button is a
    // separate widget and is not in the picture.
    const QImage image = MapImage();
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !image.isNull())
        clipboard->setImage(image);
    else
        shell::ShowError(this, tr("Unable to copy Bitmap"));
    // Override cursors form a stack, so each set needs exactly one restore; both branches above
    // reach this line.
    QGuiApplication::restoreOverrideCursor();
}

void LocationMapWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)
        || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier)) {
        CopyAsBitmap();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (m_zoomMode)
            LeaveZoomMode();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LocationMapWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    MapImage(); // the geometry of the size shown
    if (event->button() == Qt::RightButton) {
        if (!m_zoomMode) {
            m_readout = true;
            m_readoutAt = pos;
            update();
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (m_zoomMode) {
        if (map::ScreenToLatLon(m_geometry, pos.x(), pos.y())) {
            m_dragging = true;
            m_anchor = pos;
            m_band = QRect(pos, pos);
        }
        return;
    }
    if (map::RecentreAt(m_geometry, pos.x(), pos.y())) {
        m_dirty = true;
        update();
    }
}

void LocationMapWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_zoomMode) {
        const bool onMap = map::ScreenToLatLon(m_geometry, pos.x(), pos.y()).has_value();
        setCursor(onMap || m_dragging ? Qt::CrossCursor : Qt::ArrowCursor);
        if (m_dragging) {
            m_band = QRect(m_anchor, pos).normalized();
            update();
        }
        return;
    }
    if (m_readout) {
        m_readoutAt = pos;
        update();
    }
}

void LocationMapWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        if (m_readout) {
            m_readout = false;
            update();
        }
        return;
    }
    if (event->button() != Qt::LeftButton || !m_zoomMode || !m_dragging)
        return;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = m_screenWidth > 0 ? m_screenWidth : screen ? screen->geometry().width() : width();
    map::ZoomToRectangle(m_geometry, m_anchor.x(), m_anchor.y(), pos.x(), pos.y(), width(), height(), screenWidth);
    LeaveZoomMode();
    m_dirty = true;
    update();
}

void LocationMapWindow::StartZoomMode()
{
    m_readout = false;
    m_zoomMode = true;
    m_dragging = false;
    setCursor(Qt::CrossCursor);
    setFocus();
}

void LocationMapWindow::LeaveZoomMode()
{
    m_zoomMode = false;
    m_dragging = false;
    m_band = QRect();
    setCursor(Qt::ArrowCursor);
    update();
}

void LocationMapWindow::ZoomOut()
{
    LeaveZoomMode();
    map::ZoomOut(m_geometry);
    m_dirty = true;
    update();
}

void LocationMapWindow::SetView(double centreLatRad, double centreLonRad, double zoom)
{
    m_geometry.centreLat = centreLatRad;
    m_geometry.centreLon = centreLonRad;
    // A zoom of zero, a negative one or NaN fails the comparison and becomes 1. This matters for
    // stored windows, whose zoom is passed on as read.
    m_geometry.zoom = zoom > 0 ? zoom : 1.0;
    m_dirty = true;
    update();
}

void LocationMapWindow::DescribeDesktop(shell::WindowCommon& common) const
{
    shell::StoredWindow ok;
    ok.type = shell::desktop::kPushButton;
    ok.common.flags = shell::desktop::kFlagCreated;
    // The stored title is the fixed text, not the translated one on the button, so the file does
    // not depend on the language.
    ok.common.title = "OK";
    ok.common.style = shell::desktop::kStylePushButton;
    ok.common.x = std::int16_t(m_ok->x());
    ok.common.y = std::int16_t(m_ok->y());
    ok.common.w = std::int16_t(m_ok->width());
    ok.common.h = std::int16_t(m_ok->height());
    ok.common.id = kLocationOkId;
    ok.fields = shell::PushButtonFields{};
    common.children.push_back(std::move(ok));
}

void LocationMapWindow::StoreDesktop(stream::ByteWriter& writer) const
{
    shell::LocationMapFields f;
    // A copy is scaled because this method is const and must leave the window's own geometry
    // alone.
    map::MapWindowRecord& r = f.map;
    // The scale as the window's size gives it, whether or not it was drawn.
    map::MapGeometry g = m_geometry;
    map::ComputeScale(g, width(), height());
    r.satellites.clear();
    r.primary = 0;
    r.landPen = 1;
    r.grid = 1;
    r.SetGeometry(g);
    r.textPanelWidth = 0;
    // The record has 16-bit fields, so larger sizes are capped at 32767 instead of wrapping to
    // negative numbers.
    r.imageRight = std::int16_t(std::min(width(), 32767));
    r.imageBottom = std::int16_t(std::min(height(), 32767));
    for (auto& hours : r.countdownHours)
        hours = -1;
    // The home station, as the map marks it.
    const orbit::StationInfo& station = m_frame.State().station.station;
    r.stations[0].name = station.location.substr(0, 30);
    r.stations[0].latitude = station.latitude;
    r.stations[0].longitude = station.longitude;
    r.stations[0].heightM = station.heightM;
    r.stationCount = 1;
    r.currentStation = 1;
    // Place 0 is the OK button, the child that DescribeDesktop adds.
    f.okReference = 0;
    f.latitude = m_latitude;
    f.longitude = m_longitude;
    shell::WriteLocationMapFields(writer, f);
}

LocationMapWindow* OpenLocationMap(shell::FrameServices& frame, const QString& title, double latitudeDeg,
                                   double longitudeDeg)
{
    auto* window = new LocationMapWindow(frame, title, latitudeDeg, longitudeDeg);
    // Place and size are set before show, so the window does not appear elsewhere first and then
    // jump.
    window->move(3, 58);
    window->resize(620, 410);
    window->show();
    return window;
}

} // namespace tarvik::callbook::ui

namespace tarvik::callbook::ui {

void RegisterLocationMapDesktopType(shell::FrameServices& frame)
{
    shell::DesktopRegistryOf(frame).SetBuilder(
        kLocationMapTypeNumber, [](shell::FrameServices& f, const shell::StoredWindow& stored) -> shell::BaseChildWindow* {
            // The cast is to a reference, so fields of another type end in std::bad_any_cast
            // before a window is made.
            const auto& fields = std::any_cast<const shell::LocationMapFields&>(stored.fields);
            // Checked before the window is created, so a refused record leaves nothing behind to
            // delete.
            if (fields.map.projection != int(map::ProjectionKind::EquidistantCylindrical))
                throw stream::StreamError(0, "projection", "a location map shows the equidistant cylindrical map");
            const shell::WindowCommon& c = stored.common;
            auto* window = new LocationMapWindow(f, shell::FromCp1252(c.title), fields.latitude, fields.longitude);
            window->SetView(fields.map.centreLat, fields.map.centreLon, fields.map.zoom);
            // A stored size without area would give an unusable window, so the place and size of a
            // newly opened map are used.
            if (c.w > 0 && c.h > 0)
                window->setGeometry(c.x, c.y, c.w, c.h);
            else
                window->setGeometry(3, 58, 620, 410);
            // The normal geometry is already set here, so a minimised or maximised window can
            // return to it. If both style bits are set, minimised wins.
            if (c.style & shell::desktop::kStyleMinimised)
                window->showMinimized();
            else if (c.style & shell::desktop::kStyleMaximised)
                window->showMaximized();
            else
                window->show();
            return nullptr; // a pop-up of the frame, not an MDI child
        });
}

} // namespace tarvik::callbook::ui
