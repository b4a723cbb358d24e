#pragma once

#include <QImage>

#include "map/TextPanel.h"
#include "map/TimeZones.h"
#include "map/ui/MapResources.h"

namespace tarvik::map::ui {

/// The text panel of a map window: the primary satellite's live data in the
/// left strip, drawn line by line into the window's panel image when a line's
/// text changes, and the time-zone bands of the clock's hour in the map image.
class TextPanelView : public MapWindowPanel {
public:
    void Update(MapWindow& window, bool forced) override;
    void Paint(MapWindow& window, QPainter& painter) override;
    void DrawTimeZones(MapWindow& window, QPainter& mapImage, bool forced) override;

    const TextPanel& Panel() const { return m_panel; }
    /// The panel strip as drawn so far.
    const QImage& Strip() const { return m_strip; }
    /// Lines drawn by the last Update (tests look at this).
    const std::vector<PanelLine>& LastDrawn() const { return m_lastDrawn; }

private:
    void EnsureStrip(MapWindow& window);

    TextPanel m_panel;
    TimeZoneTracker m_zones;
    QImage m_strip;
    std::vector<PanelLine> m_lastDrawn;
};

/// The lines of a map window's panel now.
std::vector<PanelLine> PanelLinesOf(const MapWindow& window);

/// Installs the panel into the map windows made from now on.
void InstallTextPanel(MapResources& resources);

} // namespace tarvik::map::ui
