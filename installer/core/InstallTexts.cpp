/*
 * Supplies the installer's fixed message texts and fills a value into those that hold a
 * conversion. Numbered texts come from a constant table, the longer ones from functions of their
 * own. Both FormatText overloads turn the value into text and share one search, so the conversion
 * letter need not match the value's type.
 */
#include "installer/core/InstallTexts.h"

#include <array>

namespace tarvik::installer {

namespace {

// Slot 0 is a filler, so that the text number is the array index; the results 3, 4 and 5 of a
// target check select their message this way.
constexpr std::array<std::string_view, 9> kTexts = {
    "",
    "Installing %s",
    "Total disk space required is:\r\r%li bytes.",
    "Specified directory is invalid.",
    "Cannot install in source location.",
    "Not enough space at that location.",
    "Installation NOT Completed",
    "Installing %s to",
    "Disk Error Code = %u",
};

} // namespace

std::string_view InstallText(int number)
{
    return number >= 1 && number <= 8 ? kTexts[static_cast<std::size_t>(number)] : std::string_view();
}

std::string DamagedDiskCaption(int code)
{
    return FormatText("INSTALL I-O FAILURE (Code = %i)", code);
}

// The literal is split after \xE4 because a hex escape takes in the hex digits that follow it, and
// the "d" would be read as one.
std::string_view DamagedDiskText()
{
    // cp1252 bytes, like every text of the installer.
    return "The files on your installation disk are damaged.\rPlease contact your supplier for a new set of disks."
           "\r\rLes fichiers de votre disquette d'installation sont endommag\xE9s.\rVeuillez demander un nouveau jeu de "
           "disquettes \xE0 votre fournisseur."
           "\r\rDie Dateien auf Ihrer Installationsdiskette sind besch\xE4" "digt.\rBitte wenden Sie sich an Ihren "
           "Lieferanten, um neue Disketten zu erhalten.";
}

std::string_view ShellUnresponsiveText()
{
    return "Progam Manager Unresponsive!\r\rYou Must Have PROGMAN.EXE or\ra functional equivalent as the\r\"WINDOWS\" "
           "Shell To Use this Program!";
}

std::string ShellRejectedText(std::string_view command)
{
    return FormatText("Command rejected by Program Manager:\r%s", command);
}

std::string_view RestartAdvisedText()
{
    return "Installation Complete!\r\rQUELLOR restarts nothing on this system. A restart of your session (log out and "
           "log in again) is advised, so that every program sees the new settings.";
}

namespace {

std::string Replace(std::string_view text, const std::string& value)
{
    // The order of this list decides, not the position in the text. One conversion is replaced and
    // the result is not searched again, so a "%s" inside the value stays as it is.
    for (std::string_view conversion : {"%li", "%lu", "%s", "%u", "%i"}) {
        if (const auto at = text.find(conversion); at != std::string_view::npos)
            return std::string(text.substr(0, at)) + value + std::string(text.substr(at + conversion.size()));
    }
    // Without a conversion the value is dropped.
    return std::string(text);
}

} // namespace

std::string FormatText(std::string_view text, std::string_view value)
{
    return Replace(text, std::string(value));
}

std::string FormatText(std::string_view text, std::int64_t value)
{
    return Replace(text, std::to_string(value));
}

std::string InstallCaption(std::string_view applicationName)
{
    return FormatText(InstallText(1), applicationName.empty() ? kInstallerName : applicationName);
}

} // namespace tarvik::installer
