// TARVIK installed as a Linux program: the layout of cmake --install, the
// desktop entry, AppStream metadata and manual pages checked by their own
// validators, the installed programs run from an empty folder, the desktop
// entry launched, and the Debian package built, checked by lintian, unpacked
// and run.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "platform/Version.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using tarvik::test::OutsideProgram;
using tarvik::test::TempDir;

const std::string kAppId = "org.tarvik.Tarvik";

struct Ran {
    int code = -1;
    std::string out, err;
};

/// Runs a shell command line, its output and errors kept apart.
Ran Shell(const std::string& command)
{
    TempDir scratch;
    const fs::path out = scratch / "out", err = scratch / "err";
    Ran r;
    const int status = std::system(("(" + command + ") > '" + out.string() + "' 2> '" + err.string() + "'").c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = tarvik::test::ReadText(out);
    r.err = tarvik::test::ReadText(err);
    return r;
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

/// The environment of a user who has nothing set up: only a home folder.
std::string CleanEnvironment(const fs::path& home, const fs::path& bin = {})
{
    return "env -i HOME=" + Quoted(home) + " PATH=" + (bin.empty() ? "" : bin.string() + ":") + "/usr/bin:/bin ";
}

/// The width and height of a PNG, from its IHDR chunk.
std::pair<int, int> PngSize(const fs::path& png)
{
    const auto bytes = tarvik::test::ReadBytes(png);
    if (bytes.size() < 24 || bytes[1] != 'P' || bytes[2] != 'N' || bytes[3] != 'G')
        return {0, 0};
    const auto be = [&](std::size_t at) {
        return int(bytes[at]) << 24 | int(bytes[at + 1]) << 16 | int(bytes[at + 2]) << 8 | int(bytes[at + 3]);
    };
    return {be(16), be(20)};
}

/// The desktop entry, the metainfo and the manual pages of an installed tree
/// (a prefix, or usr/ of an unpacked package), through their validators.
void ValidateInstalledFiles(const fs::path& prefix)
{
    const fs::path desktop = prefix / "share" / "applications" / (kAppId + ".desktop");
    const Ran entry = Shell(OutsideProgram("desktop-file-validate") + " " + Quoted(desktop));
    EXPECT_EQ(entry.code, 0) << entry.out << entry.err;
    // Hints only (HamRadio may be joined by Network or Audio; more than one main category).
    EXPECT_EQ(entry.out.find("error"), std::string::npos) << entry.out;
    EXPECT_EQ(entry.out.find("warning"), std::string::npos) << entry.out;

    const Ran metainfo = Shell(OutsideProgram("appstreamcli") + " validate --no-net "
                             + Quoted(prefix / "share" / "metainfo" / (kAppId + ".metainfo.xml")));
    EXPECT_EQ(metainfo.code, 0) << metainfo.out << metainfo.err;
    EXPECT_NE(metainfo.out.find("Validation was successful"), std::string::npos) << metainfo.out;

    for (const char* page : {"tarvik.1.gz", "tarvik-cli.1.gz"}) {
        const Ran man = Shell("MANWIDTH=80 " + OutsideProgram("man") + " --warnings -l "
                            + Quoted(prefix / "share" / "man" / "man1" / page));
        EXPECT_EQ(man.code, 0) << page << ": " << man.err;
        EXPECT_EQ(man.err, "") << page; // groff's warnings
        EXPECT_NE(man.out.find("EXIT STATUS"), std::string::npos) << page;
    }
}

/// Every file of a folder with its size, to see that a run changed nothing.
std::map<std::string, std::uintmax_t> Listing(const fs::path& folder)
{
    std::map<std::string, std::uintmax_t> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        files[fs::relative(e.path(), folder).string()] = e.is_regular_file() ? e.file_size() : 0;
    return files;
}

/// The install of the build tree into a fresh prefix, made once for the tests below.
const fs::path& InstalledPrefix()
{
    static TempDir dir;
    static const fs::path prefix = [] {
        const fs::path p = dir / "prefix";
        const Ran install = Shell(Quoted(TARVIK_CMAKE) + " --install " + Quoted(TARVIK_BUILD_DIR) + " --prefix " + Quoted(p));
        EXPECT_EQ(install.code, 0) << install.out << install.err;
        return p;
    }();
    return prefix;
}

} // namespace

TEST(Installed, LayoutAndItsValidators)
{
    const fs::path& prefix = InstalledPrefix();
    const char* files[] = {
        "bin/tarvik", "bin/tarvik-cli",
        "share/tarvik/SATELLIT.DAT", "share/tarvik/TARVIK.INI", "share/tarvik/TARVIK.CFG", "share/tarvik/WORLD.DAT",
        "share/tarvik/CITY.DAT", "share/tarvik/PREFIXES.DAT", "share/tarvik/CALLS.DAT", "share/tarvik/amateur.tle",
        "share/tarvik/VOICE/aos.wav", "share/doc/tarvik/help/contents.html", "share/doc/tarvik/copyright",
        "share/doc/tarvik/changelog.gz", "share/applications/org.tarvik.Tarvik.desktop",
        "share/metainfo/org.tarvik.Tarvik.metainfo.xml", "share/icons/hicolor/scalable/apps/org.tarvik.Tarvik.svg",
        "share/man/man1/tarvik.1.gz", "share/man/man1/tarvik-cli.1.gz",
    };
    for (const char* file : files)
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    for (int size : {48, 128, 256}) {
        const fs::path png = prefix / "share/icons/hicolor" / (std::to_string(size) + "x" + std::to_string(size))
            / "apps" / (kAppId + ".png");
        EXPECT_EQ(PngSize(png), std::make_pair(size, size)) << png;
    }
    // The shipped data as it is in the source tree, read only for everyone but root.
    for (const char* name : {"SATELLIT.DAT", "WORLD.DAT", "TARVIK.CFG"})
        EXPECT_EQ(tarvik::test::ReadBytes(prefix / "share/tarvik" / name), tarvik::test::ReadBytes(tarvik::test::DataFile(name)));
    EXPECT_EQ(fs::status(prefix / "share/tarvik/SATELLIT.DAT").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    const std::string entry = tarvik::test::ReadText(prefix / "share/applications/org.tarvik.Tarvik.desktop");
    EXPECT_NE(entry.find("\nCategories=HamRadio;Science;Education;\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=tarvik\n"), std::string::npos);
    ValidateInstalledFiles(prefix);
}

// A user with nothing set up, in an empty folder, without --dir: the
// installed tarvik-cli makes ~/.local/share/tarvik from the installed
// shipped data and works there; tarvik answers --help and --version without
// a display.
TEST(Installed, ProgramsRunFromAnEmptyFolderInTheUserFolderTheyMake)
{
    const fs::path& prefix = InstalledPrefix();
    TempDir dir;
    const fs::path home = dir / "home", empty = dir / "empty", user = home / ".local/share/tarvik";
    fs::create_directories(home);
    fs::create_directories(empty);
    const std::string inEmpty = "cd " + Quoted(empty) + " && " + CleanEnvironment(home);

    const Ran version = Shell(inEmpty + Quoted(prefix / "bin/tarvik-cli") + " --version");
    EXPECT_EQ(version.code, 0) << version.err;
    EXPECT_EQ(version.out, tarvik::platform::VersionLine("tarvik-cli") + "\ndata folder: " + user.string()
                               + " (the user's data folder), made from the shipped data at first use\nshipped data: "
                               + fs::canonical(prefix / "share/tarvik").string() + "\n");

    const Ran list = Shell(inEmpty + Quoted(prefix / "bin/tarvik-cli") + " list");
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 115);
    EXPECT_NE(list.err.find("made the data folder " + user.string()), std::string::npos) << list.err;
    EXPECT_EQ(tarvik::test::ReadBytes(user / "SATELLIT.DAT"), tarvik::test::ReadBytes(prefix / "share/tarvik/SATELLIT.DAT"));
    EXPECT_TRUE(fs::exists(user / "VOICE/aos.wav"));
    EXPECT_FALSE(fs::exists(user / "TARVIK.INI"));
    EXPECT_TRUE(fs::is_empty(empty));
    EXPECT_EQ(Shell(inEmpty + Quoted(prefix / "bin/tarvik-cli") + " where").out, user.string() + "\n");

    // With a station the user's folder gives a schedule.
    fs::copy_file(tarvik::test::DataFile("TARVIK.INI"), user / "TARVIK.INI");
    const Ran schedule =
        Shell(inEmpty + Quoted(prefix / "bin/tarvik-cli") + " schedule AO-7 --from 2018-01-21T00:00 --days 1");
    EXPECT_EQ(schedule.code, 0) << schedule.err;
    EXPECT_EQ(schedule.out.substr(0, 36), "       Satellite schedule for : Ao-7");

    for (const char* option : {"--help", "--version"}) {
        const Ran r = Shell(inEmpty + Quoted(prefix / "bin/tarvik") + " " + option);
        EXPECT_EQ(r.code, 0) << option << ": " << r.err;
        EXPECT_NE(r.out.find("data folder: " + user.string() + " (the user's data folder)\n"), std::string::npos)
            << r.out;
    }
    EXPECT_EQ(Shell(inEmpty + Quoted(prefix / "bin/tarvik") + " --help").out.substr(0, 13), "Usage: tarvik");
    EXPECT_EQ(Shell(inEmpty + Quoted(prefix / "bin/tarvik") + " --version").out.rfind(
                  tarvik::platform::VersionLine("tarvik") + "\n", 0),
              0u);
}

// The desktop entry as a desktop starts it (GLib's launcher parses Exec):
// the installed program starts, from its PATH, and makes the user's folder.
TEST(Installed, DesktopEntryLaunchesTheProgram)
{
    const fs::path& prefix = InstalledPrefix();
    TempDir dir;
    const fs::path home = dir / "home", user = home / ".local/share/tarvik";
    fs::create_directories(home);
    const Ran launch = Shell("cd " + Quoted(home) + " && " + CleanEnvironment(home, prefix / "bin")
                           + "QT_QPA_PLATFORM=offscreen " + OutsideProgram("gio") + " launch "
                           + Quoted(prefix / "share/applications" / (kAppId + ".desktop")));
    ASSERT_EQ(launch.code, 0) << launch.err;
    // The program is the process whose file is the installed one.
    const fs::path program = fs::canonical(prefix / "bin/tarvik");
    pid_t pid = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && (pid == 0 || !fs::exists(user / "SATELLIT.DAT"))) {
        for (const auto& e : fs::directory_iterator("/proc")) {
            std::error_code ec;
            if (fs::read_symlink(e.path() / "exe", ec) == program)
                pid = static_cast<pid_t>(std::stol(e.path().filename().string()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(pid, 0) << "the launched program did not start";
    EXPECT_TRUE(fs::exists(user / "SATELLIT.DAT"));
    ::kill(pid, SIGTERM);
    const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < gone && fs::exists("/proc/" + std::to_string(pid) + "/exe"))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool stopped = !fs::exists("/proc/" + std::to_string(pid) + "/exe");
    EXPECT_TRUE(stopped) << "the program did not end on SIGTERM";
    if (!stopped)
        ::kill(pid, SIGKILL);
}

// cpack -G DEB: dependencies from dpkg-shlibdeps, no lintian errors; the
// package unpacked into a scratch root validates and runs there.
TEST(DebianPackage, BuildsPassesLintianAndRunsUnpacked)
{
    TempDir dir;
    const Ran cpack = Shell("cd " + Quoted(TARVIK_BUILD_DIR) + " && " + Quoted(TARVIK_CPACK) + " -G DEB -B " + Quoted(dir.path()));
    ASSERT_EQ(cpack.code, 0) << cpack.out << cpack.err;
    const fs::path deb = dir / ("tarvik_" + std::string(tarvik::platform::ProgramVersion()) + "_amd64.deb");
    ASSERT_TRUE(fs::exists(deb)) << cpack.out;

    const Ran info = Shell(OutsideProgram("dpkg-deb") + " -f " + Quoted(deb) + " Package Depends Section");
    EXPECT_NE(info.out.find("Package: tarvik\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Section: hamradio"), std::string::npos) << info.out;
    for (const char* library : {"libqt6widgets6", "libqt6core6", "libhamlib4", "libc6"})
        EXPECT_NE(info.out.find(library), std::string::npos) << info.out;

    const Ran lintian = Shell(OutsideProgram("lintian") + " --fail-on error " + Quoted(deb));
    EXPECT_EQ(lintian.code, 0) << lintian.out << lintian.err;
    EXPECT_EQ(lintian.out.find("E: "), std::string::npos) << lintian.out;

    const fs::path root = dir / "root";
    ASSERT_EQ(Shell(OutsideProgram("dpkg-deb") + " -x " + Quoted(deb) + " " + Quoted(root)).code, 0);
    ValidateInstalledFiles(root / "usr");

    const fs::path cli = root / "usr/bin/tarvik-cli", shipped = root / "usr/share/tarvik";
    const Ran version = Shell(Quoted(cli) + " --version");
    EXPECT_EQ(version.code, 0) << version.err;
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')), tarvik::platform::VersionLine("tarvik-cli"));
    EXPECT_NE(version.out.find("shipped data: " + fs::canonical(shipped).string() + "\n"), std::string::npos)
        << version.out;

    const auto before = Listing(shipped);
    const std::string args = " schedule --multi AO-7 SO-50 --from 2018-01-21T00:00 --days 1";
    const Ran schedule = Shell(Quoted(cli) + " --dir " + Quoted(shipped) + args);
    EXPECT_EQ(schedule.code, 0) << schedule.err;
    // The same report as the program of this build on the source tree's data.
    EXPECT_EQ(schedule.out, Shell(Quoted(TARVIK_CLI_PROGRAM) + " --dir " + Quoted(tarvik::test::DataFile("")) + args).out);
    EXPECT_GT(std::count(schedule.out.begin(), schedule.out.end(), '\n'), 10);
    EXPECT_EQ(Listing(shipped), before);
}

namespace {

/// The text of a manual page with the roff escapes that matter here undone.
std::string PlainManPage(const fs::path& page)
{
    std::string text = tarvik::test::ReadText(page);
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    return text;
}

/// The options (--word) and the commands (the first word of a line indented
/// by two blanks) of a --help text.
std::set<std::string> OptionsAndCommands(const std::string& help)
{
    std::set<std::string> words;
    const std::regex option(R"(--[a-z][a-z0-9-]*)");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
        words.insert(it->str());
    const std::regex command(R"(\n  ([a-z][a-z-]+))");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), command); it != std::sregex_iterator(); ++it)
        words.insert((*it)[1].str());
    return words;
}

} // namespace

// Each manual page names every command and option its program's --help does.
TEST(ManPages, NameEveryCommandAndOptionOfHelp)
{
    struct Case {
        std::string program, page;
    };
    const Case cases[] = {
        {TARVIK_CLI_PROGRAM, "tarvik-cli.1"},
        {TARVIK_PROGRAM, "tarvik.1"},
    };
    for (const Case& c : cases) {
        const Ran help = Shell(Quoted(c.program) + " --help");
        ASSERT_EQ(help.code, 0) << c.page;
        const std::string page = PlainManPage(fs::path(TARVIK_SOURCE_TREE) / "resources/linux" / c.page);
        const auto words = OptionsAndCommands(help.out);
        EXPECT_GE(words.size(), c.page == "tarvik.1" ? 3u : 40u);
        for (const std::string& word : words)
            EXPECT_NE(page.find(word), std::string::npos) << c.page << " lacks " << word;
    }
}
