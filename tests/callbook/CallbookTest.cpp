#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <string>

#include "callbook/Callbook.h"
#include "stream/Text.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::callbook;
using tarvik::test::ReadText;
using tarvik::test::TempDir;
using tarvik::test::WriteText;

namespace {

/// A callbook folder with the given entries (texts padded by AddCallbookEntry).
struct Book {
    TempDir dir;
    explicit Book(std::initializer_list<std::array<const char*, 3>> entries = {})
    {
        for (const char* f : {kCallsFileName, kNamesFileName, kAddressesFileName})
            WriteText(dir / f, "");
        for (const auto& e : entries)
            EXPECT_FALSE(AddCallbookEntry(dir.path(), e[0], e[1], e[2]));
    }
    const std::filesystem::path& path() const { return dir.path(); }
};


std::vector<std::string> Calls(const std::vector<CallbookEntry>& entries)
{
    std::vector<std::string> calls;
    for (const auto& e : entries)
        calls.push_back(e.call);
    return calls;
}

} // namespace

TEST(Callbook, SearchesFindTheKeyAnywhereInTheRecord)
{
    Book book({{"G3ABC", "JOHN A SMITH", "12 HIGH STREET LONDON UK"},
               {"DL1ABC", "HANS MUELLER", "BERLIN DE"},
               {"W1AW", "ARRL HQ", "NEWINGTON CT"},
               {"K1ABX", "JOE SMITHERS", "BOSTON MA"}});
    struct Case {
        SearchField field;
        const char* typed;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {SearchField::Call, "AB", {"G3ABC ", "DL1ABC", "K1ABX "}}, // anywhere, not only at the start
        {SearchField::Call, "dl1abcxy", {"DL1ABC"}},               // 8 characters: the first 6, upper case
        {SearchField::Call, "W1AW", {"W1AW  "}},
        {SearchField::Name, "smith", {"G3ABC ", "K1ABX "}},
        {SearchField::Address, "ON", {"G3ABC ", "W1AW  ", "K1ABX "}}, // file order
        {SearchField::Name, "NOBODY", {}},
    };
    for (const Case& c : cases) {
        const auto r = SearchCallbook(book.path(), c.field, SearchKey(c.field, c.typed));
        ASSERT_TRUE(r.ok()) << r.error().what();
        EXPECT_EQ(Calls(r.value()), c.calls) << c.typed;
    }
    // The result file: 6, 25 and 45 characters, tabs, CR LF.
    const auto r = SearchCallbook(book.path(), SearchField::Call, "W1AW");
    ASSERT_FALSE(WriteResultFile(book.dir / ResultFileName(3), r.value()));
    EXPECT_EQ(ReadText(book.dir / "Calls-3"),
              "W1AW  \tARRL HQ                  \tNEWINGTON CT                                 \r\n");
}

TEST(Callbook, AddCallPadsTheRecordsAndKeepsTheFilesParallel)
{
    Book book({{"G3A", "AL", "X"}});
    EXPECT_EQ(ReadText(book.dir / kCallsFileName), "G3A   ");
    EXPECT_EQ(ReadText(book.dir / kNamesFileName).size(), 25u);
    EXPECT_EQ(ReadText(book.dir / kAddressesFileName).size(), 45u);
    // Texts longer than the records are cut.
    ASSERT_FALSE(AddCallbookEntry(book.path(), "ABCDEFGH", std::string(30, 'N'), std::string(50, 'A')));
    EXPECT_EQ(CountEntries(book.path()).value(), 2u);

    // Files out of step: nothing is written, and the message names the file.
    WriteText(book.dir / kNamesFileName, ReadText(book.dir / kNamesFileName) + std::string(25, 'Z'));
    const auto mismatch = AddCallbookEntry(book.path(), "K1A", "B", "C");
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(mismatch->field(), kNamesFileName);
    EXPECT_NE(mismatch->message().find("different numbers"), std::string::npos);
    EXPECT_EQ(ReadText(book.dir / kCallsFileName).size(), 12u);

    // A cut record.
    WriteText(book.dir / kNamesFileName, std::string(49, 'N'));
    const auto cut = AddCallbookEntry(book.path(), "K1A", "B", "C");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->field(), kNamesFileName);
    EXPECT_EQ(ReadText(book.dir / kCallsFileName).size(), 12u);
}

TEST(Callbook, AFailedAppendCutsTheFilesBack)
{
    Book book({{"G3A", "AL", "X"}});
    // A file size limit of 60 bytes lets the calls (12) and names (50) grow but
    // not the addresses (90): the third append fails half-way, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 60;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto e = AddCallbookEntry(book.path(), "K1A", "B", "C");
    setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->field(), kAddressesFileName);
    EXPECT_EQ(ReadText(book.dir / kCallsFileName), "G3A   ");
    EXPECT_EQ(ReadText(book.dir / kNamesFileName).size(), 25u);
    EXPECT_EQ(ReadText(book.dir / kAddressesFileName).size(), 45u);
    EXPECT_EQ(CountEntries(book.path()).value(), 1u);
}

TEST(Callbook, EditCallTakesTheLastMatchOfTheFirstBlockWithOne)
{
    Book book({{"G3A", "FIRST", "A"}, {"G3A", "SECOND", "B"}});
    for (int i = 0; i < 60; ++i)
        ASSERT_FALSE(AddCallbookEntry(book.path(), "F" + std::to_string(i), "FILL", "FILL"));
    ASSERT_FALSE(AddCallbookEntry(book.path(), "DL1AB", "EARLY", "X")); // record 62, block 2
    ASSERT_FALSE(AddCallbookEntry(book.path(), "DL1AB", "LATE", "Y"));  // record 63, block 2
    ASSERT_FALSE(AddCallbookEntry(book.path(), "G3A", "THIRD", "C"));   // block 2
    struct Case {
        const char* key;
        const char* name; // nullptr: no match
    };
    const Case cases[] = {
        {"G3A", "SECOND"},  // both in block 1: the later; block 2 is never read
        {"DL1AB", "LATE"},  // same block: the later
        {"G", "SECOND"},
        {"G3", "SECOND"},
        {"G3AB", nullptr}, // the 3-character call is not found with a fourth character
        {"K1", nullptr},
    };
    for (const Case& c : cases) {
        const auto m = FindEntryForEdit(book.path(), c.key);
        ASSERT_TRUE(m.ok());
        if (!c.name) {
            EXPECT_FALSE(m.value()) << c.key;
            continue;
        }
        ASSERT_TRUE(m.value()) << c.key;
        EXPECT_EQ(tarvik::stream::TrimRight(m.value()->entry.name, " "), c.name) << c.key;
        EXPECT_EQ(m.value()->entry.name.size(), kNameLength);
    }
    // Two entries 50 records apart: the earlier.
    Book apart({{"ON4XX", "EARLIER", "A"}});
    for (int i = 0; i < 55; ++i)
        ASSERT_FALSE(AddCallbookEntry(apart.path(), "F" + std::to_string(i), "FILL", "FILL"));
    ASSERT_FALSE(AddCallbookEntry(apart.path(), "ON4XX", "LATER", "B"));
    EXPECT_EQ(tarvik::stream::TrimRight(FindEntryForEdit(apart.path(), "ON4XX").value()->entry.name, " "), "EARLIER");

    // Written back over the same record number.
    const auto found = FindEntryForEdit(book.path(), "DL1AB");
    ASSERT_TRUE(found.ok() && found.value());
    const std::size_t index = found.value()->index;
    EXPECT_EQ(index, 63u);
    ASSERT_FALSE(WriteCallbookEntry(book.path(), index, "DL1AB", "CHANGED", "Z"));
    EXPECT_EQ(CountEntries(book.path()).value(), 65u);
    EXPECT_EQ(tarvik::stream::TrimRight(FindEntryForEdit(book.path(), "DL1AB").value()->entry.name, " "), "CHANGED");
    EXPECT_EQ(Calls(SearchCallbook(book.path(), SearchField::Name, "EARLY").value()), std::vector<std::string>{"DL1AB "});
}

TEST(Callbook, LogbookLookUpTakesTheWholeCallAndTheLastMatch)
{
    Book book({{"G3ABC", "JOHN A SMITH", "12 HIGH STREET LONDON UK"},
               {"G3ABC", "PETER J BROWN", "NEW YORK NY"},
               {"DL1AB", "HANS", "BERLIN"},
               {"PA3XYZ", "JAN VAN DER MAXIMILIANUSSEN", "X"}});
    struct Case {
        const char* call;
        const char* name;
        const char* qth; // nullptr: no entry
    };
    const Case cases[] = {
        {"G3ABC", "Brown", "New York NY"}, // the later of two
        {"G3A", nullptr, nullptr},         // not the entry of G3ABC
        {"DL1AB", "Hans", "BerliN"}, // the last character keeps its case
        {"DL1ABC", nullptr, nullptr},
        {"PA3XYZ/P", "Aximilianuss", "X"}, // first 6 characters; the last 12 of the last word of 25
        {"W1AW", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const auto r = LookUpCallbook(book.path(), c.call);
        ASSERT_TRUE(r.ok());
        if (!c.qth) {
            EXPECT_FALSE(r.value()) << c.call;
            continue;
        }
        ASSERT_TRUE(r.value()) << c.call;
        EXPECT_EQ(r.value()->name, c.name) << c.call;
        EXPECT_EQ(r.value()->qth, c.qth) << c.call;
    }
}

TEST(Callbook, NameAndQthRules)
{
    struct Case {
        const char* record;
        const char* name;
        const char* qth;
    };
    const Case cases[] = {
        {"JOHN A SMITH", "Smith", "John A SmitH"},
        {"12 HIGH STREET LONDON UK", "Uk", "12 High Street London UK"},
        {"ROMA", "Roma", "RomA"}, // the last character keeps its case
        {"", "", ""},
        {"X", "X", "X"},
        {"mcDONALD", "mcdonald", "mcDonalD"},
        // The accented letters of the Windows character set by their case.
        {"J\xDCRGEN M\xDCLLER", "M\xFCller", "J\xFCrgen M\xFClleR"},
        {"HAUPTSTRA\xDF" "E 5, M\xDCNCHEN", "M\xFCnchen", "Hauptstra\xDF" "e 5, M\xFC" "ncheN"},
        {"\xC9" "COLE \x8AKODA \x8CUVRE", "\x8Cuvre", "\xC9" "cole \x8Akoda \x8CuvrE"},
        {"\x9FVES P\xC5L \xD8STBY", "\xD8stby", "\x9Fves P\xE5l \xD8stbY"},
        {"A\xD7" "B \xF7X", "\xF7x", "A\xD7" "B \xF7X"}, // the times and divide signs are no letters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogbookName(PadRecord(c.record, kNameLength)), c.name) << c.record;
        EXPECT_EQ(LogbookLocation(PadRecord(c.record, kAddressLength)), c.qth) << c.record;
    }
    // The search key goes into capitals the same way (the stored text is in capitals).
    EXPECT_EQ(SearchKey(SearchField::Name, "j\xFCrgen m\xFCller \xDF\x9A\x9C\x9E\xFF\xF7"),
              "J\xDCRGEN M\xDCLLER \xDF\x8A\x8C\x8E\x9F\xF7");
    // An address of 45 characters keeps its last 44.
    EXPECT_EQ(LogbookLocation(std::string(45, 'A')).size(), 44u);
}

TEST(Callbook, MissingFilesAreReported)
{
    TempDir dir;
    EXPECT_FALSE(CallbookPresent(dir.path()));
    const auto r = SearchCallbook(dir.path(), SearchField::Call, "G3");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().field(), kCallsFileName);
    EXPECT_FALSE(LookUpCallbook(dir.path(), "G3").ok());
    EXPECT_TRUE(AddCallbookEntry(dir.path(), "G3", "A", "B"));
    EXPECT_FALSE(std::filesystem::exists(dir / kCallsFileName));
    // A names file cut short: a search that needs a missing record says so.
    Book book({{"G3ABC", "A", "B"}});
    WriteText(book.dir / kNamesFileName, "");
    const auto cut = SearchCallbook(book.path(), SearchField::Call, "G3");
    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(cut.error().field(), kNamesFileName);
}
