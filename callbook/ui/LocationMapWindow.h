#pragma once

// The location map: a small pop-up map (equidistant cylindrical, whole world)
// that shows where a call, a country or a place lies: a red circle at the
// position and a green X at the station. Opened by a call search that finds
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

    /// Desktop file: 158, the "OK" button as the child, the map's record
    /// (no satellites), the button's place among the children and the position.
    std::uint16_t DesktopTypeNumber() const override { return kLocationMapTypeNumber; }
    void DescribeDesktop(shell::WindowCommon& common) const override;
    void StoreDesktop(stream::ByteWriter& writer) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// A left click on the map centres it there, as on the tracking maps.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void RebuildImage();

    shell::FrameServices& m_frame;
    double m_latitude;
    double m_longitude;
    map::MapGeometry m_geometry;
    QImage m_image;
    bool m_dirty = true;
    QPushButton* m_ok = nullptr;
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
