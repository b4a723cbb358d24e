#include "platform/DosPaths.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <vector>

#include "stream/Text.h"

namespace tarvik::platform {

namespace dos {

namespace {

// cp1252 0x80..0x9F; 0 marks the five unassigned bytes (kept as U+0080.. like Windows does).
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes at most three bytes, which is enough because no cp1252 character lies above U+FFFF.
// U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Accepts both slashes and drops empty parts, so "\A\\B/" gives A and B. Callers can therefore
// join paths without caring about doubled separators.
std::vector<std::string> SplitParts(std::string_view rest)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : rest) {
        if (c == '\\' || c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// Callers cut off the first two characters after this check, so it also guarantees that they
// exist.
bool HasDrive(std::string_view path)
{
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

} // namespace

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80)
            out += ch;
        else if (byte < 0xA0)
            AppendUtf8(out, kHigh[byte - 0x80]);
        else
            AppendUtf8(out, byte);
    }
    return out;
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t c = 0, least = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        ++at;
        return std::nullopt;
    }
    if (at + length > text.size()) {
        ++at;
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            // Not a continuation byte: only the lead is wrong, the byte
            // after it starts the next character.
            ++at;
            return std::nullopt;
        }
        c = (c << 6) | (byte(at + k) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++at;
        return std::nullopt;
    }
    at += length;
    return c;
}

std::optional<char> Cp1252Of(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t k = 0; k < kHigh.size(); ++k)
        if (kHigh[k] == c)
            return static_cast<char>(0x80 + k);
    return std::nullopt;
}

std::string Utf8ToCp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = DecodeUtf8(text, i);
        const auto mapped = c ? Cp1252Of(*c) : std::nullopt;
        out += mapped ? *mapped : '?';
    }
    return out;
}

std::string AsciiUpper(std::string_view text) { return stream::Upper(text); }

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && AsciiUpper(a) == AsciiUpper(b);
}

// Resolves "." and ".." by text alone, without looking at the disk. "c:dir\..\x/" becomes "C:\x\":
// the letter is raised, a path without a leading backslash counts from the drive's root, and a
// closing separator is kept. A ".." above the root gives no value.
std::optional<std::string> ExpandDosPath(std::string_view path)
{
    if (!HasDrive(path))
        return std::nullopt;
    std::vector<std::string> kept;
    for (auto& part : SplitParts(path.substr(2))) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (kept.empty())
                return std::nullopt;
            kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string out = AsciiUpper(path.substr(0, 1)) + ":\\";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            out += '\\';
        out += kept[i];
    }
    // A bare root already ends in a backslash and must not get a second one.
    if (!kept.empty() && (path.back() == '\\' || path.back() == '/'))
        out += '\\';
    return out;
}

} // namespace dos

namespace {

namespace fs = std::filesystem;

// Compares whole path parts, not characters: /a/bc is not inside /a/b, because the way there
// starts with "..". The root counts as inside itself. An empty result means that the two paths
// cannot be related, such as an absolute and a relative one.
bool Inside(const fs::path& root, const fs::path& path)
{
    const auto relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

bool IsLink(const fs::path& path)
{
    // lstat looks at the link itself where stat would follow it; a path that does not exist is not
    // a link.
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

// Walks from root to path one part at a time and follows each link to see where it leads. Links
// that stay inside are allowed; no value means the path is acceptable, otherwise the text says
// which link leads out.
std::optional<std::string> FindLinkOutside(const fs::path& root, const fs::path& path)
{
    std::error_code ec;
    // The root is resolved first, so that links above it, for instance in the home folder's own
    // path, do not make everything below look as if it were outside.
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    const fs::path relative = path.lexically_relative(root);
    if (ec || relative.empty() || *relative.begin() == "..")
        return "The path " + path.string() + " is not inside " + root.string() + ".";
    std::deque<fs::path> parts(relative.begin(), relative.end());
    fs::path current = realRoot;
    int links = 0;
    while (!parts.empty()) {
        const fs::path part = parts.front();
        parts.pop_front();
        if (part.empty() || part == ".")
            continue;
        const fs::path next = current / part;
        struct stat info{};
        if (::lstat(next.c_str(), &info) != 0) {
            current = next; // nothing there yet: what follows is made by us, without links
            continue;
        }
        if (!S_ISLNK(info.st_mode)) {
            current = next;
            continue;
        }
        // The 41st link ends the walk, so a circle of links cannot keep it going.
        if (++links > 40)
            return "The path " + path.string() + " goes round in symbolic links at " + next.string() + ".";
        const fs::path target = fs::read_symlink(next, ec);
        if (ec)
            return "The link " + next.string() + " on the path " + path.string() + " cannot be read.";
        // A relative target counts from the folder that holds the link, which is current and not
        // next. Resolving it fully also follows links inside the target, so that the walk goes on
        // from a real location.
        const fs::path resolved = fs::weakly_canonical(target.is_absolute() ? target : current / target, ec);
        if (ec || !Inside(realRoot, resolved))
            return "The path " + path.string() + " leads outside " + root.string() + ": " + next.string() +
                   " is a symbolic link to " + (ec ? target : resolved).string() + ".";
        current = resolved;
    }
    return std::nullopt;
}

// Creates the missing levels between root and path and returns an empty text on success. The first
// obstacle ends it, and levels made before that stay. Only the root itself may be reached through
// links.
std::string CreateFoldersWithin(const fs::path& root, const fs::path& path)
{
    std::error_code ec;
    fs::create_directories(root, ec);
    const fs::path relative = path.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
        return "The folder " + path.string() + " is not inside " + root.string() + ".";
    fs::path current = root;
    for (const auto& part : relative) {
        if (part.empty() || part == ".")
            continue;
        current /= part;
        // Creating first and looking afterwards leaves no gap between a check and the mkdir.
        // EEXIST only says that something is there; the lstat below finds out what.
        if (::mkdir(current.c_str(), 0755) != 0 && errno != EEXIST)
            return "Cannot create the folder " + current.string() + ": " + std::strerror(errno) + ".";
        struct stat info{};
        if (::lstat(current.c_str(), &info) != 0)
            return "Cannot create the folder " + current.string() + ": " + std::strerror(errno) + ".";
        // Because lstat does not follow links, a link to a folder is refused here instead of
        // passing as a folder.
        if (S_ISLNK(info.st_mode))
            return "The folder " + current.string() + " is a symbolic link; nothing is written through it.";
        if (!S_ISDIR(info.st_mode))
            return "The folder " + current.string() + " cannot be made: a file of that name is in the way.";
    }
    return {};
}

DriveMap::DriveMap(std::filesystem::path root) : m_root(std::move(root)) {}

std::filesystem::path DriveMap::DefaultRoot()
{
    // An empty variable counts as unset. Without a usable HOME either, the root becomes relative
    // to the working directory.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "quellor";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "quellor";
}

void DriveMap::MapDrive(char letter, const std::filesystem::path& folder)
{
    m_mapped[dos::AsciiUpper(std::string(1, letter))[0]] = std::filesystem::absolute(folder).lexically_normal();
}

bool DriveMap::IsMapped(char letter) const
{
    return m_mapped.count(dos::AsciiUpper(std::string(1, letter))[0]) != 0;
}

// Either case of the letter works: an unmapped 'D' or 'd' gives drive_d under the root. The folder
// need not exist.
std::filesystem::path DriveMap::DriveFolder(char letter) const
{
    const char upper = dos::AsciiUpper(std::string(1, letter))[0];
    if (const auto it = m_mapped.find(upper); it != m_mapped.end())
        return it->second;
    const char lower = static_cast<char>(upper - 'A' + 'a');
    return m_root / (std::string("drive_") + lower);
}

bool DriveMap::SetWindowsDirectory(std::string_view dosPath)
{
    const auto expanded = dos::ExpandDosPath(dosPath);
    if (!expanded)
        return false;
    // The expanded form starts with a capital letter, a colon and a backslash; ResolveProfile
    // takes its drive from the first two characters. A refused path leaves the earlier value in
    // place.
    m_windows = *expanded;
    return true;
}

bool DriveMap::SetSystemDirectory(std::string_view dosPath)
{
    const auto expanded = dos::ExpandDosPath(dosPath);
    if (!expanded)
        return false;
    m_system = *expanded;
    return true;
}

MappedPath DriveMap::Resolve(std::string_view dosPath) const
{
    const std::string shown = dos::Cp1252ToUtf8(dosPath);
    // Tested before the drive letter, since a share has none and would otherwise get the less
    // exact message.
    if (dosPath.size() >= 2 && (dosPath[0] == '\\' || dosPath[0] == '/') && (dosPath[1] == '\\' || dosPath[1] == '/'))
        return {{}, "The path \"" + shown + "\" names a network share; only drive letters can be installed to."};
    if (!dos::HasDrive(dosPath))
        return {{}, "The path \"" + shown + "\" has no drive letter, so it cannot be placed on a mapped drive."};
    // System calls end a path at a NUL, so the path checked here and the one opened later could
    // differ.
    if (dosPath.find('\0') != std::string_view::npos)
        return {{}, "The path \"" + shown + "\" holds a NUL character."};
    std::filesystem::path local = DriveFolder(dosPath[0]);
    for (const auto& part : dos::SplitParts(dosPath.substr(2))) {
        if (part == ".")
            continue;
        // Refused even where it would stay on the drive, as in C:\A\..\B; ExpandDosPath, in
        // contrast, works such parts out.
        if (part == "..")
            return {{}, "The path \"" + shown + "\" uses \"..\"; nothing may be written outside the folder of drive " +
                            dos::AsciiUpper(dosPath.substr(0, 1)) + ": (" + DriveFolder(dosPath[0]).string() + ")."};
        // The drive's own colon has been cut off already, so one found here belongs to a name.
        if (part.find(':') != std::string::npos)
            return {{}, "The path \"" + shown + "\" holds a second drive letter or a colon inside a name."};
        const std::string name = dos::Cp1252ToUtf8(part);
        std::filesystem::path chosen = local / name;
        std::error_code ec;
        // An exact match wins; only without one is the folder searched for a name in different
        // case, so "Windows" finds an existing "WINDOWS". If several names differ only in case,
        // the first one listed is taken. With no match the name stays as written, ready to be
        // created.
        if (!std::filesystem::exists(chosen, ec) && std::filesystem::is_directory(local, ec)) {
            for (const auto& entry : std::filesystem::directory_iterator(local, ec)) {
                if (dos::EqualNoCase(entry.path().filename().string(), name)) {
                    chosen = entry.path();
                    break;
                }
            }
        }
        local = chosen;
    }
    const std::filesystem::path driveFolder = DriveFolder(dosPath[0]);
    // FindLinkOutside resolves its root before comparing, so it would accept whatever a linked
    // drive folder points to. That is why the folder of an unmapped drive is tested separately,
    // while a mapped one may be a link.
    if (!IsMapped(dosPath[0]) && IsLink(driveFolder))
        return {{}, "The folder of drive " + dos::AsciiUpper(dosPath.substr(0, 1)) + ": (" + driveFolder.string() +
                        ") is a symbolic link; a drive must be a folder of its own (or mapped with --drive)."};
    if (auto outside = FindLinkOutside(driveFolder, local))
        return {{}, *outside};
    return {local, {}};
}

std::string DriveMap::CreateFolders(const std::filesystem::path& local) const
{
    std::optional<std::filesystem::path> best;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const auto folder = DriveFolder(letter);
        // Drive folders can lie inside each other. With C: at /x and D: at /x/data, the folder
        // /x/data/a is created under D:, the longest match; at equal length the earlier letter
        // stays.
        if (Inside(folder, local) && (!best || folder.string().size() > best->string().size()))
            best = folder;
    }
    if (!best)
        return "The folder " + local.string() + " lies on no drive.";
    return CreateFoldersWithin(*best, local);
}

// With C:\WINDOWS as the Windows directory, "APP.INI" becomes C:\WINDOWS\APP.INI and "\APP.INI"
// becomes C:\APP.INI. A path with a drive letter is taken as it is, and an empty one goes to
// Resolve to be refused for its missing letter.
MappedPath DriveMap::ResolveProfile(std::string_view dosPath) const
{
    const bool network = dosPath.size() >= 2 && (dosPath[0] == '\\' || dosPath[0] == '/') &&
                         (dosPath[1] == '\\' || dosPath[1] == '/');
    if (dos::HasDrive(dosPath) || dosPath.empty() || network)
        return Resolve(dosPath); // a network share is refused there
    if (dosPath[0] == '\\' || dosPath[0] == '/')
        return Resolve(m_windows.substr(0, 2) + std::string(dosPath));
    return Resolve(m_windows + "\\" + std::string(dosPath));
}

// Gives the shortest DOS form: with C: at /x and D: at /x/data, the file /x/data/F.TXT becomes
// D:\F.TXT and not C:\data\F.TXT. No value means that the path lies on no drive. Characters
// missing from cp1252 become question marks, so such a result does not lead back to the same file.
std::optional<std::string> DriveMap::ToDos(const std::filesystem::path& local) const
{
    const auto target = std::filesystem::absolute(local).lexically_normal();
    std::optional<std::string> best;
    std::size_t bestLength = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const auto folder = DriveFolder(letter).lexically_normal();
        const auto relative = target.lexically_relative(folder);
        if (relative.empty() || *relative.begin() == "..")
            continue;
        const std::size_t length = folder.string().size();
        if (best && length <= bestLength)
            continue;
        std::string out = std::string(1, letter) + ":\\";
        bool first = true;
        for (const auto& part : relative) {
            // The drive folder itself is "." relative to itself and must give just the root, such
            // as D:\.
            if (part == ".")
                continue;
            if (!first)
                out += '\\';
            out += dos::Utf8ToCp1252(part.string());
            first = false;
        }
        best = out;
        bestLength = length;
    }
    return best;
}

char DriveMap::FreeLetter() const
{
    // C comes last and is offered only when all other letters are mapped. With all 26 mapped the
    // answer is still 'A', so a caller for whom that matters has to ask IsMapped.
    for (char letter : std::string("ABDEFGHIJKLMNOPQRSTUVWXYZC"))
        if (!IsMapped(letter))
            return letter;
    return 'A';
}

} // namespace tarvik::platform
