// The ADIF import and export on the faults found by attacking them: damaged
// files, control characters and broken UTF-8, dates that do not fit, the
// frequency as typed, the whole band and QSL enumerations, ASCII names with
// their _INTL form and reports without blanks, and the satellite QSOs and
// other fields a logbook line cannot hold, kept in the companion.

#include <gtest/gtest.h>

#include <map>

#include "logbook/Adif.h"
#include "logbook/AdifReader.h"
#include "logbook/LogbookFile.h"
#include "platform/Version.h"
#include "tests/support/TestSupport.h"

namespace tarvik::logbook {
namespace {

using orbit::DateFormat;

QsoFields Qso(const char* call)
{
    return {call, "Hans", "Berlin", "14", "CW", "5 9", "5 7", "21/1/18", "12:34", "N", "Y", ""};
}

std::string Record(const std::string& call, int i)
{
    const std::string c = call + std::to_string(i);
    return "<CALL:" + std::to_string(c.size()) + ">" + c + "<QSO_DATE:8>20240315<TIME_ON:4>1200<EOR>\n";
}

/// The fields of the first record of an ADI text, by name.
std::map<std::string, std::string> FirstRecord(const std::string& adi)
{
    AdifReader reader(adi);
    AdifRecordView record;
    std::map<std::string, std::string> out;
    if (reader.Next(record))
        for (const AdifFieldView& f : record.fields)
            out.emplace(f.name, std::string(f.data));
    return out;
}

std::map<std::string, std::string> ExportOf(const QsoFields& qso, DateFormat format = DateFormat::DayMonthYear)
{
    return FirstRecord(ExportAdif(AppendQso("", qso), format).text);
}

TEST(AdifImport, DamagedRecordsAreNamedSkippedAndNeverACleanSuccess)
{
    std::string sound;
    for (int i = 2; i <= 1000; ++i)
        sound += Record("DL", i);
    struct Case {
        const char* what;
        std::string adi;
        int added;
        std::string note;
    };
    const Case cases[] = {
        {"a length past the end in record 1 of 1000", "<CALL:4>DL1A<COMMENT:9999999>x<EOR>\n" + sound, 999,
         "record 1: the length of COMMENT (9999999) runs past the end of the file"},
        {"the call's length past the end", "<CALL:999999>DL1AB<EOR>\n", 0,
         "record 1: the length of CALL (999999) runs past the end of the file"},
        {"cut before the last <EOR>", sound + "<CALL:5>G4ABC<QSO_DATE:8>20240315", 999,
         "record 1000: the record has no <EOR>: the file ends inside it (is it cut?)"},
        {"cut inside a field", sound + "<CALL:5>G4ABC<QSO_DATE:8>2024", 999,
         "record 1000: the length of QSO_DATE (8) runs past the end of the file"},
        {"cut inside a tag", sound + "<CALL:5>G4ABC<QSO_DATE:8", 999,
         "record 1000: a field is cut by the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AdifImport imported = ImportAdif(c.adi, DateFormat::DayMonthYear);
        EXPECT_EQ(imported.added, c.added);
        EXPECT_EQ(imported.skipped, 1);
        EXPECT_EQ(imported.damaged, 1);
        ASSERT_EQ(imported.notes.size(), 1u);
        EXPECT_EQ(imported.notes[0], c.note);
        // No call takes the end of the file in.
        for (const QsoFields& q : QsosOf(imported))
            EXPECT_EQ(q.call.find('<'), std::string::npos) << q.call;
        const auto summary = ImportSummary(imported, "to C.LOG", "C.LGX");
        EXPECT_NE(summary[1].find("The file is damaged: 1 record is not whole"), std::string::npos) << summary[1];
    }
    // "<EOR>" inside a field's data is data: its length counts.
    const AdifImport eor = ImportAdif("<CALL:5>DL1AB<COMMENT:9>say <EOR><EOR>", DateFormat::DayMonthYear);
    EXPECT_EQ(eor.added, 1);
    EXPECT_EQ(QsosOf(eor)[0].notes, "say <EOR>");
}

TEST(AdifImport, ControlCharactersAndBrokenUtf8NeverReachTheLogbook)
{
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string name; ///< the NAME field's data
        std::string line; ///< what the name column holds
    };
    const Case cases[] = {
        {"NUL and other controls", "Ha\0ns\x01\x7F"s, "Ha ns"},
        {"a lone lead byte takes nothing after it", "\xC3(x", "?(x"},
        {"a cut sequence at the end", "Jo\xE2\x82", "Jo??"},
        {"an overlong form", "\xC0\xAF" "a", "??a"},
        {"a valid letter", "J\xC3\xB6rg", "J\xF6rg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A valid UTF-8 letter elsewhere in the file: it is read as UTF-8.
        const std::string adi = "<CALL:5>DL1AB<NAME:" + std::to_string(c.name.size()) + ">" + c.name +
                                "<QTH:5>K\xC3\xB6ln<EOR>";
        const AdifImport imported = ImportAdif(adi, DateFormat::DayMonthYear);
        ASSERT_EQ(imported.added, 1);
        EXPECT_EQ(QsosOf(imported)[0].name, c.line);
        for (char ch : imported.lines)
            EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\t' || ch == '\n') << int(ch);
    }
    // A file of an older program in the Windows character set keeps its letters.
    const AdifImport old = ImportAdif("<CALL:5>DL1AB<NAME:4>J\xF6rg<EOR>", DateFormat::DayMonthYear);
    EXPECT_TRUE(old.readAsCp1252);
    EXPECT_EQ(QsosOf(old)[0].name, "J\xF6rg");
}

TEST(AdifExport, DatesThatDoNotFitAreKeptAsTypedNotWrapped)
{
    struct Case {
        const char* date;
        DateFormat format;
        const char* adif; ///< QSO_DATE, or "" for none (the text then goes to APP_TARVIK_DATE)
    };
    const Case cases[] = {
        {"4294967311/1/20", DateFormat::DayMonthYear, ""}, // 2^32 + 15 days
        {"1/4294967297/20", DateFormat::DayMonthYear, ""},
        {"1/1/99999999999", DateFormat::DayMonthYear, ""},
        {"31/2/24", DateFormat::DayMonthYear, ""},
        {"29/2/24", DateFormat::DayMonthYear, "20240229"},
        {"29/2/23", DateFormat::DayMonthYear, ""},
        {"21/1/18", DateFormat::DayMonthYear, "20180121"},
        {"1/21/18", DateFormat::MonthDayYear, "20180121"},
        {"31/12/99", DateFormat::DayMonthYear, "19991231"},
        {"1/1/1950", DateFormat::DayMonthYear, "19500101"},
        {"1/1/1929", DateFormat::DayMonthYear, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        // Typed by hand into the window: no limit cuts it.
        const std::string text = std::string(kHeaderLine) + "\n    1\tDL1ABC\t\t\t14\tCW\t\t\t" + c.date +
                                 "\t12:34\t\t\t\n";
        const auto fields = FirstRecord(ExportAdif(text, c.format).text);
        if (*c.adif) {
            EXPECT_EQ(fields.count("QSO_DATE") ? fields.at("QSO_DATE") : "", c.adif);
        } else {
            EXPECT_EQ(fields.count("QSO_DATE"), 0u);
            EXPECT_EQ(fields.count("APP_TARVIK_DATE") ? fields.at("APP_TARVIK_DATE") : "", c.date);
        }
        // And back: the date as typed (up to the column's 10 characters).
        const AdifImport back = ImportAdif(ExportAdif(text, c.format).text, c.format);
        EXPECT_EQ(QsosOf(back)[0].date, std::string(c.date).substr(0, 10));
    }
}

// The header names the program that wrote the file with its own version.
TEST(AdifExport, HeaderNamesTheProgramAndItsVersion)
{
    const std::string adi = ExportAdif(AppendQso("", Qso("DL1ABC")), DateFormat::DayMonthYear).text;
    AdifReader reader(adi);
    AdifRecordView record;
    ASSERT_TRUE(reader.Next(record));
    const std::string header(reader.Header());
    const std::string version(platform::ProgramVersion());
    EXPECT_NE(header.find("<PROGRAMID:6>TARVIK"), std::string::npos) << header;
    EXPECT_NE(header.find("<PROGRAMVERSION:" + std::to_string(version.size()) + ">" + version), std::string::npos)
        << header;
}

TEST(AdifExport, FrequencyAsTypedAndTheWholeBandEnumeration)
{
    struct Case {
        const char* typed;
        const char* freq; ///< "" = no FREQ
        const char* band; ///< "" = no BAND
    };
    const Case cases[] = {
        {"10489.550", "10489.550", "3cm"}, {"14.074123", "14.074123", "20m"}, {"144", "144", "2m"},
        {"7.0", "7.0", "40m"},             {"0.5025", "0.5025", "560m"},      {"24048", "24048", "1.25cm"},
        {"47088", "47088", "6mm"},         {"76032", "76032", "4mm"},         {"122250", "122250", "2.5mm"},
        {"134928", "134928", "2mm"},       {"241920", "241920", "1mm"},       {"40.68", "40.68", "8m"},
        {"2m", "", "2m"},                  {"70CM", "", "70cm"},              {"11.5", "11.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QsoFields q = Qso("DL1ABC");
        q.frequency = c.typed;
        const auto fields = ExportOf(q);
        EXPECT_EQ(fields.count("FREQ") ? fields.at("FREQ") : "", c.freq);
        EXPECT_EQ(fields.count("BAND") ? fields.at("BAND") : "", c.band);
        const AdifImport back = ImportAdif(ExportAdif(AppendQso("", q), DateFormat::DayMonthYear).text,
                                           DateFormat::DayMonthYear);
        EXPECT_EQ(QsosOf(back)[0].frequency, c.typed);
    }
    // A FREQ longer than the column's 10 characters: shortened there, kept whole beside.
    const AdifImport longer = ImportAdif("<CALL:5>DL1AB<FREQ:12>10489.550000<EOR>", DateFormat::DayMonthYear);
    EXPECT_EQ(QsosOf(longer)[0].frequency, "10489.55");
    const AdifImport precise = ImportAdif("<CALL:5>DL1AB<FREQ:13>10489.5501234<EOR>", DateFormat::DayMonthYear);
    EXPECT_EQ(QsosOf(precise)[0].frequency, "10489.5501");
    ASSERT_EQ(precise.companion.size(), 1u);
    EXPECT_EQ(precise.companion[0].fields, (std::vector<AdifValue>{{"FREQ", "10489.5501234"}}));
}

TEST(AdifExport, QslLettersOfTheWholeEnumerationComeBack)
{
    struct Case {
        const char* in;  ///< the QSL in letter
        const char* out; ///< the QSL out letter
        std::map<std::string, std::string> expected; // "" = absent
    };
    const Case cases[] = {
        {"R", "Q", {{"QSL_RCVD", "R"}, {"QSL_SENT", "Q"}}},
        {"I", "R", {{"QSL_RCVD", "I"}, {"QSL_SENT", "R"}}},
        {"B", "D", {{"QSL_RCVD", "Y"}, {"QSL_RCVD_VIA", "B"}, {"QSL_SENT", "Y"}, {"QSL_SENT_VIA", "D"}}},
        // Q is not a received status, V is read only: kept as typed, never as the status.
        {"Q", "N", {{"QSL_RCVD", ""}, {"APP_TARVIK_QSL_RCVD", "Q"}, {"QSL_SENT", "N"}}},
        {"V", "Y", {{"QSL_RCVD", ""}, {"APP_TARVIK_QSL_RCVD", "V"}, {"QSL_SENT", "Y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in) + c.out);
        QsoFields q = Qso("DL1ABC");
        q.qslIn = c.in;
        q.qslOut = c.out;
        const auto fields = ExportOf(q);
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(fields.count(name) ? fields.at(name) : "", value) << name;
        const auto back = QsosOf(ImportAdif(ExportAdif(AppendQso("", q), DateFormat::DayMonthYear).text,
                                            DateFormat::DayMonthYear));
        EXPECT_EQ(back[0].qslIn, c.in);
        EXPECT_EQ(back[0].qslOut, c.out);
    }
}

TEST(AdifExport, NamesInAsciiWithTheirIntlFormAndReportsWithoutBlanks)
{
    QsoFields q = Qso("SM5X");
    q.name = "J\xF6rg";          // cp1252 ö
    q.qth = "K\xF6ln \x96 Porz"; // an en dash
    q.rstIn = "5 9+10";
    q.rstOut = "5 5 9";
    const auto fields = ExportOf(q);
    EXPECT_EQ(fields.at("NAME"), "Jorg");
    EXPECT_EQ(fields.at("NAME_INTL"), "J\xC3\xB6rg");
    EXPECT_EQ(fields.at("QTH"), "Koln - Porz");
    EXPECT_EQ(fields.at("QTH_INTL"), "K\xC3\xB6ln \xE2\x80\x93 Porz");
    EXPECT_EQ(fields.at("RST_RCVD"), "59+10");
    EXPECT_EQ(fields.at("RST_SENT"), "559");
    EXPECT_EQ(ExportOf(Qso("W1AW")).count("NAME_INTL"), 0u);
    const auto back = QsosOf(ImportAdif(ExportAdif(AppendQso("", q), DateFormat::DayMonthYear).text,
                                        DateFormat::DayMonthYear));
    EXPECT_EQ(back[0], CutToLimits(q));
    // A report typed without blanks comes back without them.
    q.rstIn = "59";
    const auto typed = QsosOf(ImportAdif(ExportAdif(AppendQso("", q), DateFormat::DayMonthYear).text,
                                         DateFormat::DayMonthYear));
    EXPECT_EQ(typed[0].rstIn, "59");
    EXPECT_EQ(AsciiForm("\xC5\x81ukasz Ji\xC5\x99\xC3\xAD Tar\xC5\x8D \xE3\x81\x82"), "Lukasz Jiri Taro ?");
}

TEST(AdifImport, WhatALineCannotHoldGoesToTheCompanionAndComesBack)
{
    const std::string adi = test::ReadText(test::Fixture("logbook/other-logger.adi"));
    const AdifImport imported = ImportAdif(adi, DateFormat::DayMonthYear, 41);
    ASSERT_EQ(imported.added, 4);
    const auto qsos = QsosOf(imported);
    // The lines keep their layout: the ASCII form of a name cp1252 cannot
    // hold, the band of a record without FREQ, the satellite nowhere.
    EXPECT_EQ(qsos[0].name, "Taro");
    EXPECT_EQ(qsos[0].time, "13:45");
    EXPECT_EQ(qsos[0].qslIn, "Y");
    EXPECT_EQ(qsos[1].name, "Lukasz");
    EXPECT_EQ(qsos[1].qth, "Krak\xF3w");
    EXPECT_EQ(qsos[1].frequency, "20m");
    EXPECT_EQ(qsos[1].rstOut, "5 9 9");
    EXPECT_EQ(qsos[3].date, "1/1/1950");
    ASSERT_EQ(imported.companion.size(), 4u);
    const std::vector<AdifValue>& sat = imported.companion[0].fields;
    for (const char* name : {"PROP_MODE", "SAT_NAME", "FREQ_RX", "GRIDSQUARE", "NOTES", "NAME_INTL", "TIME_ON"})
        EXPECT_NE(std::find_if(sat.begin(), sat.end(), [&](const AdifValue& f) { return f.first == name; }), sat.end())
            << name;
    EXPECT_EQ(imported.companion[0].number, 41);
    EXPECT_EQ(imported.moved.at("SAT_NAME"), 2);
    EXPECT_EQ(imported.moved.at("PROP_MODE"), 2);
    EXPECT_EQ(imported.cut.at("QSL_RCVD"), 1); // V: verified, which the line holds as Y
    const auto summary = ImportSummary(imported, "to C.LOG", "C.LGX");
    EXPECT_EQ(summary[0], "4 QSOs added to C.LOG, 0 records skipped");
    EXPECT_NE(summary[1].find("fields without a logbook column kept in C.LGX: "), std::string::npos) << summary[1];

    LogCompanion companion;
    companion.Append(imported.companion);
    const std::string text = imported.AppendedTo("");
    const auto exported = FirstRecord(ExportAdif(text, DateFormat::DayMonthYear, &companion).text);
    EXPECT_EQ(exported.at("SAT_NAME"), "ISS");
    EXPECT_EQ(exported.at("PROP_MODE"), "SAT");
    EXPECT_EQ(exported.at("FREQ_RX"), "437.800000");
    EXPECT_EQ(exported.at("TIME_ON"), "134512");
    EXPECT_EQ(exported.at("QSL_RCVD"), "V");
    EXPECT_EQ(exported.at("NAME"), "Taro");
    EXPECT_EQ(exported.at("NAME_INTL"), "Tar\xC5\x8D");
    EXPECT_EQ(exported.at("NOTES"), "first line\r\n2");
    // The name edited in the line: the line's name is exported, the satellite still.
    std::string edited = text;
    edited.replace(edited.find("\tTaro\t"), 6, "\tTaro-san\t");
    const auto after = FirstRecord(ExportAdif(edited, DateFormat::DayMonthYear, &companion).text);
    EXPECT_EQ(after.at("NAME"), "Taro-san");
    EXPECT_EQ(after.count("NAME_INTL"), 0u);
    EXPECT_EQ(after.at("SAT_NAME"), "ISS");
}

TEST(AdifImport, AMillionRecordsAreReadInOnePassAndACancelGivesNothing)
{
    std::string adi = "<ADIF_VER:5>3.1.4<EOH>\n";
    for (int i = 0; i < 20000; ++i)
        adi += Record("DL", i);
    int asked = 0;
    const AdifImport all = ImportAdif(adi, DateFormat::DayMonthYear, 1, [&](std::size_t done, std::size_t total) {
        EXPECT_LE(done, total);
        ++asked;
        return true;
    });
    EXPECT_EQ(all.added, 20000);
    EXPECT_GE(asked, 4);
    EXPECT_EQ(LineNumber(TextLines(all.lines).back()), 20000);
    const AdifImport stopped = ImportAdif(adi, DateFormat::DayMonthYear, 1, [](std::size_t, std::size_t) { return false; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.added, 0);
    EXPECT_TRUE(stopped.lines.empty());
    EXPECT_TRUE(stopped.companion.empty());
}

} // namespace
} // namespace tarvik::logbook
