#pragma once

// The prefix table "PREFIXES.DAT": which country a call sign belongs to and a
// reference position in it. A text file, one entry a line, four fields split by
// tabs (prefix, country, latitude D.MM, longitude D.MM), sorted by prefix. A
// prefix of 6 or more characters (the short ones padded with blanks) also
// serves the calls that sort after it up to the next line. A line whose
// country is empty gives no entry: it ends such a range. No Qt.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stream/Result.h"

namespace tarvik::orbit {
struct StationInfo;
}

namespace tarvik::callbook {

inline constexpr const char* kPrefixFileName = "PREFIXES.DAT";
/// A country text becomes a location (QTH) text cut to this length.
inline constexpr std::size_t kLocationTextLength = 44;
/// A prefix at least this long is remembered for the calls that sort after it.
inline constexpr std::size_t kRangePrefixLength = 6;
/// Characters of the latitude and longitude fields that are read.
inline constexpr std::size_t kPositionFieldLength = 10;
/// A prefix file above this size is refused (the shipped one has about 1.1 MB).
inline constexpr std::uintmax_t kMaxPrefixFileBytes = 16u * 1024 * 1024;

struct PrefixEntry {
    std::string prefix;  ///< as in the file (blanks kept)
    std::string country; ///< cp1252, as in the file
    double latitude = 0;  ///< decimal degrees, north positive
    double longitude = 0; ///< decimal degrees, east positive

    /// The country cut to 44 characters, as the default QTH of a contact.
    std::string LocationText() const { return country.substr(0, kLocationTextLength); }
};

/// One line (without its line end) split into its fields. Missing fields are
/// empty, a position that is not a number is 0. Nothing for a line whose
/// prefix is empty: it would match every call.
std::optional<PrefixEntry> ParsePrefixLine(std::string_view line);

/// The sequential look-up over the text of a prefix file: the first line whose
/// prefix begins the call; or, at the first line that sorts at or after the
/// call, the last line of 6 or more prefix characters passed on the way.
std::optional<PrefixEntry> LookUpPrefixInText(std::string_view text, std::string_view call);

/// The sequential look-up reading "PREFIXES.DAT" (or another prefix file)
/// line by line; stops at the deciding line. An error when the file cannot be
/// opened or read, or is larger than kMaxPrefixFileBytes (the message names
/// the file and the reason).
stream::Result<std::optional<PrefixEntry>> LookUpPrefix(const std::filesystem::path& file, std::string_view call);

/// The in-memory copy for repeated look-ups (the logbook scan). It holds the
/// whole file. A look-up examines only the lines whose first character is
/// the call's first character or one of its two neighbours in the character
/// code; the others are skipped whole.
class PrefixTable {
public:
    PrefixTable() = default;
    /// The table of a file's text.
    explicit PrefixTable(std::string text);
    /// Reads a prefix file; an error when it cannot be opened or read, or is
    /// larger than kMaxPrefixFileBytes.
    static stream::Result<PrefixTable> Load(const std::filesystem::path& file);

    std::optional<PrefixEntry> LookUp(std::string_view call) const;
    /// Number of lines with a prefix.
    std::size_t size() const { return m_lines.size(); }

private:
    /// Offsets into m_text, so that the table can be copied and moved.
    struct Line {
        std::uint32_t begin = 0;
        std::uint32_t prefixLength = 0;
        std::uint32_t length = 0;
    };
    std::string m_text;
    std::vector<Line> m_lines;
    /// For each first character of a call, the lines it examines, in file
    /// order; when they are in ascending order (as the table should be) the
    /// look-up finds the deciding line by binary search.
    struct Neighbours {
        std::vector<std::uint32_t> lines;
        /// For each position, the last earlier line of 6 or more prefix
        /// characters (-1: none); one more entry for the end.
        std::vector<std::int32_t> lastRange;
        bool sorted = true;
    };
    std::array<Neighbours, 256> m_neighbours;

    std::string_view PrefixAt(const Neighbours& n, std::size_t i) const;
    std::optional<PrefixEntry> LookUpSorted(const Neighbours& n, std::string_view call) const;
    std::optional<PrefixEntry> EntryAt(std::uint32_t line) const;
};

/// The azimuth and distance texts of the logbook entry dialog for a contact
/// whose call gave `entry`: " Azimuth: 297°" (degree sign in cp1252) and
/// " Distance: 6516Km", great circle from the station, no decimals.
struct DxTexts {
    std::string azimuth;
    std::string distance;
};
DxTexts MakeDxTexts(const orbit::StationInfo& station, const PrefixEntry& entry);

/// The leading texts of the two DX texts.
inline constexpr const char* kAzimuthLabel = " Azimuth: ";
inline constexpr const char* kDistanceLabel = " Distance: ";

/// Title of the location map of a call's country: the key, " - " and the
/// whole country text.
std::string CountryMapTitle(std::string_view key, const PrefixEntry& entry);

} // namespace tarvik::callbook
