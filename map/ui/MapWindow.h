#pragma once

// The tracking map window (window class "SatelliteWindow"): a world map in one
// of the five projections with the satellites moving over it. The computation
// lives in map::MapTracker; this window owns the off-screen map image and the
// satellite layer and turns the tracker's decisions into pixels.

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStaticText>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "map/MapBackground.h"
#include "map/MapTracker.h"
#include "map/ui/MapResources.h"
#include "orbit/ActiveSatellite.h"
#include "shell/base/BaseChildWindow.h"

namespace tarvik::map::ui {

/// Ids of the time-control buttons.
inline constexpr int kButtonBackward = 301;
inline constexpr int kButtonForward = 302;
inline constexpr int kButtonRealTime = 303;
inline constexpr int kButtonPause = 304;

class MapWindow : public shell::BaseChildWindow,
                  public orbit::OrbitModelHolder,
                  private TrackingView {
    Q_OBJECT
public:
    /// A new window for one satellite or several (at most 1999 are taken),
    /// primary the first. Announces the projection.
    MapWindow(shell::FrameServices& frame, MapResources& resources,
              std::span<const orbit::SatelliteRecord> satellites, ProjectionKind projection,
              QWidget* parent = nullptr);
    ~MapWindow() override;

    static constexpr const char* kWindowClass = "SatelliteWindow";

    MapTracker& Tracker() { return m_tracker; }
    const MapTracker& Tracker() const { return m_tracker; }
    MapResources& Resources() { return m_resources; }

    /// "A&dd active satellite to current map": false with 1999 satellites.
    bool AddSatellite(const orbit::SatelliteRecord& record);
    void ReloadOrbitModels(const orbit::SatelliteList& list) override;
    void UseOrbitModel(orbit::OrbitModelKind kind, const orbit::Sgp4Companion& companion) override;

    /// Where real time comes from: the PC clock (local time) by default.
    void SetLocalClock(std::function<orbit::CalendarTime()> clock) { m_localClock = std::move(clock); }
    /// The screen width that caps the zoom (the primary screen by default).
    void SetScreenWidth(int width) { m_screenWidth = width; }

    // ---- BaseChildWindow ----
    void TimerTick() override;
    bool HandleCommand(int id) override;
    std::optional<bool> CommandEnabled(int id) const override;
    int ActiveHelpContext() const override;
    bool IsMapWindow() const override { return true; }

    /// Rebuilds the map image now when it is due (the paint does the same).
    void EnsureMapImage();
    /// Asks for a full redraw at the next paint or tick.
    void InvalidateMap();
    /// The station list or the current station changed.
    void RedrawStations();
    /// Draws into the map image outside a full redraw (the time-zone bands at
    /// the change of the hour); the satellites are drawn over it at the next tick.
    void DrawIntoMapImage(const std::function<void(QPainter&)>& draw);
    /// A time-control button, as if clicked.
    void PressButton(int id);
    /// Zoom mode ("&Zoom in") and station-pick mode ("&Map" of the station dialog).
    void StartZoomMode();
    void StartStationPick();
    bool InZoomMode() const { return m_zoomMode; }
    bool InStationPick() const { return m_pickMode; }

    const QImage& MapImage() const { return m_mapImage; }
    const QImage& SatelliteLayer() const { return m_layer; }
    /// Where the last drawing of the satellite layer put each label (with
    /// its one-pixel halo), in drawing order.
    const std::vector<QRect>& LabelBoxes() const { return m_labelBoxes; }
    bool ForceTextRedraw() const { return m_forceText; }
    void ClearForceTextRedraw() { m_forceText = false; }
    int TextPanelWidth() const { return m_tracker.Geometry().textPanelWidth; }
    /// Where the panel's status line (MapResources::panelStatus) is drawn,
    /// in client coordinates.
    QRect PanelStatusRect() const;
    /// The factor of the screen's resolution for the sizes chosen for 96 dpi
    /// (panel width, panel lines, buttons, readout box); 1 at 96 dpi.
    double PixelScale() const { return m_pixelScale; }
    /// Takes a factor (the screen's, at construction): the text panel and
    /// the buttons are laid out again and the map is redrawn.
    void SetPixelScale(double scale);

    // ---- desktop record and time-zone drawing (map/ui/MapWindowRecordAccess.cpp) ----
    std::uint16_t DesktopTypeNumber() const override;
    void StoreDesktop(stream::ByteWriter& writer) const override;

    /// A new map window is as large as the frame's client area comfortably
    /// allows, shaped so that its map fills the area beside the text panel.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    /// The program's one announcer (the frame's), or null: acquisitions only
    /// beep. Its waits pause the frame's tracking, and one sound replaces
    /// another across all windows.
    orbit::VoiceAnnouncer* Voice() const;
    /// The window's announcements, through Voice(), for a tick of its own.
    TrackerAnnouncer& Announcer() { return *this; }

private:
    friend class MapWindowRecordAccess;

    // ---- TrackingView ----
    void BeginSatelliteLayer() override;
    void DrawMarker(const SatelliteMarker& marker) override;
    void DrawTrace(ScreenPoint at, ColourIndex colour, bool thick) override;
    void DrawFootprintRun(std::span<const ScreenPoint> run, ColourIndex colour, int penWidth) override;
    void PresentSatelliteLayer() override;
    void RequestFullRedraw() override;
    void UpdateTextPanel() override;
    void SetCaption(const std::string& name) override;
    void Acquisition(double azimuthDeg) override;
    void LossOfSignal() override;
    void ThreeMinuteWarning() override;
    void PassPoint(const TrackedSatellite& sat, orbit::PassEventKind kind) override;

    void RebuildMapImage();
    void PaintPanelStatus(QPainter& p, const QRect& panelRect);
    void DrawStations(QPainter& painter);
    void EndPainters();
    void PickSatellite(int index);
    void LeaveMode();
    QColor Colour(ColourIndex index) const;
    const DisplayPreferences& Prefs() const;
    orbit::CalendarTime ReadLocalClock() const;

    MapResources& m_resources;
    MapTracker m_tracker;
    std::unique_ptr<MapWindowPanel> m_panel;
    std::array<QPointer<QPushButton>, 4> m_buttons;
    std::function<orbit::CalendarTime()> m_localClock;
    int m_screenWidth = 0;
    double m_pixelScale = 1.0;

    QImage m_mapImage;
    QImage m_layer;
    QSize m_imageSize;
    QPainter m_layerPainter;
    PointBuffer m_pointBuffer;
    std::vector<QPoint> m_qpoints;
    /// Satellite names as laid-out texts with their widths, made once per
    /// satellite (and again when a slot's name changes).
    struct LabelText {
        std::string name;
        QStaticText text;
        int width = 0;
        int height = 0;
        QImage drawn;          ///< the label with its halo, for `drawnColour`
        QRgb drawnColour = 0;
    };
    std::vector<LabelText> m_labels;
    /// Where labels were put on the satellite layer being drawn, so that the
    /// next one moves off them.
    std::vector<QRect> m_labelBoxes;
    /// The boxes by 64-pixel cell of the layer, so that finding a free place
    /// looks only at the labels near it.
    std::vector<std::vector<int>> m_labelCells;
    int m_labelColumns = 0;
    LabelText& Label(int satellite, std::string_view name);
    /// The first free place inside the map for a label of w x h at a marker
    /// (x, y); else the place covering the least of other labels (below it
    /// on a crowded map).
    QRect FreeLabelBox(int x, int y, int w, int h) const;
    static constexpr std::size_t kCrowdedLabels = 400;
    void TakeLabelBox(const QRect& box);
    /// Circles as Qt draws them (markers, trace dots), kept as pixel patterns
    /// by pen, brush and radius and stamped into the layer or the map.
    struct CircleStamp {
        QRgb pen = 0;
        int penWidth = 0;
        QRgb brush = 0;
        int radius = 0;
        QImage pattern;
    };
    std::vector<CircleStamp> m_circles;
    static constexpr int kCircleMargin = 4;
    const QImage& Circle(QRgb pen, int penWidth, QRgb brush, int r);
    bool m_needsFullRedraw = true;
    bool m_forceText = true;

    // Interaction state.
    bool m_zoomMode = false;
    bool m_dragging = false;
    QPoint m_anchor;
    QRect m_band;
    bool m_pickMode = false;
    bool m_readout = false;
    QPoint m_readoutAt;
};

/// Copies of the records, for windows made from the active satellite.
std::vector<orbit::SatelliteRecord> OneSatellite(const orbit::SatelliteRecord& record);

} // namespace tarvik::map::ui
