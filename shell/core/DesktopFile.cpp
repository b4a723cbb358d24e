/*
 * Converts the saved desktop between its byte form and plain records. ReadDesktop takes the head
 * fields in order and then the windows; ReadStoredWindow reads the common record, recurses into
 * the children and hands the rest to the reader registered for the type number, so the types must
 * be registered before reading. The write functions emit the same fields in the same order, and a
 * change on one side needs its match on the other. Malformed input raises a StreamError, which
 * ReadDesktop catches and returns beside whatever it had read by then.
 */
#include "shell/core/DesktopFile.h"

#include "map/MapWindowRecord.h"
#include "stream/ObjectStream.h"

namespace tarvik::shell {

namespace {

/// Children nest no deeper than a control inside a window inside a window.
constexpr int kMaxDepth = 3;
/// The fewest bytes a window object can take: type, status, flags, order and
/// an empty child list (attributes from a resource).
constexpr std::size_t kMinWindowBytes = 2 + 2 + 1 + 2 + 2;
/// The fewest bytes of a stored string (its length word).
constexpr std::size_t kMinTextBytes = 2;

// Limits a count by the bytes that are left, so that a damaged file cannot cause a huge
// reservation. With 20 bytes left and 9 per item, a count of 2 passes (18 bytes) and 3 is refused
// (27). Errors are reported at the offset of the count itself, which is why it is taken before the
// read.
std::int16_t ReadCount(stream::ByteReader& reader, std::string_view field, std::size_t minItemBytes)
{
    const std::size_t start = reader.offset();
    const std::int16_t count = reader.ReadI16(field);
    if (count < 0)
        reader.FailAt(start, field, "negative count " + std::to_string(count));
    if (std::size_t(count) * minItemBytes > reader.remaining())
        reader.FailAt(start, field, "count " + std::to_string(count) + " cannot fit in the "
                                        + std::to_string(reader.remaining()) + " bytes left");
    return count;
}

// Looks ahead without consuming anything. The reader must have been built on these same bytes,
// since its offset is used as the index. With fewer than two bytes left the answer is false, and
// the read that follows meets the end of the data.
bool NextWordIsZero(std::span<const std::uint8_t> bytes, const stream::ByteReader& reader)
{
    const std::size_t at = reader.offset();
    return at + 1 < bytes.size() && bytes[at] == 0 && bytes[at + 1] == 0;
}

void WriteScroller(stream::ByteWriter& writer, const std::optional<ScrollState>& scroller)
{
    // A missing scroller is a single null word; a present one is its type number followed by six
    // numbers, 22 bytes in all.
    if (!scroller) {
        writer.WriteU16(stream::kNullObject);
        return;
    }
    writer.WriteU16(desktop::kScroller);
    writer.WriteI16(scroller->xUnit);
    writer.WriteI16(scroller->yUnit);
    writer.WriteI32(scroller->xPos);
    writer.WriteI32(scroller->yPos);
    writer.WriteI32(scroller->xRange);
    writer.WriteI32(scroller->yRange);
}

std::optional<ScrollState> ReadScroller(stream::ByteReader& reader)
{
    const std::size_t start = reader.offset();
    const std::uint16_t type = reader.ReadU16("scroller type");
    if (type == stream::kNullObject)
        return std::nullopt;
    if (type != desktop::kScroller)
        reader.FailAt(start, "scroller type", "unknown type number " + std::to_string(type));
    ScrollState s;
    s.xUnit = reader.ReadI16("scroller x unit");
    s.yUnit = reader.ReadI16("scroller y unit");
    s.xPos = reader.ReadI32("scroller x position");
    s.yPos = reader.ReadI32("scroller y position");
    const std::size_t rangeAt = reader.offset();
    s.xRange = reader.ReadI32("scroller x range");
    s.yRange = reader.ReadI32("scroller y range");
    // A position equal to its range is allowed, so 0 of 0 is valid. Both axes are checked
    // together, and an error is reported at the start of the two ranges.
    if (s.xRange < 0 || s.yRange < 0 || s.xPos < 0 || s.yPos < 0 || s.xPos > s.xRange || s.yPos > s.yRange)
        reader.FailAt(rangeAt, "scroller range", "position outside its range");
    return s;
}

void WriteControlFields(stream::ByteWriter& writer, const StoredWindow& control)
{
    // Completes a child whose head WriteWindowHead has just written. Only these three control
    // types can be written as children; for another type the exception comes after that head is
    // already in the writer.
    switch (control.type) {
    case desktop::kEditControl:
    case desktop::kPlainEditControl: writer.WriteU16(stream::kNullObject); break; // no validator
    case desktop::kPushButton: break;
    default:
        throw stream::StreamError(writer.offset(), "child window",
                                  "type " + std::to_string(control.type) + " cannot be stored as a child");
    }
}

TextWindowFields ReadTextWindow(stream::ByteReader& reader, std::uint16_t type)
{
    TextWindowFields f;
    f.editReference = reader.ReadU16("edit control reference");
    const std::size_t kindAt = reader.offset();
    f.kind = reader.ReadU8("document kind");
    if (f.kind < 1 || f.kind > 5)
        reader.FailAt(kindAt, "document kind", "value " + std::to_string(f.kind) + " out of range 1..5");
    // The fields depend on the type: 80 has no file name, 81 and 83 have one, and 154 has one
    // followed by the fixed block of entry state. WriteTextWindowFields makes the same
    // distinctions.
    if (type != desktop::kEditWindow)
        f.fileName = reader.ReadText16("file name");
    if (type == desktop::kLogBookView) {
        const auto state = reader.ReadBytes(desktop::kLogBookEntryStateSize, "logbook entry state");
        f.entryState.assign(state.begin(), state.end());
    }
    return f;
}

LargeViewerFields ReadLargeViewer(stream::ByteReader& reader)
{
    LargeViewerFields f;
    const auto header = stream::ReadListHeader(reader, "viewer lines", kMinTextBytes);
    f.limit = header.limit;
    f.delta = header.delta;
    // The cast needs a count that is not negative; a negative one would turn into an enormous
    // size.
    f.lines.reserve(std::size_t(header.count));
    for (int i = 0; i < header.count; ++i)
        f.lines.push_back(reader.ReadText16("viewer line"));
    f.fileName = reader.ReadShortString(desktop::kViewerNameCapacity, "viewer file name");
    const std::size_t kindAt = reader.offset();
    f.kind = reader.ReadU8("document kind");
    if (f.kind < 1 || f.kind > 5)
        reader.FailAt(kindAt, "document kind", "value " + std::to_string(f.kind) + " out of range 1..5");
    const std::size_t longestAt = reader.offset();
    f.longestLine = reader.ReadI16("longest line");
    if (f.longestLine < 0)
        reader.FailAt(longestAt, "longest line", "negative length");
    return f;
}

LocationMapFields ReadLocationMap(stream::ByteReader& reader)
{
    LocationMapFields f;
    f.map = map::MapWindowRecord::Load(reader, true);
    f.okReference = reader.ReadU16("OK button reference");
    const std::size_t latAt = reader.offset();
    f.latitude = reader.ReadReal48("location latitude");
    f.longitude = reader.ReadReal48("location longitude");
    // The negated form also refuses NaN, for which every comparison is false. Longitude may run a
    // full turn either way, so 270 is accepted as well as -90.
    if (!(f.latitude >= -90 && f.latitude <= 90 && f.longitude >= -360 && f.longitude <= 360))
        reader.FailAt(latAt, "location", "latitude or longitude out of range");
    return f;
}

/// The child a location map names as its "OK" button must be one.
void CheckButtonReference(stream::ByteReader& reader, std::size_t at, const StoredWindow& window)
{
    // The cast throws when the fields hold another type, so ReadStoredWindow tests the type before
    // calling. The index is compared with the child count before it is used: with two children, a
    // reference of 2 is refused.
    const auto& f = std::any_cast<const LocationMapFields&>(window.fields);
    const auto& children = window.common.children;
    if (f.okReference >= children.size() || children[f.okReference].type != desktop::kPushButton)
        reader.FailAt(at, "OK button reference", "child " + std::to_string(f.okReference) + " is not a push button");
}

/// The child a text window names as its edit control must be one.
void CheckEditReference(stream::ByteReader& reader, std::size_t at, const StoredWindow& window)
{
    const auto& f = std::any_cast<const TextWindowFields&>(window.fields);
    const auto& children = window.common.children;
    if (f.editReference >= children.size()
        || (children[f.editReference].type != desktop::kEditControl
            && children[f.editReference].type != desktop::kPlainEditControl))
        reader.FailAt(at, "edit control reference",
                      "child " + std::to_string(f.editReference) + " is not an edit control");
}

} // namespace

// The pointer refers into the map and stays usable while other types are registered, because
// std::map does not move its entries. Registering the same type again replaces the reader behind
// it.
const DesktopRecordTypes::Reader* DesktopRecordTypes::Find(std::uint16_t type) const
{
    const auto it = m_readers.find(type);
    return it == m_readers.end() ? nullptr : &it->second;
}

void RegisterStandardDesktopRecords(DesktopRecordTypes& types)
{
    // Each reader keeps its own copy of the type number, because ReadTextWindow needs it to know
    // which fields follow and the reader is called long after this loop.
    for (std::uint16_t type : {desktop::kEditWindow, desktop::kFileWindow, desktop::kTextFileWindow,
                               desktop::kLogBookView})
        types.Register(type, [type](stream::ByteReader& r) { return std::any(ReadTextWindow(r, type)); });
    types.Register(desktop::kLargeTextViewer, [](stream::ByteReader& r) { return std::any(ReadLargeViewer(r)); });
    for (std::uint16_t type : {desktop::kMapWindow, desktop::kTextTracker})
        types.Register(type, [](stream::ByteReader& r) { return std::any(map::MapWindowRecord::Load(r)); });
    types.Register(desktop::kLocationMap, [](stream::ByteReader& r) { return std::any(ReadLocationMap(r)); });
    // Both edit control types share this reader. It accepts only the null word that
    // WriteControlFields writes for them.
    const auto readEdit = [](stream::ByteReader& r) {
        const std::size_t at = r.offset();
        if (r.ReadU16("validator") != stream::kNullObject)
            r.FailAt(at, "validator", "an edit control holds no validator");
        return std::any(EditControlFields{});
    };
    types.Register(desktop::kEditControl, readEdit);
    types.Register(desktop::kPlainEditControl, readEdit);
    types.Register(desktop::kPushButton, [](stream::ByteReader&) { return std::any(PushButtonFields{}); });
    // The toolbar has nothing beyond the common record. Its empty std::any matches neither of the
    // field types that ReadStoredWindow checks afterwards.
    types.Register(desktop::kToolbar, [](stream::ByteReader&) { return std::any(); });
}

void WriteDesktopHead(stream::ByteWriter& writer, const DesktopHead& head)
{
    writer.WriteU8(head.saveSettingsOnExit ? 1 : 0);
    writer.WriteZeros(8);
    // With saving off the head is exactly nine bytes, the switch and eight zeros, and ReadDesktop
    // then refuses anything after them. With saving on, ReadDesktop expects a signed 16-bit window
    // count after this head and then the windows.
    if (!head.saveSettingsOnExit)
        return;
    writer.WriteI16(head.frame.x);
    writer.WriteI16(head.frame.y);
    writer.WriteI16(head.frame.w);
    writer.WriteI16(head.frame.h);
    head.preferences.Write(writer);
    for (std::uint16_t word : head.announcements)
        writer.WriteU16(word);
    // A zero word stands for no stations, and likewise for no satellite below. ReadDesktop tells
    // the cases apart by that word alone, so a record that is present must not begin with zero.
    if (head.stations)
        head.stations->Write(writer);
    else
        writer.WriteU16(stream::kNullObject);
    if (head.activeSatellite)
        orbit::WriteSatelliteRecord(writer, *head.activeSatellite);
    else
        writer.WriteU16(stream::kNullObject);
}

void WriteWindowHead(stream::ByteWriter& writer, std::uint16_t type, const WindowCommon& c)
{
    writer.WriteU16(type);
    writer.WriteI16(c.status);
    writer.WriteU8(c.flags);
    writer.WriteI16(c.creationOrder);
    writer.WriteI16(std::int16_t(c.children.size()));
    // Each child is written whole, head and own fields, before the parent's title and attributes.
    // For the outermost window the own fields are left to the caller.
    for (const StoredWindow& child : c.children) {
        WriteWindowHead(writer, child.type, child.common);
        WriteControlFields(writer, child);
    }
    // The reader tests the same bit, so the flags written above must agree with what follows. The
    // default flags are 4 + 8 = 12 and attributes are written; with 2 added, 14, the record ends
    // here, without a scroller as well.
    if (c.flags & desktop::kFlagFromResource)
        return;
    writer.WriteText16(c.title, "window title");
    writer.WriteI32(c.style);
    writer.WriteI32(c.exStyle);
    writer.WriteI16(c.x);
    writer.WriteI16(c.y);
    writer.WriteI16(c.w);
    writer.WriteI16(c.h);
    writer.WriteI32(c.creationParameter);
    writer.WriteI16(c.id);
    WriteScroller(writer, c.scroller);
}

void WriteTextWindowFields(stream::ByteWriter& writer, std::uint16_t type, const TextWindowFields& f)
{
    writer.WriteU16(f.editReference);
    writer.WriteU8(f.kind);
    if (type != desktop::kEditWindow)
        writer.WriteText16(f.fileName, "file name");
    if (type == desktop::kLogBookView) {
        // The block must have the fixed size the reader takes: a shorter state is padded with
        // zeros, an empty one becomes 274 zeros, and a longer one is cut.
        std::vector<std::uint8_t> state = f.entryState;
        state.resize(desktop::kLogBookEntryStateSize, 0);
        writer.WriteBytes(state);
    }
}

void WriteLocationMapFields(stream::ByteWriter& writer, const LocationMapFields& f)
{
    f.map.Store(writer);
    writer.WriteU16(f.okReference);
    // The 48-bit real holds fewer digits than a double, so a position read back can differ
    // slightly from the one written.
    writer.WriteReal48(f.latitude, "location latitude");
    writer.WriteReal48(f.longitude, "location longitude");
}

void WriteLargeViewerFields(stream::ByteWriter& writer, const LargeViewerFields& f)
{
    // Tested before any of the viewer's fields are written. The stored count is a signed 16-bit
    // number, so 32767 lines are the most it can hold.
    if (f.lines.size() > std::size_t(INT16_MAX))
        throw stream::StreamError(writer.offset(), "viewer lines",
                                  std::to_string(f.lines.size()) + " lines do not fit the stored count");
    const auto count = std::int16_t(f.lines.size());
    // The stored limit is never below the count: 10 lines with a limit of 5 are written with a
    // limit of 10.
    stream::WriteListHeader(writer, {count, std::max(count, f.limit), f.delta});
    for (const std::string& line : f.lines)
        writer.WriteText16(line, "viewer line");
    writer.WriteShortString(f.fileName, desktop::kViewerNameCapacity, "viewer file name");
    writer.WriteU8(f.kind);
    writer.WriteI16(f.longestLine);
}

StoredWindow ReadStoredWindow(stream::ByteReader& reader, const DesktopRecordTypes& types, int depth)
{
    StoredWindow w;
    const std::size_t start = reader.offset();
    w.type = reader.ReadU16("window type");
    const DesktopRecordTypes::Reader* own = types.Find(w.type);
    // Own fields carry no length, so a window of unknown type cannot be skipped and the read has
    // to end here.
    if (!own)
        reader.FailAt(start, "window type", "unknown type number " + std::to_string(w.type));
    WindowCommon& c = w.common;
    c.status = reader.ReadI16("window status");
    c.flags = reader.ReadU8("window flags");
    c.creationOrder = reader.ReadI16("creation order");
    const std::size_t childrenAt = reader.offset();
    const std::int16_t children = ReadCount(reader, "child windows", kMinWindowBytes);
    // The outermost window has depth 0. A window at depth 3 may exist but may not have children,
    // which bounds the recursion whatever the file says.
    if (children > 0 && depth >= kMaxDepth)
        reader.FailAt(childrenAt, "child windows", "windows nested too deep");
    // Safe to size by this number only because ReadCount has refused negative counts and those too
    // large for the remaining bytes.
    c.children.reserve(std::size_t(children));
    for (int i = 0; i < children; ++i)
        c.children.push_back(ReadStoredWindow(reader, types, depth + 1));
    if (!(c.flags & desktop::kFlagFromResource)) {
        c.title = reader.ReadText16("window title");
        c.style = reader.ReadI32("window style");
        c.exStyle = reader.ReadI32("window extended style");
        c.x = reader.ReadI16("window x");
        c.y = reader.ReadI16("window y");
        const std::size_t sizeAt = reader.offset();
        c.w = reader.ReadI16("window width");
        c.h = reader.ReadI16("window height");
        // A width or height of zero is accepted here, unlike for the frame in ReadDesktop.
        if (c.w < 0 || c.h < 0)
            reader.FailAt(sizeAt, "window size", "negative width or height");
        c.creationParameter = reader.ReadI32("creation parameter");
        c.id = reader.ReadI16("window id");
        c.scroller = ReadScroller(reader);
    }
    const std::size_t ownAt = reader.offset();
    // The type's reader sees only the stream, not the children. References to a child are
    // therefore checked here, once both the children and the own fields are known; an error is
    // reported at the start of the own fields.
    w.fields = (*own)(reader);
    if (w.fields.type() == typeid(TextWindowFields))
        CheckEditReference(reader, ownAt, w);
    else if (w.fields.type() == typeid(LocationMapFields))
        CheckButtonReference(reader, ownAt, w);
    return w;
}

DesktopContent ReadDesktop(std::span<const std::uint8_t> bytes, const DesktopRecordTypes& types)
{
    DesktopContent out;
    stream::ByteReader reader(bytes);
    // Each result is stored in out only once it has been read and checked, so an error leaves the
    // earlier ones usable. If the third window is damaged, the first two remain in the list and
    // error is set.
    try {
        const std::size_t flagAt = reader.offset();
        const std::uint8_t save = reader.ReadU8("SaveSettingsOnExit");
        if (save > 1)
            reader.FailAt(flagAt, "SaveSettingsOnExit", "value " + std::to_string(save) + " is not 0 or 1");
        out.saveSettingsOnExit = save == 1;
        reader.Skip(8, "reserved");
        if (!out.saveSettingsOnExit) {
            if (!reader.AtEnd())
                reader.Fail("end of file", "bytes after the desktop");
            return out;
        }
        // Filled separately so that a frame with a bad size leaves out.frame empty instead of half
        // valid.
        FrameRect frame;
        frame.x = reader.ReadI16("frame x");
        frame.y = reader.ReadI16("frame y");
        const std::size_t sizeAt = reader.offset();
        frame.w = reader.ReadI16("frame width");
        frame.h = reader.ReadI16("frame height");
        if (frame.w <= 0 || frame.h <= 0)
            reader.FailAt(sizeAt, "frame size", "width and height must be positive");
        out.frame = frame;
        out.preferences = map::DisplayPreferences::Read(reader);
        std::array<std::uint16_t, 8> words{};
        for (auto& word : words)
            word = reader.ReadU16("announcement switches");
        out.announcements = words;
        if (NextWordIsZero(bytes, reader))
            reader.ReadU16("tracking-station set");
        else
            out.stations = map::StationSet::Read(reader);
        // Tells a file that stores no stations from one where reading stopped earlier; stations is
        // empty in both cases. activeRead does the same for the satellite.
        out.stationsRead = true;
        if (NextWordIsZero(bytes, reader))
            reader.ReadU16("active satellite");
        else
            out.activeSatellite = orbit::ReadSatelliteRecord(reader);
        out.activeRead = true;
        const std::int16_t count = ReadCount(reader, "window list", kMinWindowBytes);
        for (int i = 0; i < count; ++i)
            out.windows.push_back(ReadStoredWindow(reader, types));
        // Surplus bytes set the error, but the windows already read stay in the result.
        if (!reader.AtEnd())
            reader.Fail("end of file", "bytes after the window list");
    } catch (const stream::StreamError& error) {
        out.error = error;
    }
    return out;
}

} // namespace tarvik::shell
