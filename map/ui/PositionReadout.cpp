#include "map/ui/PositionReadout.h"

#include <QPainter>

#include "map/LocatorTexts.h"
#include "map/MapGeometry.h"
#include "map/ui/MapResources.h"
#include "map/ui/MapWindow.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ScreenFit.h"

namespace tarvik::map::ui {

namespace {

constexpr QColor kFace(192, 192, 192);
constexpr QColor kShadow(128, 128, 128);
constexpr QColor kGreen(0, 128, 0);
constexpr QColor kRed(255, 0, 0);

} // namespace

// Centres the box in the window unless it would reach the text panel; then it starts one pixel
// right of the panel. For a box of 400 and a panel of 200, a window of 1000 gives x = 300, but one
// of 700 gives 201.
QRect ReadoutBox(int clientWidth, int panelWidth, double scale)
{
    const int width = shell::Scaled(kReadoutWidth, scale);
    const int x = panelWidth + width / 2 >= clientWidth / 2 ? panelWidth + 1 : clientWidth / 2 - width / 2;
    return {x, shell::Scaled(6, scale), width, shell::Scaled(kReadoutHeight, scale)};
}

void DrawReadout(QPainter& p, const MapGeometry& geometry, QPoint client, const DecimalPosition& station,
                 int clientWidth, double scale, const QFont& font)
{
    const auto at = ScreenToLatLon(geometry, client.x(), client.y());
    if (!at)
        return;
    const DecimalPosition point{at->lat * kRadToDeg, at->lon * kRadToDeg};
    const ReadoutTexts t = MakeReadoutTexts(point, station);

    const QRect box = ReadoutBox(clientWidth, geometry.textPanelWidth, scale);
    p.save();
    p.setPen(Qt::black);
    p.setBrush(kFace);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    const QRect in = box.adjusted(3, 3, -4, -4);
    p.setPen(kShadow);
    p.drawLine(in.topLeft(), in.topRight());
    p.drawLine(in.topLeft(), in.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(in.bottomLeft(), in.bottomRight());
    p.drawLine(in.topRight(), in.bottomRight());

    p.setFont(font);
    const int line1 = box.top() + shell::Scaled(18, scale);
    const int line2 = box.top() + shell::Scaled(33, scale);
    const int x = box.left();
    // Offsets along the line as on a 96-dpi screen, grown with the factor.
    const auto text = [&p, x, scale](int dx, int y, const QColor& colour, const std::string& s) {
        p.setPen(colour);
        p.drawText(x + shell::Scaled(dx, scale), y, shell::FromCp1252(s));
    };
    text(8, line1, Qt::black, "Lat:");
    text(36, line1, kGreen, t.latitude);
    text(112, line1, Qt::black, "Long:");
    text(148, line1, kGreen, t.longitude);
    text(226, line1, Qt::black, "Locator:");
    text(282, line1, kRed, t.locator);
    text(8, line2, Qt::black, "Distance:");
    text(70, line2, kRed, t.distance);
    text(166, line2, Qt::black, "Azimuth:");
    text(226, line2, kRed, t.azimuth);
    p.restore();
}

void DrawPositionReadout(MapWindow& window, QPoint client, QPainter* painter)
{
    if (!painter)
        return;
    const MapTracker& tracker = window.Tracker();
    const auto& stations = tracker.Stations();
    const std::size_t current = std::size_t(std::max(0, tracker.CurrentStation()));
    const DecimalPosition station = current < stations.size()
        ? DecimalPosition{stations[current].latitude, stations[current].longitude}
        : DecimalPosition{};
    DrawReadout(*painter, tracker.Geometry(), client, station, window.width(), window.PixelScale(),
                window.Frame().TextFont());
}

void InstallPositionReadout(shell::FrameServices& frame)
{
    MapResourcesOf(frame).drawReadout = DrawPositionReadout;
}

} // namespace tarvik::map::ui
