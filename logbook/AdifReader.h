#pragma once

// Reading ADI files: an optional header up to <EOH>, then records of fields
// <NAME:LENGTH[:TYPE]>DATA ended by <EOR>, lengths in bytes. The reader finds
// damage instead of reading past it: a length that runs past the end of the
// file, a field whose data runs over the end of its record, a record cut by
// the end of the file. It reads in one pass, so a file of a million records
// takes seconds, and its texts stay in the caller's buffer.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::logbook {

/// Files larger than this are refused before they are read: a million QSOs
/// take about 70 MB.
inline constexpr std::size_t kMaxAdifFileBytes = std::size_t(512) << 20;

/// One field of a record: its name in upper case and its data (raw bytes).
struct AdifFieldView {
    std::string name;
    std::string_view data;
};

/// The fields of one record as the reader found them.
struct AdifRecordView {
    std::vector<AdifFieldView> fields;
    /// Why the record cannot be trusted ("the length of CALL (999999) runs
    /// past the end of the file"); empty for a sound record.
    std::string damage;
    /// 1 for the first record of the file.
    std::size_t number = 0;

    /// The data of a field, or empty.
    std::string_view Get(std::string_view name) const;
    bool Has(std::string_view name) const;
};

class AdifReader {
public:
    explicit AdifReader(std::string_view text);

    /// The next record; false at the end of the file. A damaged record comes
    /// back with its damage set, and the reading goes on after it.
    bool Next(AdifRecordView& record);
    /// Bytes read so far (for progress).
    std::size_t Offset() const { return m_at; }
    std::size_t Size() const { return m_text.size(); }
    /// The header text before <EOH> (empty when the file has none).
    std::string_view Header() const { return m_header; }

private:
    std::string_view m_text;
    std::string_view m_header;
    std::size_t m_at = 0;
    std::size_t m_records = 0;
};

/// How the texts of an ADI file are written. ADIF asks for UTF-8; files of
/// older programs are often in the Windows character set. A file with bytes
/// above 127 of which not a single sequence is valid UTF-8 is taken as cp1252.
enum class AdifTextEncoding { Utf8, Cp1252 };
AdifTextEncoding DetectAdifEncoding(std::string_view text);

/// A field's data as logbook text (cp1252): control characters, tabs and line
/// breaks become blanks, an invalid UTF-8 sequence becomes "?" without taking
/// the character after it, a character cp1252 has no letter for becomes "?".
std::string AdifToCp1252(std::string_view data, AdifTextEncoding encoding);

/// A field's data as clean UTF-8: an invalid sequence becomes "?", control
/// characters other than tab, CR and LF become blanks.
std::string AdifToUtf8(std::string_view data, AdifTextEncoding encoding);

/// True when the UTF-8 text has a cp1252 form that gives it back exactly.
bool FitsCp1252(std::string_view utf8);

} // namespace tarvik::logbook
