#pragma once

// The desktop file TARVIK.CFG: the byte form of the working state carried
// from one run to the next. This is the plain part: the head fields, the
// common window record and the own fields of the window types the program
// knows, read into plain records. The frame's store (shell/ui) turns the
// records into windows and writes the live windows through these functions.

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/DisplayPreferences.h"
#include "map/MapWindowRecord.h"
#include "map/StationSet.h"
#include "orbit/SatelliteRecord.h"
#include "stream/ByteReader.h"
#include "stream/ByteWriter.h"
#include "stream/StreamError.h"

namespace tarvik::shell {

inline constexpr std::string_view kDesktopFileName = "TARVIK.CFG";
/// The name the desktop file has while it is being read.
inline constexpr std::string_view kDesktopReadingName = "TARVIK.TMP";

/// Window and control type numbers of the desktop file.
namespace desktop {
inline constexpr std::uint16_t kEditWindow = 80;
inline constexpr std::uint16_t kFileWindow = 81;
inline constexpr std::uint16_t kTextFileWindow = 83;
inline constexpr std::uint16_t kLogBookView = 154;
inline constexpr std::uint16_t kLargeTextViewer = 157;
inline constexpr std::uint16_t kMapWindow = 153;
inline constexpr std::uint16_t kTextTracker = 163;
inline constexpr std::uint16_t kLocationMap = 158;
inline constexpr std::uint16_t kEditControl = 82;
inline constexpr std::uint16_t kPlainEditControl = 67;
inline constexpr std::uint16_t kPushButton = 59;
inline constexpr std::uint16_t kScroller = 68;
inline constexpr std::uint16_t kToolbar = 12302;

/// Flags of the common window record.
inline constexpr std::uint8_t kFlagFromResource = 2;
inline constexpr std::uint8_t kFlagCreated = 4;
inline constexpr std::uint8_t kFlagMdiChild = 8;

/// Window style bits that carry the window's state.
inline constexpr std::int32_t kStyleMinimised = 0x20000000;
inline constexpr std::int32_t kStyleMaximised = 0x01000000;
/// The style of an MDI child: child, visible, clip siblings and children,
/// caption, system menu, sizing frame, minimise and maximise boxes.
inline constexpr std::int32_t kStyleMdiChild = 0x56CF0000;
/// The style of a pop-up window the frame owns: pop-up, visible, clip
/// siblings, caption, system menu, sizing frame, minimise and maximise boxes.
inline constexpr std::int32_t kStylePopup = std::int32_t(0x94CF0000u);
/// The style of a push button: child, visible, tab stop.
inline constexpr std::int32_t kStylePushButton = 0x50010000;

/// Bytes of the logbook window's entry state (written, ignored when read).
inline constexpr std::size_t kLogBookEntryStateSize = 274;
/// Capacity of the large-file viewer's stored file name.
inline constexpr std::size_t kViewerNameCapacity = 255;
} // namespace desktop

/// Scroll state of a window (type 68): units, positions and ranges.
struct ScrollState {
    std::int16_t xUnit = 1, yUnit = 1;
    std::int32_t xPos = 0, yPos = 0;
    std::int32_t xRange = 0, yRange = 0;
    friend bool operator==(const ScrollState&, const ScrollState&) = default;
};

struct StoredWindow;

/// The record every stored window and control begins with.
struct WindowCommon {
    std::int16_t status = 0;
    std::uint8_t flags = desktop::kFlagCreated | desktop::kFlagMdiChild;
    std::int16_t creationOrder = 0;
    std::vector<StoredWindow> children;
    // Attribute fields (absent when flags has kFlagFromResource).
    std::string title; ///< Windows characters
    std::int32_t style = desktop::kStyleMdiChild;
    std::int32_t exStyle = 0;
    std::int16_t x = 0, y = 0, w = 0, h = 0; ///< in the parent's client coordinates
    std::int32_t creationParameter = 0;
    std::int16_t id = 0;
    std::optional<ScrollState> scroller;
};

/// Own fields of the edit control (82, 67): the validator, always none.
struct EditControlFields {};
/// Own fields of a push button (59): none beyond the common record.
struct PushButtonFields {};

/// Own fields of the text windows: 80 (edit window), 81 and 83 (file window,
/// with file name), 154 (logbook window, with the entry state).
struct TextWindowFields {
    std::uint16_t editReference = 0; ///< index of the edit control among the children
    std::uint8_t kind = 4;           ///< DocumentKind 1..5
    std::string fileName;            ///< Windows characters; empty = untitled
    std::vector<std::uint8_t> entryState; ///< 154 only: 274 bytes as written
};

/// Own fields of the location map (158): a map record without satellites,
/// its "OK" button among the children, and the position it shows.
struct LocationMapFields {
    map::MapWindowRecord map;
    std::uint16_t okReference = 0; ///< index of the push button among the children
    double latitude = 0;           ///< decimal degrees, north positive
    double longitude = 0;          ///< decimal degrees, east positive
};

/// Own fields of the large-file viewer (157).
struct LargeViewerFields {
    std::vector<std::string> lines; ///< Windows characters
    std::int16_t limit = 0, delta = 0;
    std::string fileName; ///< at most 255 characters
    std::uint8_t kind = 4;
    std::int16_t longestLine = 0;
};

/// One window (or control) read from the file: its type, the common record
/// and its own fields as the type's reader made them (a MapWindowRecord for
/// 153 and 163, TextWindowFields for 80..83 and 154, LocationMapFields for
/// 158, and so on).
struct StoredWindow {
    std::uint16_t type = 0;
    WindowCommon common;
    std::any fields;
};

/// Readers of the windows' own fields, by type number. A type nobody
/// registered is an error when read.
class DesktopRecordTypes {
public:
    using Reader = std::function<std::any(stream::ByteReader&)>;
    void Register(std::uint16_t type, Reader reader) { m_readers[type] = std::move(reader); }
    const Reader* Find(std::uint16_t type) const;

private:
    std::map<std::uint16_t, Reader> m_readers;
};

/// Registers the types of the shell and the map: text windows, the viewer,
/// map windows and text trackers, the controls and the toolbar.
void RegisterStandardDesktopRecords(DesktopRecordTypes& types);

/// Frame position and size (screen coordinates).
struct FrameRect {
    std::int16_t x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

/// The head of the file (fields 1 to 7).
struct DesktopHead {
    bool saveSettingsOnExit = true;
    FrameRect frame;
    map::DisplayPreferences preferences;
    std::array<std::uint16_t, 8> announcements{};
    std::optional<map::StationSet> stations;
    std::optional<orbit::SatelliteRecord> activeSatellite;
};

/// Writes fields 1 to 7; only field 1 and the reserved bytes when saving is off.
void WriteDesktopHead(stream::ByteWriter& writer, const DesktopHead& head);
/// A window's type number and its common record (with its children); the
/// window's own fields follow.
void WriteWindowHead(stream::ByteWriter& writer, std::uint16_t type, const WindowCommon& common);
/// The own fields of a text window (80, 81, 83, 154).
void WriteTextWindowFields(stream::ByteWriter& writer, std::uint16_t type, const TextWindowFields& fields);
/// The own fields of the location map (158).
void WriteLocationMapFields(stream::ByteWriter& writer, const LocationMapFields& fields);
/// The own fields of the viewer; throws StreamError when the lines do not fit.
void WriteLargeViewerFields(stream::ByteWriter& writer, const LargeViewerFields& fields);

/// What reading found: every field read before the first error, in order.
/// Fields not reached stay empty.
struct DesktopContent {
    bool saveSettingsOnExit = true;
    std::optional<FrameRect> frame;
    std::optional<map::DisplayPreferences> preferences;
    std::optional<std::array<std::uint16_t, 8>> announcements;
    bool stationsRead = false;
    std::optional<map::StationSet> stations;
    bool activeRead = false;
    std::optional<orbit::SatelliteRecord> activeSatellite;
    /// The windows read whole before an error.
    std::vector<StoredWindow> windows;
    std::optional<stream::StreamError> error;
};

/// Reads a whole desktop file. Every count and index is checked before it
/// sizes or indexes anything; bytes after the window list are an error.
DesktopContent ReadDesktop(std::span<const std::uint8_t> bytes, const DesktopRecordTypes& types);

/// Reads one window object (type number, common record, own fields).
StoredWindow ReadStoredWindow(stream::ByteReader& reader, const DesktopRecordTypes& types, int depth = 0);

} // namespace tarvik::shell
