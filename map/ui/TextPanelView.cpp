#include "map/ui/TextPanelView.h"

#include <QPainter>

#include "map/ui/MapWindow.h"
#include "map/ui/MapWindowRecordAccess.h"
#include "map/ui/PanelPainter.h"
#include "orbit/SystemClock.h"
#include "shell/base/FrameServices.h"

namespace tarvik::map::ui {

namespace {

bool HasTimeZones(const MapWindow& window)
{
    const int p = int(window.Tracker().Geometry().projection);
    return window.Tracker().Prefs().showTimeZones && (p == 1 || p == 2);
}

TimeZoneFrame FrameOf(const MapWindow& window)
{
    const MapTracker& tracker = window.Tracker();
    const MapGeometry& g = tracker.Geometry();
    const double edge = g.projection == ProjectionKind::Mercator ? 1.3962634 : 1.5707963267948966;
    TimeZoneFrame frame;
    frame.unit = g.unit;
    frame.centreX = g.centreX;
    frame.centreLon = g.centreLon;
    frame.topEdgeY = ProjectToScreen(g, tracker.Trig(), edge, g.centreLon).y;
    frame.bottomEdgeY = ProjectToScreen(g, tracker.Trig(), -edge, g.centreLon).y;
    return frame;
}

void PaintZones(const MapWindow& window, QPainter& painter)
{
    const TimeZoneFrame frame = FrameOf(window);
    if (frame.unit <= 0)
        return;
    const int height = MeasureTimeZoneFontHeight(TimeZoneBandWidth(frame));
    PaintTimeZones(painter, LayoutTimeZones(frame, window.Tracker().Clock().hour, height),
                   window.Tracker().Prefs());
}

} // namespace

std::vector<PanelLine> PanelLinesOf(const MapWindow& window)
{
    const MapTracker& tracker = window.Tracker();
    if (tracker.Count() == 0)
        return {};
    const TrackedSatellite& primary = tracker.PrimarySatellite();
    const DisplayPreferences& prefs = tracker.Prefs();
    const NextPassReadout next =
        ReadNextPass(tracker.Search(), primary.countdownHours, primary.countdownMinutes, prefs.nextRise);
    PanelExtras extras;
    extras.localTime = orbit::StationLocalTime(tracker.Clock().Time(), tracker.Qth());
    extras.hasElements = !primary.IsSun();
    extras.elementAgeDays = primary.model.TimeSinceEpoch(tracker.Clock().Time());
    return BuildPanelLines(tracker.Clock().Time(), primary.state, next, {prefs.dayMonthDate, prefs.kilometres},
                           int(window.height() / window.PixelScale()), &extras);
}

void TextPanelView::EnsureStrip(MapWindow& window)
{
    const QSize size(std::max(1, window.TextPanelWidth()), std::max(1, window.height()));
    // At the screen's own resolution, so that the text stays sharp where the
    // platform scales windows up (a device pixel ratio above 1).
    const qreal ratio = std::max<qreal>(1.0, window.devicePixelRatioF());
    if (m_strip.deviceIndependentSize().toSize() == size && m_strip.devicePixelRatio() == ratio)
        return;
    m_strip = QImage(size * ratio, QImage::Format_RGB32);
    m_strip.setDevicePixelRatio(ratio);
    m_strip.fill(ToQColor(window.Tracker().Prefs().Colour(ColourIndex::TextBackground)));
    m_panel.Clear();
}

void TextPanelView::Update(MapWindow& window, bool forced)
{
    EnsureStrip(window);
    if (forced)
        m_strip.fill(ToQColor(window.Tracker().Prefs().Colour(ColourIndex::TextBackground)));
    m_lastDrawn = m_panel.LinesToDraw(PanelLinesOf(window), forced);
    if (!m_lastDrawn.empty()) {
        QPainter painter(&m_strip);
        PaintPanelLines(painter, m_lastDrawn, window.Tracker().Prefs(), window.Frame().TextFont(),
                        window.TextPanelWidth(), window.PixelScale());
    }
    if (forced) {
        window.update(QRect(0, 0, window.TextPanelWidth(), window.height()));
    } else {
        for (const auto& line : m_lastDrawn)
            window.update(PanelLineRect(line.row, window.TextPanelWidth(), window.PixelScale()));
    }
    // A new hour of the clock moves the labels of the time-zone bands.
    if (HasTimeZones(window) && m_zones.NeedsDraw(window.Tracker().Clock().hour, forced))
        MapWindowRecordAccess::DrawIntoMapImage(window, [&window](QPainter& painter) { PaintZones(window, painter); });
}

void TextPanelView::Paint(MapWindow& window, QPainter& painter)
{
    EnsureStrip(window);
    painter.drawImage(0, 0, m_strip);
}

void TextPanelView::DrawTimeZones(MapWindow& window, QPainter& mapImage, bool forced)
{
    if (!HasTimeZones(window) || !m_zones.NeedsDraw(window.Tracker().Clock().hour, forced))
        return;
    PaintZones(window, mapImage);
}

void InstallTextPanel(MapResources& resources)
{
    resources.makePanel = [] { return std::make_unique<TextPanelView>(); };
}

} // namespace tarvik::map::ui
