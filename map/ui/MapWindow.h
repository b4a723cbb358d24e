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

#include "map/LabelPlacement.h"
#include "map/MapBackground.h"
#include "map/MapTracker.h"
#include "map/ui/MapResources.h"
#include "map/ui/PixelLines.h"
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

    /// The map image (with the night shading when it is on) and the layer
    /// drawn over it, both at DeviceScale() image pixels per map pixel.
    const QImage& MapImage() const { return m_mapImage; }
    const QImage& SatelliteLayer() const { return m_layer; }
    /// Where the last drawing of the satellite layer put each label (with
    /// its one-pixel halo), in placing order: by rank, primary first.
    const std::vector<QRect>& LabelBoxes() const { return m_labelBoxes; }
    /// The satellite of each box of LabelBoxes().
    const std::vector<int>& LabelledSatellites() const { return m_labelled; }
    /// The station labels in the map image (with their halo).
    const std::vector<QRect>& StationLabelBoxes() const { return m_stationLabels; }
    /// The part of the map image that shows the map and is seen in the
    /// window (map pixels): labels stay inside it.
    const QRect& MapArea() const { return m_mapArea; }
    /// Image pixels per map pixel of the images: the screen's device pixel
    /// ratio, unless a test set another.
    double DeviceScale() const;
    void SetDeviceScale(double scale);
    /// How dark the night shading made a map pixel (0 .. 255; 0 without it).
    int NightLevelAt(int x, int y) const;
    /// The shading follows the clock's minute, at most once in this many
    /// ticks while the clock runs fast.
    static constexpr int kShadeEveryTicks = 20;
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
    void ComputeMapArea();
    void PaintPanelStatus(QPainter& p, const QRect& panelRect);
    void DrawStations(QPainter& painter);
    /// The image the map is drawn into: the unshaded copy when the night is
    /// shaded, else the map image itself. AfterMapDrawing() shades what was
    /// drawn there (`deviceRect` of the image, all when null).
    QImage& MapDrawingImage();
    void AfterMapDrawing(const QRect& deviceRect = {});
    /// The night shading for the clock's minute (map/ui/MapWindowLayer.cpp).
    void ShadeNight();
    bool NightDue() const;
    int ClockMinuteKey() const;
    /// Map pixels to image pixels: the centre of map pixel x, whole, and the
    /// same point with fractions on the painter's grid (centres at halves).
    int DevicePixel(int x) const;
    double DeviceCoordinate(int x) const;
    bool Smooth() const;
    /// Labels of the satellites drawn on the layer, by rank.
    void PlaceLabels();
    void DrawLabel(int satellite, std::string_view name, const QRect& box, QRgb colour);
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
    LabelText& Label(int satellite, std::string_view name);
    /// Labels asked for while the layer is drawn, placed after its last
    /// satellite.
    struct PendingLabel {
        int satellite;
        ScreenPoint at;
        QRgb colour;
    };
    std::vector<PendingLabel> m_pendingLabels;
    std::vector<std::pair<LabelRank, std::size_t>> m_labelOrder;
    std::vector<const std::string*> m_elsewhere;
    LabelPlacer m_placer;
    std::vector<QRect> m_labelBoxes;
    std::vector<int> m_labelled;
    std::vector<QRect> m_stationLabels;
    QRect m_mapArea;
    /// Circles (markers, trace dots), kept as pixel patterns by pen, brush
    /// and radius and stamped into the layer or the map: drawn by the painter
    /// without antialiasing and copied pixel for pixel at one image pixel a
    /// map pixel, else drawn smooth at the image's scale and blended.
    struct CircleStamp {
        QRgb pen = 0;
        int penWidth = 0;
        QRgb brush = 0;
        int radius = 0;
        QImage pattern;
        int centre = 0; ///< image pixel of the circle's centre in the pattern
        bool blend = false;
        StampRuns runs; ///< the pattern's pixels, when it is copied
    };
    std::vector<CircleStamp> m_circles;
    static constexpr int kCircleMargin = 4;
    const CircleStamp& Circle(QRgb pen, int penWidth, QRgb brush, int r);
    void Stamp(QImage& image, ScreenPoint at, const CircleStamp& circle);
    std::vector<QPointF> m_smoothPoints;
    /// Antialiased drawing keeps the layer in order: footprints under
    /// markers under labels. The footprints of the secondary satellites are
    /// gathered in one mask and laid down at once; the primary's and the
    /// sun's go over them, then the markers.
    CoverageMask m_secondaryMask;
    struct PendingRun {
        std::vector<QPointF> points;
        QRgb colour = 0;
        double width = 1;
    };
    std::vector<PendingRun> m_pendingRuns;
    std::size_t m_pendingRunCount = 0;
    struct PendingMarker {
        ScreenPoint at;
        QRgb pen;
        int penWidth;
    };
    std::vector<PendingMarker> m_pendingMarkers;
    void DrawMarkerNow(ScreenPoint at, QRgb pen, int penWidth);

    double m_deviceScale = 1.0; ///< of the images now
    double m_forcedScale = 0;   ///< set by a test; 0: the screen's
    bool m_smooth = false;      ///< antialiased drawing, for the images now
    /// Night shading: the map image without it, the darkness of each image
    /// pixel, the clock minute it was made for.
    QImage m_baseImage;
    std::vector<std::uint8_t> m_nightAlpha;
    int m_nightMinute = -1;
    int m_ticksSinceShade = 0;
    std::unique_ptr<orbit::OrbitModel> m_sunModel;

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
