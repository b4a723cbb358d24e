// The shipped PREFIXES.DAT against the country file it was made from: for the
// real calls of MASTER.SCP both look-up forms must give the country of
// cty.dat's longest matching prefix. The reference here reads cty.dat itself.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "callbook/PrefixTable.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::callbook;

namespace {

const char* const kCtyDat = "/usr/share/hamradio-files/cty.dat";
const char* const kMasterScp = "/usr/share/hamradio-files/MASTER.SCP";

// Plain prefixes and whole calls are kept apart, because an entry for one exact call says nothing
// about other calls that begin with it.
struct Cty {
    std::map<std::string, std::string> prefixes; // prefix -> country (first one wins)
    std::set<std::string> exactCalls;
};

std::string Strip(std::string s)
{
    // A string of blanks alone gives npos here and must be caught before substr, which throws for
    // a start past the end.
    const auto first = s.find_first_not_of(" \t\r\n");
    const auto last = s.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// Splits the file at semicolons into one record per country, then each record into its heading
// line and a comma-separated list. A file that cannot be opened gives an empty result, not an
// error; the size check in the test catches that.
Cty ReadCty()
{
    std::ifstream in(kCtyDat, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    Cty cty;
    std::string record;
    std::istringstream records(all.str());
    while (std::getline(records, record, ';')) {
        record = Strip(record);
        if (record.empty())
            continue;
        const auto nl = record.find('\n');
        const std::string header = record.substr(0, nl);
        const std::string country = Strip(header.substr(0, header.find(':')));
        std::string body = nl == std::string::npos ? "" : record.substr(nl + 1);
        std::istringstream items(body);
        std::string item;
        while (std::getline(items, item, ',')) {
            item = Strip(item);
            if (item.empty())
                continue;
            // A leading = marks a whole call. Notes in brackets after the name are cut off, so
            // =K1ABC(5)[8] is stored as K1ABC.
            const bool exact = item.front() == '=';
            std::string name = item.substr(exact ? 1 : 0);
            name = name.substr(0, name.find_first_of("([<{~"));
            if (exact)
                cty.exactCalls.insert(name);
            else
                cty.prefixes.emplace(name, country);
        }
    }
    return cty;
}

// Tries the whole call first and drops one character at a time from the end, so the first hit is
// the longest prefix: EA8AB, EA8A, EA8 and so on.
std::string Longest(const Cty& cty, const std::string& call)
{
    for (std::size_t n = call.size(); n > 0; --n) {
        const auto it = cty.prefixes.find(call.substr(0, n));
        if (it != cty.prefixes.end())
            return it->second;
    }
    return "(none)";
}

} // namespace

TEST(PrefixFile, AgreesWithTheLongestPrefixRuleOfCtyDatForTheRealCalls)
{
    const Cty cty = ReadCty();
    ASSERT_GT(cty.prefixes.size(), 5000u) << "cty.dat of hamradio-files not found: " << kCtyDat;
    const auto file = tarvik::test::DataFile("PREFIXES.DAT");
    const auto memory = PrefixTable::Load(file);
    ASSERT_TRUE(memory.ok());
    std::ifstream calls(kMasterScp);
    ASSERT_TRUE(calls) << kMasterScp;
    std::string call;
    int used = 0, agreeSequential = 0, agreeMemory = 0, shown = 0;
    std::string text = tarvik::test::ReadText(file);
    while (std::getline(calls, call)) {
        call = Strip(call);
        // Calls listed whole in cty.dat are left out, since their country need not follow from the
        // prefix; so are calls with a stroke.
        if (call.empty() || call.front() == '#' || call.find('/') != std::string::npos || cty.exactCalls.count(call))
            continue;
        ++used;
        const std::string expected = Longest(cty, call);
        const auto seq = LookUpPrefixInText(text, call);
        const auto mem = memory->LookUp(call);
        const std::string s = seq ? seq->country : "(none)";
        const std::string m = mem ? mem->country : "(none)";
        agreeSequential += s == expected;
        agreeMemory += m == expected;
        // The counter moves only on a disagreement, so the first 20 are reported one by one and
        // the totals below still cover the rest.
        if ((s != expected || m != expected) && shown++ < 20)
            ADD_FAILURE() << call << ": cty.dat " << expected << ", sequential " << s << ", in memory " << m;
    }
    std::cout << "calls " << used << ", sequential agrees " << agreeSequential << ", in memory agrees "
              << agreeMemory << "\n";
    // Without a minimum, an empty call list would pass the two comparisons below as 0 == 0.
    EXPECT_GT(used, 80000);
    EXPECT_EQ(agreeSequential, used);
    EXPECT_EQ(agreeMemory, used);
}

TEST(PrefixFile, SequentialFileReadAgreesWithTheTextForm)
{
    // The file read line by line decides as the text form does (a sample of calls).
    const auto file = tarvik::test::DataFile("PREFIXES.DAT");
    const std::string text = tarvik::test::ReadText(file);
    for (const char* call : {"DL1ABC", "K1AW", "KH6XX", "VK2ABC", "ZS6AB", "EA8AB", "JA1XYZ", "4U1ITU", "QQ1A", "9M6AB"}) {
        // ok() tells whether the file was read, the optional inside whether a prefix covered the
        // call.
        const auto seq = LookUpPrefix(file, call);
        ASSERT_TRUE(seq.ok());
        const auto ref = LookUpPrefixInText(text, call);
        EXPECT_EQ(seq.value().has_value(), ref.has_value()) << call;
        if (ref && seq.value()) {
            EXPECT_EQ(seq.value()->country, ref->country) << call;
        }
    }
}
