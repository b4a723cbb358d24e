// The logbook file on arbitrary text: line splitting, renumbering, appending
// and the export keep every line; the companion follows its lines through a
// renumbering; and a real save with its backup, twice over, leaves the new
// text under the name, the old one as the backup, and both read back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "logbook/Adif.h"
#include "logbook/LogCompanion.h"
#include "logbook/LogbookFile.h"
#include "logbook/LogbookStore.h"
#include "stream/FileIO.h"
#include "stream/TextLines.h"

namespace {

using namespace tarvik::logbook;
namespace fs = std::filesystem;

// Names the failed check's line before the trap, for a replayed input.
void Fail(int line)
{
    std::fprintf(stderr, "check failed at line %d\n", line);
    __builtin_trap();
}
#define Check(condition) ((condition) ? void() : Fail(__LINE__))

std::string Read(const fs::path& path)
{
    const auto bytes = tarvik::stream::ReadWholeFile(path);
    Check(bytes.has_value());
    return std::string(bytes->begin(), bytes->end());
}

fs::path Folder()
{
    static const fs::path folder = [] {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        const fs::path made = base / ("tarvik-fuzz-logbook-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = LogbookTextOf(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto lines = TextLines(text);
    Check(LogbookLines(text).size() == lines.size());

    const std::string renumbered = RenumberLogbook(text);
    const auto after = TextLines(renumbered);
    Check(after.size() == lines.size());
    int number = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0 && IsQsoLine(lines[i])) {
            Check(LineNumber(after[i]) == std::min(++number, kMaxQsoNumber));
            Check(LineFields(after[i]) == LineFields(lines[i]));
        } else {
            Check(after[i] == lines[i]);
        }
    }

    const QsoFields qso{"DL1ABC", "Hans", "Berlin", "14", "CW", "5 9", "5 7", "21/1/18", "12:34", "N", "Y", "x"};
    const std::string appended = AppendQso(text, qso);
    Check(appended.compare(0, text.size(), text) == 0);
    const auto all = TextLines(appended);
    Check(LineNumber(all.back()) == NextQsoNumber(text));
    Check(ParseQsoLine(all.back()) == CutToLimits(qso));

    // A record for some QSO lines, found again after the renumbering.
    LogCompanion companion;
    std::size_t made = 0;
    for (std::size_t i = 0; i < lines.size() && made < 16; ++i)
        if (IsQsoLine(lines[i]) && i > 0) {
            companion.Add({LineNumber(lines[i]), std::string(LineFields(lines[i])), {{"SAT_NAME", "AO-7"}}});
            ++made;
        }
    const std::vector<int> before = companion.Bind(lines);
    companion.Renumbered(text, renumbered);
    const std::vector<int> bound = companion.Bind(after);
    // Every record still has its line (of two identical lines, either).
    const auto count = [](const std::vector<int>& b) { return std::count_if(b.begin(), b.end(), [](int r) { return r >= 0; }); };
    Check(count(before) == count(bound));

    const auto exported = ExportAdif(appended, tarvik::orbit::DateFormat::DayMonthYear, &companion);
    const auto imported = ImportAdif(exported.text, tarvik::orbit::DateFormat::DayMonthYear);
    Check(imported.added == exported.written);
    Check(imported.skipped == 0);

    // A real save, then another: the name always has the newest text, the backup the one before.
    const fs::path log = Folder() / "FUZZ.LOG";
    std::error_code ec;
    for (const char* name : {"FUZZ.LOG", "FUZZ.BAK", "FUZZ.LGX"})
        fs::remove(Folder() / name, ec);
    std::string error;
    Check(SaveLogbook(log.string(), text, &companion, &error));
    Check(SaveLogbook(log.string(), appended, &companion, &error));
    Check(Read(log) == LogbookFileBytes(appended));
    Check(Read(Folder() / "FUZZ.BAK") == LogbookFileBytes(text));
    if (tarvik::stream::ClassifyText(appended) == tarvik::stream::TextKind::SingleByte) {
        const auto loaded = LoadLogbook(log.string(), &error);
        Check(loaded.has_value());
        Check(loaded->text == appended);
        Check(loaded->companion.Records() == companion.Records());
    }
    return 0;
}
