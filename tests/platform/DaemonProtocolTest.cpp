// rotctld's and rigctld's replies as the client reads them: good replies of
// each kind, whole and cut anywhere; a table of hostile ones, each refused
// for its own reason and never by waiting for more; addresses and numbers.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/radio/DaemonProtocol.h"

namespace tarvik::platform::daemon {
namespace {

using Status = Reply::Status;

const std::string kState = "1\n1\nmin_az=-180.000000\nmax_az=450.000000\nmin_el=0.000000\nmax_el=90.000000\n"
                           "south_zero=0\nrot_type=AzEl\ndone\n";

TEST(DaemonReply, GoodRepliesWholeAndCutAnywhere)
{
    struct Case {
        std::string bytes;
        ReplyKind kind;
        std::size_t values;
        Status status;
        std::vector<std::string> lines;
        int code;
    };
    const Case cases[] = {
        {"RPRT 0\n", ReplyKind::Report, 1, Status::Done, {}, 0},
        {"RPRT -1\r\n", ReplyKind::Report, 1, Status::Refused, {}, -1},
        {"145800000\n", ReplyKind::Values, 1, Status::Done, {"145800000"}, 0},
        {"3.01\n-3.01\n", ReplyKind::Values, 2, Status::Done, {"3.01", "-3.01"}, 0},
        {"RPRT -11\n", ReplyKind::Values, 2, Status::Refused, {}, -11},
        {"CHKVFO 1\n", ReplyKind::Values, 1, Status::Done, {"CHKVFO 1"}, 0},
        {kState, ReplyKind::RotatorState, 1, Status::Done,
         {"1", "1", "min_az=-180.000000", "max_az=450.000000", "min_el=0.000000", "max_el=90.000000", "south_zero=0",
          "rot_type=AzEl"},
         0},
        // Protocol 0: the model and four limits, no "done".
        {"0\n1\n-180.000000\n450.000000\n0.000000\n90.000000\n", ReplyKind::RotatorState, 1, Status::Done,
         {"0", "1", "-180.000000", "450.000000", "0.000000", "90.000000"}, 0},
    };
    for (const Case& c : cases) {
        // What follows a reply is not part of it.
        const Reply r = ParseReply(c.bytes + "RPRT 0\n", c.kind, c.values);
        EXPECT_EQ(r.status, c.status) << c.bytes;
        EXPECT_EQ(r.lines, c.lines) << c.bytes;
        EXPECT_EQ(r.code, c.code) << c.bytes;
        EXPECT_EQ(r.used, c.bytes.size()) << c.bytes;
        for (std::size_t cut = 0; cut < c.bytes.size(); ++cut)
            EXPECT_EQ(ParseReply(c.bytes.substr(0, cut), c.kind, c.values).status, Status::Partial) << c.bytes << cut;
    }
}

TEST(DaemonReply, HostileRepliesAreRefusedForTheirOwnReason)
{
    const std::string longLine(kMaxLine + 1, '7');
    std::string manyLines = "1\n";
    for (std::size_t i = 0; i < kMaxLines; ++i)
        manyLines += "k=v\n";
    struct Case {
        const char* what;
        std::string bytes;
        ReplyKind kind;
        const char* why;
    };
    const Case cases[] = {
        {"an overlong line without its end", longLine, ReplyKind::Report, "longer than 256"},
        {"an overlong line", longLine + "\n", ReplyKind::Values, "longer than 256"},
        {"an overlong line ending in CR", longLine + "\r", ReplyKind::Values, "longer than 256"},
        {"a NUL", std::string("RPRT\0 0\n", 8), ReplyKind::Report, "control characters"},
        {"a control character before any line end", "12\x1b[2J", ReplyKind::Values, "control characters"},
        {"a CR inside a line", "1\r2\n", ReplyKind::Values, "control characters"},
        {"DEL", "1\x7f\n", ReplyKind::Values, "control characters"},
        {"a report without a code", "RPRT\n", ReplyKind::Report, "malformed report"},
        {"a report with words", "RPRT zero\n", ReplyKind::Report, "malformed report"},
        {"a report glued to its code", "RPRT0\n", ReplyKind::Report, "malformed report"},
        {"a report beyond int", "RPRT -99999999999\n", ReplyKind::Report, "malformed report"},
        {"a value where a report belongs", "145800000\n", ReplyKind::Report, "no report"},
        {"success where a value belongs", "RPRT 0\n", ReplyKind::Values, "no value"},
        {"a state without a version", "min_az=0\n", ReplyKind::RotatorState, "no protocol version"},
        {"a negative version", "-1\n", ReplyKind::RotatorState, "no protocol version"},
        {"a state without end", manyLines, ReplyKind::RotatorState, "more than 64 lines"},
    };
    for (const Case& c : cases) {
        const Reply r = ParseReply(c.bytes, c.kind, 2);
        EXPECT_EQ(r.status, Status::Garbled) << c.what;
        EXPECT_NE(r.why.find(c.why), std::string::npos) << c.what << ": " << r.why;
        EXPECT_EQ(r.why.find_first_of("\r\n"), std::string::npos) << c.what;
        EXPECT_LT(r.why.size(), 120u) << c.what;
    }
}

TEST(DaemonAddress, HostsPortsAndWhatIsNoAddress)
{
    struct Case {
        const char* text;
        const char* host; ///< nullptr: refused
        int port;
    };
    const Case cases[] = {
        {"", "127.0.0.1", 4533},
        {"  localhost:4600 ", "localhost", 4600},
        {"10.0.0.2", "10.0.0.2", 4533},
        {":4600", "127.0.0.1", 4600},
        {"[::1]:4600", "::1", 4600},
        {"[::1]", "::1", 4533},
        {"::1", "::1", 4533},
        {"host:", nullptr, 0},
        {"host:0", nullptr, 0},
        {"host:65536", nullptr, 0},
        {"host:45x", nullptr, 0},
        {"host:+45", nullptr, 0},
        {"host:0000045", nullptr, 0},
        {"[::1", nullptr, 0},
        {"[]:4533", nullptr, 0},
        {"[::1]4533", nullptr, 0},
        {"my host:4533", nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto a = ParseAddress(c.text, kRotctldPort, &why);
        if (!c.host) {
            EXPECT_FALSE(a) << c.text;
            EXPECT_FALSE(why.empty()) << c.text;
            continue;
        }
        ASSERT_TRUE(a) << c.text << ": " << why;
        EXPECT_EQ(a->host, c.host) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
    }
}

TEST(DaemonNumbers, ReadAndWrittenWithAPointAndOnlyWhenFinite)
{
    EXPECT_EQ(ParseNumber(" 145800000 "), 145800000.0);
    EXPECT_EQ(ParseNumber("-3.01"), -3.01);
    EXPECT_EQ(ParseNumber("1.5e3"), 1500.0);
    for (const char* bad : {"", " ", "nan", "inf", "-inf", "1e999", "3,01", "0x10", "12abc", "1 2"})
        EXPECT_FALSE(ParseNumber(bad)) << bad;
    EXPECT_EQ(FormatNumber(100.25), "100.250000");
    EXPECT_EQ(FormatNumber(-0.5), "-0.500000");
    EXPECT_EQ(FormatNumber(435.8e6), "435800000.000000");
    for (double bad : {1e15, -1e300, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(FormatNumber(bad)) << bad;
}

} // namespace
} // namespace tarvik::platform::daemon
