/*
 * Turns a plan of named fields into the bytes of an installation script. MakeScript feeds a
 * ScriptPlan through the chained calls of ScriptBytes, which append to one ByteWriter and return
 * the same object, so the order of calls is the order of the stored fields. Fields that older
 * versions lack are written only above version 2 or 3. A missing or extra call would shift
 * everything after it.
 */
#pragma once

// Builds installation scripts byte by byte for the tests, field by field in
// the stored order, so each case reads like the file it stands for.
#include <cstdint>
#include <string>
#include <vector>

#include "stream/ByteWriter.h"

namespace tarvik::installer::test {

class ScriptBytes {
public:
    ScriptBytes& Word(std::uint16_t v) { m_out.WriteU16(v); return *this; }
    ScriptBytes& Long(std::uint32_t v) { m_out.WriteU32(v); return *this; }
    ScriptBytes& Byte(std::uint8_t v) { m_out.WriteU8(v); return *this; }
    ScriptBytes& Text(const std::string& t) { m_out.WriteText16(t, "text"); return *this; }
    /// count, limit, delta of a list of `type`.
    ScriptBytes& List(std::uint16_t type, std::uint16_t count) { return Word(type).Word(count).Word(count).Word(5); }
    ScriptBytes& EndList() { return Byte(0); }
    ScriptBytes& Zeros(std::size_t n) { m_out.WriteZeros(n); return *this; }
    std::vector<std::uint8_t> Bytes() const { return m_out.bytes(); }

private:
    stream::ByteWriter m_out;
};

/// Options of a generated script; every field has the usual value.
struct ScriptPlan {
    std::uint16_t version = 4;
    std::vector<std::string> disks = {"1"};
    struct File {
        std::string name, disk = "1", subdir;
        std::uint32_t size = 0;
        std::uint16_t group = 210, destBase = 310;
        std::string destSubdir;
        std::uint16_t overwrite = 0;
    };
    std::vector<File> files;
    std::uint16_t optionalGroups = 0;
    std::uint32_t minimumSpace = 0;
    std::uint16_t finalAction = 110;
    std::string readme;
    std::string target = "C:\\APP";
    std::uint16_t targetBase = 200;
    // Written as given, whatever the version. Below version 3 the stored code is one lower, so a
    // version 2 plan has to put 116 here to be read as 117.
    std::uint16_t execProgramBase = 117;
    struct Ini {
        std::string file = "WIN.INI", section = "App", key = "Key", value;
        std::uint16_t fileBase = 111, valueBase = 410, group = 210;
    };
    std::vector<Ini> inis;
    bool withGroup = false;
    std::string itemName = "App";
    std::uint16_t createGroups = 0;
};

/// The whole script of a plan.
inline std::vector<std::uint8_t> MakeScript(const ScriptPlan& s)
{
    ScriptBytes b;
    // These fields take 2 + 2 + 4 + 1 = 9 bytes, so the disk list starts at offset 9 and its count
    // at offset 11. Tests that patch bytes or check an error offset rely on this.
    b.Word(100).Word(s.version).Long(0x12345678).Byte(0);
    b.List(103, static_cast<std::uint16_t>(s.disks.size()));
    for (const auto& d : s.disks) {
        b.Word(101).Text(d).Text("Disk " + d);
        if (s.version > 2)
            b.Long(0);
    }
    b.EndList();
    b.List(105, static_cast<std::uint16_t>(s.files.size()));
    for (const auto& f : s.files) {
        b.Word(102).Text(f.name).Text("the file " + f.name).Text(f.disk).Text(f.subdir).Long(f.size).Long(0);
        b.Word(f.group).Word(f.destBase).Text(f.destSubdir);
        if (s.version > 2)
            b.Word(0).Word(f.overwrite);
    }
    b.EndList();
    if (s.withGroup) {
        b.List(106, 1).Word(108).Text("App Group").Text("APP.GRP").Word(201).Word(210);
        b.List(104, 1).Word(109).Text(s.itemName).Text("").Text("APP.EXE").Text("").Text("APP.EXE");
        b.Word(0).Word(0).Byte(0).Word(0).Byte(0).Word(210).Word(254).Text("").Word(310).Word(410).Word(710);
        b.EndList().EndList();
    } else {
        // A zero word in place of the type number means there is no list at all; an empty list
        // would still have its head and its closing byte.
        b.Word(0);
    }
    if (s.inis.empty()) {
        b.Word(0); // no INI list
    } else {
        b.List(111, static_cast<std::uint16_t>(s.inis.size()));
        for (const auto& ini : s.inis) {
            b.Word(110).Text(ini.file).Text(ini.section).Text(ini.key).Text(ini.value).Word(ini.fileBase).Word(ini.valueBase);
            if (s.version > 2)
                b.Word(ini.group);
        }
        b.EndList();
    }
    b.Text("Title").Text("").Text("App").Text("Subtitle").Text(s.readme);
    b.Word(s.finalAction).Text("APP.EXE").Text("").Word(s.execProgramBase).Word(126);
    b.Byte(static_cast<std::uint8_t>(s.createGroups)).Text(s.target).Text("").Long(s.minimumSpace);
    // Three sizes and three names are stored whatever number of optional groups comes before them.
    b.Word(s.optionalGroups).Long(1000).Long(2000).Long(3000).Text("One").Text("Two").Text("Three");
    if (s.version > 2)
        b.List(113, 0).EndList().Word(0).Word(s.targetBase).Byte(0).Text("enu");
    if (s.version > 3) {
        b.Long(0x00FF0000).Long(0);
        for (int i = 0; i < 2; ++i) {
            // The loop writes the title font, then the subtitle font. A negative height goes out
            // as a 16-bit two's complement word, so -40 is stored as 65496.
            b.Word(static_cast<std::uint16_t>(-40)).Word(0).Word(0).Word(0).Word(700);
            b.Byte(1).Byte(0).Byte(0).Byte(0).Byte(0).Byte(0).Byte(1).Byte(16);
            std::string face = "Arial";
            // The face name has no length of its own but fills exactly 32 bytes: Arial is followed
            // by 27 zeros, and a longer name would be cut.
            face.resize(32, '\0');
            for (char c : face)
                b.Byte(static_cast<std::uint8_t>(c));
            b.Long(0x00FFFFFF).Long(1);
        }
        b.Byte(0);
    }
    return b.Bytes();
}

} // namespace tarvik::installer::test
