#pragma once

// The transmitters of the satellites: each satellite's active transmitters
// (downlink, uplink, mode, inverting), as imported from a SatNOGS DB list,
// kept beside SATELLIT.DAT in a companion file of their own so that
// SATELLIT.DAT keeps its format byte for byte. No Qt.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::orbit {

/// The companion file in the data folder, written under the database lock.
inline constexpr const char* kTransmitterFile = "SATELLIT.TRX";

/// The first line of the file.
inline constexpr std::string_view kTransmitterHeader = "TARVIK transmitters 1";

/// The most a transmitter list (a file or a download) may hold: SatNOGS DB's
/// whole list of every satellite is about 1 MB.
inline constexpr std::size_t kMaxTransmitterTextBytes = std::size_t(16) * 1024 * 1024;

/// The highest frequency a transmitter may have, Hz (1 THz).
inline constexpr double kMaxTransmitterHz = 1e12;

/// One transmitter of a satellite. Frequencies at the satellite, Hz; 0 = none.
/// A transponder gives its passband (low to high), a transmitter one
/// frequency (high 0, or high equal to low).
struct Transmitter {
    std::string uuid;
    std::string description; ///< Windows character set
    std::string type;        ///< "Transmitter", "Transceiver" or "Transponder"
    double downlinkLowHz = 0, downlinkHighHz = 0;
    double uplinkLowHz = 0, uplinkHighHz = 0;
    std::string mode;        ///< the list's mode name ("FM", "USB", "BPSK", ...), empty when not given
    bool inverting = false;  ///< an inverting transponder
    double baud = 0;         ///< 0 = not given

    bool HasDownlink() const { return downlinkLowHz > 0; }
    bool HasUplink() const { return uplinkLowHz > 0; }

    friend bool operator==(const Transmitter&, const Transmitter&) = default;
};

/// The downlink to tune, Hz: the single frequency, or the middle of the
/// passband; 0 when there is none.
double DownlinkHz(const Transmitter& t);
/// The uplink the same way. The middle of an uplink passband is heard in the
/// middle of the downlink's, inverting or not.
double UplinkHz(const Transmitter& t);

/// A frequency in MHz as a person reads it: "145.935", "437.8", at least
/// three decimals and at most six ("29.400"); a passband as "435.800-435.900".
std::string MegahertzText(double lowHz, double highHz = 0);

/// One line about a transmitter: "down 435.800-435.900 MHz, up
/// 145.900-146.000 MHz, USB, inverting" ("no downlink" when there is none),
/// then ", 1200 Bd" when the baud rate is given.
std::string TransmitterFrequencies(const Transmitter& t);

/// A satellite's transmitters, in the order of the list they came from.
struct SatelliteTransmitters {
    long catalogueNumber = 0;
    std::vector<Transmitter> transmitters;

    friend bool operator==(const SatelliteTransmitters&, const SatelliteTransmitters&) = default;
};

/// By satellite name (the record's name, Windows character set).
using TransmitterCompanion = std::map<std::string, SatelliteTransmitters, std::less<>>;

/// The satellite's main downlink: its first transmitter of the type
/// "Transmitter" (a beacon or telemetry transmitter) with a downlink, else its
/// first transmitter of any type with one; nothing when none has a downlink.
const Transmitter* MainDownlink(const std::vector<Transmitter>& transmitters);

/// The satellite's entry, or nothing.
const SatelliteTransmitters* FindTransmitters(const TransmitterCompanion& companion, std::string_view name);

/// The text of the file: the header, then one line per transmitter with the
/// catalogue number, the satellite's name, the uuid, the type, the four
/// frequencies (Hz), the mode, the inverting flag (0 or 1), the baud rate
/// and the description, separated by tabs, CR LF after each line. Tabs and
/// line ends inside a text are written as blanks; a satellite whose name holds
/// one is left out.
std::string WriteTransmitterCompanion(const TransmitterCompanion& companion);

/// Reads the text. A text without the header gives nothing; a damaged line is
/// left out (its transmitter is not offered), never guessed.
TransmitterCompanion ReadTransmitterCompanion(std::string_view text);

/// A text file of at most `maxBytes`: nothing when it cannot be opened, is a
/// folder or a device, or is larger (then `tooLarge` is set).
std::optional<std::string> ReadBoundedTextFile(const std::filesystem::path& path, std::size_t maxBytes,
                                               bool* tooLarge = nullptr);

/// SATELLIT.TRX of the folder (empty when missing, too large or damaged).
TransmitterCompanion ReadTransmitterFile(const std::filesystem::path& folder);

/// Writes SATELLIT.TRX through a temporary file renamed over it; the caller
/// holds the database lock. False, with the reason, when it cannot be written.
bool SaveTransmitterFile(const TransmitterCompanion& companion, const std::filesystem::path& folder,
                         std::string* error = nullptr);

} // namespace tarvik::orbit
