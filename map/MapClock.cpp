#include "map/MapClock.h"

#include <algorithm>

#include "orbit/StationInfo.h"
#include "orbit/TimeUtil.h"

namespace tarvik::map {

namespace {

/// The calendar step of the orbit core, by whole hours: LocalToUtc with a
/// zone of -hours (forward) or +hours (backward) and no daylight saving.
void StepHours(MapClock& clock, int hours)
{
    orbit::StationInfo zone;
    zone.timeZoneHours = -hours;
    zone.daylightSaving = false;
    orbit::CalendarTime t = clock.Time();
    orbit::LocalToUtc(t, zone);
    clock.SetTime(t);
}

void StepMinute(MapClock& clock, bool forward)
{
    if (forward) {
        if (++clock.minute >= 60) {
            clock.minute = 0;
            StepHours(clock, 1);
        }
    } else if (--clock.minute < 0) {
        clock.minute = 59;
        StepHours(clock, -1);
    }
}

void StepSecond(MapClock& clock, bool forward)
{
    if (forward) {
        if (++clock.second >= 60) {
            clock.second = 0;
            StepMinute(clock, true);
        }
    } else if (--clock.second < 0) {
        clock.second = 59;
        StepMinute(clock, false);
    }
}

} // namespace

orbit::CalendarTime MapClock::Time() const
{
    orbit::CalendarTime t;
    t.year = std::uint16_t(year);
    t.month = std::uint16_t(month);
    t.day = std::uint16_t(day);
    t.hour = std::uint16_t(hour);
    t.minute = std::uint16_t(minute);
    t.second = std::uint16_t(second);
    t.hundredths = std::uint16_t(hundredths);
    return t;
}

void MapClock::SetTime(const orbit::CalendarTime& t)
{
    year = std::int16_t(t.year);
    month = std::int16_t(t.month);
    day = std::int16_t(t.day);
    hour = std::int16_t(t.hour);
    minute = std::int16_t(t.minute);
    second = std::int16_t(t.second);
    hundredths = std::int16_t(t.hundredths);
    if (year >= 100 && month >= 1 && month <= 12)
        dayOfWeek = std::int16_t(DayOfWeek(year, month, day));
}

int DayOfWeek(int year, int month, int day)
{
    // Sakamoto's method.
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3)
        year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[(month - 1) % 12] + day) % 7;
}

void StepClock(MapClock& clock, bool forward)
{
    const int repeats = clock.speed == 3 ? 10 : clock.speed == 4 ? 30 : 1;
    for (int k = 0; k < repeats; ++k) {
        switch (clock.speed) {
        case 1: StepSecond(clock, forward); break;
        case 2:
        case 3:
        case 4: StepMinute(clock, forward); break;
        case 5: StepHours(clock, forward ? 1 : -1); break;
        case 6: StepHours(clock, forward ? 24 : -24); break;
        default: return;
        }
    }
}

ClockStep AdvanceClock(MapClock& clock, const orbit::CalendarTime& localReading,
                       const orbit::StationInfo& station)
{
    ClockStep step;
    switch (clock.mode) {
    case ClockMode::RealTime: {
        const std::int16_t before = clock.minute;
        clock.SetTime(orbit::UtcNow(localReading, station));
        step.minuteChanged = clock.minute != before;
        break;
    }
    case ClockMode::Forward: StepClock(clock, true); break;
    case ClockMode::Backward: StepClock(clock, false); break;
    case ClockMode::Paused: break;
    }
    return step;
}

void PressBackward(MapClock& clock)
{
    switch (clock.mode) {
    case ClockMode::Backward:
        if (clock.speed < kMaxClockSpeed)
            ++clock.speed;
        break;
    case ClockMode::Forward:
        --clock.speed;
        if (clock.speed <= 0) {
            clock.speed = 0;
            clock.mode = ClockMode::Backward;
        }
        break;
    case ClockMode::RealTime:
    case ClockMode::Paused:
        clock.speed = std::int16_t(std::min<int>(clock.speed + 1, kMaxClockSpeed));
        clock.mode = ClockMode::Backward;
        break;
    }
}

void PressForward(MapClock& clock)
{
    switch (clock.mode) {
    case ClockMode::Forward:
        if (clock.speed < kMaxClockSpeed)
            ++clock.speed;
        break;
    case ClockMode::Backward:
        --clock.speed;
        if (clock.speed <= 0) {
            clock.speed = 0;
            clock.mode = ClockMode::Forward;
        }
        break;
    case ClockMode::RealTime:
    case ClockMode::Paused:
        clock.speed = std::int16_t(std::min<int>(clock.speed + 1, kMaxClockSpeed));
        clock.mode = ClockMode::Forward;
        break;
    }
}

bool PressRealTime(MapClock& clock)
{
    const bool changed = clock.mode != ClockMode::RealTime;
    clock.speed = 0;
    clock.mode = ClockMode::RealTime;
    return changed;
}

void PressPause(MapClock& clock)
{
    clock.speed = 0;
    clock.mode = ClockMode::Paused;
}

} // namespace tarvik::map
