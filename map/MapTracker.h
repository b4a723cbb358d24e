#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/DisplayPreferences.h"
#include "map/MapClock.h"
#include "map/MapGeometry.h"
#include "map/TrackAhead.h"
#include "map/TrigTable.h"
#include "orbit/OrbitModel.h"
#include "orbit/PassNotice.h"
#include "orbit/SatelliteState.h"
#include "orbit/Sgp4Companion.h"
#include "orbit/StationInfo.h"

namespace tarvik::orbit {
class SatelliteList;
}

namespace tarvik::map {

/// Satellites one map window holds.
inline constexpr int kMapSatelliteLimit = 1999;
/// The station array's bound, the home station included.
inline constexpr int kMaxMapStations = 101;
/// Stations added by the user (dialog, picking on the map): the 100th is
/// overwritten once the list is full.
inline constexpr int kMaxUserStations = 100;
inline constexpr double kUnknownElevation = 999.0;
inline constexpr std::int16_t kForceRedrawX = -100;

/// One satellite of a map window with its own orbit model.
struct TrackedSatellite {
    explicit TrackedSatellite(const orbit::SatelliteRecord& record) : model(record) {}

    orbit::OrbitModel model;
    orbit::SatelliteState state;
    ScreenPoint last{-1, -1};          ///< last drawn pixel; x = -100 forces a redraw
    double lastElevation = kUnknownElevation; ///< degrees; 999 = not known yet
    std::int16_t countdownHours = -1;  ///< to the next horizon crossing; -1 unknown
    std::int16_t countdownMinutes = 0;
    std::array<std::string, 10> trackerText; ///< cached lines of the text tracker

    const std::string& Name() const { return model.record().name; }
    bool IsSun() const { return model.record().IsSun(); }
};

/// A tracking station of a map window. Degrees, metres.
struct TrackingStation {
    std::string name;
    double latitude = 0;
    double longitude = 0;
    double heightM = 0;
    ScreenPoint pixel = kInvisible; ///< last drawn pixel in the map image
};

/// The next-pass search of a satellite, spread over ticks (a map window runs
/// it for its primary satellite, a text tracker for every satellite).
struct NextPassSearch {
    bool running = false;
    bool found = false;
    bool durationDone = false;
    std::int16_t durationHours = 0; ///< visible duration of the coming pass
    std::int16_t durationMinutes = 0;
    std::int16_t step = 1;           ///< minutes
    double startElevation = 0;       ///< elevation when the search started
    orbit::CalendarTime time;        ///< year, month, day, hour, minute of the search
};
inline constexpr int kSearchStepsPerTick = 15;

/// The approach rule of the pass search: 8 minutes beyond 30 degrees from the
/// horizon, 5 beyond 20, else 1.
int ApproachStep(double elevationDeg);

/// The state of a satellite at an instant (UTC) for the station a search
/// looks from.
using StateAtInstant = std::function<orbit::SatelliteState(TrackedSatellite&, const orbit::CalendarTime&)>;

/// One tick's share of the next-pass search of `sat`, which both the map and
/// the text tracker run. Without the next rise shown the countdown becomes
/// unknown and the search stops. Otherwise a search starts afresh at the
/// clock's minute when none runs, the countdown is unknown or the satellite
/// has crossed the horizon since it started; in real time it then takes at
/// most `budget` steps, first to the next crossing (the countdown), then,
/// below the horizon, over the coming pass (its duration). Returns whether
/// the search started afresh.
bool NextPassSearchStep(TrackedSatellite& sat, NextPassSearch& search, const MapClock& clock, bool nextRise,
                        const StateAtInstant& stateAt, int budget);

/// What a tracker's tick says.
class TrackerAnnouncer {
public:
    virtual ~TrackerAnnouncer() = default;
    virtual void Acquisition(double azimuthDeg) = 0;
    virtual void LossOfSignal() = 0;
    virtual void ThreeMinuteWarning() = 0;
    /// The same points with the satellite they concern, for the desktop
    /// notices and the pass command (orbit/PassNotice.h): every rise and set
    /// that may be announced (whatever the beep preference says), and the
    /// three-minute point with its warning.
    virtual void PassPoint(const TrackedSatellite& /*sat*/, orbit::PassEventKind /*kind*/) {}
};

/// The rise and set announcements of a satellite whose state was just
/// computed (a rise only with `beepOnAcquisition`; neither unless `announce`);
/// its last elevation then moves on.
void AnnounceHorizon(TrackedSatellite& sat, bool beepOnAcquisition, bool announce, TrackerAnnouncer& announcer);

/// The countdowns lose a minute; three minutes before a rise the warning is
/// given (for the primary only with `primaryOnly`). Unknown countdowns stay
/// unknown, so that a new search still starts for them.
void CountdownMinute(std::vector<TrackedSatellite>& satellites, int primary, bool primaryOnly,
                     TrackerAnnouncer& announcer);

/// A satellite decayed at this instant (orbit::IsDecayed: the decay term of an
/// old set has taken its orbit below the surface, or a value came out not
/// finite). Such a state is shown as a
/// satellite that is down: at its sub-satellite point (0, 0 when that is not
/// finite), height, range and Doppler 0 (no footprint), elevation -90 so that
/// it never rises, is never announced and ends every pass search without a
/// crossing. Returns whether the state was changed.
bool GroundDecayedState(orbit::SatelliteState& state);

/// The state of a tracked satellite at an instant for a station, with
/// GroundDecayedState applied: what every map window and text tracker shows
/// and searches.
orbit::SatelliteState TrackedStateAt(orbit::OrbitModel& model, const orbit::CalendarTime& utc,
                                     double latitudeDeg, double longitudeDeg, double heightM);

/// A station that stands for a real position: finite degrees within range,
/// and not the 0N 0E of a station whose position was never set.
bool IsUsableStation(const TrackingStation& station);

/// What a satellite marker looks like.
struct SatelliteMarker {
    ScreenPoint at;
    ColourIndex colour;
    int penWidth;
    std::string_view label; ///< empty: no label
    int satellite = 0;      ///< index on the map
};

/// What the tick draws on and says through; the map window implements it.
class TrackingView : public TrackerAnnouncer {
public:
    virtual ~TrackingView() = default;
    /// The map image is copied into the satellite layer (before satellite 1).
    virtual void BeginSatelliteLayer() = 0;
    /// Marker circle (and label) on the satellite layer.
    virtual void DrawMarker(const SatelliteMarker& marker) = 0;
    /// A trace dot into the map image itself.
    virtual void DrawTrace(ScreenPoint at, ColourIndex colour, bool thick) = 0;
    /// One pen-down run of a footprint on the satellite layer.
    virtual void DrawFootprintRun(std::span<const ScreenPoint> run, ColourIndex colour,
                                  int penWidth) = 0;
    /// After the last satellite: the layer goes to the client.
    virtual void PresentSatelliteLayer() = 0;
    /// Centre changed by auto-recentre or follow: redraw the whole map.
    virtual void RequestFullRedraw() = 0;
    /// Per tick for the primary satellite, after the next-pass steps.
    virtual void UpdateTextPanel() {}
    /// The primary satellite's name became the caption (a search restarted).
    virtual void SetCaption(const std::string&) {}
    /// Announcements: a rise (azimuth in degrees; beeps when not spoken), a
    /// set, three minutes before a rise.
    void Acquisition(double) override {}
    void LossOfSignal() override {}
    void ThreeMinuteWarning() override {}
};

/// The computation behind a tracking map window: its satellites, stations,
/// clock, geometry and the timer tick. The window draws what this decides.
class MapTracker {
public:
    MapTracker(const DisplayPreferences& prefs, const TrigTable& trig,
               const orbit::StationInfo& qth, ProjectionKind projection);

    // ---- satellites ----
    std::vector<TrackedSatellite>& Satellites() { return m_satellites; }
    const std::vector<TrackedSatellite>& Satellites() const { return m_satellites; }
    int Count() const { return int(m_satellites.size()); }
    /// Appends a copy; false (nothing changed) with 1999 satellites on the map.
    bool AddSatellite(const orbit::SatelliteRecord& record);
    int Primary() const { return m_primary; } ///< 0-based
    const TrackedSatellite& PrimarySatellite() const { return m_satellites[std::size_t(m_primary)]; }
    /// Makes satellite i the primary; the next one is forced to redraw.
    void SetPrimary(int i);
    /// Every satellite takes its record afresh from the list (when found).
    void ReloadOrbitModels(const orbit::SatelliteList& list);
    /// The orbit model of every satellite, now and when added later.
    void UseOrbitModel(orbit::OrbitModelKind kind, const orbit::Sgp4Companion& companion);
    orbit::OrbitModelKind ModelKind() const { return m_modelKind; }
    void ForgetElevations();

    // ---- stations ----
    std::vector<TrackingStation>& Stations() { return m_stations; }
    const std::vector<TrackingStation>& Stations() const { return m_stations; }
    int CurrentStation() const { return m_currentStation; }
    void SetCurrentStation(int i);
    /// The home station moved to the current tracking station (its position and
    /// height), or nothing when the window has no tracking station.
    std::optional<orbit::StationInfo> CurrentTrackingStation() const;
    /// The station the window's computations use: the current tracking
    /// station, or the home station when there is none.
    orbit::StationInfo CurrentStationInfo() const { return CurrentTrackingStation().value_or(m_qth); }
    /// A station of the default set at construction: stops at 101 stations.
    bool AppendDefaultStation(TrackingStation station);
    /// A station added by the user: at most 100, the 100th overwritten when full.
    void AddStation(TrackingStation station);
    /// Station 1 := the home station.
    void CopyQthToStation1();
    /// The station the window looks from for others (the selection's
    /// criteria): the current station when it is a real position, else the
    /// home station of the settings (a list restored with nothing valid in
    /// it, such as a station at 0N 0E that was never set).
    TrackingStation LookoutStation() const;

    // ---- time and geometry ----
    MapClock& Clock() { return m_clock; }
    const MapClock& Clock() const { return m_clock; }
    MapGeometry& Geometry() { return m_geometry; }
    const MapGeometry& Geometry() const { return m_geometry; }
    NextPassSearch& Search() { return m_search; }
    const NextPassSearch& Search() const { return m_search; }
    ScreenPoint ProjectedCentre() const { return m_projectedCentre; }
    const TrigTable& Trig() const { return m_trig; }
    const DisplayPreferences& Prefs() const { return m_prefs; }
    const orbit::StationInfo& Qth() const { return m_qth; }

    /// State of satellite i at the window's clock for the current station.
    void ComputeState(int i);
    /// The initial centre from the primary satellite now.
    void SetInitialCentre();

    /// Before a full redraw: the scale for the client size, station 1 from
    /// the settings, the stations' and the centre's pixels.
    void PrepareFullRedraw(int clientWidth, int clientHeight);
    int ClientWidth() const { return m_clientWidth; }

    /// One timer tick. `localReading` is the PC clock (local time), used in
    /// real time only.
    void Tick(const orbit::CalendarTime& localReading, TrackingView& view);
    /// Draws every satellite again at the state the last tick computed,
    /// without moving the clock, announcing, searching or re-centring: the
    /// layer over a map image made again while tracking pauses (a dialog is
    /// open). Before the first tick the states are computed for the clock's
    /// instant first.
    void RedrawSatellites(TrackingView& view);
    /// Whether a tick has computed the satellites' states.
    bool HasStates() const { return m_hasStates; }

    // ---- the ground track ahead ----
    /// Revolutions of the track ahead to draw (0 none, 1..3), of every
    /// satellite on a map of at most TrackAheadAllUpTo() (the sun not
    /// counted), else of the primary.
    void SetTrackAhead(int revolutions);
    void SetTrackAheadAllUpTo(int satellites) { m_aheadAllUpTo = satellites; }
    int TrackAheadAllUpTo() const { return m_aheadAllUpTo; }
    int TrackAheadRevolutions() const { return m_aheadRevolutions; }
    /// The tracks ahead for the clock's minute, made again when the minute,
    /// the setting, the satellites, the primary or their orbit models change
    /// (never more than once a minute otherwise); a tick calls it.
    void UpdateTracksAhead();
    const std::vector<TrackAhead>& TracksAhead() const { return m_ahead; }
    /// How many tracks were computed since the map was made.
    long TrackAheadComputations() const { return m_aheadComputations; }

    /// Satellite under a map image pixel (|dx| < 7, |dy| < 7), or -1.
    int HitSatellite(int xm, int y) const;
    /// Station under a map image pixel (|dx| < 3, |dy| < 3), or -1.
    int HitStation(int xm, int y) const;
    /// Within `distance` pixels (both axes) of a satellite or station.
    bool Hovering(int xm, int y, int distance) const;

private:
    bool DrawSatellite(int i, TrackingView& view, bool mayRecentre = true);
    void SatelliteStep(int i, TrackingView& view);
    void PrimaryStep(TrackingView& view);
    void NextPassStep(TrackingView& view);
    orbit::SatelliteState StateAt(TrackedSatellite& s, const orbit::CalendarTime& t);
    void Recentre(const orbit::SatelliteState& s, TrackingView& view);

    const DisplayPreferences& m_prefs;
    const TrigTable& m_trig;
    const orbit::StationInfo& m_qth;
    std::vector<TrackedSatellite> m_satellites;
    orbit::OrbitModelKind m_modelKind = orbit::OrbitModelKind::J2;
    int m_primary = 0;
    std::vector<TrackingStation> m_stations;
    int m_currentStation = 0;
    MapClock m_clock;
    MapGeometry m_geometry;
    NextPassSearch m_search;
    ScreenPoint m_projectedCentre{0, 0};
    int m_clientWidth = 0;
    bool m_redrawRequested = false;
    bool m_hasStates = false;
    std::vector<LatLon> m_footprint;
    std::vector<ScreenPoint> m_footprintPixels;
    void DrawTrackAhead(int i, ColourIndex colour, TrackingView& view);
    int m_aheadRevolutions = 0;
    int m_aheadAllUpTo = kTrackAheadAllUpTo;
    std::vector<TrackAhead> m_ahead;
    struct AheadKey {
        int minute = -1;
        int revolutions = 0;
        int primary = -1;
        int count = 0;
        int allUpTo = 0;
        friend bool operator==(const AheadKey&, const AheadKey&) = default;
    };
    AheadKey m_aheadKey;
    long m_aheadComputations = 0;
};

} // namespace tarvik::map
