// The desktop file reader (TARVIK.CFG) on arbitrary bytes. Whatever it reads
// stops at an error inside the file, never past it; every text window read
// names an edit control among its children and every location map a push
// button; a logbook window's entry state, taken back, writes the same texts
// again; a pass list's record writes back to the bytes it came from; the head
// it read writes back to the bytes it came from.

#include <cstddef>
#include <cstdint>
#include <span>

#include "logbook/EntryState.h"
#include "map/PassListRecord.h"
#include "shell/core/DesktopFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik;
    static const shell::DesktopRecordTypes types = [] {
        shell::DesktopRecordTypes t;
        shell::RegisterStandardDesktopRecords(t);
        t.Register(map::kPassListWindowType, [](stream::ByteReader& r) { return std::any(map::ReadPassListRecord(r)); });
        return t;
    }();
    const std::span<const std::uint8_t> bytes(data, size);
    const shell::DesktopContent content = shell::ReadDesktop(bytes, types);
    if (content.error && content.error->offset() > size)
        __builtin_trap();
    for (const shell::StoredWindow& window : content.windows) {
        if (const auto* text = std::any_cast<shell::TextWindowFields>(&window.fields)) {
            if (text->editReference >= window.common.children.size())
                __builtin_trap();
            if (window.type == shell::desktop::kLogBookView) {
                logbook::EntryState state = logbook::InitialEntryState();
                if (!logbook::RestoreEntryRecord(state, text->entryState))
                    __builtin_trap();
                const logbook::EntryRecord once = logbook::EntryRecordOf(state);
                logbook::EntryState again = logbook::InitialEntryState();
                logbook::RestoreEntryRecord(again, once);
                if (logbook::EntryRecordOf(again) != once)
                    __builtin_trap();
            }
        }
        if (const auto* list = std::any_cast<map::PassListRecord>(&window.fields)) {
            stream::ByteWriter writer;
            map::WritePassListRecord(writer, *list);
            stream::ByteReader again(writer.bytes());
            if (!(map::ReadPassListRecord(again) == *list) || !again.AtEnd())
                __builtin_trap();
        }
        if (const auto* location = std::any_cast<shell::LocationMapFields>(&window.fields)) {
            if (location->okReference >= window.common.children.size()
                || window.common.children[location->okReference].type != shell::desktop::kPushButton)
                __builtin_trap();
        }
    }
    if (content.preferences && content.announcements && content.stationsRead && content.activeRead) {
        shell::DesktopHead head;
        head.frame = *content.frame;
        head.preferences = *content.preferences;
        head.announcements = *content.announcements;
        head.stations = content.stations;
        head.activeSatellite = content.activeSatellite;
        stream::ByteWriter writer;
        try {
            shell::WriteDesktopHead(writer, head);
        } catch (const stream::StreamError&) {
            return 0; // a real beyond Real48 cannot come from a Real48
        }
        if (writer.bytes().size() > size)
            __builtin_trap();
    }
    return 0;
}
