// The logbook file rules (append, renumber), the DX gathering of the entry
// dialog from PREFIXES.DAT, the saved logbook and the callbook, and the ADIF
// export and import: checked by a small reader written here from the ADIF
// grammar (not from our writer) and by a round trip.

#include <gtest/gtest.h>

#include <map>

#include "callbook/Callbook.h"
#include "logbook/Adif.h"
#include "logbook/EntryState.h"
#include "logbook/LogbookFile.h"
#include "tests/support/TestSupport.h"

namespace tarvik::logbook {
namespace {

QsoFields Qso(const char* call, const char* mode = "CW", const char* notes = "")
{
    return {call, "Hans", "Berlin", "14", mode, "5 9", "5 7", "21/1/18", "12:34", "N", "Y", notes};
}

const std::string kHeader = std::string(kHeaderLine);

TEST(LogbookFile, AppendNumbersOnFromTheLastQso)
{
    struct Case {
        const char* what;
        std::string before;
        std::string numberOfNew;
        std::size_t newLine; // index of the new line
    };
    const Case cases[] = {
        {"empty logbook: header and QSO 1", "", "    1", 1},
        {"after 41, out of order earlier", kHeader + "\n   50\tA\n   41\tB\n", "   42", 3},
        {"no final line break: after the last line", kHeader + "\n    1\tA\n    2\tB", "    3", 3},
        {"header only", kHeader + "\n", "    1", 1},
        {"last line hand-typed", kHeader + "\n    5\tA\nContest weekend\n", "    1", 3},
    };
    for (const Case& c : cases) {
        const std::string after = AppendQso(c.before, Qso("DL1ABC"));
        const auto lines = LogbookLines(after);
        ASSERT_GT(lines.size(), c.newLine) << c.what;
        EXPECT_EQ(lines[0], kHeader) << c.what;
        EXPECT_EQ(lines[c.newLine].substr(0, 6), c.numberOfNew + "\t") << c.what;
        EXPECT_EQ(lines[c.newLine].substr(6, 6), "DL1ABC") << c.what;
        EXPECT_EQ(after.back(), '\n') << c.what;
        // Nothing before the new line moved.
        EXPECT_EQ(after.rfind(c.before.substr(0, c.before.size()), 0), 0u) << c.what;
    }
    // The line itself: 13 fields, every text cut to its limit.
    QsoFields longOne = Qso("DL1ABCDEFGHIJK");
    longOne.notes = std::string(200, 'x');
    longOne.mode = "RTTY-45";
    const auto fields = ParseQsoLine(QsoLineText(7, longOne));
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->call, "DL1ABCDEFG");
    EXPECT_EQ(fields->mode, "RTTY");
    EXPECT_EQ(fields->notes.size(), 119u);
}

TEST(LogbookFile, RenumberChangesOnlyQsoLines)
{
    const std::string text = kHeader + "\n   9\tA\tx\nContest weekend\n   41\tB\ty\n12345\tC\n";
    const auto lines = LogbookLines(RenumberLogbook(text));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(lines[1], "    1\tA\tx");
    EXPECT_EQ(lines[2], "Contest weekend");
    EXPECT_EQ(lines[3], "    2\tB\ty");
    EXPECT_EQ(lines[4], "    3\tC");
}

class DxGathering : public ::testing::Test {
protected:
    test::TempDir dir;
    DxSources sources;
    void SetUp() override
    {
        // Two countries of the real table's form: prefix, country, D.MM position.
        std::filesystem::copy_file(test::DataFile("PREFIXES.DAT"), dir / "PREFIXES.DAT");
        sources.dataDirectory = dir.path();
        sources.station.SetPosition(59.43, 24.75);
        sources.logbookFile = dir / "LOGBOOK.LOG";
    }
};

TEST_F(DxGathering, FirstContactGetsTheCountryAndItsBearing)
{
    EntryState s = InitialEntryState();
    GatherDx(s, "DL1ABC", sources);
    EXPECT_EQ(s.qth, "Fed. Rep. of Germany");
    EXPECT_EQ(s.locationText, s.qth);
    EXPECT_FALSE(s.azimuthText.empty());
    EXPECT_NE(s.distanceText.find("Km"), std::string::npos);
    EXPECT_TRUE(s.lastHeard.empty());
    EXPECT_TRUE(CountryLastHeardText(s).empty());
    EXPECT_TRUE(s.name.empty());
}

TEST_F(DxGathering, AWorkedCallTakesTheLastSavedLineAndTheCountryItsLastContact)
{
    std::string log;
    QsoFields older = Qso("DL1ABC", "CW", "first");
    older.date = "1/1/18";
    log = AppendQso(log, older);
    QsoFields other = Qso("DK2XY");
    other.frequency = "7.0";
    other.date = "5/1/18";
    log = AppendQso(log, other);
    QsoFields newer = Qso("DL1ABC", "USB", "second");
    newer.name = "Otto";
    newer.qth = "Hamburg";
    newer.date = "3/1/18";
    log = AppendQso(log, newer);
    test::WriteText(sources.logbookFile, log);
    sources.windowText = AppendQso(log, Qso("G4XYZ", "FM")); // unsaved: not scanned

    EntryState s = InitialEntryState();
    GatherDx(s, "DL1ABC", sources);
    EXPECT_EQ(s.name, "Otto");
    EXPECT_EQ(s.qth, "Hamburg");
    EXPECT_EQ(s.notes, "second");
    EXPECT_EQ(LastHeardText(s), " Last heard:  3/1/18");
    // The country's last contact is the last Germany line of the saved file.
    EXPECT_EQ(CountryLastHeardText(s), " Country last heard: 3/1/18    14 MHz");
    // The window's last QSO gives frequency, mode, date and time.
    EXPECT_EQ(s.mode.text, "FM");
    EXPECT_EQ(s.date.items, std::vector<std::string>{"21/1/18"});

    sources.dxCountryInfo = false;
    EntryState off = InitialEntryState();
    GatherDx(off, "DL1ABC", sources);
    EXPECT_TRUE(CountryLastHeardText(off).empty());
    EXPECT_FALSE(off.azimuthText.empty());
}

TEST_F(DxGathering, WithoutPrefixesTheLastTextsStayAndTheCallbookNamesANewCall)
{
    EntryState s = InitialEntryState();
    GatherDx(s, "DL1ABC", sources);
    const std::string azimuth = s.azimuthText;
    std::filesystem::remove(dir / "PREFIXES.DAT");
    for (const char* f : {"CALLS.DAT", "NAMES.DAT", "ADDRS.DAT"})
        test::WriteText(dir / f, "");
    ASSERT_FALSE(callbook::AddCallbookEntry(dir.path(), "G3ABC", "John Smith", "Leeds"));
    GatherDx(s, "G3ABC", sources);
    EXPECT_EQ(s.azimuthText, azimuth);
    EXPECT_EQ(s.name, "Smith");
    EXPECT_EQ(s.qth, "Leeds");
    // A shorter call does not take the longer call's entry.
    EntryState t = InitialEntryState();
    GatherDx(t, "G3A", sources);
    EXPECT_TRUE(t.name.empty());
}

TEST(EntryTexts, DateAndTimeFollowTheFormatAndGrowTheirLists)
{
    EntryState s = InitialEntryState();
    StartEntry(s, {2018, 1, 5, 7, 3, 0, 0}, orbit::DateFormat::DayMonthYear, {"5 9", "5 8", "N", "N", "tnx", true});
    EXPECT_EQ(s.date.text, "5/1/18");
    EXPECT_EQ(s.time.text, "07:03");
    EXPECT_EQ(s.time.items, (std::vector<std::string>{"01:01", "07:03"}));
    EXPECT_EQ(s.notes, "tnx");
    EXPECT_TRUE(s.daylightSaving);
    StartEntry(s, {2018, 1, 5, 7, 4, 0, 0}, orbit::DateFormat::MonthDayYear, {});
    EXPECT_EQ(s.date.text, "1/5/18");
    EXPECT_EQ(s.time.items.size(), 3u);
}

TEST(EntryRecord, TextsSitAtTheirOffsetsCutToTheirLimitsAndComeBack)
{
    EntryState s = InitialEntryState();
    s.call = "OH2XYZ/MOBILE"; // longer than the field's 10
    s.name = "Matti";
    s.qth = std::string(50, 'q');
    s.frequency.text = "14";
    s.mode.text = "CW";
    s.rstIn.text = "5 9+10";
    s.rstOut.text = "5 7";
    s.date.text = "21/12/26";
    s.time.text = "12:34";
    s.qslIn.text = "N";
    s.qslOut.text = "Y";
    s.notes = std::string(130, 'n');
    s.daylightSaving = true;
    s.latitude = 60.2; // not in the record
    const EntryRecord record = EntryRecordOf(s);

    struct Field {
        std::size_t at;
        std::string text;
        std::size_t size; ///< the text and its terminator
    };
    const std::vector<Field> fields = {
        {0, "OH2XYZ/MOB", 11},      {11, "Matti", 13},   {24, std::string(44, 'q'), 45},
        {69 + 4, "14", 11},         {84 + 4, "CW", 5},   {93 + 4, "5 9+10", 7},
        {104 + 4, "5 7", 7},        {115 + 4, "21/12/26", 11}, {130 + 4, "12:34", 6},
        {140 + 4, "N", 2},          {146 + 4, "Y", 2},   {152, std::string(119, 'n'), 120},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.at);
        const std::string stored(record.begin() + long(f.at), record.begin() + long(f.at + f.text.size()));
        EXPECT_EQ(stored, f.text);
        for (std::size_t i = f.at + f.text.size(); i < f.at + f.size; ++i)
            EXPECT_EQ(record[i], 0) << i;
    }
    for (std::size_t reference : {69u, 84u, 93u, 104u, 115u, 130u, 140u, 146u})
        EXPECT_EQ((std::vector<std::uint8_t>(record.begin() + long(reference), record.begin() + long(reference) + 4)),
                  std::vector<std::uint8_t>(4, 0));
    EXPECT_EQ(record[272], 1);
    EXPECT_EQ(record[273], 0);

    // Back into a new window's state: the texts and the switch, the lists as built.
    EntryState back = InitialEntryState();
    ASSERT_TRUE(RestoreEntryRecord(back, record));
    EXPECT_EQ(back.call, "OH2XYZ/MOB");
    EXPECT_EQ(back.qth, std::string(44, 'q'));
    EXPECT_EQ(back.rstIn.text, "5 9+10");
    EXPECT_EQ(back.qslOut.text, "Y");
    EXPECT_EQ(back.notes, std::string(119, 'n'));
    EXPECT_TRUE(back.daylightSaving);
    EXPECT_EQ(back.latitude, 0);
    EXPECT_EQ(back.rstIn.items, InitialEntryState().rstIn.items);
    EXPECT_EQ(EntryRecordOf(back), record);

    // A record written with memory addresses and a text without its terminator.
    EntryRecord odd = record;
    std::fill_n(odd.begin() + 69, 4, std::uint8_t(0xAB));
    std::fill_n(odd.begin(), 11, std::uint8_t('K'));
    odd[272] = 0;
    odd[273] = 2;
    ASSERT_TRUE(RestoreEntryRecord(back, odd));
    EXPECT_EQ(back.call, std::string(10, 'K'));
    EXPECT_EQ(back.frequency.text, "14");
    EXPECT_TRUE(back.daylightSaving);
    EXPECT_FALSE(RestoreEntryRecord(back, std::span(record).first(273)));
}

// ---- ADIF, read back by a reader written from the grammar ----

/// <NAME:LENGTH[:TYPE]>DATA, LENGTH in bytes; <EOH> ends the header, <EOR> a record.
struct Adi {
    std::map<std::string, std::string> header;
    std::vector<std::map<std::string, std::string>> records;
};

Adi ReadAdi(const std::string& text)
{
    Adi out;
    std::map<std::string, std::string> current;
    bool inHeader = text.empty() || text[0] != '<';
    std::size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        const std::size_t end = text.find('>', i);
        std::string tag = text.substr(i + 1, end - i - 1);
        for (char& c : tag)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        i = end + 1;
        if (tag == "EOH") {
            out.header = current;
            current.clear();
            inHeader = false;
            continue;
        }
        if (tag == "EOR") {
            out.records.push_back(current);
            current.clear();
            continue;
        }
        const std::size_t c1 = tag.find(':');
        const std::size_t c2 = tag.find(':', c1 + 1);
        const std::size_t length = std::stoul(tag.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1));
        current[tag.substr(0, c1)] = text.substr(i, length);
        i += length;
    }
    (void)inHeader;
    return out;
}

TEST(Adif, ExportFollowsTheGrammarAndTheEnumerations)
{
    std::string log;
    struct Case {
        QsoFields qso;
        std::map<std::string, std::string> expected; // "" = field absent
    };
    QsoFields lsb = Qso("dl1abc", "LSB", "nice");
    QsoFields packet = Qso("G4XYZ", "PCKT");
    packet.frequency = "144";
    packet.qslIn = "B";
    packet.qslOut = "D";
    QsoFields unknown = Qso("OH2AB", "MD B");
    unknown.frequency = "432";
    unknown.date = "31/12/99";
    QsoFields umlaut = Qso("SM5X");
    umlaut.name = "J\xF6rg"; // cp1252 ö
    const Case cases[] = {
        {lsb, {{"CALL", "DL1ABC"}, {"MODE", "SSB"}, {"SUBMODE", "LSB"}, {"FREQ", "14"}, {"BAND", "20m"},
               {"QSO_DATE", "20180121"}, {"TIME_ON", "1234"}, {"RST_RCVD", "59"}, {"RST_SENT", "57"},
               {"QSL_RCVD", "N"}, {"QSL_SENT", "Y"}, {"COMMENT", "nice"}, {"QSL_RCVD_VIA", ""}}},
        {packet, {{"MODE", "PKT"}, {"BAND", "2m"}, {"QSL_RCVD", "Y"}, {"QSL_RCVD_VIA", "B"}, {"QSL_SENT", "Y"},
                  {"QSL_SENT_VIA", "D"}}},
        {unknown, {{"MODE", ""}, {"COMMENT", "Mode: MD B"}, {"BAND", "70cm"}, {"QSO_DATE", "19991231"}}},
        // ADIF String fields are ASCII: the full name goes to NAME_INTL.
        {umlaut, {{"NAME", "Jorg"}, {"NAME_INTL", "J\xC3\xB6rg"}}},
    };
    for (const Case& c : cases)
        log = AppendQso(log, c.qso);
    log += "Contest weekend\n";
    const AdifExport exported = ExportAdif(log, orbit::DateFormat::DayMonthYear);
    EXPECT_EQ(exported.written, 4);
    EXPECT_EQ(exported.skipped, 1);
    ASSERT_EQ(exported.notes.size(), 1u);
    EXPECT_EQ(exported.notes[0], "line 6: not a QSO line");
    const Adi adi = ReadAdi(exported.text);
    EXPECT_EQ(adi.header.at("ADIF_VER"), "3.1.4");
    EXPECT_EQ(adi.header.at("PROGRAMID"), "TARVIK");
    ASSERT_EQ(adi.records.size(), 4u);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        for (const auto& [name, value] : cases[i].expected) {
            if (value.empty())
                EXPECT_EQ(adi.records[i].count(name), 0u) << i << " " << name;
            else
                EXPECT_EQ(adi.records[i].count(name) ? adi.records[i].at(name) : "(absent)", value) << i << " " << name;
        }
}

TEST(Adif, RoundTripGivesTheSameQsoLines)
{
    std::string log;
    QsoFields odd = Qso("OH2AB", "MD B", "");
    odd.frequency = "two m";
    odd.qslIn = "?";
    odd.time = "noon";
    for (const QsoFields& q : {Qso("DL1ABC", "USB", "tnx fer QSO"), Qso("G4XYZ", "PCKT"), Qso("W1AW", "RTTY"),
                               Qso("JA1XYZ", "AMTR", "x; y"), odd})
        log = AppendQso(log, q);
    for (const auto format : {orbit::DateFormat::DayMonthYear, orbit::DateFormat::MonthDayYear}) {
        const AdifExport exported = ExportAdif(log, format);
        const AdifImport imported = ImportAdif(exported.text, format);
        EXPECT_EQ(imported.skipped, 0);
        EXPECT_EQ(imported.AppendedTo(""), log);
    }
}

TEST(Adif, ImportReadsOtherProgramsFiles)
{
    const std::string adi = "Generated elsewhere\n<adif_ver:5>3.1.4<programid:4>TEST<eoh>\n"
                            "<call:6>DL1ABC<qso_date:8:d>20240315<time_on:6>134500<freq:6>14.074"
                            "<mode:4>MFSK<submode:3>FT4<rst_sent:3>-10<qsl_rcvd:1>Y<qsl_rcvd_via:1>B<eor>\n"
                            "<qso_date:8>20240316<eor>\n";
    const AdifImport imported = ImportAdif(adi, orbit::DateFormat::DayMonthYear);
    const std::vector<QsoFields> qsos = QsosOf(imported);
    ASSERT_EQ(qsos.size(), 1u);
    EXPECT_EQ(imported.skipped, 1);
    const QsoFields& q = qsos[0];
    EXPECT_EQ(q.call, "DL1ABC");
    EXPECT_EQ(q.date, "15/3/24");
    EXPECT_EQ(q.time, "13:45");
    EXPECT_EQ(q.frequency, "14.074");
    EXPECT_EQ(q.mode, "FT4");
    EXPECT_EQ(q.rstOut, "-10");
    EXPECT_EQ(q.qslIn, "B");
}

} // namespace
} // namespace tarvik::logbook
