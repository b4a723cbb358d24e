/*
 * Runs the file copy of the installer, and the SZDD expansion below it, against real files in
 * temporary folders. The small tests call the expansion, the overwrite decision and the byte
 * counting directly. The copy tests build a World, which holds the script, the drive map and the
 * path bases, and pass it to CopyFiles with a FakePrompts that answers from a list and records
 * what it was shown. A test then compares the result code, the recorded calls and the files on
 * disk. Answers and the cancel limit must be set before Copy is called, because the copy asks for
 * them while it runs.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "installer/core/FileCopy.h"
#include "platform/FileVersion.h"
#include "platform/Szdd.h"
#include "stream/FileIO.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::installer;
using tarvik::test::Fixture;
using tarvik::test::ReadBytes;
using tarvik::test::TempDir;
namespace platform = tarvik::platform;
namespace fs = std::filesystem;

namespace {

/// A file with a version resource's fixed block holding major.minor.release.build.
std::vector<std::uint8_t> VersionedFile(std::uint16_t major, std::uint16_t minor, std::uint16_t release,
                                        std::uint16_t build)
{
    // The block starts at offset 16 with filler on both sides, so a reader has to search for the
    // signature word instead of finding it at the start of the file.
    std::vector<std::uint8_t> bytes(64, 'x');
    const std::uint32_t words[] = {0xFEEF04BD, 0x00010000, std::uint32_t(major) << 16 | minor,
                                   std::uint32_t(release) << 16 | build};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t k = 0; k < 4; ++k)
            bytes[16 + i * 4 + k] = static_cast<std::uint8_t>(words[i] >> (8 * k));
    return bytes;
}

/// Records what the copy shows and answers its questions from a script of answers.
class FakePrompts : public CopyPrompts {
public:
    void ShowFile(const std::string& name, const std::string&) override { files.push_back(name); }
    void ShowDestination(const std::string& destination) override { destinations.push_back(destination); }
    std::optional<std::string> AskForDisk(const DiskEntry& disk, const std::string& source) override
    {
        diskPrompts.push_back(disk.label + " at " + source);
        // An empty list means the user gives up: the copy gets no folder and ends with
        // kCopyCancelled. A test that expects a disk change must therefore queue an answer for
        // each prompt, including those it expects to be refused.
        if (diskAnswers.empty())
            return std::nullopt;
        auto answer = diskAnswers.front();
        diskAnswers.erase(diskAnswers.begin());
        return answer;
    }
    InUseAnswer AskInUse(const std::string&) override { return InUseAnswer::Cancel; }
    void ShowDiskRefused(const std::string& reason) override { refusals.push_back(reason); }
    void ShowProgress(const CopyProgress& progress) override
    {
        percents.push_back(progress.percent());
        // The hook runs inside the copy, while the source and the temporary file are still open.
        // The close-on-exec test depends on that moment.
        if (onProgress)
            onProgress();
    }
    void ShowDiskError(unsigned code) override { diskErrors.push_back(code); }
    void ShowDamaged(const std::string& reason) override { damaged.push_back(reason); }
    // Counts the polls, not the files. With cancelAfter = 3 the first three polls return false and
    // the fourth returns true, which falls in the middle of a file.
    bool CancelRequested() override { return ++steps > cancelAfter; }

    std::vector<std::string> files, destinations, diskPrompts, damaged, refusals;
    std::function<void()> onProgress;
    std::vector<std::optional<std::string>> diskAnswers;
    std::vector<std::uint64_t> percents;
    std::vector<unsigned> diskErrors;
    int steps = 0;
    // High enough that a test which leaves it alone is not cancelled.
    int cancelAfter = 1 << 30;
};

// The overwrite mode and the source subdirectory keep their defaults here; tests that need others
// set them on the script's entry afterwards.
FileEntry File(const std::string& name, const std::string& disk, std::uint32_t size, const std::string& subdir = {})
{
    FileEntry file;
    file.name = name;
    file.diskId = disk;
    file.size = size;
    file.destinationSubdirectory = subdir;
    return file;
}

// One temporary installation: disk 1 is mapped as drive A: and the program directory C:\APP lies
// below drives/drive_c. The order of the members matters, since drives, disk1 and installed are
// initialised from dir and dir must exist first.
struct World {
    TempDir dir;
    platform::DriveMap drives{dir / "drives"};
    PathBases bases{"C:\\APP", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", "A:\\"};
    InstallScript script;
    fs::path disk1 = dir / "DISK1";
    fs::path installed = dir / "drives" / "drive_c" / "APP";

    World()
    {
        fs::create_directories(disk1);
        drives.MapDrive('A', disk1);
        // Only disk 1 gets a folder. A test that uses disk 2 makes the folder itself and maps it
        // to a drive, or leaves it absent to force a prompt.
        script.disks = {{"1", "Disk 1", 0}, {"2", "Disk 2", 0}};
    }
    int Copy(FakePrompts& prompts, CopyProgress& progress)
    {
        // The job works on the World's own bases, so a disk change made during the copy can be
        // read from bases.source after the call.
        CopyJob job{script, {true, true, true}, bases, drives};
        return CopyFiles(job, prompts, progress);
    }
};

/// HELLO.TX_ with some of its bytes replaced, or cut to `keep` bytes.
std::vector<std::uint8_t> DamagedHello(std::vector<std::pair<std::size_t, std::uint8_t>> patches,
                                       std::size_t keep = SIZE_MAX)
{
    // The patches are applied before the cut, so their offsets refer to the whole file and must
    // lie inside it. A keep beyond the end leaves the length as it is.
    auto bytes = ReadBytes(Fixture("installer/HELLO.TX_"));
    for (const auto& [offset, value] : patches)
        bytes[offset] = value;
    if (keep < bytes.size())
        bytes.resize(keep);
    return bytes;
}

} // namespace

// The first four letters decide: a file that begins with SZDD but has a bad or short header is
// damaged, while one that differs within those letters is plain. A damaged file taken for a plain
// one would be installed still compressed.
TEST(LzExpansion, DamagedHeadersAreDamagedFilesNotPlainOnes)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool damaged;
        int error; ///< of the expansion
    };
    // Differs from the signature at the fourth byte, so it counts as plain although it begins with
    // S, Z and D.
    const std::vector<std::uint8_t> plain = {'S', 'Z', 'D', 'x', 'y'};
    const Case cases[] = {
        {"cut inside the signature", DamagedHello({}, 6), true, platform::kLzErrorRead},
        {"cut after the mode byte", DamagedHello({}, 10), true, platform::kLzErrorRead},
        {"cut inside the length", DamagedHello({}, 13), true, platform::kLzErrorRead},
        {"mode byte B", DamagedHello({{8, 'B'}}), true, platform::kLzErrorUnknownAlg},
        {"last signature byte", DamagedHello({{7, 0x34}}), true, platform::kLzErrorUnknownAlg},
        {"fifth signature byte", DamagedHello({{4, 0x00}}), true, platform::kLzErrorUnknownAlg},
        {"not SZDD at all", plain, false, 0},
        {"three letters only", {'S', 'Z', 'D'}, false, 0},
    };
    tarvik::test::TempDir dir;
    for (const auto& c : cases) {
        const auto path = dir / "FILE.DA_";
        tarvik::test::WriteBytes(path, c.bytes);
        const auto info = platform::ReadLzFileInfo(path);
        ASSERT_TRUE(info) << c.what;
        EXPECT_EQ(info->damaged, c.damaged) << c.what;
        // Neither kind reports itself as compressed, so a caller that looks only at this flag
        // cannot tell a damaged file from a plain one. It has to look at damaged as well.
        EXPECT_FALSE(info->compressed) << c.what;
        std::uint64_t handed = 0;
        const auto result = platform::ExpandLzFile(path, [&](const std::uint8_t*, std::size_t n) {
            handed += n;
            return true;
        });
        EXPECT_EQ(result.error, c.error) << c.what;
        // The header is checked before the first block is handed over: a damaged file delivers 0
        // bytes, while the plain one delivers its 5 bytes unchanged.
        EXPECT_EQ(handed, c.damaged ? 0u : c.bytes.size()) << c.what;
    }
}

TEST(LzExpansion, StopsAtTheLengthOfTheHeader)
{
    // HELLO.TX_ expands to 9994 bytes; its header is made to claim fewer.
    tarvik::test::TempDir dir;
    // The three lengths end inside the first block, exactly at its end, and one byte before the
    // true end. The length sits low byte first at offsets 10 to 13, so 9993 (0x2709) is written as
    // 09 27 00 00.
    for (const std::uint32_t claimed : {100u, 1024u, 9993u}) {
        const auto path = dir / "HELLO.TX_";
        tarvik::test::WriteBytes(path, DamagedHello({{10, static_cast<std::uint8_t>(claimed)},
                                                     {11, static_cast<std::uint8_t>(claimed >> 8)},
                                                     {12, 0},
                                                     {13, 0}}));
        std::uint64_t handed = 0;
        const auto result = platform::ExpandLzFile(path, [&](const std::uint8_t*, std::size_t n) {
            handed += n;
            return true;
        });
        // Data beyond the claimed length is an error and not something to cut off silently. The
        // receiver may already have blocks by then, but never more bytes than the header claims,
        // and the memory variant returns nothing at all.
        EXPECT_EQ(result.error, platform::kLzErrorRead) << claimed;
        EXPECT_LE(handed, claimed) << claimed;
        EXPECT_FALSE(platform::ExpandLzFileToMemory(path)) << claimed;
    }
}

TEST(LzExpansion, ExpandedNamesFromTheHeader)
{
    // The fields are the compressed flag, the expanded length and the missing last character,
    // where 0 means that the header names none.
    const platform::LzFileInfo compressed{true, 10, 'e'};
    const platform::LzFileInfo noChar{true, 10, 0};
    const platform::LzFileInfo plain{false, 10, 0};
    EXPECT_EQ(platform::ExpandedName("SETUP.EX_", compressed), "SETUP.EXE");
    // The header gives the same 'e' for both names; its case follows the name, so SETUP.EX_ gets
    // an E and setup.ex_ an e.
    EXPECT_EQ(platform::ExpandedName("setup.ex_", compressed), "setup.exe");
    EXPECT_EQ(platform::ExpandedName("tarvi_", platform::LzFileInfo{true, 1, 'k'}), "tarvik");
    // Without a character the underscore is just dropped. A plain file keeps its underscore, and a
    // compressed one whose name has no underscore at the end keeps its name.
    EXPECT_EQ(platform::ExpandedName("SETUP.EX_", noChar), "SETUP.EX");
    EXPECT_EQ(platform::ExpandedName("SETUP.EX_", plain), "SETUP.EX_");
    EXPECT_EQ(platform::ExpandedName("README.TXT", compressed), "README.TXT");

    const auto info = platform::ReadLzFileInfo(Fixture("installer/HELLO.TX_"));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->compressed);
    EXPECT_EQ(info->missingChar, 'T');
    EXPECT_EQ(info->expandedLength, fs::file_size(Fixture("installer/HELLO.TXT")));
}

TEST(LzExpansion, ExpandsCompressedCopiesPlainAndRefusesCutFiles)
{
    EXPECT_EQ(platform::ExpandLzFileToMemory(Fixture("installer/HELLO.TX_")), ReadBytes(Fixture("installer/HELLO.TXT")));
    // A plain file goes through the same call and comes back byte for byte, so callers need not
    // ask first which kind they have.
    EXPECT_EQ(platform::ExpandLzFileToMemory(Fixture("installer/HELLO.TXT")), ReadBytes(Fixture("installer/HELLO.TXT")));

    std::size_t blocks = 0;
    const auto whole = platform::ExpandLzFile(Fixture("installer/HELLO.TX_"), [&](const std::uint8_t*, std::size_t) {
        ++blocks;
        return true;
    });
    EXPECT_EQ(whole.written, 9994u);
    // 9994 = 9 * 1024 + 778, hence nine full blocks and one of 778 bytes.
    EXPECT_EQ(blocks, 10u); // blocks of 1024 bytes, the last one shorter

    std::size_t largest = 0;
    const auto cut = platform::ExpandLzFile(Fixture("installer/CUT.TX_"), [&](const std::uint8_t*, std::size_t n) {
        largest = std::max(largest, n);
        return true;
    });
    // The error comes only after some blocks may have been handed over. A caller must therefore
    // not put the output in place before it has seen the result.
    EXPECT_EQ(cut.error, platform::kLzErrorRead);
    EXPECT_LE(largest, 1024u);
    EXPECT_EQ(platform::ExpandLzFile("/no/such/file", [](const std::uint8_t*, std::size_t) { return true; }).error,
              platform::kLzErrorBadInHandle);
}

TEST(CopyDecision, OverwriteModeVersionsAndDates)
{
    using platform::FileVersion;
    // The fields are whether the file exists, its version if it has one, and its date. v2 has the
    // later date and the lower version, so the second case shows that versions outrank dates when
    // both files carry one.
    const FileFacts v2{true, FileVersion{0x00020000, 0}, 100};
    const FileFacts v3{true, FileVersion{0x00030000, 0}, 50};
    const FileFacts v3b{true, FileVersion{0x00030000, 1}, 50};
    const FileFacts old{true, std::nullopt, 50};
    const FileFacts newer{true, std::nullopt, 200};
    const FileFacts missing{};
    struct Case {
        std::uint16_t mode;
        FileFacts source, destination;
        bool copy;
    };
    const Case cases[] = {
        {1, v2, v3, true},           // mode 1 always copies
        {0, v2, v3, false},          // destination has the newer version
        {0, v3b, v3, true},          // least significant half decides
        {0, v3, v3, false},          // equal versions
        {0, v2, old, true},          // only one carries a version: dates decide, 50 < 100
        {0, newer, old, true},       // destination older
        {0, old, newer, false},      // destination newer
        {0, old, old, false},        // same date
        {0, old, missing, true},     // no destination
        {0, missing, newer, true},   // source not found by a directory search
    };
    // Goes by index so that a failure names the row of the table.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(ShouldCopy(c.mode, c.source, c.destination), c.copy) << "case " << i;
    }
}

TEST(CopyProgress, PercentInSixtyFourBitsOnlyWhenItChanges)
{
    CopyProgress progress(3'000'000'000ull);
    // 2.5e9 of 3e9 bytes is 83.3 percent, cut down to 83. Add returns true only when that whole
    // number moves, so the next 1000 bytes return false and cause no redraw.
    EXPECT_TRUE(progress.Add(2'500'000'000ull)); // 2.5e9 * 100 overflows 32 bits
    EXPECT_EQ(progress.percent(), 83u);
    EXPECT_FALSE(progress.Add(1000));
    EXPECT_TRUE(progress.Add(500'000'000ull));
    // The bytes added come to 1000 more than the total, and the percentage still reads 100.
    EXPECT_EQ(progress.percent(), 100u);

    InstallScript script;
    script.minimumDiskSpace = 4'000'000'000u;
    script.optionalGroupCount = 2;
    script.optionalGroupSpace = {300'000'000u, 200'000'000u, 999u};
    // The second group is not chosen and the third lies beyond optionalGroupCount, so its 999
    // bytes do not count even though its flag is set. 4.0e9 + 0.3e9 = 4.3e9 no longer fits in 32
    // bits.
    EXPECT_EQ(TotalBytesRequired(script, {true, false, true}), 4'300'000'000ull);
    EXPECT_EQ(TotalBytesRequired(InstallScript{}, {true, true, true}), 0u);
}

// Four files meet four fates in one run: the first is expanded, the second skipped, the third
// fails and the fourth is never reached. The copy stops at the first error and leaves the finished
// files in place.
TEST(CopyFiles, NewerVersionIsSkippedButCountedAndACutFileLeavesTheCopiedOnesIntact)
{
    World w;
    fs::copy_file(Fixture("installer/HELLO.TX_"), w.disk1 / "HELLO.TX_");
    tarvik::test::WriteBytes(w.disk1 / "LIB.DLL", VersionedFile(2, 0, 0, 0));
    fs::copy_file(Fixture("installer/CUT.TX_"), w.disk1 / "CUT.TX_");
    fs::create_directories(w.installed);
    tarvik::test::WriteBytes(w.installed / "LIB.DLL", VersionedFile(3, 1, 0, 0));
    tarvik::test::WriteText(w.installed / "CUT.TXT", "the good installed file");
    ::chmod((w.disk1 / "HELLO.TX_").c_str(), 0755);

    const auto helloSize = static_cast<std::uint32_t>(fs::file_size(Fixture("installer/HELLO.TXT")));
    w.script.files = {File("HELLO.TX_", "1", helloSize), File("LIB.DLL", "1", 64), File("CUT.TX_", "1", helloSize),
                      File("NEVER.TXT", "", 5)};
    // The installed CUT.TXT is written after its source, so by date it would be skipped. Mode 1
    // forces the attempt, and the test can then see that a failed copy spares the old file.
    w.script.files[2].overwriteMode = 1;
    FakePrompts prompts;
    CopyProgress progress(helloSize * 2 + 64);
    const int result = w.Copy(prompts, progress);

    EXPECT_EQ(result, 65533); // the expansion library's read error as the old code showed it
    EXPECT_EQ(prompts.diskErrors, std::vector<unsigned>{65533});
    EXPECT_EQ(prompts.files, (std::vector<std::string>{"HELLO.TX_", "LIB.DLL", "CUT.TX_"}));
    EXPECT_EQ(prompts.destinations,
              (std::vector<std::string>{"C:\\APP\\HELLO.TXT", "C:\\APP\\LIB.DLL", "C:\\APP\\CUT.TXT"}));
    EXPECT_EQ(ReadBytes(w.installed / "HELLO.TXT"), ReadBytes(Fixture("installer/HELLO.TXT")));
    EXPECT_EQ(ReadBytes(w.installed / "LIB.DLL"), VersionedFile(3, 1, 0, 0));
    EXPECT_EQ(tarvik::test::ReadText(w.installed / "CUT.TXT"), "the good installed file");
    // The three entries are HELLO.TXT, LIB.DLL and CUT.TXT.
    EXPECT_EQ(std::distance(fs::directory_iterator(w.installed), fs::directory_iterator()), 3); // no temporary left
    // A lower bound only, because blocks of the cut file may have been counted before it failed.
    // Without the 64 bytes of the skipped file the display could not reach 100 percent.
    EXPECT_GE(progress.copied(), helloSize + 64u); // the skipped file counts
    ASSERT_FALSE(prompts.percents.empty());
    EXPECT_TRUE(std::is_sorted(prompts.percents.begin(), prompts.percents.end()));

    // Date and attributes of the source.
    struct stat source{}, copy{};
    ::stat((w.disk1 / "HELLO.TX_").c_str(), &source);
    ::stat((w.installed / "HELLO.TXT").c_str(), &copy);
    // The expanded file takes over the date of the compressed one. Later runs need this, since
    // files without versions are compared by date and an equal date means no copy.
    EXPECT_EQ(copy.st_mtim.tv_sec, source.st_mtim.tv_sec);
    EXPECT_EQ(copy.st_mode & 0777, 0755u);
}

TEST(CopyFiles, DiskPromptChangesTheSourceAndCancelEndsWithTwo)
{
    World w;
    const auto disk2 = w.dir / "DISK2";
    fs::create_directories(disk2 / "VOICE");
    tarvik::test::WriteText(w.disk1 / "ONE.DAT", "one");
    tarvik::test::WriteText(disk2 / "VOICE" / "TWO.WAV", "two");
    w.drives.MapDrive('B', disk2);
    w.script.files = {File("ONE.DAT", "1", 3), File("TWO.WAV", "2", 3, "VOICE")};
    w.script.files[1].sourceSubdirectory = "VOICE";

    FakePrompts prompts;
    prompts.diskAnswers = {std::string("A:\\"), std::string("B:\\")}; // unchanged first: asked again
    CopyProgress progress(6);
    EXPECT_EQ(w.Copy(prompts, progress), kCopyOk);
    // Both prompts still show A:\, because the first answer changed nothing. Only the second
    // answer moves bases.source.
    EXPECT_EQ(prompts.diskPrompts, (std::vector<std::string>{"Disk 2 at A:\\", "Disk 2 at A:\\"}));
    EXPECT_EQ(w.bases.source, "B:\\");
    // The two subdirectories are independent: one is looked up on the disk, the other is created
    // below C:\APP. They merely have the same name here.
    EXPECT_EQ(tarvik::test::ReadText(w.installed / "VOICE" / "TWO.WAV"), "two");
    EXPECT_EQ(progress.percent(), 100u);

    World again;
    tarvik::test::WriteText(again.disk1 / "ONE.DAT", "one");
    again.script.files = {File("TWO.WAV", "2", 3), File("ONE.DAT", "1", 3)};
    // Disk 2 comes first in the disks as well as in the files, so the unanswered prompt arrives
    // before ONE.DAT has its turn.
    again.script.disks = {{"2", "Disk 2", 0}, {"1", "Disk 1", 0}};
    FakePrompts cancel;
    CopyProgress none(6);
    EXPECT_EQ(again.Copy(cancel, none), kCopyCancelled);
    EXPECT_FALSE(fs::exists(again.installed / "ONE.DAT")); // nothing after the first non-zero result
}

TEST(CopyFiles, CancelDuringTheCopyAndEscapingPaths)
{
    World w;
    fs::copy_file(Fixture("installer/HELLO.TX_"), w.disk1 / "HELLO.TX_");
    w.script.files = {File("HELLO.TX_", "1", 9994)};
    FakePrompts prompts;
    prompts.cancelAfter = 3; // confirmed while the file is being expanded
    CopyProgress progress(9994);
    EXPECT_EQ(w.Copy(prompts, progress), kCopyCancelled);
    // Either outcome is right: the folder may have been created before the cancel, but neither the
    // file nor its temporary may remain in it.
    EXPECT_TRUE(!fs::exists(w.installed) || fs::is_empty(w.installed));

    World escape;
    tarvik::test::WriteText(escape.disk1 / "X.DAT", "x");
    escape.script.files = {File("X.DAT", "1", 1, "..\\..\\ETC")};
    FakePrompts refused;
    CopyProgress p(1);
    // The destination would climb out of C:\APP. This is treated as a fault of the script,
    // reported once through ShowDamaged and not as a disk error code.
    EXPECT_EQ(escape.Copy(refused, p), kCopyDamaged);
    ASSERT_EQ(refused.damaged.size(), 1u);
    EXPECT_NE(refused.damaged[0].find(".."), std::string::npos);
}

// A copy killed half way leaves its hidden temporary; the next copy of that
// file removes it. The folder is flushed after the rename, and a folder that
// cannot be flushed is a disk error.
TEST(CopyFiles, LeftoverTemporariesGoAndTheFolderIsFlushed)
{
    World w;
    fs::copy_file(Fixture("installer/HELLO.TXT"), w.disk1 / "HELLO.TXT");
    fs::create_directories(w.installed);
    tarvik::test::WriteText(w.installed / ".HELLO.TXT.quellor-a1B2c3", "half");
    // The name of the target file is part of the temporary's name, so the cleanup can keep to the
    // leftovers of the file being copied and must not touch this one.
    tarvik::test::WriteText(w.installed / ".OTHER.TXT.quellor-a1B2c3", "not this file's");
    const auto size = static_cast<std::uint32_t>(fs::file_size(Fixture("installer/HELLO.TXT")));
    w.script.files = {File("HELLO.TXT", "1", size)};
    {
        FakePrompts prompts;
        CopyProgress progress(size);
        EXPECT_EQ(w.Copy(prompts, progress), kCopyOk);
    }
    EXPECT_FALSE(fs::exists(w.installed / ".HELLO.TXT.quellor-a1B2c3"));
    EXPECT_TRUE(fs::exists(w.installed / ".OTHER.TXT.quellor-a1B2c3"));
    EXPECT_EQ(ReadBytes(w.installed / "HELLO.TXT"), ReadBytes(Fixture("installer/HELLO.TXT")));

    // The hook returns an errno value to make a step fail and 0 to let it proceed. Only the flush
    // of the folder fails, so the data and the rename have already succeeded.
    tarvik::stream::SetFileFaultHook([](tarvik::stream::FileStep step, const fs::path&) {
        return step == tarvik::stream::FileStep::SyncFolder ? EIO : 0;
    });
    FakePrompts prompts;
    CopyProgress progress(size);
    // The first copy gave HELLO.TXT the date of its source, so a second run would skip it as equal
    // and never reach the flush.
    fs::remove(w.installed / "HELLO.TXT");
    const int result = w.Copy(prompts, progress);
    // The hook outlives this test unless it is cleared, and would then fail the copies of the
    // tests after it.
    tarvik::stream::SetFileFaultHook({});
    EXPECT_NE(result, kCopyOk);
    EXPECT_EQ(prompts.diskErrors.size(), 1u);
}

// The size in the script is a check as well as a figure for the display: a file that expands
// without error but has another length is refused too. In all cases the file before it stays
// installed and the old file keeps its content.
TEST(CopyFiles, AFileThatIsNotWhatTheScriptSaysIsADamagedDisk)
{
    struct Case {
        const char* what;
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint32_t size; ///< the script's
        unsigned code;
        const char* installedName;
    };
    const auto hello = ReadBytes(Fixture("installer/HELLO.TX_"));
    // 65528 goes with the unknown algorithm error and 65533 with the read error of the expansion.
    // 65529 is reported when the bytes are sound but their number is wrong, as with 9994 against
    // 10000 or 5 against 3.
    const Case cases[] = {
        {"damaged signature", "CITY.DA_", DamagedHello({{7, 0x34}}), 9994, 65528, "CITY.DAT"},
        {"wrong mode byte", "CITY.DA_", DamagedHello({{8, 'B'}}), 9994, 65528, "CITY.DAT"},
        {"cut header", "CITY.DA_", DamagedHello({}, 9), 9994, 65533, "CITY.DAT"},
        {"whole but shorter than the script says", "CITY.DA_", hello, 10000, 65529, "CITY.DAT"},
        {"plain file longer than the script says", "CITY.DAT", {'a', 'b', 'c', 'd', 'e'}, 3, 65529, "CITY.DAT"},
    };
    for (const auto& c : cases) {
        World w;
        tarvik::test::WriteText(w.disk1 / "FIRST.DAT", "first");
        tarvik::test::WriteBytes(w.disk1 / c.name, c.bytes);
        fs::create_directories(w.installed);
        tarvik::test::WriteText(w.installed / c.installedName, "the good installed file");
        w.script.files = {File("FIRST.DAT", "1", 5), File(c.name, "1", c.size)};
        // Needed because the installed file is newer than the one on the disk; mode 0 would skip
        // it without opening it for the copy.
        w.script.files[1].overwriteMode = 1;
        FakePrompts prompts;
        CopyProgress progress(5 + c.size);
        EXPECT_EQ(w.Copy(prompts, progress), static_cast<int>(c.code)) << c.what;
        EXPECT_EQ(prompts.diskErrors, std::vector<unsigned>{c.code}) << c.what;
        EXPECT_EQ(tarvik::test::ReadText(w.installed / "FIRST.DAT"), "first") << c.what;
        EXPECT_EQ(tarvik::test::ReadText(w.installed / c.installedName), "the good installed file") << c.what;
        EXPECT_FALSE(fs::exists(w.installed / "CITY.DA_")) << c.what; // never copied raw
        // The two entries are FIRST.DAT and the old CITY.DAT, so no temporary is left after a
        // failure.
        EXPECT_EQ(std::distance(fs::directory_iterator(w.installed), fs::directory_iterator()), 2) << c.what;
    }
}

// A mistyped folder is the user's error and not a damaged disk: the copy gives the reason, keeps
// the old source and asks again until an answer can be used.
TEST(CopyFiles, AFolderTheDiskPromptCannotUseIsRefusedAndAskedAgain)
{
    World w;
    const auto disk2 = w.dir / "DISK2";
    fs::create_directories(disk2);
    tarvik::test::WriteText(disk2 / "TWO.DAT", "two");
    w.drives.MapDrive('B', disk2);
    w.script.files = {File("TWO.DAT", "2", 3)};
    struct Case {
        const char* typed;
        const char* reason; ///< a part of the message
    };
    const Case refused[] = {
        {"tmp/x/DISK3", "not a full path"},
        {"DISK3", "not a full path"},
        {"\\\\srv\\x", "network share"},
        {"//srv/x", "network share"},
        {"", "No folder"},
        {"B:\\..\\..\\X", "not a full path"},
        {"B:\\A:B", "colon"},
    };
    FakePrompts prompts;
    for (const auto& c : refused)
        prompts.diskAnswers.push_back(std::string(c.typed));
    // "B:\" and 72 letters make 75 characters, and "\TWO.DAT" adds 8. The folder alone would pass
    // the limit of 79, so the check has to include the file to be read from it.
    const std::string longFolder = "B:\\" + std::string(72, 'L');
    prompts.diskAnswers.push_back(longFolder); // "B:\LLL...\TWO.DAT" would be 83 characters
    prompts.diskAnswers.push_back(std::string("B:"));
    CopyProgress progress(3);
    EXPECT_EQ(w.Copy(prompts, progress), kCopyOk);
    // Seven answers from the table and the long folder are refused, which makes 8. The accepted
    // "B:" brings the prompts to 9.
    ASSERT_EQ(prompts.refusals.size(), std::size(refused) + 1);
    for (std::size_t i = 0; i < std::size(refused); ++i)
        EXPECT_NE(prompts.refusals[i].find(refused[i].reason), std::string::npos) << prompts.refusals[i];
    EXPECT_NE(prompts.refusals.back().find("79"), std::string::npos) << prompts.refusals.back();
    EXPECT_EQ(w.bases.source, "B:\\"); // the expanded form of "B:"
    EXPECT_EQ(prompts.diskPrompts.size(), std::size(refused) + 2);
    EXPECT_TRUE(prompts.damaged.empty());
    EXPECT_EQ(tarvik::test::ReadText(w.installed / "TWO.DAT"), "two");
}

// A descriptor without the flag would be inherited by a program started during the copy, which
// would then keep the installer's files open.
TEST(CopyFiles, EveryFileOpenDuringTheCopyIsClosedOnExec)
{
    World w;
    fs::copy_file(Fixture("installer/HELLO.TX_"), w.disk1 / "HELLO.TX_");
    tarvik::test::WriteBytes(w.disk1 / "PLAIN.DAT", std::vector<std::uint8_t>(5000, 'p'));
    w.script.files = {File("HELLO.TX_", "1", 9994), File("PLAIN.DAT", "1", 5000)};
    FakePrompts prompts;
    int seen = 0;
    prompts.onProgress = [&] {
        // Each entry is a link named after its descriptor number and pointing at the open file.
        // The error code form is used because an entry can vanish between listing and reading.
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            const auto target = fs::read_symlink(entry.path(), ec);
            // Keeps only files below the temporary folder. Descriptors that belong to the test
            // runner or to libraries may lack the flag and are not the copy's concern.
            if (ec || target.string().rfind(w.dir.path().string(), 0) != 0)
                continue;
            const int fd = std::stoi(entry.path().filename().string());
            const int flags = ::fcntl(fd, F_GETFD);
            EXPECT_TRUE(flags >= 0 && (flags & FD_CLOEXEC)) << target;
            ++seen;
        }
    };
    CopyProgress progress(14994);
    EXPECT_EQ(w.Copy(prompts, progress), kCopyOk);
    // Guards against an empty success: if the hook did not run, or ran after the files were
    // closed, the checks above would pass without having looked at anything.
    EXPECT_GE(seen, 4); // the source and the temporary file of each
}
