#pragma once

// The logbook file: a tab-separated text of QSO lines under one header line.
// Texts are the file's own bytes (Windows character set); lines are joined
// by "\n" here, as the logbook window holds them, and written with CR LF.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::logbook {

/// The header line, without its line end.
inline constexpr std::string_view kHeaderLine =
    " QSO#\tCALL\tNAME\tQTH\tFREQ\tMODE\tRSTin\tRSTout\tDATE\tTIME\tQSL's\tNOTES";

/// The twelve fields of a QSO line after its number.
struct QsoFields {
    std::string call, name, qth, frequency, mode, rstIn, rstOut, date, time, qslIn, qslOut, notes;

    friend bool operator==(const QsoFields&, const QsoFields&) = default;
};

/// The most characters of each field, in field order (the entry dialog's limits).
inline constexpr std::array<std::size_t, 12> kFieldLimits = {10, 12, 44, 10, 4, 6, 6, 10, 5, 1, 1, 119};

/// The fields cut to their limits, tabs and line breaks taken out.
QsoFields CutToLimits(QsoFields fields);

/// "    7\tCALL\t...\tNOTES": the number right-aligned in 5 characters, no line end.
std::string QsoLineText(int number, const QsoFields& fields);

/// The highest QSO number the logbook counts to; a longer number typed by
/// hand reads as this.
inline constexpr int kMaxQsoNumber = 999999999;

/// The QSO number at the start of a line: the whole number after any blanks
/// (numbers past 99,999 take more than 5 characters); 0 when the line does not
/// start with one.
int LineNumber(std::string_view line);

/// True for a line that starts with a number and a tab (blanks before the
/// number allowed): a QSO line. Hand-typed text is not.
bool IsQsoLine(std::string_view line);

/// The fields of a QSO line, or nothing for a line that is not one (fewer
/// than 13 fields, or no number).
std::optional<QsoFields> ParseQsoLine(std::string_view line);

/// The logbook text with one more QSO: numbered one after the last QSO line
/// and placed after it; an empty logbook gets the header and QSO 1. A text
/// that does not end with a line break gets one first, so the new QSO never
/// goes in front of the last one.
std::string AppendQso(std::string_view text, const QsoFields& fields);

/// The number a QSO appended to this text gets: one after the number of its
/// last line (1 for an empty text or a text whose last line has none).
int NextQsoNumber(std::string_view text);

/// What goes at the end of `text` to append numbered QSO lines (each ended by
/// "\n"): the header first for an empty text, a line break first for a text
/// without one at its end. Appending it costs the length of the lines only.
std::string AppendixFor(std::string_view text, std::string_view lines);

/// The logbook text with the QSOs appended, numbered on from its last line.
/// Linear in the size of the result.
std::string AppendQsos(std::string_view text, const std::vector<QsoFields>& qsos);

/// The logbook text with its QSO lines numbered 1, 2, 3, ... in their order.
/// Only lines that start with a number and a tab are changed; the header and
/// any other line stay as they are.
std::string RenumberLogbook(std::string_view text);

/// The lines of a text split at "\n", "\r\n" or "\r"; a final line break
/// gives no empty last line.
std::vector<std::string> LogbookLines(std::string_view text);

/// The backup name of a logbook: its last three characters replaced by
/// "BAK" (a three-character name gives "BAK").
std::string LogbookBackupName(const std::string& fileName);

/// The bytes of a logbook text as stored: every "\n" written as CR LF.
std::string LogbookFileBytes(std::string_view text);

/// The text of logbook file bytes as the window holds it: lines joined by
/// "\n" (CR LF and lone CR read as line breaks), each line ended by one.
std::string LogbookTextOf(std::string_view fileBytes);

} // namespace tarvik::logbook
