#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "orbit/OrbitModel.h"
#include "stream/ByteReader.h"
#include "stream/ByteWriter.h"

namespace tarvik::map {

/// Sizes of the map window's fixed arrays, as the stored record holds them.
inline constexpr std::size_t kRecordSatelliteSlots = 2000; ///< per-satellite arrays
inline constexpr std::size_t kMaxMapSatellites = 1999;     ///< satellites a window holds
inline constexpr std::size_t kRecordStationSlots = 101;
inline constexpr std::size_t kRecordPointSlots = 3000;     ///< each point buffer
inline constexpr std::size_t kRecordTextCapacity = 100;
inline constexpr std::size_t kStoredStationSize = 53;
inline constexpr int kTextTrackerProjection = 6;

struct RecordPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend bool operator==(const RecordPoint&, const RecordPoint&) = default;
};

/// One tracking station as the window holds it: 53 bytes.
struct RecordStation {
    std::string name;        ///< length byte + 30 characters
    double latitude = 0;     ///< degrees north
    double longitude = 0;    ///< degrees east
    double heightM = 0;      ///< metres above sea level
    std::int16_t pixelX = 0; ///< last drawn pixel in the map image; -10000 when not visible
    std::int16_t pixelY = 0;
    friend bool operator==(const RecordStation&, const RecordStation&) = default;
};

/// The map window's clock fields in stored order (UTC).
struct RecordClock {
    std::int16_t speed = 0; ///< 0..6
    std::int16_t mode = 3;  ///< 1 backward, 2 forward, 3 real time, 4 paused
    std::int16_t year = 0, month = 1, day = 1, dayOfWeek = 0;
    std::int16_t hour = 0, minute = 0, second = 0, hundredths = 0;
    friend bool operator==(const RecordClock&, const RecordClock&) = default;
};

/// The own fields of a map window (and of a text tracker) in the desktop file,
/// after the common window record: what Store writes and the loading
/// constructor reads, in the same order. Every array has its full stored size.
struct MapWindowRecord {
    std::vector<orbit::OrbitModel> satellites; ///< 1 .. 1999
    std::uint8_t landPen = 0;
    std::uint8_t grid = 0;
    std::uint8_t landMode = 0;
    std::int16_t readoutX = 0;
    std::int16_t readoutY = 0;
    // Geometry block of fifteen 16-bit values.
    std::int16_t previousX = 0, previousY = 0, currentX = 0, currentY = 0;
    std::int16_t projection = 1; ///< 1..5 maps, 6 text tracker
    std::int16_t centreX = 0, centreY = 0, unit = 0, radius = 0;
    std::int16_t pointCount1 = 0, pointCount2 = 0; ///< 0..3000
    std::int16_t projectedCentreX = 0, projectedCentreY = 0;
    std::int16_t projectedStationX = 0, projectedStationY = 0;
    std::array<double, 7> projectionReals{};
    std::int16_t rawX = 0, rawY = 0;
    double centreLat = 0, centreLon = 0, cosCentreLat = 1, sinCentreLat = 0; ///< radians
    RecordClock clock;
    std::int16_t searchYear = 0, searchMonth = 1, searchDay = 1, searchHour = 0, searchMinute = 0;
    std::array<std::int16_t, kRecordSatelliteSlots> countdownHours{};
    std::array<std::int16_t, kRecordSatelliteSlots> countdownMinutes{};
    std::uint8_t visibleDurationDone = 0;
    std::array<RecordPoint, kRecordSatelliteSlots> lastPixels{};
    std::int16_t reserved1 = 0;
    std::array<RecordPoint, kRecordPointSlots> points1{};
    std::array<RecordPoint, kRecordPointSlots> points2{};
    std::int32_t reserved2 = 0;
    std::int16_t imageLeft = 0, imageTop = 0, imageRight = 0, imageBottom = 0;
    std::int16_t visibleHours = 0, visibleMinutes = 0;
    std::string textLine; ///< at most 100 characters
    std::int16_t primary = 1;        ///< 1-based
    std::array<RecordStation, kRecordStationSlots> stations{};
    std::int16_t currentStation = 1; ///< 1-based
    std::int16_t stationCount = 1;   ///< 1..101
    double zoom = 1.0;
    std::int16_t textPanelWidth = 160;

    /// Writes the fields in stored order. Throws stream::StreamError when a
    /// value does not fit its stored form.
    void Store(stream::ByteWriter& writer) const;

    /// Reads the fields in stored order. Counts and indexes are checked against
    /// the window's arrays: a value out of range is a stream::StreamError at the
    /// field's offset, as is a cut record.
    static MapWindowRecord Load(stream::ByteReader& reader);
};

} // namespace tarvik::map
