#pragma once

// The text tracker (window class "TextSatelliteWindow"): the map window's
// satellites, clock, buttons, countdowns and announcements shown as a table
// of text rows, one block per satellite, instead of a map.

#include <QImage>
#include <QPointer>
#include <span>
#include <vector>

#include "map/TextTrackerTick.h"
#include "map/ui/MapWindow.h"
#include "map/ui/TextTrackerSheet.h"

class QScrollBar;

namespace tarvik::map::ui {

/// The projection number of a text tracker: no map, no time zones.
inline constexpr int kTextTrackerProjectionNumber = 6;
inline constexpr int kScrollUnitX = 8;    ///< pixels per horizontal scroll unit
inline constexpr int kScrollUnitY = 15;   ///< pixels per vertical scroll unit
inline constexpr int kScrollRangeY = 60;  ///< units, at least

class TextTrackerWindow : public MapWindow {
    Q_OBJECT
public:
    /// A tracker for one satellite or several (at most 1999), primary the
    /// first. The sun pseudo-satellite is never added.
    TextTrackerWindow(shell::FrameServices& frame, MapResources& resources,
                      std::span<const orbit::SatelliteRecord> satellites, QWidget* parent = nullptr);

    static constexpr const char* kWindowClass = "TextSatelliteWindow";

    /// Where real time comes from (the PC clock, local time, by default).
    void SetLocalClock(std::function<orbit::CalendarTime()> clock);

    void TimerTick() override;
    bool HandleCommand(int id) override;
    std::optional<bool> CommandEnabled(int id) const override;

    const TextTrackerSheet& Sheet() const { return m_sheet; }
    /// The table as drawn so far (client area, scrolled).
    const QImage& Table() const { return m_table; }
    /// The cells of satellite i as the last tick computed them.
    TrackerCells CellsOf(int i) const;
    QScrollBar* ScrollBar() const { return m_scroll; }
    /// Shown when the table at its smallest readable font is wider than the window.
    QScrollBar* SideScrollBar() const { return m_sideScroll; }
    int Searches() const { return int(m_searches.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    orbit::CalendarTime ReadLocal() const;
    int TableWidth() const;
    int TableHeight() const;
    void PlaceScrollBars();
    void EnsureTable();
    void UpdateScrollRange();
    void ForceRedraw();

    TextTrackerSheet m_sheet;
    std::vector<NextPassSearch> m_searches;
    std::function<orbit::CalendarTime()> m_localClock;
    QScrollBar* m_scroll = nullptr; // child of the window
    QScrollBar* m_sideScroll = nullptr;
    QImage m_table;
    bool m_force = true;
    int m_fittedWidth = -1;
    int m_drawnCount = -1;
};

/// The caption of a text tracker: "Text tracking: " and the name for one
/// satellite, "Multi sat text tracker" for several.
QString TextTrackerCaption(std::span<const orbit::SatelliteRecord> satellites);

} // namespace tarvik::map::ui
