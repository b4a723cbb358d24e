#pragma once

// Taking a SatNOGS DB transmitter list over into SATELLIT.TRX: each entry is
// matched to the satellites by its catalogue number, which SATELLIT.SGP holds
// for every satellite whose elements came from two-line or OMM sets; each
// satellite the list names gets the list's active transmitters in place of
// those it had (none, when the list has none active for it). SATELLIT.DAT is
// read, never written. All or nothing: a damaged list, or one that names no
// satellite of the database, changes nothing; so does any list while the
// SATELLIT.TRX there cannot be read as this program's (the transmitters it
// keeps for the other satellites would be lost).

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/SatelliteList.h"
#include "orbit/transmitters/SatnogsTransmitters.h"

namespace tarvik::orbit::transmitters {

/// Why an import changed nothing.
enum class TransmitterImportStop {
    None,            ///< the import ran and SATELLIT.TRX was written
    Unreadable,      ///< the file cannot be read
    TooLarge,        ///< larger than kMaxTransmitterTextBytes
    Damaged,         ///< no JSON, cut, no list, an entry of the wrong form (detail says where)
    NoDatabase,      ///< SATELLIT.DAT is missing, damaged or unreadable
    NoCatalogueNumbers, ///< no satellite of the database has a catalogue number (no SATELLIT.SGP)
    NoneMatched,     ///< no entry names a satellite of the database
    DatabaseBusy,    ///< another program kept the database locked
    DatabaseError,   ///< the lock could not be taken
    SaveFailed,      ///< SATELLIT.TRX could not be written (detail says why)
    CompanionUnreadable, ///< SATELLIT.TRX is there but cannot be read as ours (detail says why): it is kept
};

struct TransmitterImportSummary {
    TransmitterImportStop stop = TransmitterImportStop::None;
    std::string detail;
    int entries = 0;     ///< transmitters in the list
    int satellites = 0;  ///< satellites of the database the list names
    int active = 0;      ///< active transmitters kept for them
    int unmatched = 0;   ///< catalogue numbers of the list no satellite has
};

/// Imports entries already read (a download's); `folder` is the data folder.
TransmitterImportSummary ImportTransmitterEntries(const std::vector<SatnogsTransmitter>& entries,
                                                  const std::filesystem::path& folder,
                                                  std::chrono::milliseconds lockWait = kDatabaseLockWait);

/// Reads the text (ReadSatnogsTransmitters), then imports it.
TransmitterImportSummary ImportTransmitterText(std::string_view text, const std::filesystem::path& folder,
                                               std::chrono::milliseconds lockWait = kDatabaseLockWait);

/// Reads the file (at most kMaxTransmitterTextBytes), then imports it.
TransmitterImportSummary ImportTransmitterFile(const std::filesystem::path& file, const std::filesystem::path& folder,
                                               std::chrono::milliseconds lockWait = kDatabaseLockWait);

/// The message for an import that stopped, about the list named `source`
/// ("FILE: ..."), or the account of one that ran: "FILE: 12 transmitters of
/// 5 satellites taken over (40 in the list; 3 satellites not in the database)".
std::string TransmitterImportMessage(const TransmitterImportSummary& summary, const std::string& source);

} // namespace tarvik::orbit::transmitters
