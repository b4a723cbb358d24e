#pragma once

#include <cstdint>

namespace tarvik::orbit {

struct StationInfo;

/// A UTC instant as every orbit computation receives it. The year has four
/// digits (from the clock) or two (in the schedules); only year mod 100 is used.
struct CalendarTime {
    std::uint16_t year = 0;
    std::uint16_t month = 1;
    std::uint16_t day = 1;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t hundredths = 0;

    friend bool operator==(const CalendarTime&, const CalendarTime&) = default;
};

} // namespace tarvik::orbit
