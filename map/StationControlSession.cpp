#include "map/StationControlSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "map/SkyPlot.h"

namespace tarvik::map {

namespace {

/// How far ahead a plan looks for the next pass, and how soon the search is
/// made again when it found none.
constexpr double kSearchHours = 24;
constexpr double kSearchAgainSeconds = 3600;
/// The map's timer ticks at most this often.
constexpr double kTicksPerSecond = 20;
/// Real time that strays from the wall clock by more than this has jumped.
constexpr double kRealTimeSlackSeconds = 2;

/// The largest step of the window's clock in one tick at a speed.
double StepSeconds(int speed)
{
    switch (speed) {
    case 1: return 1;
    case 2: return 60;
    case 3: return 600;
    case 4: return 1800;
    case 5: return 3600;
    case 6: return 86400;
    default: return 0;
    }
}

bool SameStation(const orbit::StationInfo& a, const orbit::StationInfo& b)
{
    return a.latitude == b.latitude && a.longitude == b.longitude && a.heightM == b.heightM;
}

} // namespace

StationControlSession::StationControlSession(StationControlSettings settings) : m_settings(std::move(settings))
{
}

bool StationControlSession::SameSatellite(const orbit::OrbitModel& primary) const
{
    if (!m_model)
        return false;
    const orbit::SatelliteRecord& a = m_model->record();
    const orbit::SatelliteRecord& b = primary.record();
    return a == b && a.sgp4 == b.sgp4 && m_model->kind() == primary.kind() && m_model->usesSgp4() == primary.usesSgp4();
}

bool StationControlSession::ClockJumped(const SessionView& view) const
{
    if (!m_last)
        return true;
    const SessionView& last = *m_last;
    if (view.mode != last.mode || view.speed != last.speed)
        return true; // a time button, or a new date (which pauses)
    const double moved = view.now - last.now;
    const double wall = std::max(0.0, view.wall - last.wall);
    switch (view.mode) {
    case ClockMode::Paused:
        return moved != 0;
    case ClockMode::RealTime:
        return std::fabs(moved - wall) > kRealTimeSlackSeconds;
    case ClockMode::Forward:
    case ClockMode::Backward: {
        const double sense = view.mode == ClockMode::Forward ? 1 : -1;
        const double step = StepSeconds(view.speed);
        const double most = step * (kTicksPerSecond * wall * 1.5 + 1) + 1;
        return sense * moved < -1e-6 || std::fabs(moved) > most;
    }
    }
    return true;
}

bool StationControlSession::Covers(UnixSeconds now) const
{
    if (now < m_plannedAt)
        return false;
    if (!m_pass)
        return now < m_plannedAt + kSearchAgainSeconds;
    return now <= m_pass->los;
}

void StationControlSession::PlanFrom(UnixSeconds now)
{
    m_pass = FindNextPass(*m_model, m_station, now, kSearchHours, 1);
    m_plan = m_pass ? PlanRotator(*m_pass, m_settings.rotator) : RotatorPlan{};
    m_plannedAt = now;
    ++m_planCount;
}

SessionCommands StationControlSession::Step(const SessionView& view)
{
    SessionCommands out;
    if (!view.primary)
        return out;
    const bool newSatellite = !m_model || m_model->record().name != view.primary->record().name;
    bool replan = false;
    if (!SameSatellite(*view.primary)) {
        m_model.emplace(*view.primary);
        m_tuning = RadioFor(m_settings, m_model->record());
        replan = true;
    }
    if (newSatellite) {
        m_lastTuned.reset();
        m_modesSent = false;
    }
    if (!SameStation(view.station, m_station)) {
        m_station = view.station;
        replan = true;
    }
    replan = replan || ClockJumped(view) || !Covers(view.now);
    m_last = view;
    m_last->primary = nullptr;
    if (replan) {
        PlanFrom(view.now);
        out.planned = true;
    }
    if (!m_modesSent) {
        out.modes = std::pair(m_tuning.downlinkMode, m_tuning.uplinkMode);
        m_modesSent = true;
    }
    out.point = RotatorStep(view);
    out.tune = RadioStep(view);
    MakeLine(view.now);
    return out;
}

std::optional<RotatorCommand> StationControlSession::RotatorStep(const SessionView& view)
{
    const RotatorSettings& r = m_settings.rotator;
    const bool following = m_pass && !m_plan.commands.empty() && view.now >= m_pass->aos - r.preAosSeconds
        && view.now <= m_pass->los;
    if (!following) {
        if (!m_moved)
            return std::nullopt;
        // Once, however far the step moved the clock.
        RotatorCommand park;
        park.time = view.wall;
        park.azimuth = std::clamp(r.parkAzimuth, r.range.azimuthMin, r.range.azimuthMax);
        park.elevation = std::clamp(r.parkElevation, r.range.elevationMin, r.range.elevationMax);
        park.park = true;
        m_moved = false;
        m_lastPointed = park;
        return park;
    }
    auto target = RotatorTargetAt(*m_pass, m_plan, r, view.now);
    if (!target)
        return std::nullopt;
    RotatorCommand next = *target;
    next.time = view.wall;
    next.park = false;
    if (m_lastPointed && !m_lastPointed->park && !RotatorNeedsUpdate(*m_lastPointed, next, r))
        return std::nullopt;
    if (m_lastPointed && m_lastPointed->park && view.wall - m_lastPointed->time < r.minIntervalSeconds)
        return std::nullopt;
    m_lastPointed = next;
    m_moved = true;
    return next;
}

std::optional<RadioCommand> StationControlSession::RadioStep(const SessionView& view)
{
    const RadioSettings& radio = m_tuning.radio;
    if (radio.downlinkHz == 0 && radio.uplinkHz == 0)
        return std::nullopt;
    const SkySample sky = SampleSky(*m_model, m_station, view.now);
    if (sky.elevation <= 0)
        return std::nullopt;
    const RadioCommand next{view.wall, DopplerCorrected(radio, sky.rangeRateKmS)};
    if (m_lastTuned && !RadioNeedsUpdate(*m_lastTuned, next, radio))
        return std::nullopt;
    m_lastTuned = next;
    return next;
}

TunedSatellite StationControlSession::Tuned() const
{
    TunedSatellite t;
    if (!m_model || !m_lastTuned)
        return t;
    t.satellite = m_model->record().name;
    t.downlinkHz = m_lastTuned->set.downlinkHz;
    t.uplinkHz = m_lastTuned->set.uplinkHz;
    return t;
}

void StationControlSession::MakeLine(UnixSeconds now)
{
    const std::string& name = m_model->record().name;
    if (m_pass && !m_plan.commands.empty()) {
        const bool before = now < m_pass->aos;
        m_line = name + (before ? ": AOS " : ": LOS ") + ClockText(before ? m_pass->aos : m_pass->los);
    } else if (m_pass) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, ": pass below %g\xB0", m_settings.rotator.minElevation);
        m_line = name + buffer;
    } else {
        m_line = name + ": no pass within 24 h";
    }
}

} // namespace tarvik::map
