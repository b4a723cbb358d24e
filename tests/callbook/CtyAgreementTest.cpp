// The shipped PREFIXES.DAT against the country file it was made from: for
// every call cty.dat lists whole ("=CALL") and for the real calls of
// MASTER.SCP both look-up forms must give cty.dat's country: a whole call's
// own, else that of the longest matching prefix. The reference here reads
// cty.dat itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "callbook/PrefixTable.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::callbook;

namespace {

const char* const kCtyDat = "/usr/share/hamradio-files/cty.dat";
const char* const kMasterScp = "/usr/share/hamradio-files/MASTER.SCP";

struct Cty {
    std::map<std::string, std::string> prefixes;   // prefix -> country (first one wins)
    std::map<std::string, std::string> exactCalls; // whole call -> country (first one wins)
};

std::string Strip(std::string s)
{
    // A string of blanks alone gives npos here and must be caught before substr, which throws for
    // a start past the end.
    const auto first = s.find_first_not_of(" \t\r\n");
    const auto last = s.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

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
            const bool exact = item.front() == '=';
            std::string name = item.substr(exact ? 1 : 0);
            name = name.substr(0, name.find_first_of("([<{~"));
            (exact ? cty.exactCalls : cty.prefixes).emplace(name, country);
        }
    }
    return cty;
}

std::string Expected(const Cty& cty, const std::string& call)
{
    if (const auto whole = cty.exactCalls.find(call); whole != cty.exactCalls.end())
        return whole->second;
    for (std::size_t n = call.size(); n > 0; --n) {
        const auto it = cty.prefixes.find(call.substr(0, n));
        if (it != cty.prefixes.end())
            return it->second;
    }
    return "(none)";
}

} // namespace

TEST(PrefixFile, AgreesWithCtyDatForItsWholeCallsAndTheRealCalls)
{
    const Cty cty = ReadCty();
    ASSERT_GT(cty.prefixes.size(), 5000u) << "cty.dat of hamradio-files not found: " << kCtyDat;
    ASSERT_GT(cty.exactCalls.size(), 10000u);
    const auto file = tarvik::test::DataFile("PREFIXES.DAT");
    const auto memory = PrefixTable::Load(file);
    ASSERT_TRUE(memory.ok());
    const std::string text = tarvik::test::ReadText(file);

    struct Group {
        const char* what;
        std::vector<std::string> calls;
    };
    Group whole{"whole call", {}};
    for (const auto& [call, country] : cty.exactCalls)
        whole.calls.push_back(call);
    Group real{"MASTER.SCP", {}};
    std::ifstream calls(kMasterScp);
    ASSERT_TRUE(calls) << kMasterScp;
    std::string call;
    int wholeInMaster = 0;
    while (std::getline(calls, call)) {
        call = Strip(call);
        if (call.empty() || call.front() == '#' || call.find('/') != std::string::npos)
            continue;
        wholeInMaster += cty.exactCalls.count(call) > 0 ? 1 : 0;
        real.calls.push_back(call);
    }

    for (const Group* g : {&whole, &real}) {
        // The sequential look-up reads up to the whole megabyte for each call:
        // a few threads share the calls.
        std::vector<std::string> sequential(g->calls.size());
        const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
        std::vector<std::thread> workers;
        for (std::size_t t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                for (std::size_t i = t; i < g->calls.size(); i += threads) {
                    const auto seq = LookUpPrefixInText(text, g->calls[i]);
                    sequential[i] = seq ? seq->country : "(none)";
                }
            });
        for (std::thread& w : workers)
            w.join();
        int agreeSequential = 0, agreeMemory = 0, shown = 0;
        for (std::size_t i = 0; i < g->calls.size(); ++i) {
            const std::string expected = Expected(cty, g->calls[i]);
            const auto mem = memory->LookUp(g->calls[i]);
            const std::string m = mem ? mem->country : "(none)";
            agreeSequential += sequential[i] == expected;
            agreeMemory += m == expected;
            if ((sequential[i] != expected || m != expected) && shown++ < 20)
                ADD_FAILURE() << g->what << " " << g->calls[i] << ": cty.dat " << expected << ", sequential "
                              << sequential[i] << ", in memory " << m;
        }
        std::cout << g->what << ": " << g->calls.size() << " calls, sequential agrees " << agreeSequential
                  << ", in memory agrees " << agreeMemory << "\n";
        EXPECT_EQ(agreeSequential, int(g->calls.size())) << g->what;
        EXPECT_EQ(agreeMemory, int(g->calls.size())) << g->what;
    }
    std::cout << "MASTER.SCP calls that cty.dat lists whole: " << wholeInMaster << "\n";
    EXPECT_GT(real.calls.size(), 80000u);
    EXPECT_GT(wholeInMaster, 1000);
}

TEST(PrefixFile, SequentialFileReadAgreesWithTheTextForm)
{
    // The file read line by line decides as the text form does (a sample of calls).
    const auto file = tarvik::test::DataFile("PREFIXES.DAT");
    const std::string text = tarvik::test::ReadText(file);
    for (const char* call : {"DL1ABC", "K1AW", "KH6XX", "VK2ABC", "ZS6AB", "EA8AB", "JA1XYZ", "4U1ITU", "QQ1A", "9M6AB",
                             "4U1UN", "4U1UNA", "3Y0J", "KC4USV", "VP8GEO", "VP8GEOA"}) {
        const auto seq = LookUpPrefix(file, call);
        ASSERT_TRUE(seq.ok());
        const auto ref = LookUpPrefixInText(text, call);
        EXPECT_EQ(seq.value().has_value(), ref.has_value()) << call;
        if (ref && seq.value()) {
            EXPECT_EQ(seq.value()->country, ref->country) << call;
        }
    }
}
