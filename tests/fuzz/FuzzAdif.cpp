// The ADIF import on arbitrary bytes: every record becomes a whole QSO line
// or is reported; the lines count on from the first number; the export of
// what was imported, with its companion, is a sound file that imports to the
// same lines; the companion's file reads back to the same records.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "logbook/Adif.h"
#include "logbook/AdifReader.h"
#include "logbook/LogCompanion.h"
#include "logbook/LogbookFile.h"

namespace {

using namespace tarvik::logbook;

// Names the failed check's line before the trap, for a replayed input.
void Fail(int line)
{
    std::fprintf(stderr, "check failed at line %d\n", line);
    __builtin_trap();
}
#define Check(condition) ((condition) ? void() : Fail(__LINE__))

void RoundTrip(std::string_view adi, tarvik::orbit::DateFormat format, int first)
{
    const AdifImport imported = ImportAdif(adi, format, first);
    Check(!imported.cancelled);
    Check(imported.damaged <= imported.skipped);
    Check(int(imported.notes.size()) == imported.skipped);
    const auto lines = TextLines(imported.lines);
    Check(int(lines.size()) == imported.added);
    int number = first;
    for (std::string_view line : lines) {
        const auto qso = ParseQsoLine(line);
        Check(qso.has_value());
        Check(LineNumber(line) == number);
        number = std::min(number + 1, kMaxQsoNumber);
        for (char c : line)
            Check(static_cast<unsigned char>(c) >= 0x20 || c == '\t');
        Check(!qso->call.empty());
    }
    LogCompanion companion;
    companion.Append(imported.companion);
    for (const CompanionRecord& r : companion.Records())
        Check(!r.fields.empty());

    // Our own export is never damaged and gives the same lines back.
    const std::string text = imported.AppendedTo("");
    const AdifExport exported = ExportAdif(text, format, &companion);
    Check(exported.written == imported.added);
    const AdifImport again = ImportAdif(exported.text, format, first);
    Check(again.skipped == 0);
    Check(again.lines == imported.lines);

    const CompanionRead read = ReadCompanion(WriteCompanion(companion, "FUZZ.LOG"));
    Check(read.damage.empty());
    Check(read.companion.Records() == companion.Records());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view adi(reinterpret_cast<const char*>(data), size);
    RoundTrip(adi, tarvik::orbit::DateFormat::DayMonthYear, 1);
    RoundTrip(adi, tarvik::orbit::DateFormat::MonthDayYear, 99999 + int(size % 3));
    ReadCompanion(adi);
    return 0;
}
