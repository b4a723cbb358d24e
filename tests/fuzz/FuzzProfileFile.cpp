// The profile (INI) file reader on arbitrary text. Its text read again gives
// the same text (once its line ends have settled); a value set (the first
// bytes choose section, key and value) reads back as set, survives a write and
// read, and keeps every other line that holds anything.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ProfileFile.h"

namespace {

/// A short name of letters from one byte: never blank, "=", "]", ";" or a line end.
std::string NameOf(std::uint8_t byte)
{
    static constexpr std::string_view letters = "abcdeABCDE";
    std::string name(1, letters[byte % letters.size()]);
    if (byte & 0x80)
        name += letters[(byte >> 4) % letters.size()];
    return name;
}

/// Lines with something other than blanks and tabs on them.
std::size_t CountFilledLines(std::string_view text)
{
    std::size_t count = 0;
    bool filled = false;
    for (const char c : text) {
        if (c == '\n') {
            count += filled;
            filled = false;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            filled = true;
        }
    }
    return count + filled;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using tarvik::platform::ProfileFile;
    if (size < 3)
        return 0;
    const std::string section = NameOf(data[0]);
    const std::string key = NameOf(data[1]);
    const std::string value = "v" + std::to_string(data[2]);
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

    // A last line of an LF file that ends in two CRs is written with a CR LF,
    // so the line ends settle on the second pass: start from there.
    ProfileFile profile = ProfileFile::Parse(ProfileFile::Parse(text).Text());
    const std::string once = profile.Text();
    if (ProfileFile::Parse(once).Text() != once)
        __builtin_trap();

    profile.Set(section, key, value);
    if (profile.Get(section, key) != value)
        __builtin_trap();
    const std::string after = profile.Text();
    const ProfileFile again = ProfileFile::Parse(after);
    if (again.Get(section, key) != value || again.Text() != after)
        __builtin_trap();
    // A set replaces a line or adds the key line and perhaps a section line;
    // only blank lines at the end may go.
    const std::size_t before = CountFilledLines(once), now = CountFilledLines(after);
    if (now < before || now > before + 2)
        __builtin_trap();
    return 0;
}
