// `tarvik-cli import` with OMM files as element sources write them: compact
// JSON and XML (one line of thousands of characters), names outside Latin-1,
// sets without the optional REV_AT_EPOCH and MEAN_MOTION_DDOT; and the counts
// of a file imported twice. The variants of the fixtures are written by
// python3's json, csv and xml modules, not by the code under test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/CliCommands.h"
#include "orbit/SatelliteList.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ElementServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

using namespace tarvik;
using tarvik::test::Cli;
using tarvik::test::CliRun;
using tarvik::test::DataFile;
using tarvik::test::Fixture;
using tarvik::test::ReadBytes;
using tarvik::test::ReadText;
using tarvik::test::TempDir;
using tarvik::test::WriteText;
namespace fs = std::filesystem;

namespace {

constexpr int kYear = 2026;
const char* const kEncodings[] = {"csv", "json", "xml"};

// Writes, for the fixtures omm.csv, omm.json and omm.xml:
//   compact.json, compact.xml  the same sets without any line break;
//   norev.EXT                  without REV_AT_EPOCH and MEAN_MOTION_DDOT;
//   names.EXT                  the first three names made ŠKODA-SAT, Œ-SAT, €-SAT.
constexpr const char* kVariants = R"py(
import csv, json, sys, xml.etree.ElementTree as ET
src, out = sys.argv[1], sys.argv[2]
NAMES = {"ISS (ZARYA)": "\u0160KODA-SAT", "NEWSAT-1": "\u0152-SAT", "FAR OBJECT": "\u20ac-SAT"}
OPTIONAL = ("REV_AT_EPOCH", "MEAN_MOTION_DDOT")
sets = json.load(open(src + "/omm.json", encoding="utf-8"))
json.dump(sets, open(out + "/compact.json", "w", encoding="utf-8"), separators=(",", ":"))
json.dump([{k: v for k, v in s.items() if k not in OPTIONAL} for s in sets],
          open(out + "/norev.json", "w", encoding="utf-8"), indent=1)
json.dump([dict(s, OBJECT_NAME=NAMES.get(s["OBJECT_NAME"], s["OBJECT_NAME"])) for s in sets],
          open(out + "/names.json", "w", encoding="utf-8"), indent=1, ensure_ascii=False)
rows = list(csv.DictReader(open(src + "/omm.csv", encoding="utf-8", newline="")))
for name, change in (("norev", lambda r: {k: v for k, v in r.items() if k not in OPTIONAL}),
                     ("names", lambda r: dict(r, OBJECT_NAME=NAMES.get(r["OBJECT_NAME"], r["OBJECT_NAME"])))):
    changed = [change(r) for r in rows]
    with open(out + "/" + name + ".csv", "w", encoding="utf-8", newline="") as f:
        w = csv.DictWriter(f, fieldnames=list(changed[0].keys()), lineterminator="\r\n")
        w.writeheader()
        w.writerows(changed)
def xml_variant(name, change):
    tree = ET.parse(src + "/omm.xml")
    for parent in list(tree.getroot().iter()):
        for child in list(parent):
            change(parent, child)
    tree.write(out + "/" + name + ".xml", encoding="utf-8", xml_declaration=True)
def drop(parent, child):
    if child.tag in OPTIONAL:
        parent.remove(child)
def rename(parent, child):
    if child.tag == "OBJECT_NAME":
        child.text = NAMES.get(child.text, child.text)
def squeeze(parent, child):
    child.tail = None
    if child.text is not None and not child.text.strip():
        child.text = None
xml_variant("norev", drop)
xml_variant("names", rename)
xml_variant("compact", squeeze)
)py";

struct Variants {
    TempDir dir;
    Variants()
    {
        const test::ProgramRun r =
            test::RunProgram({test::OutsideProgram("python3"), "-c", kVariants,
                              Fixture("import").string(), dir.path().string()},
                             std::chrono::seconds(30));
        EXPECT_EQ(r.code, 0) << r.err;
    }
    std::string File(const std::string& name) const { return (dir / name).string(); }
};

std::size_t LongestLine(const std::string& text)
{
    std::size_t longest = 0, length = 0;
    for (char c : text) {
        length = (c == '\n' || c == '\r') ? 0 : length + 1;
        longest = std::max(longest, length);
    }
    return longest;
}

std::string Import(const TempDir& data, const std::string& kind, const std::string& file)
{
    const CliRun r = Cli({"--dir", data.path().string(), "import", kind, file}, kYear);
    EXPECT_EQ(r.code, cli::kExitOk) << file << ": " << r.err;
    return r.out;
}

} // namespace

// JSON and XML without line breaks (as CelesTrak's FORMAT=JSON and
// Space-Track deliver them) import from a file as through `update`, into the
// same SATELLIT.DAT; the line rule stays for the line formats, and says so.
TEST(CliImportOmm, CompactFilesImportAsTheyDoThroughUpdate)
{
    Variants files;
    test::ElementServer server(files.dir.path());
    ASSERT_TRUE(server.running());
    for (const char* name : {"compact.json", "compact.xml"}) {
        SCOPED_TRACE(name);
        ASSERT_GT(LongestLine(ReadText(files.dir / name)), 1024u);
        TempDir fromFile, fromUpdate;
        const auto cli = [](const TempDir& dir, std::vector<std::string> args) {
            args.insert(args.begin(), {TARVIK_CLI_PROGRAM, "--dir", dir.path().string()});
            return test::RunProgram(args, std::chrono::seconds(20));
        };
        const test::ProgramRun imported = cli(fromFile, {"import", "omm", files.File(name)});
        EXPECT_EQ(imported.code, cli::kExitOk) << imported.err;
        EXPECT_EQ(imported.out, files.File(name) + ": 3 element sets added, 0 updated, 1 skipped\n");
        const test::ProgramRun updated = cli(fromUpdate, {"update", "--url", server.Url("file/" + std::string(name))});
        EXPECT_EQ(updated.out, "the download: 3 element sets added, 0 updated, 1 skipped\n") << updated.err;
        EXPECT_EQ(ReadBytes(fromFile / "SATELLIT.DAT"), ReadBytes(fromUpdate / "SATELLIT.DAT"));
        EXPECT_EQ(ReadBytes(fromFile / "SATELLIT.SGP"), ReadBytes(fromUpdate / "SATELLIT.SGP"));
    }

    // Line formats: a line past 1024 characters is named, the header line too.
    TempDir data;
    const std::string csv = ReadText(Fixture("import/omm.csv"));
    const std::string longLine = "X" + std::string(2000, ',') + "\r\n";
    WriteText(data / "long3.csv", csv.substr(0, csv.find('\n', csv.find('\n') + 1) + 1) + longLine);
    WriteText(data / "long1.csv", "OBJECT_NAME,EPOCH" + std::string(2000, ',') + "\r\n");
    WriteText(data / "long.tle", longLine + ReadText(Fixture("import/alpha5.tle")));
    // JSON past the size limit (a sparse file: no disk is used).
    {
        std::ofstream huge(data / "huge.json", std::ios::binary);
        huge << "[";
    }
    fs::resize_file(data / "huge.json", 65 * 1024 * 1024);
    const auto before = ReadBytes(DataFile("SATELLIT.DAT"));
    fs::copy_file(DataFile("SATELLIT.DAT"), data / "SATELLIT.DAT");
    const struct {
        std::string kind, file, says;
    } refused[] = {
        {"omm", "long3.csv", "line 3 of FILE is longer than 1024 characters: it is not an element file."},
        {"omm", "long1.csv", "line 1 of FILE is longer than 1024 characters: it is not an element file."},
        {"tle", "long.tle", "line 1 of FILE is longer than 1024 characters: it is not an element file."},
        {"omm", "huge.json", "FILE is larger than 64 MB: it is not an element file."},
    };
    for (const auto& c : refused) {
        const std::string file = (data / c.file).string();
        const CliRun r = Cli({"--dir", data.path().string(), "import", c.kind, file}, kYear);
        std::string says = c.says;
        says.replace(says.find("FILE"), 4, file);
        EXPECT_EQ(r.code, cli::kExitError) << c.file;
        EXPECT_EQ(r.err, "tarvik-cli: " + says + " Nothing has been imported.\n");
    }
    EXPECT_EQ(ReadBytes(data / "SATELLIT.DAT"), before);
}

// OMM names are UTF-8; they become the Windows character set as two-line
// names are stored, so "ŠKODA-SAT" updates the entry a two-line file made,
// and "Œ-SAT" and "€-SAT" stay two satellites.
TEST(CliImportOmm, NamesInTheWindowsCharacterSet)
{
    Variants files;
    std::string older = ReadText(Fixture("import/alpha5.tle"));
    older = older.substr(0, older.find("NEWSAT-1"));
    older.replace(older.find("ISS (ZARYA)"), 11, "\x8AKODA-SAT"); // cp1252, as two-line files are
    older.replace(older.find("26150.51782528"), 14, "26149.51782528");
    WriteText(files.dir / "older.tle", older);
    for (const char* encoding : kEncodings) {
        SCOPED_TRACE(encoding);
        TempDir data;
        EXPECT_EQ(Import(data, "tle", files.File("older.tle")),
                  files.File("older.tle") + ": 1 element set added, 0 updated, 0 skipped\n");
        const std::string names = files.File("names." + std::string(encoding));
        EXPECT_EQ(Import(data, "omm", names), names + ": 2 element sets added, 1 updated, 1 skipped\n");
        const CliRun list = Cli({"--dir", data.path().string(), "list"});
        EXPECT_EQ(list.out, " sun\n\xE2\x82\xAC-sat\n\xC5\xA0koda-sat\n\xC5\x92-sat\n");
        const orbit::SatelliteList stored = orbit::LoadSatelliteList(kYear, data.path());
        ASSERT_TRUE(stored.Find("\x8Akoda-sat"));
        EXPECT_NEAR(stored[*stored.Find("\x8Akoda-sat")].elements.epoch, 26150.51782528, 1e-7);
    }
}

// REV_AT_EPOCH and MEAN_MOTION_DDOT are optional in the OMM standard and SGP4
// needs neither: a set without them is taken with 0, as a blank two-line field.
TEST(CliImportOmm, RevolutionAndSecondDerivativeMayBeMissing)
{
    Variants files;
    for (const char* encoding : kEncodings) {
        SCOPED_TRACE(encoding);
        TempDir data;
        const std::string file = files.File("norev." + std::string(encoding));
        ASSERT_EQ(ReadText(file).find("REV_AT_EPOCH"), std::string::npos);
        EXPECT_EQ(Import(data, "omm", file), file + ": 3 element sets added, 0 updated, 1 skipped\n");
        const orbit::SatelliteList list = orbit::LoadSatelliteList(kYear, data.path());
        ASSERT_TRUE(list.Find("Newsat-1"));
        const orbit::SatelliteRecord& record = list[*list.Find("Newsat-1")];
        EXPECT_EQ(record.elements.epochRev, 0);
        EXPECT_NEAR(record.elements.meanMotion, 15.1, 1e-9); // as the 6-byte real holds it
        ASSERT_TRUE(record.sgp4);
        EXPECT_EQ(record.sgp4->meanMotionDdot, 0);
        EXPECT_NEAR(record.sgp4->bstar, 4.5678e-05, 1e-12);
    }
}

// A file imported again finds every set already stored: 0 updated, and the
// list the same bytes (the epochs are compared as SATELLIT.DAT holds them).
TEST(CliImport, TheSameFileTwiceUpdatesNothing)
{
    const struct {
        std::string kind;
        fs::path file;
        int sets;
    } cases[] = {
        {"tle", Fixture("import/alpha5.tle"), 3},  {"tle", DataFile("amateur.tle"), 114},
        {"amsat", DataFile("amateur.txt"), 114},   {"omm", Fixture("import/omm.csv"), 4},
        {"omm", Fixture("import/omm.json"), 4},    {"omm", Fixture("import/omm.xml"), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        TempDir data;
        Import(data, c.kind, c.file.string());
        const auto list = ReadBytes(data / "SATELLIT.DAT");
        EXPECT_EQ(Import(data, c.kind, c.file.string()),
                  c.file.string() + ": 0 element sets added, 0 updated, " + std::to_string(c.sets) + " skipped\n");
        EXPECT_EQ(ReadBytes(data / "SATELLIT.DAT"), list);
    }
}
