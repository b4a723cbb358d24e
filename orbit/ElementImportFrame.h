#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/ElementImport.h"
#include "orbit/SatelliteList.h"

namespace tarvik::orbit {

class ActiveSatellite;

enum class ElementFileFormat {
    Amsat,   ///< AMSAT bulletin
    TwoLine, ///< two-line sets with name lines ("NASA" files)
};

enum class ImportMode {
    Update,  ///< keep the stored beacon, attitude and modes; only a newer epoch replaces
    ReadAll, ///< every valid set read replaces the stored entry of its name
};

/// Stores one valid set with the insert rule: a fresh record with the
/// defaults; when the list holds that name, update mode takes over its beacon,
/// attitude and modes, read-all mode deletes it first.
InsertOutcome StoreElementSet(SatelliteList& list, const ElementSetReading& set, ImportMode mode);

/// The most an element text (a file or a download) may hold. The full
/// catalogue of every tracked object is a few MB in any format; anything
/// larger is not an element file.
inline constexpr std::size_t kMaxElementTextBytes = std::size_t(64) * 1024 * 1024;

/// True when the text, after a UTF-8 byte-order mark and blanks, starts as
/// XML or JSON does ("<", "[" or "{"): such texts may be written without line
/// ends (an OMM as CelesTrak or Space-Track deliver it), so the line-length
/// rule of the line formats does not apply to them.
bool IsMarkupText(std::string_view text);

/// An element file as far as it could be read.
struct ElementFileText {
    std::string text;
    /// False when reading stopped early with an error; `text` holds what came before.
    bool complete = true;
    /// The first line (from 1) longer than stream::kMaxTextLineLength in a
    /// file of a line format; reading stopped there and the file is not to be
    /// imported.
    std::optional<std::size_t> overlongLine;
    /// The file is larger than kMaxElementTextBytes; reading stopped there and
    /// the file is not to be imported.
    bool tooLarge = false;
};

/// Reads an element file; nothing when it cannot be opened or nothing at all
/// could be read from it. Reading stops past kMaxElementTextBytes and, in a
/// file of a line format (two-line, AMSAT, OMM CSV), at a line longer than
/// stream::kMaxTextLineLength; XML and JSON (IsMarkupText) are read whatever
/// their line lengths. So a device or a binary file cannot fill the memory.
std::optional<ElementFileText> ReadElementFile(const std::filesystem::path& path);

/// The sets of an element file's text in the given format.
std::vector<ElementSetReading> ReadElementSets(std::string_view text, ElementFileFormat format);

/// Why an import stopped before it changed anything.
enum class ImportStop {
    None,          ///< the import ran
    NoElementSets, ///< the file holds no element set in the chosen format
    LineTooLong,   ///< a line is longer than any element file's
    TooLarge,      ///< the file is larger than any element file (kMaxElementTextBytes)
    DatabaseBusy,  ///< another program kept the database locked
    DatabaseError, ///< the lock could not be taken, or SATELLIT.DAT cannot be read
    BackupFailed,  ///< SATELLIT.BAK could not be written (see `backup`)
};

/// What an import did.
struct ImportSummary {
    ImportStop stop = ImportStop::None;
    std::string stopDetail; ///< the line number (LineTooLong) or the reason (DatabaseError)
    int setsRead = 0;
    int inserted = 0;  ///< new names
    int replaced = 0;  ///< entries replaced by a newer (update) or any (read-all) set
    int discarded = 0; ///< sets not newer than the stored entry (update mode)
    int rejected = 0;  ///< invalid sets (reported or not)
    int skipped() const { return discarded + rejected; }
    bool fileComplete = true; ///< false: the file could not be read to its end
    SaveResult backup;
    SaveResult save;
};

/// Called for every invalid set that is to be reported, with its normalised
/// name; the caller shows the message (caption InvalidElementCaption(name),
/// text kInvalidElementText) and the import goes on.
using InvalidSetReporter = std::function<void(const std::string& name)>;

/// The import of one file into the database in `folder`: reads the sets, takes
/// the database lock, loads SATELLIT.DAT (a missing one starts an empty list
/// with the sun), writes SATELLIT.BAK, stores the valid sets as one by one
/// with the insert rule (in n log n time), saves SATELLIT.DAT and, when
/// `active` has no satellite, makes the first entry of the list the active
/// one. A file that cannot be read to the end keeps the sets read before.
/// Returns nothing, and touches no file, when the element file cannot be read
/// at all; a summary with `stop` set, and no file changed, when the file holds
/// no set, has an overlong line, the database is locked or unreadable, or the
/// backup fails.
std::optional<ImportSummary> ImportElementFile(const std::filesystem::path& file, ElementFileFormat format,
                                               ImportMode mode, int currentYear,
                                               const InvalidSetReporter& reportInvalid,
                                               ActiveSatellite* active = nullptr,
                                               const std::filesystem::path& folder = ".",
                                               std::chrono::milliseconds lockWait = kDatabaseLockWait);

/// The stop for a file that was not read whole (an overlong line, too large),
/// or nothing when its text is to be imported.
std::optional<ImportSummary> StopOfUnreadFile(const ElementFileText& contents);

/// The message for an import that stopped (summary.stop != None), about the
/// element file named `fileName`; for BackupFailed it names SATELLIT.BAK and
/// the reason.
std::string ImportStopMessage(const ImportSummary& summary, const std::string& fileName);

/// The one-line account of a finished import: "FILE: 3 element sets added, 5
/// updated, 2 skipped".
std::string ImportCountsLine(const ImportSummary& summary, const std::string& fileName);

/// The same for sets already read (the OMM reader's): lock, load, backup,
/// store, save, with the same stops (no sets, database busy or unreadable,
/// backup failed). `fileComplete` is false when the source could not be read
/// to its end.
ImportSummary ImportElementSets(const std::vector<ElementSetReading>& sets, bool fileComplete, ImportMode mode,
                                int currentYear, const InvalidSetReporter& reportInvalid,
                                ActiveSatellite* active = nullptr, const std::filesystem::path& folder = ".",
                                std::chrono::milliseconds lockWait = kDatabaseLockWait);

namespace detail {
/// Test seam: called once the database is loaded and before it is saved.
void SetImportLoadedHook(std::function<void()> hook);
} // namespace detail

} // namespace tarvik::orbit
