#pragma once

// What live station control decides at each step, without devices or windows:
// given the window's clock, its primary satellite's orbit model and the
// current station, which position the rotator is to be sent and which
// frequencies the radio, and when the pass has to be planned again. The
// controller (map/ui/StationController) calls Step a few times a second and
// hands the commands to the devices.
//
// A plan holds for the pass that comes next after the instant it was made at;
// it is made again when the clock jumps (a new date, a button that changes
// direction or speed, real time that no longer follows the wall clock), when
// the clock leaves the span the plan covers, and when the satellite, its
// elements or orbit model, or the station change. The antenna goes to the
// park position once whenever it has been moved and there is nothing to
// follow (after LOS, or after the clock jumped away from a pass), however far
// one step moves the clock.

#include <optional>
#include <string>

#include "map/MapClock.h"
#include "map/StationControl.h"
#include "map/StationControlSettings.h"
#include "orbit/OrbitModel.h"
#include "orbit/StationInfo.h"

namespace tarvik::map {

/// The window at one step.
struct SessionView {
    UnixSeconds now = 0;          ///< the window's clock (UTC)
    ClockMode mode = ClockMode::RealTime;
    int speed = 0;
    double wall = 0;              ///< a steady clock, seconds: the pace of commands
    const orbit::OrbitModel* primary = nullptr; ///< the primary satellite as the window computes it
    orbit::StationInfo station;   ///< the current station
};

/// What is to be sent now.
struct SessionCommands {
    std::optional<RotatorCommand> point; ///< a position, or the park position (park set)
    std::optional<RadioCommand> tune;
    /// The modes of a satellite that became the tracked one.
    std::optional<std::pair<std::string, std::string>> modes;
    bool planned = false; ///< the pass was planned (again) in this step
};

/// The satellite the radio was last tuned for, and the frequencies sent.
struct TunedSatellite {
    std::string satellite;  ///< the database name (Windows character set); empty when none
    double downlinkHz = 0;  ///< as set on the radio, Doppler corrected; 0 when not tuned
    double uplinkHz = 0;
};

class StationControlSession {
public:
    explicit StationControlSession(StationControlSettings settings);

    SessionCommands Step(const SessionView& view);

    /// A device lost its link: what it was last sent is forgotten, so that the
    /// next step sends the current target again once it is back.
    void RotatorLost() { m_lastPointed.reset(); }
    void RadioLost()
    {
        m_lastTuned.reset();
        m_modesSent = false;
    }

    const StationControlSettings& Settings() const { return m_settings; }
    const std::optional<PassTrack>& Pass() const { return m_pass; }
    const RotatorPlan& Plan() const { return m_plan; }
    int PlanCount() const { return m_planCount; }
    /// The tracked satellite's radio settings (its own entry or its beacon).
    const SatelliteTuning& Tuning() const { return m_tuning; }
    /// Times in wall seconds.
    const std::optional<RotatorCommand>& LastPointed() const { return m_lastPointed; }
    const std::optional<RadioCommand>& LastTuned() const { return m_lastTuned; }
    TunedSatellite Tuned() const;
    /// "NAME: AOS 12:03:07" (or LOS, "pass below 10°", "no pass within 24 h");
    /// the name in the Windows character set.
    const std::string& TrackingLine() const { return m_line; }

private:
    bool ClockJumped(const SessionView& view) const;
    bool SameSatellite(const orbit::OrbitModel& primary) const;
    bool Covers(UnixSeconds now) const;
    void PlanFrom(UnixSeconds now);
    std::optional<RotatorCommand> RotatorStep(const SessionView& view);
    std::optional<RadioCommand> RadioStep(const SessionView& view);
    void MakeLine(UnixSeconds now);

    StationControlSettings m_settings;
    std::optional<orbit::OrbitModel> m_model; ///< the session's copy of the primary
    orbit::StationInfo m_station;
    SatelliteTuning m_tuning;
    std::optional<PassTrack> m_pass;
    RotatorPlan m_plan;
    UnixSeconds m_plannedAt = 0; ///< the plan holds from here to its LOS
    int m_planCount = 0;
    std::optional<SessionView> m_last; ///< the view of the step before (without the model)
    bool m_moved = false;       ///< the antenna has been sent off the park position
    bool m_modesSent = false;
    std::optional<RotatorCommand> m_lastPointed;
    std::optional<RadioCommand> m_lastTuned;
    std::string m_line;
};

} // namespace tarvik::map
