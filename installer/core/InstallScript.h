#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tarvik::installer {

/// Stream type numbers of the installation script.
inline constexpr std::uint16_t kTypeInstallScript = 100;
inline constexpr std::uint16_t kTypeDiskEntry = 101;
inline constexpr std::uint16_t kTypeFileEntry = 102;
inline constexpr std::uint16_t kTypeGroupEntry = 108;
inline constexpr std::uint16_t kTypeProgramItem = 109;
inline constexpr std::uint16_t kTypeIniEntry = 110;
inline constexpr std::uint16_t kTypeAuxEntry = 112;
inline constexpr std::uint16_t kTypeAuxList = 113;
/// Every one of these reads as a plain list of entries.
inline constexpr std::array<std::uint16_t, 5> kEntryListTypes = {103, 104, 105, 106, 111};

/// Group codes: 210 always, 211..213 optional groups 1..3 (710..713 for items).
inline constexpr std::uint16_t kGroupAlways = 210;
inline constexpr std::uint16_t kItemGroupAlways = 710;

/// Base-code offsets of the path fields (base kind = code - offset).
inline constexpr int kIniFileBase = 110;
inline constexpr int kExecProgramBase = 117;
inline constexpr int kExecArgumentBase = 122;
inline constexpr int kTargetBase = 200;
inline constexpr int kProgramBase = 210;
inline constexpr int kArgumentBase = 250;
inline constexpr int kDestinationBase = 310; ///< also working directories
inline constexpr int kIconBase = 410;        ///< also INI values

/// Final action codes.
inline constexpr std::uint16_t kFinalQuit = 110;
inline constexpr std::uint16_t kFinalRestartWindows = 111;
inline constexpr std::uint16_t kFinalRestartComputer = 112;
inline constexpr std::uint16_t kFinalAskRun = 113;
inline constexpr std::uint16_t kFinalQuitThenRun = 114;

/// Texts are the bytes of the file (Windows character set); an empty text is
/// a null text ("no text").
struct DiskEntry {
    std::string id;
    std::string label;
    std::uint32_t unused = 0;
};

struct FileEntry {
    std::string name;
    std::string description;
    std::string diskId;
    std::string sourceSubdirectory;
    std::uint32_t size = 0;
    std::uint32_t unused = 0;
    std::uint16_t groupCode = kGroupAlways;
    std::uint16_t destinationBaseCode = kDestinationBase;
    std::string destinationSubdirectory;
    std::uint16_t unused2 = 0;
    std::uint16_t overwriteMode = 0;
};

struct ProgramItem {
    std::string name;
    std::string title;
    std::string programPath;
    std::string workingDirectory;
    std::string iconPath;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t iconIndex = 0;
    std::uint16_t hotKey = 0;
    std::uint8_t minimize = 0;
    std::uint16_t programBaseCode = kProgramBase;
    std::uint16_t argumentBaseCode = kArgumentBase;
    std::string argumentPath;
    std::uint16_t workingDirectoryBaseCode = kDestinationBase;
    std::uint16_t iconBaseCode = kIconBase;
    std::uint16_t groupCode = kItemGroupAlways;
};

struct GroupEntry {
    std::string name;
    std::string file;
    std::uint16_t showCode = 0;
    std::uint16_t groupCode = kGroupAlways;
    std::vector<ProgramItem> items;
};

struct IniEntry {
    std::string iniFile;
    std::string section;
    std::string key;
    std::string valuePath;
    std::uint16_t iniBaseCode = kIniFileBase;
    std::uint16_t valueBaseCode = kIconBase;
    std::uint16_t groupCode = kGroupAlways;
};

struct AuxEntry {
    std::string text;
    std::uint16_t first = 0;
    std::uint16_t second = 0;
};

/// A Windows LOGFONT with the banner's text and shadow colours (red in the low byte).
struct BannerFont {
    std::int16_t height = 0;
    std::int16_t width = 0;
    std::int16_t escapement = 0;
    std::int16_t orientation = 0;
    std::int16_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charset = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName; ///< up to 31 characters
    std::uint32_t textColour = 0;
    std::uint32_t shadowColour = 0;
};

/// Shadow colour values with a meaning of their own.
inline constexpr std::uint32_t kShadowWhite = 0x00FFFFFF; ///< drawn 1 pixel right and down
inline constexpr std::uint32_t kShadowNone = 1;

struct InstallScript {
    std::uint16_t version = 4;
    std::uint32_t timeStamp = 0;
    std::uint8_t unusedByte = 0;
    std::vector<DiskEntry> disks;
    std::vector<FileEntry> files;
    std::vector<GroupEntry> groups;
    std::vector<IniEntry> iniEntries;
    std::string bannerTitle;
    std::string unusedText1;
    std::string applicationName;
    std::string bannerSubtitle;
    std::string readme;
    std::uint16_t finalAction = kFinalQuit;
    std::string executeProgram;
    std::string executeArgument;
    std::uint16_t executeProgramBaseCode = kExecProgramBase;
    std::uint16_t executeArgumentBaseCode = kExecArgumentBase;
    std::uint8_t createGroups = 0;
    std::string defaultTarget;
    std::string unusedText2;
    std::uint32_t minimumDiskSpace = 0;
    std::uint16_t optionalGroupCount = 0;
    std::array<std::uint32_t, 3> optionalGroupSpace{};
    std::array<std::string, 3> optionalGroupNames;
    std::vector<AuxEntry> auxEntries;
    std::uint16_t auxWord = 0;
    std::uint16_t targetBaseCode = kTargetBase;
    std::uint8_t fixedTarget = 0;
    std::string languageCode = "enu";
    std::uint32_t topColour = 0x00FF0000;    ///< blue
    std::uint32_t bottomColour = 0x00000000; ///< black
    BannerFont titleFont;
    BannerFont subtitleFont;
    std::uint8_t use3dControls = 0;
};

/// The title and subtitle fonts of scripts of version 3 or less.
BannerFont DefaultTitleFont();
BannerFont DefaultSubtitleFont();

/// Stream status codes of the old buffered stream, shown in the damaged-disk caption.
inline constexpr int kStreamError = -1;     ///< a value the installer cannot use
inline constexpr int kStreamInitError = -2; ///< the file cannot be opened
inline constexpr int kStreamReadError = -3; ///< read past the end
inline constexpr int kStreamGetError = -5;  ///< an unknown type number

/// Why a script could not be used: the stream code for the caption and, for
/// the log and the tests, where and what.
struct ScriptError {
    int code = kStreamReadError;
    std::size_t offset = 0;
    std::string field;
    std::string message;
};

using ScriptResult = std::variant<InstallScript, ScriptError>;

/// Reads a whole script. Nothing partial is returned: any read error, unknown
/// type number, short file, a version outside 1 to 4, more than three optional
/// groups or an unknown base kind makes it a ScriptError.
ScriptResult ReadInstallScript(std::span<const std::uint8_t> bytes);

/// Opens and reads the script file.
ScriptResult LoadInstallScript(const std::filesystem::path& path);

/// True for the base kinds a path may have: 0 to 4 and 99.
bool IsKnownBaseKind(int kind);

} // namespace tarvik::installer
