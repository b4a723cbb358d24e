#include "map/MapTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "map/Footprint.h"
#include "orbit/SatelliteList.h"

namespace tarvik::map {

namespace {

int PenWidth(std::int16_t lineStyle)
{
    return lineStyle == kThickLine ? 2 : 1;
}

long Dist2(ScreenPoint a, ScreenPoint b)
{
    const long dx = a.x - b.x;
    const long dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

int ApproachStep(double elevationDeg)
{
    const double e = std::fabs(elevationDeg);
    if (e > 30)
        return 8;
    if (e > 20)
        return 5;
    return 1;
}

bool GroundDecayedState(orbit::SatelliteState& s)
{
    if (!orbit::IsDecayed(s))
        return false;
    if (!std::isfinite(s.subLat) || !std::isfinite(s.subLon) || std::fabs(s.subLat) > 90
        || std::fabs(s.subLon) > 180) {
        s.subLat = 0;
        s.subLon = 0;
    }
    s.azimuth = 0;
    s.elevation = -90;
    s.rangeKm = 0;
    s.heightKm = 0;
    s.dopplerHz = 0;
    if (!std::isfinite(s.phase))
        s.phase = 0;
    if (!std::isfinite(s.orbitNumber))
        s.orbitNumber = 0;
    return true;
}

orbit::SatelliteState TrackedStateAt(orbit::OrbitModel& model, const orbit::CalendarTime& utc,
                                     double latitudeDeg, double longitudeDeg, double heightM)
{
    orbit::SatelliteState s = orbit::ComputeSatelliteState(model, utc, latitudeDeg, longitudeDeg, heightM);
    GroundDecayedState(s);
    return s;
}

MapTracker::MapTracker(const DisplayPreferences& prefs, const TrigTable& trig,
                       const orbit::StationInfo& qth, ProjectionKind projection)
    : m_prefs(prefs), m_trig(trig), m_qth(qth)
{
    m_geometry.projection = projection;
    m_stations.push_back({});
    CopyQthToStation1();
    m_satellites.reserve(8);
}

bool MapTracker::AddSatellite(const orbit::SatelliteRecord& record)
{
    if (Count() >= kMapSatelliteLimit)
        return false;
    m_satellites.emplace_back(record);
    m_satellites.back().model.SetKind(m_modelKind);
    m_aheadKey = {};
    return true;
}

void MapTracker::SetPrimary(int i)
{
    if (i < 0 || i >= Count())
        return;
    m_primary = i;
    // The new primary's next-pass search starts afresh.
    m_satellites[std::size_t(i)].countdownHours = -1;
    if (i + 1 < Count())
        m_satellites[std::size_t(i + 1)].last.x = kForceRedrawX;
}

void MapTracker::UseOrbitModel(orbit::OrbitModelKind kind, const orbit::Sgp4Companion& companion)
{
    m_modelKind = kind;
    for (TrackedSatellite& s : m_satellites) {
        if (!s.model.record().sgp4)
            s.model.Reset(orbit::WithSgp4Terms(s.model.record(), companion));
        s.model.SetKind(kind);
    }
    m_aheadKey = {};
}

void MapTracker::ReloadOrbitModels(const orbit::SatelliteList& list)
{
    for (TrackedSatellite& s : m_satellites)
        orbit::ReloadOrbitModel(s.model, list);
    m_aheadKey = {};
}

void MapTracker::ForgetElevations()
{
    for (TrackedSatellite& s : m_satellites)
        s.lastElevation = kUnknownElevation;
}

void MapTracker::SetCurrentStation(int i)
{
    if (i >= 0 && i < int(m_stations.size()))
        m_currentStation = i;
}

bool MapTracker::AppendDefaultStation(TrackingStation station)
{
    if (int(m_stations.size()) >= kMaxMapStations)
        return false;
    m_stations.push_back(std::move(station));
    return true;
}

void MapTracker::AddStation(TrackingStation station)
{
    if (int(m_stations.size()) >= kMaxUserStations)
        m_stations[kMaxUserStations - 1] = std::move(station);
    else
        m_stations.push_back(std::move(station));
}

void MapTracker::CopyQthToStation1()
{
    TrackingStation& home = m_stations.front();
    home.name = m_qth.location;
    home.latitude = m_qth.latitude;
    home.longitude = m_qth.longitude;
    home.heightM = m_qth.heightM;
}

bool IsUsableStation(const TrackingStation& s)
{
    const bool inRange = std::isfinite(s.latitude) && std::isfinite(s.longitude) && std::isfinite(s.heightM)
        && std::fabs(s.latitude) <= 90 && std::fabs(s.longitude) <= 180;
    // 0N 0E is open sea: what a station list holds when its position was
    // never set (a settings file without "Lat" and "Long" reads as 0 and 0).
    const bool neverSet = s.latitude == 0 && s.longitude == 0;
    return inRange && !neverSet;
}

TrackingStation MapTracker::LookoutStation() const
{
    if (m_currentStation >= 0 && m_currentStation < int(m_stations.size())) {
        const TrackingStation& current = m_stations[std::size_t(m_currentStation)];
        // Station 1 is the home station, whatever an old record held there.
        if (m_currentStation > 0 && IsUsableStation(current))
            return current;
    }
    return {m_qth.location, m_qth.latitude, m_qth.longitude, m_qth.heightM, kInvisible};
}

orbit::SatelliteState MapTracker::StateAt(TrackedSatellite& s, const orbit::CalendarTime& t)
{
    const TrackingStation& st = m_stations[std::size_t(m_currentStation)];
    return TrackedStateAt(s.model, t, st.latitude, st.longitude, st.heightM);
}

void MapTracker::ComputeState(int i)
{
    TrackedSatellite& s = m_satellites[std::size_t(i)];
    s.state = StateAt(s, m_clock.Time());
}

void MapTracker::SetInitialCentre()
{
    LatLon sub{};
    if (!m_satellites.empty()) {
        ComputeState(m_primary);
        const auto& st = PrimarySatellite().state;
        sub = {st.subLat * kDegToRad, st.subLon * kDegToRad};
    }
    map::SetInitialCentre(m_geometry, m_prefs.autoCenter, m_prefs.autoRedrawOrthographic,
                          {m_qth.latitude * kDegToRad, m_qth.longitude * kDegToRad}, sub);
}

void MapTracker::PrepareFullRedraw(int clientWidth, int clientHeight)
{
    m_clientWidth = clientWidth;
    ComputeScale(m_geometry, clientWidth, clientHeight);
    CopyQthToStation1();
    for (TrackingStation& s : m_stations)
        s.pixel = ProjectToScreen(m_geometry, m_trig, s.latitude * kDegToRad, s.longitude * kDegToRad);
    m_projectedCentre = ProjectToScreen(m_geometry, m_trig, m_geometry.centreLat, m_geometry.centreLon);
    for (TrackAhead& track : m_ahead)
        track.projected = false;
}

void MapTracker::SetTrackAhead(int revolutions)
{
    m_aheadRevolutions = std::clamp(revolutions, 0, kMaxTrackAheadRevolutions);
}

void MapTracker::UpdateTracksAhead()
{
    const MapClock& c = m_clock;
    const int minute = ((((c.year % 100) * 13 + c.month) * 32 + c.day) * 24 + c.hour) * 60 + c.minute;
    const AheadKey key{minute, m_aheadRevolutions, m_primary, Count(), m_aheadAllUpTo};
    if (key == m_aheadKey)
        return;
    m_aheadKey = key;
    m_ahead.clear();
    if (m_aheadRevolutions == 0 || m_satellites.empty())
        return;
    int satellites = 0;
    for (const TrackedSatellite& s : m_satellites)
        satellites += !s.IsSun();
    const bool all = satellites <= m_aheadAllUpTo;
    const orbit::CalendarTime now = m_clock.Time();
    for (int i = 0; i < Count(); ++i) {
        TrackedSatellite& s = m_satellites[std::size_t(i)];
        if (s.IsSun() || (!all && i != m_primary))
            continue;
        TrackAhead& track = m_ahead.emplace_back();
        track.satellite = i;
        // On a copy: the model keeps the state of the clock's instant (what
        // the panel shows and the desktop file stores).
        orbit::OrbitModel model = s.model;
        ComputeTrackAhead(model, now, m_aheadRevolutions, track);
        ++m_aheadComputations;
    }
}

void MapTracker::DrawTrackAhead(int i, ColourIndex colour, TrackingView& view)
{
    for (TrackAhead& track : m_ahead) {
        if (track.satellite != i)
            continue;
        if (!track.projected) {
            const int jump = int(std::lround(FootprintJumpLimit(m_clientWidth) * std::max(1.0, m_geometry.zoom)));
            ProjectTrackAhead(m_geometry, m_trig, jump, track);
        }
        for (const TrackPiece& piece : track.pieces)
            view.DrawFootprintRun(std::span(track.pixels).subspan(piece.first, piece.count), colour, 1);
        return;
    }
}

void MapTracker::Tick(const orbit::CalendarTime& localReading, TrackingView& view)
{
    if (m_satellites.empty())
        return;
    if (AdvanceClock(m_clock, localReading, m_qth).minuteChanged)
        CountdownMinute(m_satellites, m_primary, m_prefs.warningsPrimaryOnly, view);
    m_redrawRequested = false;
    m_hasStates = true;
    UpdateTracksAhead();
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        ComputeState(i);
        SatelliteStep(i, view);
        const bool moved = DrawSatellite(i, view);
        if (m_redrawRequested)
            return;
        if (moved && n > 1) {
            for (int j = 0; j < n; ++j) {
                // Satellite 1 was just drawn on a fresh layer at this very
                // state: drawing it again would give the same pixels.
                if (j == 0 && i == 0) {
                    if (m_primary == 0)
                        view.UpdateTextPanel();
                    continue;
                }
                m_satellites[std::size_t(j)].last.x = kForceRedrawX;
                ComputeState(j);
                // The primary's text again; its pass search only when it has
                // not had its steps in this tick yet (at most 15 per tick).
                if (j == m_primary) {
                    if (m_primary > i)
                        PrimaryStep(view);
                    else
                        view.UpdateTextPanel();
                }
                DrawSatellite(j, view);
                if (m_redrawRequested)
                    return;
            }
            return;
        }
    }
}

void MapTracker::RedrawSatellites(TrackingView& view)
{
    // Before the first tick (a message box opened at start): the states at
    // the clock's instant, nothing said or searched.
    // The models themselves are left as they were read (a desktop written
    // again before the first tick keeps its bytes): the states come from
    // copies.
    if (!m_hasStates) {
        const TrackingStation& st = m_stations[std::size_t(m_currentStation)];
        for (TrackedSatellite& s : m_satellites) {
            orbit::OrbitModel model = s.model;
            s.state = TrackedStateAt(model, m_clock.Time(), st.latitude, st.longitude, st.heightM);
        }
        m_hasStates = true;
    }
    UpdateTracksAhead();
    for (int i = 0; i < Count(); ++i) {
        m_satellites[std::size_t(i)].last.x = kForceRedrawX;
        DrawSatellite(i, view, false);
    }
}

void MapTracker::Recentre(const orbit::SatelliteState& s, TrackingView& view)
{
    m_geometry.centreLat = s.subLat * kDegToRad;
    m_geometry.centreLon = s.subLon * kDegToRad;
    m_redrawRequested = true;
    view.RequestFullRedraw();
}

bool MapTracker::DrawSatellite(int i, TrackingView& view, bool mayRecentre)
{
    TrackedSatellite& sat = m_satellites[std::size_t(i)];
    const orbit::SatelliteState& st = sat.state;
    if (!m_geometry.Drawable())
        return false;
    const double beta = FootprintRadius(st.heightKm);
    const double lat = st.subLat * kDegToRad;
    const double lon = st.subLon * kDegToRad;
    const ScreenPoint p = ProjectToScreen(m_geometry, m_trig, lat, lon);
    const int f = MoveThreshold(Count());
    if (std::abs(p.x - sat.last.x) <= f && std::abs(p.y - sat.last.y) <= f)
        return false;
    sat.last = p;

    const bool primary = i == m_primary;
    const bool paused = m_clock.mode == ClockMode::Paused;
    const ProjectionKind proj = m_geometry.projection;
    const bool ortho = proj == ProjectionKind::Orthographic;
    const bool follows = (m_prefs.autoRedrawOrthographic && ortho) ||
                         (m_prefs.autoRedrawZoomed && int(proj) <= 3 && m_geometry.zoom > 1.0);
    if (mayRecentre && follows && primary && !paused
        && (!p.Visible() || Dist2(p, m_projectedCentre) / 10000.0 > 1.0)) {
        Recentre(st, view);
        return true;
    }

    m_footprintPixels.clear();
    if (m_prefs.drawGroundTracks) {
        ComputeFootprint(m_trig, beta, lat, lon, m_footprint);
        ProjectPointsToScreen(m_geometry, m_trig, m_footprint, m_footprintPixels);
    }

    if (i == 0)
        view.BeginSatelliteLayer();

    ColourIndex colour = ColourIndex::SecondaryTracks;
    int width = PenWidth(m_prefs.lineStyleSecondary);
    if (sat.IsSun()) {
        colour = ColourIndex::SunTrack;
        width = PenWidth(m_prefs.lineStyleSun);
    } else if (primary) {
        colour = ColourIndex::PrimaryTrack;
        width = PenWidth(m_prefs.lineStylePrimary);
    }

    view.DrawMarker({p, colour, width, m_prefs.labelTracks ? std::string_view(sat.Name()) : std::string_view(), i});
    if (m_prefs.thickTrace)
        view.DrawTrace(p, colour, true);
    else if (m_prefs.smallTrace)
        view.DrawTrace(p, colour, false);

    bool allVisible = true;
    // A jump longer than the limit is a wrap over the map's edge. Zoomed in,
    // the points of a large footprint (the terminator) lie that much further
    // apart, and so does the wrap: the limit grows with the zoom.
    const int jump = int(std::lround(FootprintJumpLimit(m_clientWidth) * std::max(1.0, m_geometry.zoom)));
    std::size_t runStart = 0;
    for (std::size_t k = 0; k < m_footprintPixels.size(); ++k) {
        const ScreenPoint q = m_footprintPixels[k];
        if (!q.Visible())
            allVisible = false;
        if (k > 0 && std::abs(q.x - m_footprintPixels[k - 1].x) > jump) {
            if (k - runStart > 1 && m_footprintPixels[runStart].Visible())
                view.DrawFootprintRun(std::span(m_footprintPixels).subspan(runStart, k - runStart), colour, width);
            runStart = k;
        }
    }
    if (m_footprintPixels.size() - runStart > 1 && m_footprintPixels[runStart].Visible())
        view.DrawFootprintRun(std::span(m_footprintPixels).subspan(runStart), colour, width);
    if (!m_ahead.empty())
        DrawTrackAhead(i, colour, view);

    if (i == Count() - 1)
        view.PresentSatelliteLayer();

    if (mayRecentre && ortho && m_prefs.autoRedrawOrthographic && primary && !allVisible && !paused &&
        (!p.Visible() || Dist2(p, m_projectedCentre) / 100.0 > 1.0))
        Recentre(st, view);
    return true;
}

void MapTracker::SatelliteStep(int i, TrackingView& view)
{
    TrackedSatellite& sat = m_satellites[std::size_t(i)];
    const bool realTime = m_clock.mode == ClockMode::RealTime;
    const bool mayWarn = !m_prefs.warningsPrimaryOnly || i == m_primary;
    AnnounceHorizon(sat, m_prefs.beepOnAcquisition, realTime && mayWarn, view);
    if (i == m_primary)
        PrimaryStep(view);
}

void MapTracker::PrimaryStep(TrackingView& view)
{
    NextPassStep(view);
    view.UpdateTextPanel();
}

void MapTracker::NextPassStep(TrackingView& view)
{
    TrackedSatellite& sat = m_satellites[std::size_t(m_primary)];
    const StateAtInstant stateAt = [this](TrackedSatellite& s, const orbit::CalendarTime& t) { return StateAt(s, t); };
    if (NextPassSearchStep(sat, m_search, m_clock, m_prefs.nextRise, stateAt, kSearchStepsPerTick))
        view.SetCaption(sat.Name());
}

int MapTracker::HitSatellite(int xm, int y) const
{
    for (int i = 0; i < Count(); ++i) {
        const ScreenPoint p = m_satellites[std::size_t(i)].last;
        if (std::abs(xm - p.x) < 7 && std::abs(y - p.y) < 7)
            return i;
    }
    return -1;
}

int MapTracker::HitStation(int xm, int y) const
{
    for (int i = 0; i < int(m_stations.size()); ++i) {
        const ScreenPoint p = m_stations[std::size_t(i)].pixel;
        if (p.Visible() && std::abs(xm - p.x) < 3 && std::abs(y - p.y) < 3)
            return i;
    }
    return -1;
}

bool MapTracker::Hovering(int xm, int y, int distance) const
{
    for (const auto& s : m_satellites)
        if (std::abs(xm - s.last.x) < distance && std::abs(y - s.last.y) < distance)
            return true;
    for (const auto& s : m_stations)
        if (s.pixel.Visible() && std::abs(xm - s.pixel.x) < distance && std::abs(y - s.pixel.y) < distance)
            return true;
    return false;
}

std::optional<orbit::StationInfo> MapTracker::CurrentTrackingStation() const
{
    const auto current = std::size_t(std::max(0, m_currentStation));
    if (current >= m_stations.size())
        return std::nullopt;
    orbit::StationInfo station = m_qth;
    station.SetPosition(m_stations[current].latitude, m_stations[current].longitude);
    station.heightM = m_stations[current].heightM;
    return station;
}

} // namespace tarvik::map
