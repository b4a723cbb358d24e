#pragma once

#include <cstdint>

#include "orbit/CalendarTime.h"

namespace tarvik::orbit {
struct StationInfo;
}

namespace tarvik::map {

enum class ClockMode : std::int16_t {
    Backward = 1,
    Forward = 2,
    RealTime = 3,
    Paused = 4,
};

inline constexpr std::int16_t kMaxClockSpeed = 6;

/// A map window's own clock, always UTC. A new window runs in real time at
/// speed 0.
struct MapClock {
    std::int16_t year = 0; ///< four digits from the PC clock
    std::int16_t month = 1;
    std::int16_t day = 1;
    std::int16_t dayOfWeek = 0; ///< 0 = Sunday
    std::int16_t hour = 0;
    std::int16_t minute = 0;
    std::int16_t second = 0;
    std::int16_t hundredths = 0;
    std::int16_t speed = 0; ///< 0..6
    ClockMode mode = ClockMode::RealTime;

    orbit::CalendarTime Time() const;
    void SetTime(const orbit::CalendarTime& t);
};

/// What advancing the clock by one tick changed.
struct ClockStep {
    bool minuteChanged = false; ///< real time only: the UTC minute is a new one
};

/// One tick: real time reads `localReading` (the PC clock, local time) and
/// converts it to UTC; forward and backward step by the speed's amount;
/// paused does nothing.
ClockStep AdvanceClock(MapClock& clock, const orbit::CalendarTime& localReading,
                       const orbit::StationInfo& station);

/// The steps of simulated time: per tick, k repetitions (10 at speed 3, 30 at
/// speed 4, else 1) of 1 s (speed 1), 1 min (2, 3, 4), 1 h (5) or 1 day (6).
void StepClock(MapClock& clock, bool forward);

/// The time-control buttons. PressRealTime returns true when the mode was not
/// real time before (every satellite's last elevation is then forgotten).
void PressBackward(MapClock& clock); ///< "<<" (301)
void PressForward(MapClock& clock);  ///< ">>" (302)
bool PressRealTime(MapClock& clock); ///< bullet and ">" (303)
void PressPause(MapClock& clock);    ///< "ll" (304)

/// Day of the week (0 = Sunday) of a Gregorian date (four-digit year).
int DayOfWeek(int year, int month, int day);

} // namespace tarvik::map
