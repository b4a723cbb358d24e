// Mouse, keyboard, buttons and commands of the tracking map window.

#include <QApplication>
#include <QBitmap>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

#include "map/ui/MapWindow.h"
#include "orbit/Voice.h"
#include "shell/base/CommandIds.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"

namespace tarvik::map::ui {

namespace {

/// The "BigCircles" cursor shown over a satellite or a station.
QCursor BigCirclesCursor()
{
    // Two black rings share the centre 16,16, which is also the hot spot. The white ring lies one
    // pixel inside the outer black one, so the cursor shows on dark and light ground alike.
    // Painting is ended before the pixmap goes to the cursor.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 0));
    p.drawEllipse(QRect(4, 4, 24, 24));
    p.drawEllipse(QRect(10, 10, 12, 12));
    p.setPen(QPen(Qt::white, 0));
    p.drawEllipse(QRect(5, 5, 22, 22));
    p.end();
    return QCursor(pixmap, 16, 16);
}

// Projection numbers 1 to 3 can show the position readout. The test is made on the press and again
// on each move.
bool ReadoutProjection(ProjectionKind p)
{
    return int(p) >= 1 && int(p) <= 3;
}

} // namespace

// The keyboard focus and the forced panel text come before the switch, so they happen for an
// unknown id too.
void MapWindow::PressButton(int id)
{
    setFocus();
    m_forceText = true;
    MapClock& clock = m_tracker.Clock();
    switch (id) {
    case kButtonBackward: PressBackward(clock); break;
    case kButtonForward: PressForward(clock); break;
    case kButtonRealTime:
        // The remembered elevations are dropped only when PressRealTime reports true; the other
        // buttons leave them alone.
        if (PressRealTime(clock))
            m_tracker.ForgetElevations();
        break;
    case kButtonPause: PressPause(clock); break;
    default: break;
    }
}

// Pauses tracking until LeaveMode resumes it. The early return keeps zoom and pick from running
// together and keeps each pause paired with one resume.
void MapWindow::StartZoomMode()
{
    if (m_zoomMode || m_pickMode)
        return;
    Frame().PauseTracking();
    m_zoomMode = true;
    m_dragging = false;
    setCursor(Qt::CrossCursor);
}

void MapWindow::StartStationPick()
{
    if (m_zoomMode || m_pickMode)
        return;
    Frame().PauseTracking();
    m_pickMode = true;
    setCursor(Qt::CrossCursor);
}

// Common way out of both modes, used by Escape, a finished zoom and a finished station pick.
// Without an active mode it returns at once, so tracking is not resumed without a pause before it.
void MapWindow::LeaveMode()
{
    if (!m_zoomMode && !m_pickMode)
        return;
    m_zoomMode = false;
    m_pickMode = false;
    m_dragging = false;
    m_band = QRect();
    setCursor(Qt::ArrowCursor);
    Frame().ResumeTracking();
    update();
}

void MapWindow::PickSatellite(int index)
{
    // The new primary is set first, because the caption and the frame take their data from
    // PrimarySatellite below.
    m_tracker.SetPrimary(index);
    const orbit::SatelliteRecord& record = m_tracker.PrimarySatellite().model.record();
    SetCaption(record.name);
    Frame().SetActiveSatellite(record);
    // The beep stands in when there is no voice or when the voice returns false for the
    // announcement.
    if (!(Voice() && Voice()->NewSatellite()))
        QApplication::beep();
    m_forceText = true;
}

// The order of the tests is the order of precedence: readout, zoom, pick, satellite, station,
// recentring. A satellite over a station therefore gets the click, and the map is recentred only
// when neither was hit.
void MapWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // The tracker's hit tests count x from the right edge of the text panel, while ScreenToLatLon
    // and RecentreAt take the window's own x. With a 200-pixel panel, a click at 250 is 50 for the
    // former and 250 for the latter.
    const int xm = pos.x() - TextPanelWidth();
    MapGeometry& g = m_tracker.Geometry();
    if (event->button() == Qt::RightButton) {
        if (ReadoutProjection(g.projection) && !m_zoomMode) {
            m_readout = true;
            m_readoutAt = pos;
            update();
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_zoomMode) {
        // A drag can begin only on the map. A press elsewhere is still used up, so zoom mode stays
        // on and nothing is selected.
        if (ScreenToLatLon(g, pos.x(), pos.y())) {
            m_dragging = true;
            m_anchor = pos;
            m_band = QRect(pos, pos);
        }
        return;
    }
    if (m_pickMode) {
        if (const auto at = ScreenToLatLon(g, pos.x(), pos.y())) {
            // ScreenToLatLon answers in radians and a station is kept in degrees, so pi/2 becomes
            // 90. A click off the map adds nothing and leaves pick mode on.
            m_tracker.AddStation({"", at->lat * kRadToDeg, at->lon * kRadToDeg, 0.0, kInvisible});
            LeaveMode();
            RedrawStations();
        }
        return;
    }
    if (const int s = m_tracker.HitSatellite(xm, pos.y()); s >= 0) {
        PickSatellite(s);
        return;
    }
    if (const int st = m_tracker.HitStation(xm, pos.y()); st >= 0) {
        m_tracker.SetCurrentStation(st);
        RedrawStations();
        QApplication::beep();
        return;
    }
    if (RecentreAt(g, pos.x(), pos.y()))
        InvalidateMap();
}

void MapWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const MapGeometry& g = m_tracker.Geometry();
    if (m_zoomMode) {
        const bool onMap = ScreenToLatLon(g, pos.x(), pos.y()).has_value();
        // Once a drag has begun the cross stays, even where the pointer leaves the map.
        setCursor(onMap || m_dragging ? Qt::CrossCursor : Qt::ArrowCursor);
        if (m_dragging) {
            // Dragging up or to the left would give a negative size, so the band is normalized for
            // drawing; m_anchor keeps the corner where the drag began.
            m_band = QRect(m_anchor, pos).normalized();
            update();
        }
        return;
    }
    // In pick mode the readout position follows the pointer without a button held; otherwise it
    // needs the right button and a suitable projection.
    if ((m_readout && ReadoutProjection(g.projection)) || m_pickMode) {
        m_readoutAt = pos;
        update();
        return;
    }
    const bool over = m_tracker.Hovering(pos.x() - TextPanelWidth(), pos.y(), 3);
    if (over)
        setCursor(BigCirclesCursor());
    else
        setCursor(Qt::ArrowCursor);
}

void MapWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // The right button is dealt with before the zoom test, so letting it go ends the readout in
    // whatever mode the window is.
    if (event->button() == Qt::RightButton) {
        if (m_readout) {
            m_readout = false;
            update();
        }
        return;
    }
    if (event->button() != Qt::LeftButton || !m_zoomMode || !m_dragging)
        return;
    // The stored screen width is used if positive, then the primary screen's, and the window's own
    // width when there is no screen.
    const int screen = m_screenWidth > 0 ? m_screenWidth
                       : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width()
                                                          : width();
    // The zoom takes the anchor and the release point, not m_band, and has to come before
    // LeaveMode ends the drag.
    ZoomToRectangle(m_tracker.Geometry(), m_anchor.x(), m_anchor.y(), pos.x(), pos.y(), width(), height(), screen);
    LeaveMode();
    InvalidateMap();
}

void MapWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape is used up only while a mode is active; at other times the base class gets it like
    // other keys.
    if (event->key() == Qt::Key_Escape && (m_zoomMode || m_pickMode)) {
        LeaveMode();
        return;
    }
    BaseChildWindow::keyPressEvent(event);
}

// True means the command was dealt with. The date and station commands return true even when their
// callback is not set, so they do not go on to the base class.
bool MapWindow::HandleCommand(int id)
{
    switch (id) {
    case shell::cmd::kZoomIn:
        StartZoomMode();
        return true;
    case shell::cmd::kZoomOut:
        ZoomOut(m_tracker.Geometry());
        InvalidateMap();
        return true;
    case shell::cmd::kSetNewDate:
        if (m_resources.setDate)
            m_resources.setDate(*this);
        return true;
    case shell::cmd::kAddTrackingStation:
        if (m_resources.addTrackingStation)
            m_resources.addTrackingStation(*this);
        return true;
    default:
        return BaseChildWindow::HandleCommand(id);
    }
}

// Should be kept in step with HandleCommand. Copy is enabled here but has no case there, so it is
// passed to the base class.
std::optional<bool> MapWindow::CommandEnabled(int id) const
{
    switch (id) {
    case shell::cmd::kCopy:
    case shell::cmd::kSetNewDate:
    case shell::cmd::kZoomIn:
    case shell::cmd::kZoomOut:
        return true;
    case shell::cmd::kAddTrackingStation:
        // Offered once the station dialog is there to carry it out.
        return static_cast<bool>(m_resources.addTrackingStation);
    default:
        return BaseChildWindow::CommandEnabled(id);
    }
}

int MapWindow::ActiveHelpContext() const
{
    return shell::help::kMapWindow;
}

} // namespace tarvik::map::ui
