// The pass list's own fields in the desktop file (type 167): the bytes field
// by field, the round trip, and damaged records that name where and what.

#include <gtest/gtest.h>

#include <vector>

#include "map/PassListRecord.h"
#include "stream/StreamError.h"

namespace tarvik::map {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kChosen = {
    0x02, 0x00,             // source 2: chosen satellites
    0x03, 0x00,             // followed map: the fourth window of the list
    0x0A, 0x00,             // minimum elevation 10 degrees
    0x30, 0x00,             // look-ahead 48 hours
    0x05, 0x00,             // sorted by maximum elevation
    0x01, 0x00,             // descending
    0x02, 0x00,             // two satellites
    0x04, 0x00, 'A', 'O', '-', '7',
    0x06, 0x00, 'R', 'S', '-', '4', '4', 0xE9, // a name in Windows characters
};

TEST(PassListRecord, ReadsEachFieldAndWritesTheSameBytes)
{
    stream::ByteReader reader(kChosen);
    const PassListRecord record = ReadPassListRecord(reader);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(record.source, PassListSource::Chosen);
    EXPECT_EQ(record.followedMap, 3);
    EXPECT_EQ(record.minElevation, 10);
    EXPECT_EQ(record.lookAheadHours, 48);
    EXPECT_EQ(record.sortColumn, int(PassListColumn::MaxElevation));
    EXPECT_EQ(record.sortOrder, 1);
    EXPECT_EQ(record.names, (std::vector<std::string>{"AO-7", "RS-44\xE9"}));
    stream::ByteWriter writer;
    WritePassListRecord(writer, record);
    EXPECT_EQ(writer.bytes(), kChosen);

    // All satellites: no names; nothing followed, sorted by name.
    PassListRecord all;
    all.followedMap = -1;
    all.sortColumn = 0;
    stream::ByteWriter second;
    WritePassListRecord(second, all);
    const Bytes expected = {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(second.bytes(), expected);
    stream::ByteReader back(second.bytes());
    EXPECT_EQ(ReadPassListRecord(back), all);
}

TEST(PassListRecord, DamagedRecordsNameTheirOffsetAndField)
{
    struct Case {
        std::size_t at;   ///< the byte changed
        std::uint8_t value;
        std::size_t offset;
        const char* field;
    } const cases[] = {
        {0, 0x00, 0, "source"},
        {0, 0x04, 0, "source"},
        {3, 0xFF, 2, "followed map"},
        {4, 91, 4, "minimum elevation"},
        {5, 0x80, 4, "minimum elevation"},
        {6, 0x00, 6, "look-ahead"},
        {6, 169, 6, "look-ahead"},
        {8, 11, 8, "sort column"},
        {9, 0xFF, 8, "sort column"},      // -252
        {10, 2, 10, "sort order"},
        {12, 0xD1, 12, "satellite count"}, // 2001
        {13, 0x08, 12, "satellite count"}, // 2050
        {13, 0x80, 12, "satellite count"}, // negative
        {14, 0x00, 14, "satellite name"},  // empty
        {14, 31, 14, "satellite name"},    // runs past the end
        {21, 0x07, 20, "satellite name"},  // runs past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + " " + c.field);
        Bytes bytes = kChosen;
        bytes[c.at] = c.value;
        if (c.at == 12 && c.value == 0xD1)
            bytes[13] = 0x07;
        stream::ByteReader reader(bytes);
        try {
            ReadPassListRecord(reader);
            ADD_FAILURE() << "read";
        } catch (const stream::StreamError& e) {
            EXPECT_EQ(e.offset(), c.offset);
            EXPECT_EQ(e.field(), c.field);
        }
    }
    // A name longer than a satellite's.
    Bytes longName(kChosen.begin(), kChosen.begin() + 12);
    longName.insert(longName.end(), {0x01, 0x00, 31, 0x00});
    longName.insert(longName.end(), 31, 'x');
    stream::ByteReader longReader(longName);
    try {
        ReadPassListRecord(longReader);
        ADD_FAILURE() << "read";
    } catch (const stream::StreamError& e) {
        EXPECT_EQ(e.offset(), 14u);
        EXPECT_EQ(e.field(), "satellite name");
    }
    // A list of all satellites that names some, and a record cut anywhere.
    Bytes all = kChosen;
    all[0] = 0x01;
    stream::ByteReader allReader(all);
    EXPECT_THROW(ReadPassListRecord(allReader), stream::StreamError);
    for (std::size_t size = 0; size < kChosen.size(); ++size) {
        const Bytes cut(kChosen.begin(), kChosen.begin() + std::ptrdiff_t(size));
        stream::ByteReader reader(cut);
        EXPECT_THROW(ReadPassListRecord(reader), stream::StreamError) << size;
    }
    // Nothing out of range is written.
    PassListRecord bad;
    bad.lookAheadHours = 0;
    stream::ByteWriter writer;
    EXPECT_THROW(WritePassListRecord(writer, bad), stream::StreamError);
    EXPECT_TRUE(writer.bytes().empty());
}

} // namespace
} // namespace tarvik::map
