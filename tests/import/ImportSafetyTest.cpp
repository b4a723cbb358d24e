// What an import does with files that are not what they should be, with a
// database it cannot back up or lock, and with long files.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "orbit/ElementImportFrame.h"
#include "orbit/SatelliteList.h"
#include "orbit/TwoLineReader.h"
#include "stream/FileIO.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;
using tarvik::test::DataFile;
using tarvik::test::ReadBytes;
using tarvik::test::ReadText;
using tarvik::test::TempDir;
using tarvik::test::WriteText;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int kYear = 2018;
constexpr std::chrono::milliseconds kShortWait{50};

std::string ReplaceLineEnds(const std::string& crlf, const std::string& end)
{
    std::string out;
    for (std::size_t i = 0; i < crlf.size(); ++i) {
        if (crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n') {
            out += end;
            ++i;
        } else {
            out += crlf[i];
        }
    }
    return out;
}

std::vector<std::string> Names(const std::vector<ElementSetReading>& sets)
{
    std::vector<std::string> names;
    for (const auto& set : sets)
        names.push_back(set.name + (set.valid ? "" : " (invalid)"));
    return names;
}

/// One valid two-line set, 69 columns a line.
std::string TwoLineSet(const std::string& name, int number, double epoch, double meanMotion = 15.5,
                       int revolution = 12345)
{
    char line1[80], line2[80];
    std::snprintf(line1, sizeof line1, "1 %05dU 98067A   %14.8f  .00002078  00000-0  10000-3 0  999%d", number % 100000,
                  epoch, number % 10);
    std::snprintf(line2, sizeof line2, "2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f%05d%d", number % 100000,
                  51.6 + number % 40, (number * 7) % 360 + 0.5, 1000 + number % 9000, (number * 13) % 360 + 0.25,
                  (number * 17) % 360 + 0.75, meanMotion, revolution % 100000, number % 10);
    return name + "\r\n" + line1 + "\r\n" + line2 + "\r\n";
}

std::optional<ImportSummary> Import(const fs::path& file, ElementFileFormat format, const TempDir& dir,
                                    ImportMode mode = ImportMode::Update, std::vector<std::string>* reported = nullptr)
{
    return ImportElementFile(
        file, format, mode, kYear,
        [reported](const std::string& name) {
            if (reported)
                reported->push_back(name);
        },
        nullptr, dir.path(), kShortWait);
}

/// A data folder holding the shipped SATELLIT.DAT.
struct ShippedDatabase {
    TempDir dir;
    Bytes before;
    ShippedDatabase()
    {
        fs::copy_file(DataFile("SATELLIT.DAT"), dir / kSatelliteFile);
        before = ReadBytes(dir / kSatelliteFile);
    }
    /// SATELLIT.DAT as it was, and no backup, damaged copy or temporary.
    void ExpectUntouched() const
    {
        EXPECT_EQ(ReadBytes(dir / kSatelliteFile), before);
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == kSatelliteFile || name == kSatelliteLockFile || name.find(".tle") != std::string::npos
                        || name.find(".txt") != std::string::npos || name == kSatelliteBackupFile)
                << name;
            EXPECT_NE(name, kSatelliteDamagedFile);
        }
    }
};

class ScopedFault {
public:
    ScopedFault(tarvik::stream::FileStep step, int error, std::string fileName)
    {
        tarvik::stream::SetFileFaultHook([=](tarvik::stream::FileStep s, const fs::path& path) {
            return s == step && path.filename() == fileName ? error : 0;
        });
    }
    ~ScopedFault() { tarvik::stream::SetFileFaultHook({}); }
};

} // namespace

TEST(ImportLineEnds, EveryLineEndAndAByteOrderMarkGiveTheSameSets)
{
    for (const auto& [file, format] : {std::pair{"amateur.tle", ElementFileFormat::TwoLine},
                                       std::pair{"amateur.txt", ElementFileFormat::Amsat}}) {
        const std::string crlf = ReadText(DataFile(file));
        const auto expected = ReadElementSets(crlf, format);
        ASSERT_GT(expected.size(), 100u);
        for (const std::string end : {"\r\n", "\n", "\r"}) {
            for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
                SCOPED_TRACE(std::string(file) + " end " + std::to_string(end.size()) + " mark " +
                             std::to_string(mark.size()));
                const auto sets = ReadElementSets(mark + ReplaceLineEnds(crlf, end), format);
                ASSERT_EQ(Names(sets), Names(expected));
                for (std::size_t i = 0; i < sets.size(); ++i)
                    EXPECT_EQ(sets[i].elements.epochRev, expected[i].elements.epochRev);
            }
        }
    }
}

TEST(ImportLineEnds, CrOnlyFileWithAMarkImportsAsTheOriginal)
{
    // Read all: every set replaces its entry, so the two databases can only
    // be alike when every set, the first one behind the mark too, was read.
    ShippedDatabase original, converted;
    const std::string crlf = ReadText(DataFile("amateur.tle"));
    WriteText(converted.dir / "cr.tle", "\xEF\xBB\xBF" + ReplaceLineEnds(crlf, "\r"));
    const auto a = Import(DataFile("amateur.tle"), ElementFileFormat::TwoLine, original.dir, ImportMode::ReadAll);
    const auto b = Import(converted.dir / "cr.tle", ElementFileFormat::TwoLine, converted.dir, ImportMode::ReadAll);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->stop, ImportStop::None);
    EXPECT_EQ(b->setsRead, a->setsRead);
    EXPECT_EQ(b->inserted, 0); // "Ao-7" is found, not added as "\xEF\xBB\xBFao-7"
    EXPECT_EQ(ReadBytes(converted.dir / kSatelliteFile), ReadBytes(original.dir / kSatelliteFile));
}

TEST(ImportRefusal, FilesWithoutElementSetsChangeNothingAndSaySo)
{
    const std::string tle = ReadText(DataFile("amateur.tle"));
    std::string utf16 = "\xFF\xFE";
    for (const char c : tle.substr(0, 400)) {
        utf16 += c;
        utf16 += '\0';
    }
    std::string randomBytes;
    std::mt19937 random(7);
    for (int i = 0; i < 5000; ++i)
        randomBytes += static_cast<char>(random() % 256);
    struct Case {
        const char* what;
        std::string content;
        ElementFileFormat format;
    };
    const Case cases[] = {
        {"empty", "", ElementFileFormat::TwoLine},
        {"empty AMSAT", "", ElementFileFormat::Amsat},
        {"UTF-16", utf16, ElementFileFormat::TwoLine},
        {"UTF-16 AMSAT", utf16, ElementFileFormat::Amsat},
        {"two-line file as AMSAT", tle, ElementFileFormat::Amsat},
        {"AMSAT file as two-line", ReadText(DataFile("amateur.txt")), ElementFileFormat::TwoLine},
        {"NUL bytes", std::string(1000, '\0') + "\n", ElementFileFormat::TwoLine},
        {"random bytes", randomBytes, ElementFileFormat::TwoLine},
        {"blank lines", "\r\n\r\n\r\n\r\n", ElementFileFormat::TwoLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedDatabase db;
        WriteText(db.dir / "in.tle", c.content);
        std::vector<std::string> reported;
        const auto summary = Import(db.dir / "in.tle", c.format, db.dir, ImportMode::ReadAll, &reported);
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->stop, ImportStop::NoElementSets);
        EXPECT_EQ(ImportStopMessage(*summary, "in.tle"), "no element sets found in in.tle");
        EXPECT_TRUE(reported.empty());
        db.ExpectUntouched();
        EXPECT_FALSE(fs::exists(db.dir / kSatelliteBackupFile));
    }
    ShippedDatabase db;
    const auto devNull = Import("/dev/null", ElementFileFormat::TwoLine, db.dir);
    ASSERT_TRUE(devNull);
    EXPECT_EQ(devNull->stop, ImportStop::NoElementSets);
    db.ExpectUntouched();
}

TEST(ImportRefusal, LineLongerThanAnyElementFileStopsTheImport)
{
    ShippedDatabase db;
    // /dev/zero never ends and has no line end: the import stops at once.
    const auto zero = Import("/dev/zero", ElementFileFormat::TwoLine, db.dir);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->stop, ImportStop::LineTooLong);
    EXPECT_EQ(ImportStopMessage(*zero, "/dev/zero"),
              "line 1 of /dev/zero is longer than 1024 characters: it is not an element file. Nothing has been "
              "imported.");
    WriteText(db.dir / "long.tle", "AO-7\r\nline 2\r\n\r\n" + std::string(1025, 'x'));
    const auto longLine = Import(db.dir / "long.tle", ElementFileFormat::TwoLine, db.dir);
    ASSERT_TRUE(longLine);
    EXPECT_EQ(longLine->stop, ImportStop::LineTooLong);
    EXPECT_EQ(longLine->stopDetail, "4");
    db.ExpectUntouched();
}

TEST(ImportRefusal, LinesCutInsideTheirFieldsMakeTheSetInvalid)
{
    const std::string set = TwoLineSet("AO-7", 7530, 18020.92882759, 12.53630761, 97591);
    const std::size_t line2 = set.find("\r\n2 ") + 2;
    const std::size_t line1 = set.find("\r\n1 ") + 2;
    ASSERT_EQ(ReadTwoLineSets(set).at(0).elements.epochRev, 97591);
    ASSERT_TRUE(ReadTwoLineSets(set).at(0).valid);
    // Cut inside the revolution number (columns 64 to 68) or its check digit,
    // and inside the decay rate of line 1.
    for (std::size_t length : {63u, 64u, 65u, 66u, 67u, 68u}) {
        const std::string cut = set.substr(0, line2 + length);
        SCOPED_TRACE(cut.substr(line2));
        const auto sets = ReadTwoLineSets(cut);
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_FALSE(sets[0].valid);
        EXPECT_TRUE(sets[0].reportIfInvalid);
    }
    for (std::size_t length : {35u, 40u, 42u}) {
        const std::string cut = set.substr(0, line1 + length) + "\r\n" + set.substr(line2);
        const auto sets = ReadTwoLineSets(cut);
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_FALSE(sets[0].valid) << length;
        EXPECT_TRUE(sets[0].reportIfInvalid);
    }
}

TEST(ImportBackup, NoWriteOfTheDatabaseWhenItsBackupFails)
{
    using tarvik::stream::FileStep;
    const std::pair<FileStep, int> faults[] = {
        {FileStep::Create, EACCES}, {FileStep::Write, ENOSPC}, {FileStep::Write, EIO},
        {FileStep::Sync, EIO},      {FileStep::Rename, EPERM},  {FileStep::SyncFolder, EIO},
    };
    for (const auto& [step, error] : faults) {
        SCOPED_TRACE(std::strerror(error));
        ShippedDatabase db;
        fs::copy_file(DataFile("amateur.tle"), db.dir / "amateur.tle");
        std::optional<ImportSummary> summary;
        {
            ScopedFault fault(step, error, kSatelliteBackupFile);
            summary = Import(db.dir / "amateur.tle", ElementFileFormat::TwoLine, db.dir, ImportMode::ReadAll);
        }
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->stop, ImportStop::BackupFailed);
        EXPECT_FALSE(summary->save.written);
        const std::string message = ImportStopMessage(*summary, "amateur.tle");
        EXPECT_NE(message.find("SATELLIT.BAK"), std::string::npos) << message;
        EXPECT_NE(message.find(std::strerror(error)), std::string::npos) << message;
        EXPECT_NE(message.find("SATELLIT.DAT has not been changed"), std::string::npos) << message;
        EXPECT_EQ(ReadBytes(db.dir / kSatelliteFile), db.before);
    }
    // A folder where the backup should be.
    ShippedDatabase db;
    fs::create_directory(db.dir / kSatelliteBackupFile);
    const auto summary = Import(DataFile("amateur.tle"), ElementFileFormat::TwoLine, db.dir, ImportMode::ReadAll);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->stop, ImportStop::BackupFailed);
    EXPECT_EQ(ReadBytes(db.dir / kSatelliteFile), db.before);
}

TEST(ImportDatabase, UnreadableDatabaseIsNotDamagedAndIsLeftAlone)
{
    // A folder of that name, and a file the system refuses to read (as
    // permissions would; the tests may run as root).
    for (bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "folder" : "refused");
        TempDir dir;
        std::optional<ImportSummary> summary;
        if (folder) {
            fs::create_directory(dir / kSatelliteFile);
            summary = Import(DataFile("amateur.tle"), ElementFileFormat::TwoLine, dir);
        } else {
            fs::copy_file(DataFile("SATELLIT.DAT"), dir / kSatelliteFile);
            tarvik::stream::SetFileFaultHook([](tarvik::stream::FileStep step, const fs::path& path) {
                return step == tarvik::stream::FileStep::Read && path.filename() == kSatelliteFile ? EACCES : 0;
            });
            summary = Import(DataFile("amateur.tle"), ElementFileFormat::TwoLine, dir);
            tarvik::stream::SetFileFaultHook({});
            EXPECT_EQ(ReadBytes(dir / kSatelliteFile), ReadBytes(DataFile("SATELLIT.DAT")));
        }
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->stop, ImportStop::DatabaseError);
        EXPECT_NE(summary->stopDetail.find("SATELLIT.DAT cannot be read"), std::string::npos) << summary->stopDetail;
        EXPECT_FALSE(fs::exists(dir / kSatelliteDamagedFile));
        EXPECT_FALSE(fs::exists(dir / kSatelliteBackupFile));
    }
    // Any other writer is refused the same way.
    TempDir dir;
    fs::create_directory(dir / kSatelliteFile);
    SatelliteList list = LoadSatelliteList(kYear, dir.path());
    EXPECT_EQ(list.origin(), ListOrigin::UnreadableFile);
    const SaveResult save = SaveSatelliteList(list, dir.path());
    EXPECT_FALSE(save.ok);
    EXPECT_TRUE(fs::is_directory(dir / kSatelliteFile));
}

TEST(ImportDatabase, SecondWriterWaitsThenSaysTheDatabaseIsInUse)
{
    ShippedDatabase db;
    std::string error;
    auto held = LockSatelliteDatabase(db.dir.path(), &error, std::chrono::milliseconds(0));
    ASSERT_TRUE(held) << error;
    const auto summary = Import(DataFile("amateur.tle"), ElementFileFormat::TwoLine, db.dir, ImportMode::ReadAll);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->stop, ImportStop::DatabaseBusy);
    EXPECT_EQ(ImportStopMessage(*summary, "amateur.tle"), kDatabaseInUseMessage);
    db.ExpectUntouched();
    // Busy and failed are told apart by kind, not by the message's words.
    const DatabaseLock busy = AcquireDatabaseLock(db.dir.path(), std::chrono::milliseconds(0));
    EXPECT_FALSE(busy.lock);
    EXPECT_TRUE(busy.busy);
    EXPECT_EQ(busy.message, kDatabaseInUseMessage);
    const DatabaseLock failed = AcquireDatabaseLock(db.dir / "no such folder", std::chrono::milliseconds(0));
    EXPECT_FALSE(failed.lock);
    EXPECT_FALSE(failed.busy);
    EXPECT_FALSE(failed.message.empty());
    held.reset();
    const auto later = Import(DataFile("amateur.tle"), ElementFileFormat::TwoLine, db.dir, ImportMode::ReadAll);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->stop, ImportStop::None);
}

// Two imports into one folder at the same time: the second starts while the
// first holds the loaded list. Its sets must not be lost silently: either it
// is refused, or they are in the file at the end.
TEST(ImportDatabase, TwoImportsAtOnceLoseNothingSilently)
{
    TempDir dir;
    WriteText(dir / "first.tle", TwoLineSet("FIRST-1", 1, 18020.5) + TwoLineSet("FIRST-2", 2, 18020.5));
    WriteText(dir / "second.tle", TwoLineSet("SECOND-1", 3, 18020.5) + TwoLineSet("SECOND-2", 4, 18020.5));
    std::optional<ImportSummary> second;
    bool started = false;
    detail::SetImportLoadedHook([&] {
        if (std::exchange(started, true))
            return;
        second = Import(dir / "second.tle", ElementFileFormat::TwoLine, dir);
    });
    const auto first = Import(dir / "first.tle", ElementFileFormat::TwoLine, dir);
    detail::SetImportLoadedHook({});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->stop, ImportStop::None);
    const SatelliteList list = LoadSatelliteList(kYear, dir.path());
    EXPECT_TRUE(list.Find("First-1") && list.Find("First-2"));
    const bool secondStored = list.Find("Second-1") && list.Find("Second-2");
    EXPECT_TRUE(second->stop == ImportStop::DatabaseBusy || secondStored)
        << "the second import reported success and its sets are gone";
    EXPECT_EQ(second->stop, ImportStop::DatabaseBusy);
}

// The import stores a whole file at once; the result must be the one that
// storing its sets one by one with the insert rule gives, byte for byte.
TEST(ImportBatch, SameDatabaseBytesAsOneSetAtATime)
{
    // Names new and known, several sets for one name with older, equal and
    // newer epochs, and names whose order differs from the file's.
    std::string file;
    std::mt19937 random(11);
    std::vector<ElementSetReading> expectedOrder;
    for (int i = 0; i < 3000; ++i) {
        const int n = static_cast<int>(random() % 1200);
        const double epoch = 18000.0 + static_cast<double>(random() % 50);
        const std::string name = (n % 3 == 0 ? "AO-" : n % 3 == 1 ? "Cubesat " : "Zz") + std::to_string(n);
        file += TwoLineSet(name, n, epoch);
    }
    file += TwoLineSet("BAD", 5, 18000.5).replace(TwoLineSet("BAD", 5, 18000.5).find("2 00005") + 8, 3, "400");
    const auto sets = ReadTwoLineSets(file);

    for (ImportMode mode : {ImportMode::Update, ImportMode::ReadAll}) {
        SCOPED_TRACE(mode == ImportMode::Update ? "update" : "read all");
        TempDir dir;
        // A database that already holds a third of the names, with beacons.
        SatelliteList start = LoadSatelliteList(kYear, dir.path());
        for (int n = 0; n < 1200; n += 3) {
            SatelliteRecord r;
            r.name = NormaliseSatelliteName((n % 2 ? "AO-" : "Zz") + std::to_string(n));
            r.elements.epoch = 18025.0;
            r.elements.meanMotion = 14;
            r.beaconMHz = 145.0 + n / 1000.0;
            r.modes[0] = {"B", 0, 100};
            start.Insert(r);
        }
        ASSERT_TRUE(SaveSatelliteList(start, dir.path()).ok);

        SatelliteList oneByOne = LoadSatelliteList(kYear, dir.path());
        for (const auto& set : sets)
            if (set.valid)
                StoreElementSet(oneByOne, set, mode);

        WriteText(dir / "big.tle", file);
        const auto summary = Import(dir / "big.tle", ElementFileFormat::TwoLine, dir, mode);
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->stop, ImportStop::None);
        EXPECT_EQ(summary->setsRead, 3001);
        EXPECT_EQ(summary->rejected, 1);
        EXPECT_EQ(summary->inserted + summary->replaced + summary->discarded, 3000);
        EXPECT_EQ(ReadBytes(dir / kSatelliteFile), WriteSatelliteList(oneByOne));
        EXPECT_EQ(ReadBytes(dir / kSatelliteBackupFile), WriteSatelliteList(start));
    }
}

TEST(ImportBatch, CountsLine)
{
    ImportSummary summary;
    summary.inserted = 1;
    summary.replaced = 5;
    summary.discarded = 2;
    summary.rejected = 1;
    EXPECT_EQ(ImportCountsLine(summary, "amateur.tle"), "amateur.tle: 1 element set added, 5 updated, 3 skipped");
    summary.inserted = 0;
    EXPECT_EQ(ImportCountsLine(summary, "x"), "x: 0 element sets added, 5 updated, 3 skipped");
}
