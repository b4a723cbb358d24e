#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "installer/core/ShellLog.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::installer;
namespace fs = std::filesystem;

TEST(ShellLog, LinesAreUtf8WithControlCharactersEscaped)
{
    struct Case {
        std::string cp1252;
        std::string written;
    };
    const Case cases[] = {
        {"[CreateGroup(TARVIK,TARVIK.GRP)]", "[CreateGroup(TARVIK,TARVIK.GRP)]"},
        {"[CreateGroup(Gr\xFC\xDF" "e \x80)]", "[CreateGroup(Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC)]"},
        {"[CreateGroup(A\r\n[AddItem(evil)]\r\nB)]", "[CreateGroup(A\\r\\n[AddItem(evil)]\\r\\nB)]"},
        {"tab\there", "tab\\there"},
        {"\x1B[2Jbell\a", "\\x1B[2Jbell\\x07"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7F c1\x81\x9D", "del\\x7F c1\\x81\\x9D"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogLine(c.cp1252), c.written) << c.written;
}

TEST(ShellLog, AppendsClosesOnExecAndNeverFollowsALink)
{
    tarvik::test::TempDir dir;
    const auto path = dir / "PROGMAN.LOG";
    tarvik::test::WriteText(path, "earlier\n");
    {
        ShellLog log(path);
        ASSERT_TRUE(log.ok()) << log.error();
        EXPECT_TRUE(::fcntl(log.fd(), F_GETFD) & FD_CLOEXEC);
        log.Write("[ShowGroup(A\r\nB,1)]");
        log.Write("second");
    }
    EXPECT_EQ(tarvik::test::ReadText(path), "earlier\n[ShowGroup(A\\r\\nB,1)]\nsecond\n");

    // A link planted at the log's name, a folder and a pipe are not written to.
    const auto outside = dir / "outside.txt";
    tarvik::test::WriteText(outside, "untouched");
    fs::create_directories(dir / "linked");
    fs::create_symlink(outside, dir / "linked" / "PROGMAN.LOG");
    fs::create_directories(dir / "folder" / "PROGMAN.LOG");
    fs::create_directories(dir / "pipe");
    ASSERT_EQ(::mkfifo((dir / "pipe" / "PROGMAN.LOG").c_str(), 0600), 0);
    for (const char* where : {"linked", "folder", "pipe"}) {
        ShellLog log(dir / where / "PROGMAN.LOG");
        EXPECT_FALSE(log.ok()) << where;
        EXPECT_NE(log.error().find("PROGMAN.LOG"), std::string::npos) << log.error();
        log.Write("nothing");
    }
    EXPECT_EQ(tarvik::test::ReadText(outside), "untouched");
}
