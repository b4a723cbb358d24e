// `tarvik-cli update` as its own process against a real HTTP server
// (python3's http.server, tests/support/element_server.py): answers that never
// end, come one byte a second or never, two-line sets cut inside the last set,
// and damaged or cut gzip bodies. Each ends soon with one line on stderr that
// says what happened, and changes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli/CliCommands.h"
#include "tests/support/ElementServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

using namespace tarvik;
using tarvik::test::DataFile;
using tarvik::test::ElementServer;
using tarvik::test::Fixture;
using tarvik::test::ProgramRun;
using tarvik::test::ReadBytes;
using tarvik::test::ReadText;
using tarvik::test::RunProgram;
using tarvik::test::TempDir;
using tarvik::test::WriteText;
namespace fs = std::filesystem;

namespace {

// Far longer than any case takes; the old download ran past it.
constexpr std::chrono::seconds kDeadline(20);

/// The files the server gives: the shipped two-line file and the OMM fixtures.
struct Served {
    TempDir dir;
    Served()
    {
        fs::copy_file(DataFile("amateur.tle"), dir / "amateur.tle");
        for (const char* name : {"omm.csv", "omm.json", "omm.xml"})
            fs::copy_file(Fixture(std::string("import/") + name), dir / name);
        // Large enough to unpack in many pieces.
        std::string sets;
        for (int i = 0; i < 20; ++i)
            sets += ReadText(DataFile("amateur.tle"));
        WriteText(dir / "big.tle", sets);
    }
};

/// The shipped SATELLIT.DAT, and a TARVIK.INI of `settings` lines.
struct Data {
    TempDir dir;
    explicit Data(const std::string& settings = "", bool shippedList = true)
    {
        if (shippedList)
            fs::copy_file(DataFile("SATELLIT.DAT"), dir / "SATELLIT.DAT");
        WriteText(dir / "TARVIK.INI", "[Tarvik for Windows]\r\n" + settings);
    }
    ProgramRun Update(const std::string& url) const
    {
        return RunProgram({TARVIK_CLI_PROGRAM, "--dir", dir.path().string(), "update", "--url", url}, kDeadline);
    }
    std::vector<std::uint8_t> List() const { return ReadBytes(dir / "SATELLIT.DAT"); }
};

struct Refused {
    const char* what;
    std::string path;     ///< on the server
    std::string settings; ///< TARVIK.INI lines
    std::string says;     ///< part of the message
};

/// Each refused download: one line on stderr naming the address and what
/// happened, nothing on stdout, exit 2, the list and its backup untouched.
void ExpectRefused(const ElementServer& server, const std::vector<Refused>& cases)
{
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        Data data(c.settings);
        const auto before = data.List();
        const std::string url = server.Url(c.path);
        const ProgramRun r = data.Update(url);
        ASSERT_FALSE(r.killed) << "still running after " << kDeadline.count() << " s";
        EXPECT_EQ(r.code, cli::kExitError);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("tarvik-cli: " + url, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Only the message: no stray warning of the network library.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.err.ends_with("; nothing has been changed\n")) << r.err;
        EXPECT_EQ(data.List(), before);
        EXPECT_FALSE(fs::exists(data.dir / "SATELLIT.BAK"));
    }
}

} // namespace

TEST(CliUpdate, AnAnswerPastTheSizeLimitIsStoppedThere)
{
    Served served;
    ElementServer server(served.dir.path());
    ASSERT_TRUE(server.running());
    ExpectRefused(server, {
        {"a body that never ends", "endless", "", "sent more than 64 MB"},
        {"a small gzip body that unpacks to 3 MB", "gzip-zeros/3", "ElementSizeLimit= 1\r\n", "sent more than 1 MB"},
    });
    // The memory stays near the limit (it grew by gigabytes before).
    Data data;
    const ProgramRun r = data.Update(server.Url("endless"));
    EXPECT_LT(r.maxResidentKb, 200 * 1024);
}

TEST(CliUpdate, ASlowOrSilentServerEndsAtItsTimeLimit)
{
    Served served;
    ElementServer server(served.dir.path());
    ASSERT_TRUE(server.running());
    ExpectRefused(server, {
        {"one byte a second", "trickle/amateur.tle", "ElementTimeLimit= 2\r\n",
         "did not end within its time limit of 2 seconds"},
        {"no answer at all", "silent", "ElementIdleLimit= 2\r\n", "did not answer within 2 seconds"},
    });
}

TEST(CliUpdate, ACutOrDamagedBodyIsAnIncompleteDownload)
{
    Served served;
    ElementServer server(served.dir.path());
    ASSERT_TRUE(server.running());
    const std::string tle = ReadText(served.dir / "amateur.tle");
    const std::size_t lastLine1 = tle.rfind("\n1 ") + 1;
    const auto cut = [](std::size_t bytes) { return "cut/" + std::to_string(bytes) + "/amateur.tle"; };
    ExpectRefused(server, {
        {"cut in the last line 2", cut(tle.size() - 30), "", "the element sets end in the middle of a set"},
        {"cut after the last name line", cut(lastLine1), "", "the element sets end in the middle of a set"},
        {"cut in the last line 1", cut(lastLine1 + 30), "", "the element sets end in the middle of a set"},
        {"damaged gzip", "broken-gzip/amateur.tle", "", "the compressed (gzip) answer is damaged: "},
        {"gzip cut short", "cut-gzip/amateur.tle", "", "the compressed (gzip) answer ends before its compressed data"},
        {"an encoding not asked for", "encoded/br/amateur.tle", "", "in the encoding \"br\", which this program"},
    });
    // Bodies that end after a whole set still come in, compressed or not.
    const struct {
        std::string path;
        int sets;
    } whole[] = {
        {cut(tle.find_last_not_of("\r\n") + 1), 114},
        {"gzip/amateur.tle", 114},
        {"deflate/amateur.tle", 114},
        {"gzip/big.tle", 20 * 114},
    };
    for (const auto& w : whole) {
        Data data;
        const ProgramRun r = data.Update(server.Url(w.path));
        EXPECT_EQ(r.code, cli::kExitOk) << w.path << ": " << r.err;
        EXPECT_EQ(r.out, "the download: 0 element sets added, 0 updated, " + std::to_string(w.sets) + " skipped\n")
            << w.path;
    }
}

// The counts are true: sets the list already holds (their epochs as the
// 6-byte reals of SATELLIT.DAT keep them) are not counted as updated.
TEST(CliUpdate, TheSameSetsAgainUpdateNothing)
{
    Served served;
    ElementServer server(served.dir.path());
    ASSERT_TRUE(server.running());
    const struct {
        std::string path;
        std::string first;
    } cases[] = {
        {"file/amateur.tle", "the download: 114 element sets added, 0 updated, 0 skipped\n"},
        {"file/omm.csv", "the download: 3 element sets added, 0 updated, 1 skipped\n"},
        {"gzip/omm.json", "the download: 3 element sets added, 0 updated, 1 skipped\n"},
        {"file/omm.xml", "the download: 3 element sets added, 0 updated, 1 skipped\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Data data("", false);
        const ProgramRun first = data.Update(server.Url(c.path));
        EXPECT_EQ(first.out, c.first) << first.err;
        const auto list = data.List();
        const ProgramRun again = data.Update(server.Url(c.path));
        EXPECT_EQ(again.code, cli::kExitOk) << again.err;
        EXPECT_NE(again.out.find(": 0 element sets added, 0 updated, "), std::string::npos) << again.out;
        EXPECT_EQ(data.List(), list);
    }
}
