#pragma once

// The state of the logbook entry dialog that a logbook window keeps between
// uses: the field texts with the drop-down lists, and what the last DX
// gathering found for the call.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "logbook/LogCompanion.h"
#include "logbook/LogbookFile.h"
#include "orbit/CalendarTime.h"
#include "orbit/ScheduleFormat.h"
#include "orbit/StationInfo.h"

namespace tarvik::logbook {

/// A drop-down field: its list and its text.
struct ListField {
    std::vector<std::string> items;
    std::string text;
};

struct EntryState {
    std::string call, name, qth;
    ListField frequency, mode, rstIn, rstOut, date, time, qslIn, qslOut;
    std::string notes;
    bool daylightSaving = false;

    // A satellite QSO (not kept in the desktop file): the satellite's name
    // for SAT_NAME with PROP_MODE SAT, and the receive frequency for FREQ_RX
    // (the frequency field holds the transmit frequency).
    bool satelliteQso = false;
    std::string satelliteName; ///< Windows character set
    std::string downlinkMHz;   ///< empty when not known

    // What the DX gathering found (kept with the window).
    std::string locationText;      ///< the prefix entry's country, at most 44 characters
    double latitude = 0;           ///< decimal degrees, north positive
    double longitude = 0;          ///< decimal degrees, east positive
    std::string azimuthText, distanceText;
    std::string lastHeard;         ///< date of the last contact with the call
    std::string countryLastFrequency, countryLastDate;
};

/// A new window's state: the lists of frequencies, modes, reports, QSL
/// letters and the time "01:01", every text empty.
EntryState InitialEntryState();

/// The entry dialog's transfer record as the desktop file keeps it with the
/// logbook window: each text zero-terminated in its field, each drop-down
/// field's list reference (4 bytes) before its text, the daylight-saving
/// switch as a 16-bit 1 or 0. The list references are written as 0: the
/// lists are the window's own and start as it builds them.
inline constexpr std::size_t kEntryRecordSize = 274;
using EntryRecord = std::array<std::uint8_t, kEntryRecordSize>;

EntryRecord EntryRecordOf(const EntryState& state);
/// Takes the texts and the switch of a stored record into `state`; the
/// lists and the DX results stay. A text without its terminator ends at its
/// field's limit; any other switch value than 0 is checked. A record of
/// another size changes nothing and gives false.
bool RestoreEntryRecord(EntryState& state, std::span<const std::uint8_t> record);

/// Where the gathering looks.
struct DxSources {
    std::filesystem::path dataDirectory;  ///< PREFIXES.DAT and the callbook files
    std::filesystem::path logbookFile;    ///< the saved logbook; empty for an untitled window
    std::string windowText;               ///< the logbook window's text (its last QSO)
    orbit::StationInfo station;
    bool dxCountryInfo = true;
};

/// The DX gathering for a call: the prefix country with its azimuth and
/// distance texts, the scan of the saved logbook for the last contact with
/// the call and with its country, the callbook when the call was never
/// worked, and the last QSO's frequency, mode, date and time. Changes only
/// what the gathering sets; without PREFIXES.DAT the azimuth and distance
/// texts and the position of the previous use stay.
void GatherDx(EntryState& state, const std::string& call, const DxSources& sources);

/// "d/m/yy" (or "m/d/yy") without leading zeros, and "HH:MM".
std::string LogDateText(const orbit::CalendarTime& utc, orbit::DateFormat format);
std::string LogTimeText(const orbit::CalendarTime& utc);

/// Fills the texts a new entry starts with: the date and time (each added to
/// the end of its list), the reports and QSL letters from the settings, the
/// notes when the gathering left them empty, the daylight-saving switch.
struct EntryDefaults {
    std::string rstIn, rstOut, qslIn, qslOut, notes;
    bool daylightSaving = false;
};
void StartEntry(EntryState& state, const orbit::CalendarTime& utc, orbit::DateFormat format,
                const EntryDefaults& defaults);

/// The QSO fields of a filled-in state, each cut to its limit.
QsoFields FieldsOf(const EntryState& state);

/// The ADIF fields of a satellite QSO that its line has no column for:
/// PROP_MODE SAT, SAT_NAME, FREQ_RX and BAND_RX; none when the state is not
/// a satellite QSO.
std::vector<AdifValue> SatelliteFieldsOf(const EntryState& state);

/// A frequency in Hz as the logbook's FREQ column writes MHz: at most 10
/// characters, no trailing zeros ("145.99", "437.8"); empty for 0.
std::string MegahertzText(double hz);

/// " Last heard:  DATE", " Country last heard: DATE    FREQ MHz", or empty.
std::string LastHeardText(const EntryState& state);
std::string CountryLastHeardText(const EntryState& state);

} // namespace tarvik::logbook
