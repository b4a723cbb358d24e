#pragma once

// The logbook's companion file ("LOGBOOK.LGX" beside "LOGBOOK.LOG"): the ADIF
// fields of its QSOs that a logbook line has no column for (PROP_MODE,
// SAT_NAME, FREQ_RX, GRIDSQUARE, ...) or holds only in part (a name outside
// the Windows character set, a text longer than its column, seconds of the
// time), so that the logbook file keeps its layout and an ADIF file imported
// and exported again gives the same fields.
//
// Each record is keyed to its QSO by the line's number and its twelve fields
// as they were when the record was made; a record finds its line again after
// renumbering and after other lines were added, moved or deleted. When a
// column of the line has been edited since, the record's fields for that
// column no longer count: the line's text is what the user wants.
//
// The file is an ADI file: a header, then one record per QSO with the key
// fields APP_TARVIK_QSO and APP_TARVIK_LINE first, texts in UTF-8.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvik::logbook {

/// The first line of the companion file.
inline constexpr std::string_view kCompanionHeader = "TARVIK logbook companion 1";

/// One ADIF field: its name in upper case and its value (UTF-8).
using AdifValue = std::pair<std::string, std::string>;

struct CompanionRecord {
    int number = 0;   ///< the QSO number of its line when the record was last matched
    std::string line; ///< that line's twelve fields after the number, as they were (cp1252, joined by tabs)
    std::vector<AdifValue> fields;

    friend bool operator==(const CompanionRecord&, const CompanionRecord&) = default;
};

/// The logbook column (0 for CALL to 11 for the notes) that an ADIF field is
/// shown in, or -1 for a field without a column.
int ColumnOfAdifField(std::string_view name);

/// The text after a QSO line's number and its tab (the twelve fields), or
/// empty for a line that is not a QSO line.
std::string_view LineFields(std::string_view line);

class LogCompanion {
public:
    const std::vector<CompanionRecord>& Records() const { return m_records; }
    bool Empty() const { return m_records.empty(); }
    void Add(CompanionRecord record) { m_records.push_back(std::move(record)); }
    void Append(std::vector<CompanionRecord> records);

    /// For each line of `lines` (the logbook's lines in order) the index of
    /// the record that belongs to it, or -1. A record belongs to the line with
    /// its number and its fields; else to the first other line with its
    /// fields; else to the line with its number whose call, or date and time,
    /// are still its own. Each record belongs to one line at most.
    std::vector<int> Bind(const std::vector<std::string_view>& lines) const;

    /// The fields of a record that still count for the line it belongs to:
    /// those of columns that have been edited since are left out.
    std::vector<AdifValue> FieldsFor(const CompanionRecord& record, std::string_view line) const;

    /// Brings the records up to date with the logbook text: each record that
    /// belongs to a line takes the line's number and fields, and drops its
    /// fields of columns edited since (a record left without fields goes).
    /// Records that belong to no line stay as they are, so that nothing is
    /// lost when a line is edited beyond recognition.
    void Follow(std::string_view text);

    /// After the QSO lines were renumbered in their order: the records of the
    /// lines of `before` take the numbers of the same lines in `after`.
    void Renumbered(std::string_view before, std::string_view after);

private:
    std::vector<CompanionRecord> m_records;
};

/// The lines of a logbook text, split at "\n" (no copy).
std::vector<std::string_view> TextLines(std::string_view text);

/// The companion file's name: the logbook's name with its last three
/// characters replaced by "LGX" (a logbook whose name already ends so gets
/// ".LGX" added).
std::string CompanionName(const std::string& logbookPath);

/// The file text: the header, then one record per line, CR LF line ends.
std::string WriteCompanion(const LogCompanion& companion, std::string_view logbookName);

struct CompanionRead {
    LogCompanion companion;
    /// Why records or the whole file could not be read ("record 3: ...");
    /// empty for a sound file.
    std::vector<std::string> damage;
};
CompanionRead ReadCompanion(std::string_view text);

} // namespace tarvik::logbook
