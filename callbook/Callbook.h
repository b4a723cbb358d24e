#pragma once

// The callbook: three parallel fixed-record files in the data directory,
// "CALLS.DAT" (6 bytes a record), "NAMES.DAT" (25) and "ADDRS.DAT" (45), no
// header, no terminators; record n of each file belongs to entry n. Entries are
// kept in the order they were added and are always searched by a sequential
// scan in blocks of 50 records. Texts are cp1252 bytes. No Qt.
//
// Every operation names the file and the reason of an input or output error
// (StreamError: field() is the file name, message() the reason) and writes
// nothing half: a failed append cuts the three files back to their old length.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stream/Result.h"

namespace tarvik::callbook {

inline constexpr const char* kCallsFileName = "CALLS.DAT";
inline constexpr const char* kNamesFileName = "NAMES.DAT";
inline constexpr const char* kAddressesFileName = "ADDRS.DAT";
inline constexpr std::size_t kCallLength = 6;
inline constexpr std::size_t kNameLength = 25;
inline constexpr std::size_t kAddressLength = 45;
/// Records read at a time by the scans.
inline constexpr std::size_t kBlockRecords = 50;
/// Result files of the searches: "Calls-" followed by the search counter.
inline constexpr const char* kResultFilePrefix = "Calls-";

/// One entry; each text padded with blanks to its record length.
struct CallbookEntry {
    std::string call;
    std::string name;
    std::string address;
};

enum class SearchField { Call, Name, Address };

/// Typed text limit of the search dialog's edit (30, 30, 45) and the key length (6, 25, 45).
std::size_t TypedLimit(SearchField field);
std::size_t KeyLength(SearchField field);

/// The key of a search: the typed text cut to the key length, in capitals
/// (the accented letters of cp1252 too, as the dialogs' edits type them).
std::string SearchKey(SearchField field, std::string_view typed);

/// Pads (or cuts) a text to a record length with blanks.
std::string PadRecord(std::string_view text, std::size_t length);

/// True when all three files exist (the callbook commands are enabled).
bool CallbookPresent(const std::filesystem::path& dir);

/// "CALL\tNAME\tADDRESS" with the padded records (no line end).
std::string ResultLine(const CallbookEntry& entry);
/// "Calls-" + counter.
std::string ResultFileName(int counter);

/// The searches: every entry whose searched record contains the key anywhere
/// (plain, case-sensitive substring test on the stored text), in file order.
stream::Result<std::vector<CallbookEntry>> SearchCallbook(const std::filesystem::path& dir, SearchField field,
                                                          std::string_view key);

/// Writes the result lines, each ended by CR LF, to `file` (replacing it).
/// An error names the file and the reason.
std::optional<stream::StreamError> WriteResultFile(const std::filesystem::path& file,
                                                   const std::vector<CallbookEntry>& entries);

/// Number of entries; an error when the three files do not hold the same
/// number of whole records (or cannot be read).
stream::Result<std::size_t> CountEntries(const std::filesystem::path& dir);

/// Add call: pads the texts to 6, 25 and 45 characters and appends one record
/// to each file. Nothing is written when the files do not hold the same
/// number of records; when an append fails, the files are cut back to their
/// old lengths. Returns the error, or nothing on success.
std::optional<stream::StreamError> AddCallbookEntry(const std::filesystem::path& dir, std::string_view call,
                                                    std::string_view name, std::string_view address);

struct EditMatch {
    std::size_t index = 0;
    CallbookEntry entry;
};

/// Edit call: the first block of 50 records that holds a call beginning with
/// the key; in it, the last such record. Nothing when no call matches.
stream::Result<std::optional<EditMatch>> FindEntryForEdit(const std::filesystem::path& dir, std::string_view key);

/// Writes an entry's three texts (padded) over record `index` of the files.
std::optional<stream::StreamError> WriteCallbookEntry(const std::filesystem::path& dir, std::size_t index,
                                                      std::string_view call, std::string_view name,
                                                      std::string_view address);

/// What the logbook entry dialog takes from the callbook for a contact.
struct CallbookLookup {
    std::string name; ///< the last word of the name, capital first
    std::string qth;  ///< the address, each word capital first
};

/// The logbook look-up: the call's first 6 characters, padded with blanks,
/// against the whole 6-character record; the last match in the file wins.
/// Nothing when no record matches.
stream::Result<std::optional<CallbookLookup>> LookUpCallbook(const std::filesystem::path& dir, std::string_view call);

/// The logbook Name of a 25-character name record: trailing blanks dropped,
/// the last word (after the last blank), at most its last 12 characters, the
/// first character kept and every further capital (A..Z and the accented
/// capitals of cp1252, LetterCase.h) in small letters: "MÜLLER" is "Müller".
std::string LogbookName(std::string_view nameRecord);
/// The logbook QTH of a 45-character address record: trailing blanks dropped,
/// at most the last 44 characters; from the next-to-last back to the second
/// character, a capital that follows a capital (or ß, which has none of its
/// own) becomes a small letter: "HAUPTSTRAßE 5, MÜNCHEN" is "Hauptstraße 5,
/// München".
std::string LogbookLocation(std::string_view addressRecord);

} // namespace tarvik::callbook
