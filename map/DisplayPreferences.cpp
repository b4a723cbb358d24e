#include "map/DisplayPreferences.h"

#include <stdexcept>
#include <string>

namespace tarvik::map {

const std::array<std::string_view, kColourCount> kColourNames = {
    "Map background",
    "Text background",
    "Water masses",
    "Land masses",
    "Latitude lines",
    "Frame lines",
    "Sun track",
    "Primary track",
    "Secondary tracks",
    "Visible sat text",
    "Invisible sat text",
    "Normal text",
    "Time Zone 1 Background",
    "Time Zone 1 Text",
    "Time Zone 2 Background",
    "Time Zone 2 Text",
    "Primary station marker",
    "Secondary station markers",
};

std::array<ColourValue, kColourCount> DisplayPreferences::DefaultColours()
{
    return {
        MakeColour(255, 255, 255), // map background
        MakeColour(192, 192, 192), // text background
        MakeColour(0, 255, 255),   // water masses
        MakeColour(0, 255, 0),     // land masses
        MakeColour(0, 0, 255),     // latitude lines
        MakeColour(0, 0, 0),       // frame lines
        MakeColour(255, 255, 0),   // sun track
        MakeColour(255, 0, 0),     // primary track
        MakeColour(128, 128, 128), // secondary tracks
        MakeColour(0, 128, 0),     // visible sat text
        MakeColour(255, 0, 0),     // invisible sat text
        MakeColour(0, 0, 0),       // normal text
        MakeColour(255, 255, 0),   // time zone 1 background
        MakeColour(255, 0, 0),     // time zone 1 text
        MakeColour(255, 0, 0),     // time zone 2 background
        MakeColour(255, 255, 0),   // time zone 2 text
        MakeColour(0, 128, 0),     // primary station marker
        MakeColour(255, 0, 0),     // secondary station markers
    };
}

std::array<ColourValue, kCustomColourCount> DisplayPreferences::DefaultCustomColours()
{
    std::array<ColourValue, kCustomColourCount> white{};
    white.fill(MakeColour(255, 255, 255));
    return white;
}

bool& DisplayPreferences::Switch(std::size_t position)
{
    bool* const switches[kSwitchCount] = {
        &frameOnly, &autoCenter, &thickTrace, &smallTrace, &bigButtons, &nextRise,
        &beepOnAcquisition, &sunTerminator, &autoRedrawOrthographic, &showTimeZones,
        &dayMonthDate, &kilometres, &labelTracks, &warningsPrimaryOnly, &drawGroundTracks,
        &labelGroundStations, &autoRedrawZoomed,
    };
    if (position >= kSwitchCount)
        throw std::out_of_range("display preference switch " + std::to_string(position));
    return *switches[position];
}

bool DisplayPreferences::Switch(std::size_t position) const
{
    return const_cast<DisplayPreferences&>(*this).Switch(position);
}

DisplayPreferences DisplayPreferences::Read(stream::ByteReader& reader)
{
    static constexpr std::string_view kSwitchFields[kSwitchCount] = {
        "frameOnly", "autoCenter", "thickTrace", "smallTrace", "bigButtons", "nextRise",
        "beepOnAcquisition", "sunTerminator", "autoRedrawOrthographic", "showTimeZones",
        "dayMonthDate", "kilometres", "labelTracks", "warningsPrimaryOnly", "drawGroundTracks",
        "labelGroundStations", "autoRedrawZoomed",
    };
    DisplayPreferences prefs;
    for (std::size_t i = 0; i < kSwitchCount; ++i)
        prefs.Switch(i) = reader.ReadU8(kSwitchFields[i]) != 0;
    prefs.lineStyleSun = reader.ReadI16("lineStyleSun");
    prefs.lineStylePrimary = reader.ReadI16("lineStylePrimary");
    prefs.lineStyleSecondary = reader.ReadI16("lineStyleSecondary");
    for (auto& c : prefs.colours)
        c = reader.ReadU32("colours");
    for (auto& c : prefs.customColours)
        c = reader.ReadU32("customColours");
    return prefs;
}

void DisplayPreferences::Write(stream::ByteWriter& writer) const
{
    for (std::size_t i = 0; i < kSwitchCount; ++i)
        writer.WriteU8(Switch(i) ? 1 : 0);
    writer.WriteI16(lineStyleSun);
    writer.WriteI16(lineStylePrimary);
    writer.WriteI16(lineStyleSecondary);
    for (const auto c : colours)
        writer.WriteU32(c);
    for (const auto c : customColours)
        writer.WriteU32(c);
}

std::vector<std::uint8_t> DisplayPreferences::ToBytes() const
{
    stream::ByteWriter writer;
    Write(writer);
    return writer.Take();
}

stream::Result<DisplayPreferences> DisplayPreferences::FromBytes(std::span<const std::uint8_t> bytes)
{
    try {
        stream::ByteReader reader(bytes);
        DisplayPreferences prefs = Read(reader);
        if (!reader.AtEnd())
            reader.Fail("DisplayPreferences", "block longer than " + std::to_string(kStoredSize) + " bytes");
        return prefs;
    } catch (const stream::StreamError& error) {
        return error;
    }
}

void ToggleThickTrace(DisplayPreferences& prefs)
{
    prefs.thickTrace = !prefs.thickTrace;
    if (prefs.thickTrace)
        prefs.smallTrace = false;
}

void ToggleSmallTrace(DisplayPreferences& prefs)
{
    prefs.smallTrace = !prefs.smallTrace;
    if (prefs.smallTrace)
        prefs.thickTrace = false;
}

} // namespace tarvik::map
