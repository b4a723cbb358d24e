#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "map/MapClock.h"
#include "map/MapGeometry.h"
#include "map/MapTracker.h"
#include "orbit/OrbitModel.h"
#include "stream/ByteReader.h"
#include "stream/ByteWriter.h"

namespace tarvik::map {

/// Sizes of the map window's fixed arrays, as the stored record holds them.
inline constexpr std::size_t kRecordSatelliteSlots = 2000; ///< per-satellite arrays
inline constexpr int kRecordSatelliteLimit = 1999;             ///< satellites a window holds
inline constexpr std::size_t kRecordStationSlots = 101;
inline constexpr std::size_t kRecordPointSlots = 3000;     ///< each point buffer
inline constexpr std::size_t kRecordTextCapacity = 100;
inline constexpr std::size_t kStoredStationSize = 53;
inline constexpr int kTextTrackerProjection = 6;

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
    MapClock clock;
    std::int16_t searchYear = 0, searchMonth = 1, searchDay = 1, searchHour = 0, searchMinute = 0;
    std::array<std::int16_t, kRecordSatelliteSlots> countdownHours{};
    std::array<std::int16_t, kRecordSatelliteSlots> countdownMinutes{};
    std::uint8_t visibleDurationDone = 0;
    std::array<ScreenPoint, kRecordSatelliteSlots> lastPixels{};
    std::int16_t reserved1 = 0;
    std::array<ScreenPoint, kRecordPointSlots> points1{};
    std::array<ScreenPoint, kRecordPointSlots> points2{};
    std::int32_t reserved2 = 0;
    std::int16_t imageLeft = 0, imageTop = 0, imageRight = 0, imageBottom = 0;
    std::int16_t visibleHours = 0, visibleMinutes = 0;
    std::string textLine; ///< at most 100 characters
    std::int16_t primary = 1;        ///< 1-based
    std::array<TrackingStation, kRecordStationSlots> stations{}; ///< 53 bytes each
    std::int16_t currentStation = 1; ///< 1-based
    std::int16_t stationCount = 1;   ///< 1..101
    double zoom = 1.0;
    std::int16_t textPanelWidth = 160;

    /// The projection, its centre, scale and zoom from a map's geometry (the
    /// text panel width is the caller's: it is stored at 96 dpi).
    void SetGeometry(const MapGeometry& g);
    /// Those fields put back into a map's geometry.
    void ApplyGeometry(MapGeometry& g) const;

    /// Writes the fields in stored order. Throws stream::StreamError when a
    /// value does not fit its stored form.
    void Store(stream::ByteWriter& writer) const;

    /// Reads the fields in stored order. Counts and indexes are checked against
    /// the window's arrays: a value out of range is a stream::StreamError at the
    /// field's offset, as is a cut record. A map that shows no satellites (the
    /// location map) stores none and primary 0; only such a reader takes it.
    static MapWindowRecord Load(stream::ByteReader& reader, bool noSatellitesAllowed = false);
};

} // namespace tarvik::map
