#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "stream/ByteReader.h"
#include "stream/ByteWriter.h"
#include "stream/Result.h"

namespace tarvik::map {

/// A stored colour: a 32-bit Windows colour value, red in the low byte, then
/// green, then blue, and the palette flag 2 in the high byte.
using ColourValue = std::uint32_t;

inline constexpr ColourValue kPaletteFlag = 0x02000000u;

constexpr ColourValue MakeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return kPaletteFlag | ColourValue(red) | (ColourValue(green) << 8) | (ColourValue(blue) << 16);
}
constexpr std::uint8_t ColourRed(ColourValue c) { return std::uint8_t(c & 0xFF); }
constexpr std::uint8_t ColourGreen(ColourValue c) { return std::uint8_t((c >> 8) & 0xFF); }
constexpr std::uint8_t ColourBlue(ColourValue c) { return std::uint8_t((c >> 16) & 0xFF); }

/// The eighteen colours, in the order of the block and of the "Co&lors" list.
enum class ColourIndex : std::size_t {
    MapBackground = 0,
    TextBackground,
    WaterMasses,
    LandMasses,
    LatitudeLines,
    FrameLines,
    SunTrack,
    PrimaryTrack,
    SecondaryTracks,
    VisibleSatText,
    InvisibleSatText,
    NormalText,
    TimeZone1Background,
    TimeZone1Text,
    TimeZone2Background,
    TimeZone2Text,
    PrimaryStationMarker,
    SecondaryStationMarkers,
};

inline constexpr std::size_t kColourCount = 18;
inline constexpr std::size_t kCustomColourCount = 16;

/// The names shown in the colour list, index 0 first.
extern const std::array<std::string_view, kColourCount> kColourNames;

/// Line style values.
inline constexpr std::int16_t kThinLine = 1;
inline constexpr std::int16_t kThickLine = 2;

/// The display preferences shared by every map and text-tracker window. The
/// stored form is one raw 159-byte image; fields below are in stored order.
struct DisplayPreferences {
    static constexpr std::size_t kStoredSize = 159;

    // Offsets of the stored image.
    static constexpr std::size_t kOffsetSwitches = 0;
    static constexpr std::size_t kSwitchCount = 17;
    static constexpr std::size_t kOffsetLineStyles = 17;
    static constexpr std::size_t kOffsetColours = 23;
    static constexpr std::size_t kOffsetCustomColours = 95;

    bool frameOnly = true;               ///< 0  "&Frame only on maps": outlines, no land fill
    bool autoCenter = false;             ///< 1  "&Auto center maps on QTH"
    bool thickTrace = false;             ///< 2  "&Thick trace"
    bool smallTrace = true;              ///< 3  "&Small trace"
    bool bigButtons = true;              ///< 4  big toolbar buttons
    bool nextRise = true;                ///< 5  "&Enable Next Rise calculations"
    bool beepOnAcquisition = true;       ///< 6  "&Beep when satellite in acquisition"
    bool sunTerminator = true;           ///< 7  "Sun &terminator"
    bool autoRedrawOrthographic = true;  ///< 8  "A&uto-redraw orthographic view"
    bool showTimeZones = true;           ///< 9  "Show time &zones"
    bool dayMonthDate = true;            ///< 10 true "ddy/mm/yr", false "mm/dd/yr"
    bool kilometres = true;              ///< 11 true "kilometers", false "nautical mi."
    bool labelTracks = true;             ///< 12 "Label satellite trac&ks"
    bool warningsPrimaryOnly = false;    ///< 13 "&Warnings only for primary satellite"
    bool drawGroundTracks = true;        ///< 14 "D&raw ground tracks" (footprints)
    bool labelGroundStations = false;    ///< 15 "Label &ground stations"
    bool autoRedrawZoomed = false;       ///< 16 "Aut&o-redraw zoomed maps"

    std::int16_t lineStyleSun = kThickLine;           ///< 17 "&Sun"
    std::int16_t lineStylePrimary = kThinLine;        ///< 19 "&Primary satellite"
    std::int16_t lineStyleSecondary = kThinLine;      ///< 21 "Se&condary satellite"

    std::array<ColourValue, kColourCount> colours = DefaultColours(); ///< 23
    std::array<ColourValue, kCustomColourCount> customColours = DefaultCustomColours(); ///< 95

    ColourValue Colour(ColourIndex index) const { return colours[std::size_t(index)]; }
    ColourValue& Colour(ColourIndex index) { return colours[std::size_t(index)]; }

    /// The seventeen switches by their stored position (0..16).
    bool& Switch(std::size_t position);
    bool Switch(std::size_t position) const;

    static std::array<ColourValue, kColourCount> DefaultColours();
    static std::array<ColourValue, kCustomColourCount> DefaultCustomColours();

    /// Reads the 159-byte image at the reader's position. A switch byte other
    /// than 0 counts as on.
    static DisplayPreferences Read(stream::ByteReader& reader);
    void Write(stream::ByteWriter& writer) const;

    std::vector<std::uint8_t> ToBytes() const;
    /// Exactly 159 bytes are expected; a shorter or longer span is an error.
    static stream::Result<DisplayPreferences> FromBytes(std::span<const std::uint8_t> bytes);

    friend bool operator==(const DisplayPreferences&, const DisplayPreferences&) = default;
};

/// The trace menu rule: switching one of "&Thick trace" / "&Small trace" on
/// switches the other off; both off means no trace.
void ToggleThickTrace(DisplayPreferences& prefs);
void ToggleSmallTrace(DisplayPreferences& prefs);

} // namespace tarvik::map
