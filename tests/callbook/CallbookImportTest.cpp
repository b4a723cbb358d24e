#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callbook/CallbookImport.h"

using namespace tarvik::callbook;

TEST(CallbookImport, ReadsCsvAndAdifByContent)
{
    struct Case {
        const char* what;
        std::string text;
        ImportFormat format;
        std::vector<std::string> entries; // "CALL|NAME|ADDRESS"
        std::size_t skipped;
    };
    const Case cases[] = {
        {"CSV with header and quotes", "call,name,address\r\nk1abc,\"Doe, John\",Boston MA\r\n", ImportFormat::Csv,
         {"K1ABC|DOE, JOHN|BOSTON MA"}, 0},
        {"CSV without header, doubled quote", "G3ABC,\"JOHN \"\"JACK\"\" SMITH\",LONDON\n", ImportFormat::Csv,
         {"G3ABC|JOHN \"JACK\" SMITH|LONDON"}, 0},
        {"semicolons", "DL1AB;Hans;Berlin\nDL2CD;Petra;Hamburg", ImportFormat::Csv,
         {"DL1AB|HANS|BERLIN", "DL2CD|PETRA|HAMBURG"}, 0},
        {"missing columns and blank lines", "W1AW\n\n,Nobody,Nowhere\n", ImportFormat::Csv, {"W1AW||"}, 1},
        {"calls that do not fit", "PA3XYZ/P,A,B\nAB CD,A,B\nF1ABC," + std::string(26, 'N') + ",B\n", ImportFormat::Csv,
         {}, 3},
        {"ADIF with header", "Log\n<ADIF_VER:5>3.1.0 <EOH>\n<CALL:5>JA1XY <NAME:4>Taro<QTH:5>Tokyo<EOR>\n",
         ImportFormat::Adif, {"JA1XY|TARO|TOKYO"}, 0},
        {"ADIF lower case, typed field, last record without EOR",
         "<call:4>VK2A<name:3:S>Bob<eor><CALL:5>ZL1AB<QTH:8>Auckland", ImportFormat::Adif,
         {"VK2A|BOB|", "ZL1AB||AUCKLAND"}, 0},
        {"ADIF length past the end", "<EOH><CALL:40>K1A", ImportFormat::Adif, {"K1A||"}, 0},
        {"accented letters (cp1252)", "DL1JM,J\xFCrgen M\xFCller,Hauptstra\xDF" "e 5 M\xFCnchen\n", ImportFormat::Csv,
         {"DL1JM|J\xDCRGEN M\xDCLLER|HAUPTSTRA\xDF" "E 5 M\xDCNCHEN"}, 0},
        {"UTF-8 with its byte order mark", "\xEF\xBB\xBF" "DL1JM,J\xC3\xBCrgen,M\xC3\xBCnchen\n", ImportFormat::Csv,
         {"DL1JM|J\xDCRGEN|M\xDCNCHEN"}, 0},
        {"line breaks and tabs inside quotes", "K1ABC,\"Bob\tSmith\",\"1 Main St\r\nSpringfield\"\n", ImportFormat::Csv,
         {"K1ABC|BOB SMITH|1 MAIN ST  SPRINGFIELD"}, 0},
        {"ADIF in UTF-8 with a line break", "<CALL:5>OH2XX<NAME:6>J\xC3\xA4rvi<QTH:9>Espoo\r\nFI<EOR>", ImportFormat::Adif,
         {"OH2XX|J\xC4RVI|ESPOO  FI"}, 0},
        {"empty", "", ImportFormat::Csv, {}, 0},
    };
    for (const Case& c : cases) {
        const ImportedEntries r = ParseCallbookImport(c.text);
        EXPECT_EQ(r.format, c.format) << c.what;
        std::vector<std::string> got;
        for (const CallbookEntry& e : r.entries)
            got.push_back(e.call + "|" + e.name + "|" + e.address);
        EXPECT_EQ(got, c.entries) << c.what;
        EXPECT_EQ(r.skipped, c.skipped) << c.what;
    }
}
