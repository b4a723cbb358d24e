// What station control makes of a satellite's transmitters: Hamlib's mode for
// a list's mode name, the radio entry of a transmitter (the middle of a
// passband, the other sideband up an inverting transponder), and which
// frequencies a satellite is tuned to: its own entry, else its main
// downlink, else its beacon.

#include <gtest/gtest.h>

#include "map/StationControlSettings.h"
#include "orbit/SatelliteRecord.h"
#include "orbit/Transmitters.h"

namespace tarvik::map {
namespace {

TEST(TransmitterRadio, HamlibModesOfTheListsModeNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"FM", "FM"},       {"fm", "FM"},     {"AFSK", "FM"},   {"AFSK TUBiX10", "FM"}, {"FSK", "FM"},
        {"GMSK", "FM"},     {"GFSK", "FM"},   {"MSK", "FM"},    {"SSTV", "FM"},         {"USB", "USB"},
        {"LSB", "LSB"},     {"CW", "CW"},     {"AM", "AM"},     {"BPSK", "USB"},        {"DBPSK", "USB"},
        {"QPSK", "USB"},    {"FT4", "USB"},   {"LoRa", ""},     {"", ""},               {"DUV", ""},
        {" usb ", "USB"},   {"APRS", "FM"},
    };
    for (const auto& [mode, hamlib] : cases)
        EXPECT_EQ(RadioModeOf(mode), hamlib) << mode;
}

TEST(TransmitterRadio, ATransmittersEntryAndWhichFrequenciesASatelliteGets)
{
    orbit::Transmitter transponder;
    transponder.type = "Transponder";
    transponder.downlinkLowHz = 435800000;
    transponder.downlinkHighHz = 435900000;
    transponder.uplinkLowHz = 145900000;
    transponder.uplinkHighHz = 146000000;
    transponder.mode = "USB";
    transponder.inverting = true;
    orbit::Transmitter beacon;
    beacon.type = "Transmitter";
    beacon.downlinkLowHz = 435795000;
    beacon.mode = "CW";
    orbit::Transmitter repeater;
    repeater.type = "Transceiver";
    repeater.downlinkLowHz = 436795000;
    repeater.uplinkLowHz = 145850000;
    repeater.mode = "FM";

    EXPECT_EQ(RadioOfTransmitter(transponder), (SatelliteRadio{435850000, 145950000, "USB", "LSB", true}));
    EXPECT_EQ(RadioOfTransmitter(beacon), (SatelliteRadio{435795000, 0, "CW", "", false}));
    EXPECT_EQ(RadioOfTransmitter(repeater), (SatelliteRadio{436795000, 145850000, "FM", "FM", false}));
    transponder.inverting = false;
    EXPECT_EQ(RadioOfTransmitter(transponder).uplinkMode, "USB");
    transponder.inverting = true;

    // The main downlink: the first "Transmitter", else the first with a downlink.
    const std::vector<orbit::Transmitter> fo29 = {transponder, beacon};
    EXPECT_EQ(orbit::MainDownlink(fo29), &fo29[1]);
    const std::vector<orbit::Transmitter> so50 = {orbit::Transmitter{}, repeater};
    EXPECT_EQ(orbit::MainDownlink(so50), &so50[1]);
    EXPECT_EQ(orbit::MainDownlink({orbit::Transmitter{}}), nullptr);

    orbit::TransmitterCompanion companion;
    companion["Fo-29"] = {24278, fo29};
    companion["So-50"] = {27607, so50};
    StationControlSettings settings;
    UseTransmitters(settings, companion);
    EXPECT_EQ(settings.mainDownlinks.Count(), 2u);

    orbit::SatelliteRecord fo29Record, so50Record, ao7Record;
    fo29Record.name = "Fo-29";
    so50Record.name = "So-50";
    ao7Record.name = "Ao-7";
    ao7Record.beaconMHz = 145.9775;
    so50Record.beaconMHz = 436.795;
    SatelliteRadio own{436790000, 145850000, "FM", "FM", false};
    settings.satellites.Set("So-50", own);
    struct Case {
        const orbit::SatelliteRecord& record;
        double downlinkHz, uplinkHz;
        const char* mode;
        bool ownEntry, mainDownlink;
    };
    for (const Case& c : {Case{fo29Record, 435795000, 0, "CW", false, true},
                          Case{so50Record, 436790000, 145850000, "FM", true, false},
                          Case{ao7Record, 145977500, 0, "", false, false}}) {
        const SatelliteTuning t = RadioFor(settings, c.record);
        EXPECT_DOUBLE_EQ(t.radio.downlinkHz, c.downlinkHz) << c.record.name;
        EXPECT_DOUBLE_EQ(t.radio.uplinkHz, c.uplinkHz) << c.record.name;
        EXPECT_EQ(t.downlinkMode, c.mode) << c.record.name;
        EXPECT_EQ(t.ownEntry, c.ownEntry) << c.record.name;
        EXPECT_EQ(t.mainDownlink, c.mainDownlink) << c.record.name;
    }
}

} // namespace
} // namespace tarvik::map
