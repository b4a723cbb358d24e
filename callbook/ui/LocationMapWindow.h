#pragma once

// The location map: a small pop-up map (equidistant cylindrical, whole world)
// that shows where a call, a country or a place lies: a red circle at the
// position and a green X at the station. Like a tracking map it re-centres on
// a click, zooms in to a dragged rectangle and out again (its own buttons
// beside "OK", as the frame's menu belongs to the MDI windows) and shows the
// position readout while the right button is held. Opened by a call search that finds
// nothing in the callbook, by the logbook entry dialog ("Sho&w on Map") and
// by the locator dialog ("&Show on Map"). It belongs to the frame but is not
// an MDI child; several can be open at once.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "map/MapGeometry.h"
#include "shell/base/DesktopPopup.h"

class QPushButton;

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::callbook::ui {

/// Control number of the "OK" button; the persistent type number of the window.
inline constexpr int kLocationOkId = 101;
/// The zoom buttons beside it ("Zoom &in": drag a rectangle; "Zoom o&ut").
inline constexpr int kLocationZoomInId = 102;
inline constexpr int kLocationZoomOutId = 103;
inline constexpr std::uint16_t kLocationMapTypeNumber = 158;

class LocationMapWindow : public QWidget, public shell::DesktopPopup {
    Q_OBJECT
public:
    /// Position in decimal degrees, north and east positive.
    LocationMapWindow(shell::FrameServices& frame, const QString& title, double latitudeDeg, double longitudeDeg);

    static constexpr const char* kWindowClass = "LocationMapWindow";

    double Latitude() const { return m_latitude; }
    double Longitude() const { return m_longitude; }
    /// The map as last drawn (client size).
    const QImage& MapImage();
    /// Client pixel of a position, or nothing when the map does not show it.
    std::optional<QPoint> ScreenPointOf(double latitudeDeg, double longitudeDeg) const;
    QPushButton* OkButton() const { return m_ok; }
    const map::MapGeometry& Geometry() const { return m_geometry; }
    /// Copies the map as a bitmap to the clipboard.
    void CopyAsBitmap();
    /// Centres the map on a position (radians) at a zoom, as a click does.
    void SetView(double centreLatRad, double centreLonRad, double zoom);

    /// "Zoom in" as on a tracking map: the next rectangle dragged with the
    /// left button becomes the map (Escape gives up); "Zoom out": the whole
    /// map again.
    void StartZoomMode();
    void ZoomOut();
    bool InZoomMode() const { return m_zoomMode; }
    /// The screen width that caps the zoom (the window's screen by default).
    void SetScreenWidth(int width) { m_screenWidth = width; }
    /// The position readout is shown while the right button is held.
    bool ReadoutShown() const { return m_readout; }
    QPushButton* ZoomInButton() const { return m_zoomIn; }
    QPushButton* ZoomOutButton() const { return m_zoomOut; }

    /// Desktop file: 158, the "OK" button as the child, the map's record
    /// (no satellites), the button's place among the children and the position.
    std::uint16_t DesktopTypeNumber() const override { return kLocationMapTypeNumber; }
    void DescribeDesktop(shell::WindowCommon& common) const override;
    void StoreDesktop(stream::ByteWriter& writer) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// As on the tracking maps: a left click on the map centres it there (in
    /// zoom mode it starts the rectangle); the right button held shows the
    /// position readout.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void RebuildImage();
    void LeaveZoomMode();
    void PlaceButtons();

    shell::FrameServices& m_frame;
    double m_latitude;
    double m_longitude;
    map::MapGeometry m_geometry;
    QImage m_image;
    bool m_dirty = true;
    QPushButton* m_ok = nullptr;
    QPushButton* m_zoomIn = nullptr;
    QPushButton* m_zoomOut = nullptr;
    bool m_zoomMode = false;
    bool m_dragging = false;
    QPoint m_anchor;
    QRect m_band;
    bool m_readout = false;
    QPoint m_readoutAt;
    int m_screenWidth = 0;
};

/// Opens a location map window titled `title`, showing the position (decimal
/// degrees, north and east positive); it is visible at once, at (3, 58),
/// 620 x 410 pixels. The window deletes itself when closed; keep a QPointer
/// to close a previous one.
LocationMapWindow* OpenLocationMap(shell::FrameServices& frame, const QString& title, double latitudeDeg,
                                   double longitudeDeg);

/// Registers the location map with the frame's desktop file: a stored one
/// opens again with its title, place, size, state, centre and position.
void RegisterLocationMapDesktopType(shell::FrameServices& frame);

} // namespace tarvik::callbook::ui
