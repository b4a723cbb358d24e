// What the announcement points hand on: the pass they speak of (to the
// second, whichever hundredth of a second the tick came at), the command's
// variables, the notice texts, and which port gets what once.

#include <gtest/gtest.h>

#include "orbit/PassNotice.h"
#include "orbit/StationInfo.h"
#include "tests/orbit/OrbitTestSupport.h"
#include "tests/orbit/PassWindowTestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::test;

namespace {

StationInfo Tallinn()
{
    StationInfo s;
    s.location = "Tallinn";
    s.SetPosition(59.4333, 24.75);
    s.heightM = 30;
    return s;
}

CalendarTime At(UtcSeconds t, int hundredths)
{
    CalendarTime c = FromUtcSeconds(t);
    c.hundredths = static_cast<std::uint16_t>(hundredths);
    return c;
}

TEST(PassNotice, EachPointDescribesItsPassToTheSecond)
{
    const StationInfo qth = Tallinn();
    for (const char* name : {"Iss (zarya)", "Ao-7"}) {
        SCOPED_TRACE(name);
        const OrbitModel model = ShippedModel(name);
        StationView view(model, qth.latitude, qth.longitude, qth.heightM);
        const UtcSeconds day = ToUtcSeconds(Utc(2018, 2, 4));
        const auto windows = FindElevationWindows(view, day, day + 86400, 0.0);
        ASSERT_GE(windows.size(), 3u);
        const ElevationWindow w = windows[1];
        struct Case {
            PassEventKind kind;
            CalendarTime now;
        };
        const Case cases[] = {
            {PassEventKind::AosSoon, At(w.start - 180, 37)},
            {PassEventKind::Aos, At(w.start, 12)},
            // A tick within the second before: the rise came in its last part.
            {PassEventKind::Aos, At(w.start - 1, 99)},
            {PassEventKind::Los, At(w.end, 40)},
            {PassEventKind::Los, At(w.end - 1, 95)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(PassEventName(c.kind));
            const auto e = DescribePassEvent(c.kind, model, qth, c.now);
            ASSERT_TRUE(e);
            EXPECT_EQ(e->pass, w);
            EXPECT_EQ(e->kind, c.kind);
            EXPECT_EQ(e->satellite, name);
            EXPECT_EQ(e->station, "Tallinn");
            EXPECT_EQ(e->now, ToUtcSeconds(c.now));
            EXPECT_DOUBLE_EQ(e->aosAzimuth, view.State(w.start).azimuth);
            EXPECT_DOUBLE_EQ(e->losAzimuth, view.State(w.end).azimuth);
            const Culmination top = HighestPoint(view, w.start, w.end - 1);
            EXPECT_EQ(e->highest.time, top.time);
            EXPECT_DOUBLE_EQ(e->highest.elevation, top.elevation);
        }
    }
}

PassEvent SampleEvent(PassEventKind kind)
{
    PassEvent e;
    e.kind = kind;
    e.satellite = "Ao-7 \xE9";
    e.station = "Tallinn";
    e.latitude = 59.43333;
    e.longitude = -24.75;
    e.pass = {ToUtcSeconds(Utc(2018, 3, 1, 3, 7, 5)), ToUtcSeconds(Utc(2018, 3, 1, 3, 24, 38)), false, false};
    e.now = kind == PassEventKind::AosSoon ? e.pass.start - 181 : kind == PassEventKind::Aos ? e.pass.start : e.pass.end;
    e.aosAzimuth = 12.34;
    e.losAzimuth = 187.66;
    e.highest = {ToUtcSeconds(Utc(2018, 3, 1, 3, 13, 33)), 83.66, 95.04};
    return e;
}

TEST(PassNotice, TheCommandGetsThePassInItsEnvironment)
{
    const auto env = PassCommandEnvironment(SampleEvent(PassEventKind::Los));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"TARVIK_EVENT", "LOS"},
        {"TARVIK_SATELLITE", "Ao-7 \xE9"},
        {"TARVIK_AOS_UTC", "2018-03-01T03:07:05Z"},
        {"TARVIK_LOS_UTC", "2018-03-01T03:24:38Z"},
        {"TARVIK_AOS_AZIMUTH", "12.3"},
        {"TARVIK_LOS_AZIMUTH", "187.7"},
        {"TARVIK_MAX_ELEVATION", "83.7"},
        {"TARVIK_MAX_AZIMUTH", "95.0"},
        {"TARVIK_MAX_UTC", "2018-03-01T03:13:33Z"},
        {"TARVIK_DURATION", "1053"},
        {"TARVIK_STATION", "Tallinn"},
        {"TARVIK_STATION_LAT", "59.4333"},
        {"TARVIK_STATION_LON", "-24.7500"},
    };
    EXPECT_EQ(env, expected);
    EXPECT_EQ(PassCommandEnvironment(SampleEvent(PassEventKind::Aos)).front().second, "AOS");
}

TEST(PassNotice, TheNoticeNamesTheSatelliteItsHighestElevationAndAosAzimuth)
{
    struct Case {
        PassEventKind kind;
        const char* summary;
        const char* body;
    };
    const Case cases[] = {
        {PassEventKind::AosSoon, "Ao-7 \xE9: AOS in 3 minutes",
         "AOS 03:07:05 UTC at azimuth 12\xB0\nMaximum elevation 84\xB0 at 03:13:33 UTC\nLOS 03:24:38 UTC at azimuth 188\xB0"},
        {PassEventKind::Aos, "Ao-7 \xE9: AOS",
         "Rising at azimuth 12\xB0\nMaximum elevation 84\xB0 at 03:13:33 UTC\nLOS 03:24:38 UTC at azimuth 188\xB0"},
        {PassEventKind::Los, "Ao-7 \xE9: LOS", "Set at azimuth 188\xB0\nMaximum elevation 84\xB0 at 03:13:33 UTC"},
    };
    for (const Case& c : cases) {
        const NoticeText t = PassNoticeText(SampleEvent(c.kind));
        EXPECT_EQ(t.summary, c.summary);
        EXPECT_EQ(t.body, c.body);
    }
}

struct Recorder : DesktopNoticePort, PassCommandPort {
    void ShowNotice(const NoticeText& text) override { notices.push_back(text.summary); }
    void RunPassCommand(const std::string& command, const std::vector<std::pair<std::string, std::string>>& env,
                        int limitSeconds) override
    {
        commands.push_back(command + " " + env.front().second + " " + std::to_string(limitSeconds));
    }
    std::vector<std::string> notices, commands;
};

TEST(PassNotice, EachPointGoesWhereTheSettingsSayOnce)
{
    struct Case {
        bool soon, aos;
        const char* command;
        std::vector<std::string> notices, commands;
    };
    const Case cases[] = {
        {false, false, "", {}, {}},
        {true, false, "", {"Ao-7 \xE9: AOS in 3 minutes"}, {}},
        {false, true, "", {"Ao-7 \xE9: AOS"}, {}},
        {true, true, "", {"Ao-7 \xE9: AOS in 3 minutes", "Ao-7 \xE9: AOS"}, {}},
        {false, false, "hook --x", {}, {"hook --x AOS 45", "hook --x LOS 45"}},
        {true, true, "hook", {"Ao-7 \xE9: AOS in 3 minutes", "Ao-7 \xE9: AOS"}, {"hook AOS 45", "hook LOS 45"}},
    };
    for (const Case& c : cases) {
        Recorder r;
        PassNotices notices(r, r);
        notices.SetSettings({c.soon, c.aos, c.command, 45});
        // Each point twice, as two windows showing the satellite announce it.
        for (int window = 0; window < 2; ++window)
            for (PassEventKind kind : {PassEventKind::AosSoon, PassEventKind::Aos, PassEventKind::Los})
                notices.Announce(SampleEvent(kind));
        EXPECT_EQ(r.notices, c.notices) << c.soon << c.aos << c.command;
        EXPECT_EQ(r.commands, c.commands) << c.soon << c.aos << c.command;
    }
}

TEST(PassNotice, AnotherPassOrSatelliteIsAnnouncedAgain)
{
    Recorder r;
    PassNotices notices(r, r);
    notices.SetSettings({false, true, "", 60});
    PassEvent e = SampleEvent(PassEventKind::Aos);
    notices.Announce(e);
    e.pass.start += 60; // the same pass, as another orbit model finds it
    notices.Announce(e);
    e.pass.start += 7000; // the next pass
    notices.Announce(e);
    e.satellite = "Fo-29";
    notices.Announce(e);
    EXPECT_EQ(r.notices, (std::vector<std::string>{"Ao-7 \xE9: AOS", "Ao-7 \xE9: AOS", "Fo-29: AOS"}));
}

TEST(PassNotice, AnnouncingWithNothingWantedComputesNothing)
{
    Recorder r;
    PassNotices notices(r, r);
    EXPECT_FALSE(notices.Wanted(PassEventKind::AosSoon));
    EXPECT_FALSE(notices.Wanted(PassEventKind::Aos));
    EXPECT_FALSE(notices.Wanted(PassEventKind::Los));
    notices.SetSettings({false, false, "hook", 60});
    EXPECT_FALSE(notices.Wanted(PassEventKind::AosSoon));
    EXPECT_TRUE(notices.Wanted(PassEventKind::Los));
    // A real announcement point with the shipped elements.
    notices.Announce(PassEventKind::Los, ShippedModel("Ao-7"), Tallinn(), Utc(2018, 2, 4, 3, 0, 0));
    EXPECT_TRUE(r.notices.empty());
    ASSERT_EQ(r.commands.size(), 1u);
    EXPECT_EQ(r.commands[0], "hook LOS 60");
}

} // namespace
