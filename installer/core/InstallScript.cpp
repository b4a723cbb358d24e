/*
 * Reads the binary installation script into an InstallScript in one forward pass, with no seeking.
 * Objects begin with a type number, which ReadTag checks, and lists are read entry by entry
 * through ReadList and ReadEntries. The script version is read early and kept in the reader,
 * because it decides which later fields exist and how some base codes are adjusted. Failures are
 * thrown inside the reader, and ReadInstallScript turns them into a ScriptError with a code, an
 * offset and a field name. LoadInstallScript adds the file access in front.
 */
#include "installer/core/InstallScript.h"

#include <algorithm>
#include <cstring>

#include "platform/ProfileFile.h"
#include "stream/ByteReader.h"
#include "stream/FileIO.h"
#include "stream/ObjectStream.h"

namespace tarvik::installer {

namespace {

using stream::ByteReader;

/// A failure with its own stream code (StreamError from the reader means -3).
struct CodedFailure {
    int code;
    // Where the offending value begins, not where the reader stands after it.
    std::size_t offset;
    std::string field;
    std::string message;
};

// Being noreturn, it can end a function such as ReadTag that must otherwise return a value.
[[noreturn]] void Fail(int code, std::size_t offset, std::string field, std::string message)
{
    throw CodedFailure{code, offset, std::move(field), std::move(message)};
}

// Five 16-bit values, eight single bytes, the 32-byte face name and two 32-bit colours: 10 + 8 +
// 32 + 8 = 58.
constexpr std::size_t kFontRecordSize = 58;
constexpr std::size_t kFaceNameSize = 32;
// The limit is 16777216 bytes; LoadInstallScript tests it before reading the file into memory.
constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;

// Serves for one script: the position in m_in only moves forward, and m_version belongs to the
// script being read.
class ScriptReader {
public:
    explicit ScriptReader(std::span<const std::uint8_t> bytes) : m_in(bytes) {}

    // The code tells two failures apart: 0 or an unknown number such as 107 gives kStreamGetError,
    // while a known type in the wrong place, such as 101, gives kStreamError.
    InstallScript Read()
    {
        const std::size_t start = m_in.offset();
        const std::uint16_t tag = m_in.ReadU16("script type");
        if (tag != kTypeInstallScript)
            Fail(tag == 0 || !Registered(tag) ? kStreamGetError : kStreamError, start, "script type",
                 "type number " + std::to_string(tag) + " where the script (100) belongs");
        return ReadScript();
    }

private:
    // The known numbers have a gap at 107, so a single range from 100 to 113 would accept one
    // number too many.
    static bool Registered(std::uint16_t tag)
    {
        return (tag >= 100 && tag <= 106) || (tag >= 108 && tag <= 113);
    }

    /// Reads an object reference's type number: 0 (no object), the expected
    /// type, or a failure.
    bool ReadTag(std::span<const std::uint16_t> expected, std::string_view field)
    {
        // Taken before the read, so the error points at the type number itself.
        const std::size_t start = m_in.offset();
        const std::uint16_t tag = m_in.ReadU16(field);
        // No object is stored here, so the caller must not read a body for it.
        if (tag == 0)
            return false;
        if (std::find(expected.begin(), expected.end(), tag) != expected.end())
            return true;
        if (!Registered(tag))
            Fail(kStreamGetError, start, std::string(field), "unknown type number " + std::to_string(tag));
        Fail(kStreamError, start, std::string(field), "type number " + std::to_string(tag) + " does not belong here");
    }

    // A missing list is not an error and gives an empty vector, the same as a list with no
    // entries.
    template <class T, class ReadOne>
    std::vector<T> ReadList(std::uint16_t itemType, std::string_view field, ReadOne readOne)
    {
        std::vector<T> items;
        if (!ReadTag(kEntryListTypes, field))
            return items;
        ReadEntries<T>(items, itemType, field, readOne);
        return items;
    }

    // Reads the part of a list after its type number, which the caller has already consumed.
    // Entries with type number 0 are passed over, so the vector can end up shorter than the count
    // in the header.
    template <class T, class ReadOne>
    void ReadEntries(std::vector<T>& items, std::uint16_t itemType, std::string_view field, ReadOne readOne)
    {
        const auto header = stream::ReadListHeader(m_in, field, 2);
        const std::uint16_t types[] = {itemType};
        for (int i = 0; i < header.count; ++i) {
            if (ReadTag(types, field))
                items.push_back(readOne());
        }
        // The value is not used, but the byte must be consumed or the fields after the list would
        // be read one byte too early.
        m_in.ReadU8("list duplicates flag");
    }

    // Takes the offset where the code began, because the reader has already moved past it.
    void CheckBase(int code, int offset, std::string_view field, std::size_t at)
    {
        if (!IsKnownBaseKind(code - offset))
            Fail(kStreamError, at, std::string(field), "unknown base kind " + std::to_string(code - offset));
    }

    // Returns the code as stored, offset included; users subtract the same offset again to get the
    // base kind.
    std::uint16_t BaseCode(int offset, std::string_view field)
    {
        const std::size_t at = m_in.offset();
        const std::uint16_t code = m_in.ReadU16(field);
        CheckBase(code, offset, field, at);
        return code;
    }

    /// Base codes of items in old scripts: 253, 313, 413 were later 254, 314, 414.
    std::uint16_t OldItemCode(int offset, std::string_view field)
    {
        const std::size_t at = m_in.offset();
        std::uint16_t code = m_in.ReadU16(field);
        // Raised before the check, so the later numbering is what gets checked and stored. In a
        // version 2 script 253 is stored as 254, and users of the item need not know the version;
        // from version 3 on, 253 stays as it is.
        if (m_version < 3 && (code == 253 || code == 313 || code == 413))
            ++code;
        CheckBase(code, offset, field, at);
        return code;
    }

    DiskEntry ReadDisk()
    {
        DiskEntry disk;
        disk.id = m_in.ReadText16("disk id");
        disk.label = m_in.ReadText16("disk label");
        // Read only from version 3 on; in an older script the next object follows at once, and
        // reading here would consume part of it.
        if (m_version > 2)
            disk.unused = m_in.ReadU32("disk long");
        return disk;
    }

    // The reads follow the order of the stored fields, so none can be moved or left out without
    // shifting those after it.
    FileEntry ReadFile()
    {
        FileEntry file;
        file.name = m_in.ReadText16("file name");
        file.description = m_in.ReadText16("file description");
        file.diskId = m_in.ReadText16("file disk id");
        file.sourceSubdirectory = m_in.ReadText16("file source subdirectory");
        file.size = m_in.ReadU32("file size");
        file.unused = m_in.ReadU32("file long");
        file.groupCode = m_in.ReadU16("file group code");
        file.destinationBaseCode = BaseCode(kDestinationBase, "file destination base code");
        file.destinationSubdirectory = m_in.ReadText16("file destination subdirectory");
        // Scripts before version 3 end the entry here, so both fields keep the initial values of
        // FileEntry.
        if (m_version > 2) {
            file.unused2 = m_in.ReadU16("file word");
            file.overwriteMode = m_in.ReadU16("file overwrite mode");
        }
        return file;
    }

    ProgramItem ReadItem()
    {
        ProgramItem item;
        item.name = m_in.ReadText16("item name");
        item.title = m_in.ReadText16("item title");
        item.programPath = m_in.ReadText16("item program path");
        item.workingDirectory = m_in.ReadText16("item working directory");
        item.iconPath = m_in.ReadText16("item icon path");
        item.x = m_in.ReadI16("item x");
        item.y = m_in.ReadI16("item y");
        item.iconIndex = m_in.ReadU8("item icon index");
        item.hotKey = m_in.ReadU16("item hot key");
        item.minimize = m_in.ReadU8("item minimize flag");
        item.programBaseCode = BaseCode(kProgramBase, "item program base code");
        // The argument, working-directory and icon codes go through the adjustment for old
        // scripts; the program code just above is taken as stored.
        item.argumentBaseCode = OldItemCode(kArgumentBase, "item argument base code");
        item.argumentPath = m_in.ReadText16("item argument path");
        item.workingDirectoryBaseCode = OldItemCode(kDestinationBase, "item working-directory base code");
        item.iconBaseCode = OldItemCode(kIconBase, "item icon base code");
        item.groupCode = m_in.ReadU16("item group code");
        return item;
    }

    GroupEntry ReadGroup()
    {
        GroupEntry group;
        group.name = m_in.ReadText16("group name");
        group.file = m_in.ReadText16("group file");
        group.showCode = m_in.ReadU16("group show code");
        group.groupCode = m_in.ReadU16("group group code");
        // The items are a list nested inside the group entry. They come last, so the next thing in
        // the stream is the following group's type number or the end of the group list.
        group.items = ReadList<ProgramItem>(kTypeProgramItem, "group items", [&] { return ReadItem(); });
        return group;
    }

    IniEntry ReadIni()
    {
        IniEntry ini;
        ini.iniFile = m_in.ReadText16("INI file name");
        // The position is noted before each of the three texts, because they are checked together
        // afterwards and the error should point at the one at fault.
        const std::size_t sectionAt = m_in.offset();
        ini.section = m_in.ReadText16("INI section");
        const std::size_t keyAt = m_in.offset();
        ini.key = m_in.ReadText16("INI key");
        const std::size_t valueAt = m_in.offset();
        ini.valuePath = m_in.ReadText16("INI value path");
        // Texts that would write lines of their own into the INI file.
        if (const auto problem = platform::CheckProfileTexts(ini.section, ini.key, ini.valuePath)) {
            // Picks the position of the text that was refused; a problem in neither the section
            // nor the key is placed at the value.
            const std::size_t at = problem->field == "section" ? sectionAt : problem->field == "key" ? keyAt : valueAt;
            Fail(kStreamError, at, problem->field == "value" ? "INI value path" : "INI " + problem->field,
                 "the INI " + problem->field + " " + problem->reason);
        }
        ini.iniBaseCode = BaseCode(kIniFileBase, "INI file base code");
        ini.valueBaseCode = BaseCode(kIconBase, "INI value base code");
        // Before version 3 an INI entry has no group code. Giving it kGroupAlways makes
        // IsInstalled accept it whatever groups the user chose.
        ini.groupCode = m_version > 2 ? m_in.ReadU16("INI group code") : kGroupAlways;
        return ini;
    }

    AuxEntry ReadAux()
    {
        AuxEntry aux;
        aux.text = m_in.ReadText16("aux text");
        aux.first = m_in.ReadU16("aux word");
        aux.second = m_in.ReadU16("aux word");
        return aux;
    }

    BannerFont ReadFont(std::string_view field)
    {
        // The whole record is taken from the script first and then split by a reader of its own,
        // so the script's position moves on by exactly 58 bytes.
        const auto record = m_in.ReadBytes(kFontRecordSize, field);
        ByteReader in(record);
        BannerFont font;
        font.height = in.ReadI16("font height");
        font.width = in.ReadI16("font width");
        font.escapement = in.ReadI16("font escapement");
        font.orientation = in.ReadI16("font orientation");
        font.weight = in.ReadI16("font weight");
        font.italic = in.ReadU8("font italic");
        font.underline = in.ReadU8("font underline");
        font.strikeOut = in.ReadU8("font strike-out");
        font.charset = in.ReadU8("font charset");
        font.outPrecision = in.ReadU8("font output precision");
        font.clipPrecision = in.ReadU8("font clip precision");
        font.quality = in.ReadU8("font quality");
        font.pitchAndFamily = in.ReadU8("font pitch and family");
        const auto face = in.ReadBytes(kFaceNameSize, "font face name");
        const auto* chars = reinterpret_cast<const char*>(face.data());
        // The name may fill all 32 bytes with no zero at the end, so the length is bounded instead
        // of relying on a terminator.
        font.faceName.assign(chars, strnlen(chars, kFaceNameSize));
        font.textColour = in.ReadU32("font text colour");
        font.shadowColour = in.ReadU32("font shadow colour");
        return font;
    }

    // The order of the reads is the layout of the script. Versions 1 and 2 end after the optional
    // group names, version 3 adds the aux list, target base, fixed-target flag and language, and
    // version 4 adds the colours, fonts and controls flag.
    InstallScript ReadScript()
    {
        InstallScript s;
        const std::size_t versionAt = m_in.offset();
        s.version = m_in.ReadU16("script version");
        if (s.version < 1 || s.version > 4)
            Fail(kStreamError, versionAt, "script version", "version " + std::to_string(s.version) + " is not 1 to 4");
        // Must be set before the lists are read, since ReadDisk, ReadFile, ReadItem and ReadIni
        // all depend on it.
        m_version = s.version;
        s.timeStamp = m_in.ReadU32("script time stamp");
        s.unusedByte = m_in.ReadU8("script byte");
        s.disks = ReadList<DiskEntry>(kTypeDiskEntry, "disk list", [&] { return ReadDisk(); });
        s.files = ReadList<FileEntry>(kTypeFileEntry, "file list", [&] { return ReadFile(); });
        s.groups = ReadList<GroupEntry>(kTypeGroupEntry, "group list", [&] { return ReadGroup(); });
        s.iniEntries = ReadList<IniEntry>(kTypeIniEntry, "INI list", [&] { return ReadIni(); });
        s.bannerTitle = m_in.ReadText16("banner title");
        s.unusedText1 = m_in.ReadText16("script text");
        s.applicationName = m_in.ReadText16("application name");
        s.bannerSubtitle = m_in.ReadText16("banner subtitle");
        s.readme = m_in.ReadText16("readme");
        s.finalAction = m_in.ReadU16("final action code");
        s.executeProgram = m_in.ReadText16("execute-program path");
        s.executeArgument = m_in.ReadText16("execute-argument path");
        {
            const std::size_t at = m_in.offset();
            s.executeProgramBaseCode = m_in.ReadU16("execute-program base code");
            // Before version 3 each code here is raised by one, not just certain values as in
            // OldItemCode, and the raised code is what gets checked.
            if (s.version < 3)
                ++s.executeProgramBaseCode;
            CheckBase(s.executeProgramBaseCode, kExecProgramBase, "execute-program base code", at);
        }
        s.executeArgumentBaseCode = BaseCode(kExecArgumentBase, "execute-argument base code");
        s.createGroups = m_in.ReadU8("create-groups flag");
        s.defaultTarget = m_in.ReadText16("default target directory");
        s.unusedText2 = m_in.ReadText16("script text");
        s.minimumDiskSpace = m_in.ReadU32("minimum disk space");
        {
            const std::size_t at = m_in.offset();
            s.optionalGroupCount = m_in.ReadU16("optional group count");
            // Keeps the count within the three groups that a user can choose and that
            // TotalBytesRequired adds up.
            if (s.optionalGroupCount > 3)
                Fail(kStreamError, at, "optional group count",
                     std::to_string(s.optionalGroupCount) + " optional groups, at most 3 are possible");
        }
        // The loops run over the full arrays and not just optionalGroupCount, because the script
        // stores unused slots as well. Stopping at the count would misread what follows.
        for (auto& space : s.optionalGroupSpace)
            space = m_in.ReadU32("optional group space");
        for (auto& name : s.optionalGroupNames)
            name = m_in.ReadText16("optional group name");
        if (s.version > 2) {
            const std::uint16_t auxTypes[] = {kTypeAuxList};
            // The closing word belongs to the aux list, so it is read only when the list is there;
            // the target fields follow in either case.
            if (ReadTag(auxTypes, "aux list")) {
                ReadEntries<AuxEntry>(s.auxEntries, kTypeAuxEntry, "aux list", [&] { return ReadAux(); });
                s.auxWord = m_in.ReadU16("aux list word");
            }
            s.targetBaseCode = BaseCode(kTargetBase, "target base code");
            s.fixedTarget = m_in.ReadU8("fixed-target flag");
            s.languageCode = m_in.ReadText16("language code");
        }
        if (s.version > 3) {
            s.topColour = m_in.ReadU32("top colour");
            s.bottomColour = m_in.ReadU32("bottom colour");
            s.titleFont = ReadFont("title font");
            s.subtitleFont = ReadFont("subtitle font");
            s.use3dControls = m_in.ReadU8("3-D controls flag");
        } else {
            // Scripts before version 4 carry no fonts, so the banner gets the built-in ones, while
            // the two colours keep their initial values.
            s.titleFont = DefaultTitleFont();
            s.subtitleFont = DefaultSubtitleFont();
        }
        return s;
    }

    ByteReader m_in;
    // Replaced by the script's own version before a field that depends on it is read.
    std::uint16_t m_version = 4;
};

// Holds what the two default fonts share; they differ only in height and shadow colour.
BannerFont DefaultFont(std::int16_t height, std::uint32_t shadow)
{
    BannerFont font;
    font.height = height;
    font.weight = 700;
    font.italic = 1;
    font.quality = 1;
    font.pitchAndFamily = 16;
    font.faceName = "Times New Roman";
    font.textColour = 0x00FFFFFF;
    font.shadowColour = shadow;
    return font;
}

} // namespace

BannerFont DefaultTitleFont() { return DefaultFont(-64, 0x00000000); }
BannerFont DefaultSubtitleFont() { return DefaultFont(-24, kShadowNone); }

// A code smaller than its offset gives a negative kind and is refused here, as is anything from 5
// to 98.
bool IsKnownBaseKind(int kind)
{
    return (kind >= 0 && kind <= 4) || kind == 99;
}

// Both kinds of failure come back as a ScriptError: a CodedFailure keeps its own code, and a
// StreamError from the byte reader becomes kStreamReadError. Reading stops at the first failure,
// so no partly filled script is returned.
ScriptResult ReadInstallScript(std::span<const std::uint8_t> bytes)
{
    try {
        ScriptReader reader(bytes);
        return reader.Read();
    } catch (const CodedFailure& failure) {
        return ScriptError{failure.code, failure.offset, failure.field, failure.message};
    } catch (const stream::StreamError& error) {
        return ScriptError{kStreamReadError, error.offset(), error.field(), error.message()};
    }
}

ScriptResult LoadInstallScript(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // If the size cannot be found, the test is passed over and the read below decides; a file that
    // is missing is then reported with kStreamInitError.
    if (!ec && size > kMaxScriptBytes)
        return ScriptError{kStreamReadError, 0, "script", "the file is far too large for a script"};
    const auto bytes = stream::ReadWholeFile(path);
    if (!bytes)
        return ScriptError{kStreamInitError, 0, "script", "cannot open " + path.string()};
    return ReadInstallScript(*bytes);
}

} // namespace tarvik::installer
