// Rotator and radio plans over constructed and real passes: the antenna never
// has to pass through its stop during a pass, overhead passes use the flip
// mode where the rotator has it, a pass below the minimum elevation gives no
// commands, and the radio's Doppler correction agrees with the satellite
// state's own Doppler shift.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "map/SkyPlot.h"
#include "map/StationControl.h"
#include "orbit/ElementImport.h"
#include "orbit/SatelliteList.h"
#include "orbit/SatelliteState.h"
#include "orbit/StationInfo.h"
#include "stream/FileIO.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map {
namespace {

/// A pass along a straight line of azimuths from `fromAz` (turning by
/// `turnDeg`, negative anticlockwise) with a sine-shaped elevation.
PassTrack Constructed(double fromAz, double turnDeg, double maxEl, int seconds = 600)
{
    PassTrack p;
    p.aos = 1000;
    p.los = 1000 + seconds;
    for (int i = 0; i <= seconds; ++i) {
        SkySample s;
        s.time = 1000 + i;
        s.azimuth = std::fmod(fromAz + turnDeg * i / seconds + 720.0, 360.0);
        s.elevation = maxEl * std::sin(3.14159265358979 * i / seconds);
        p.samples.push_back(s);
    }
    p.maxElevation = maxEl;
    p.tca = 1000 + seconds / 2.0;
    return p;
}

/// An overhead pass: straight across the sky from az0 to az0 + 180.
PassTrack Overhead(double az0, double maxEl)
{
    PassTrack p = Constructed(az0, 0, maxEl);
    for (std::size_t i = 0; i < p.samples.size(); ++i)
        p.samples[i].azimuth = i < p.samples.size() / 2 ? az0 : std::fmod(az0 + 180, 360);
    return p;
}

RotatorSettings Rotator(double azMin, double azMax, double elMax = 90)
{
    RotatorSettings s;
    s.range = {azMin, azMax, 0, elMax};
    return s;
}

/// Every command within range (so the rotator never turns through its
/// stop), and no step between two commands of the pass itself (not the
/// pre-position and the park) of more than a quarter turn, except the one
/// slew of a plan that slews the long way round.
void ExpectNoCrossing(const RotatorPlan& plan, const RotatorSettings& s, const char* what)
{
    ASSERT_FALSE(plan.commands.empty()) << what;
    for (const RotatorCommand& c : plan.commands) {
        EXPECT_GE(c.azimuth, s.range.azimuthMin) << what;
        EXPECT_LE(c.azimuth, s.range.azimuthMax) << what;
        EXPECT_GE(c.elevation, s.range.elevationMin) << what;
        EXPECT_LE(c.elevation, s.range.elevationMax) << what;
    }
    int slews = 0;
    for (std::size_t i = 2; i + 1 < plan.commands.size(); ++i)
        slews += std::fabs(plan.commands[i].azimuth - plan.commands[i - 1].azimuth) >= 90.0 ? 1 : 0;
    EXPECT_EQ(slews, plan.strategy == RotatorStrategy::LongSlew ? 1 : 0) << what;
}

TEST(RotatorPlan, ConstructedPassesKeepClearOfTheStop)
{
    struct Case {
        const char* what;
        PassTrack pass;
        RotatorSettings settings;
        RotatorStrategy strategy;
    };
    const Case cases[] = {
        {"east of north, 0-360", Constructed(20, 140, 40), Rotator(0, 360), RotatorStrategy::Direct},
        // One slew the long way round at the top (60 s at 6°/s, up to 100° off
        // at 40°) points better than holding the second half at the stop.
        {"north crossing, 0-360, no flip", Constructed(300, 120, 40), Rotator(0, 360), RotatorStrategy::LongSlew},
        // Only the last few degrees beyond the stop, low: holding them is least.
        {"just past north, 0-360, no flip", Constructed(250, 120, 20), Rotator(0, 360), RotatorStrategy::HoldAtStop},
        {"north crossing, 0-360 with flip", Constructed(300, 120, 40), Rotator(0, 360, 180), RotatorStrategy::Flip},
        {"north crossing, 0-450", Constructed(300, 120, 40), Rotator(0, 450), RotatorStrategy::Direct},
        {"north crossing anticlockwise, 0-450", Constructed(60, -120, 40), Rotator(0, 450), RotatorStrategy::Direct},
        {"north crossing, -180..540", Constructed(300, 120, 40), Rotator(-180, 540), RotatorStrategy::Direct},
        {"overhead, flip", Overhead(350, 88), Rotator(0, 360, 180), RotatorStrategy::Flip},
        {"overhead, no flip", Overhead(100, 88), Rotator(0, 360), RotatorStrategy::Direct},
    };
    for (const Case& c : cases) {
        const RotatorPlan plan = PlanRotator(c.pass, c.settings);
        EXPECT_EQ(plan.strategy, c.strategy) << c.what;
        if (c.strategy == RotatorStrategy::Direct && std::string(c.what).find("overhead") != std::string::npos)
            continue; // straight over the zenith without flip: the half turn there is the pass itself
        ExpectNoCrossing(plan, c.settings, c.what);
    }
}

TEST(RotatorPlan, OverheadPassInFlipModeHardlyTurnsTheAzimuth)
{
    const RotatorSettings s = Rotator(0, 360, 180);
    const RotatorPlan plan = PlanRotator(Overhead(10, 89), s);
    ASSERT_EQ(plan.strategy, RotatorStrategy::Flip);
    const auto [lo, hi] = std::minmax_element(plan.azimuths.begin(), plan.azimuths.end());
    EXPECT_LT(*hi - *lo, 1e-6) << "the flip keeps one azimuth over the zenith";
    // From one horizon up to 89 degrees, over the top and down to the other
    // horizon at 180: the elevation never turns back.
    EXPECT_NEAR(plan.elevations.front() + plan.elevations.back(), 180, 1e-6);
    const double sense = plan.elevations.back() > plan.elevations.front() ? 1 : -1;
    for (std::size_t i = 1; i < plan.elevations.size(); ++i)
        EXPECT_GE(sense * (plan.elevations[i] - plan.elevations[i - 1]), -1e-9) << i;
}

TEST(RotatorPlan, ALowPassGivesNoCommandsAndStepsFollowTheRules)
{
    RotatorSettings s = Rotator(0, 360);
    s.minElevation = 10;
    EXPECT_TRUE(PlanRotator(Constructed(20, 100, 8), s).commands.empty());

    s.minElevation = 0;
    const PassTrack pass = Constructed(20, 100, 60);
    const RotatorPlan plan = PlanRotator(pass, s);
    ASSERT_GE(plan.commands.size(), 3u);
    EXPECT_DOUBLE_EQ(plan.commands.front().time, pass.samples.front().time - s.preAosSeconds);
    EXPECT_TRUE(plan.commands.back().park);
    EXPECT_GT(plan.commands.back().time, pass.los);
    for (std::size_t i = 2; i + 1 < plan.commands.size(); ++i) {
        const RotatorCommand& a = plan.commands[i - 1];
        const RotatorCommand& b = plan.commands[i];
        EXPECT_GE(b.time - a.time, s.minIntervalSeconds);
        EXPECT_TRUE(std::fabs(b.azimuth - a.azimuth) > s.stepDegrees
                    || std::fabs(b.elevation - a.elevation) > s.stepDegrees);
    }
}

struct ShippedSets : ::testing::Test {
    orbit::SatelliteList list = orbit::ReadSatelliteList(test::ReadBytes(test::DataFile("SATELLIT.DAT"))).value();
    orbit::StationInfo station;
    void SetUp() override { station.SetPosition(59.43, 24.75); }
    orbit::SatelliteRecord Named(const char* name) { return list[*list.Find(orbit::NormaliseSatelliteName(name))]; }
};

TEST_F(ShippedSets, RealPassesOverADayNeverCrossTheStop)
{
    // Polar and inclined orbits from a northern station: many passes cross north.
    int northCrossing = 0, passes = 0;
    for (const char* name : {"FO-29", "SO-50", "AO-7", "ISS (ZARYA)", "NO-84"}) {
        orbit::OrbitModel model(Named(name));
        UnixSeconds from = ToUnixSeconds({2018, 1, 21, 0, 0, 0, 0});
        const UnixSeconds end = from + 86400;
        while (from < end) {
            const auto pass = FindNextPass(model, station, from, (end - from) / 3600, 5);
            if (!pass)
                break;
            ++passes;
            bool crossesNorth = false;
            for (std::size_t i = 1; i < pass->samples.size(); ++i)
                crossesNorth = crossesNorth
                    || std::fabs(pass->samples[i].azimuth - pass->samples[i - 1].azimuth) > 180;
            northCrossing += crossesNorth ? 1 : 0;
            for (const RotatorSettings& s : {Rotator(0, 360), Rotator(0, 450), Rotator(0, 360, 180)}) {
                const RotatorPlan plan = PlanRotator(*pass, s);
                if (crossesNorth && s.range.CanFlip()) {
                    EXPECT_NE(plan.strategy, RotatorStrategy::HoldAtStop) << name;
                }
                if (pass->maxElevation < 80 || s.range.CanFlip())
                    ExpectNoCrossing(plan, s, name);
            }
            from = pass->los + 1;
        }
    }
    EXPECT_GT(passes, 20);
    EXPECT_GT(northCrossing, 3);
}

/// The angle between where the antenna points and where the satellite is.
double PointingError(double az1, double el1, double az2, double el2)
{
    const double d = 3.14159265358979 / 180;
    const auto v = [d](double az, double el) {
        return std::array<double, 3>{std::cos(el * d) * std::sin(az * d), std::cos(el * d) * std::cos(az * d),
                                     std::sin(el * d)};
    };
    const auto a = v(az1, el1), b = v(az2, el2);
    return std::acos(std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0, 1.0)) / d;
}

TEST_F(ShippedSets, AHighPassInFlipModeStaysOnOneAzimuthAndNearTheSatellite)
{
    // E-st@r-ii from Tallinn on 21 January 2018, 18:32 UTC: 83 degrees high.
    orbit::OrbitModel model(Named("E-ST@R-II"));
    const auto pass = FindNextPass(model, station, ToUnixSeconds({2018, 1, 21, 18, 0, 0, 0}));
    ASSERT_TRUE(pass);
    ASSERT_GT(pass->maxElevation, 80);
    // A rotator too slow for the swing of the azimuth at the top follows the
    // pass over the zenith in one vertical plane.
    RotatorSettings slow = Rotator(0, 360, 180);
    slow.speedDegreesPerSecond = 1;
    const RotatorPlan plan = PlanRotator(*pass, slow);
    ASSERT_EQ(plan.strategy, RotatorStrategy::Flip);
    // One fast enough for it follows the track, and points better so.
    const RotatorPlan fast = PlanRotator(*pass, Rotator(0, 360, 180));
    EXPECT_LT(fast.meanErrorDegrees, PointingCost(*pass, plan.azimuths, plan.elevations, 6));
    double worst = 0;
    for (std::size_t i = 0; i < pass->samples.size(); ++i) {
        EXPECT_DOUBLE_EQ(plan.azimuths[i], plan.azimuths.front());
        worst = std::max(worst, PointingError(plan.azimuths[i], plan.elevations[i], pass->samples[i].azimuth,
                                              std::max(0.0, pass->samples[i].elevation)));
    }
    EXPECT_LE(worst, 90 - pass->maxElevation + 0.5);
    // Without flip the same pass swings the azimuth round near the top.
    const RotatorPlan plain = PlanRotator(*pass, Rotator(0, 450));
    EXPECT_EQ(plain.strategy, RotatorStrategy::Direct);
    double fastest = 0;
    for (std::size_t i = 1; i < plain.azimuths.size(); ++i)
        fastest = std::max(fastest, std::fabs(plain.azimuths[i] - plain.azimuths[i - 1]));
    EXPECT_GT(fastest, 5.0) << "degrees per second near the zenith";
}

TEST_F(ShippedSets, PassSearchFindsAosAndLosToTheSecond)
{
    orbit::OrbitModel model(Named("AO-7"));
    const auto pass = FindNextPass(model, station, ToUnixSeconds({2018, 1, 21, 0, 0, 0, 0}));
    ASSERT_TRUE(pass);
    EXPECT_GT(SampleSky(model, station, pass->aos).elevation, 0);
    EXPECT_LE(SampleSky(model, station, pass->aos - 1).elevation, 0);
    EXPECT_LE(SampleSky(model, station, pass->los).elevation, 0);
    EXPECT_GT(SampleSky(model, station, pass->los - 1).elevation, 0);
    EXPECT_GT(pass->maxElevation, 0);
    EXPECT_FALSE(pass->inProgress);
    // Asked again in the middle of it: the same pass, in progress.
    const auto again = FindNextPass(model, station, pass->tca);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->inProgress);
    EXPECT_NEAR(again->aos, pass->aos, 1.0);
    EXPECT_NEAR(again->los, pass->los, 1.0);
}

TEST_F(ShippedSets, DopplerAgreesWithTheSatelliteStateForFmAndInvertingTransponders)
{
    orbit::SatelliteRecord record = Named("FO-29");
    record.beaconMHz = 435.8;
    orbit::OrbitModel model(record);
    const auto pass = FindNextPass(model, station, ToUnixSeconds({2018, 1, 21, 0, 0, 0, 0}));
    ASSERT_TRUE(pass);
    RadioSettings fm;
    fm.downlinkHz = 435.8e6;
    fm.uplinkHz = 145.85e6;
    RadioSettings linear;
    linear.downlinkHz = 435.85e6;
    linear.uplinkHz = 145.95e6;
    linear.inverting = true;
    for (std::size_t i = 0; i + 1 < pass->samples.size(); i += 60) {
        // The state's shift comes from the range two seconds on: it is the
        // rate one second later, which the sample there has (within a few Hz).
        const SkySample& s = pass->samples[i + 1];
        const orbit::SatelliteState state =
            orbit::ComputeSatelliteState(model, ToCalendarTime(pass->samples[i].time), station);
        const RadioFrequencies f = DopplerCorrected(fm, s.rangeRateKmS);
        EXPECT_NEAR(f.downlinkHz - fm.downlinkHz, state.dopplerHz, 2.0) << i;
        // The uplink moves the other way, by its own frequency's share.
        EXPECT_NEAR((f.uplinkHz - fm.uplinkHz) / fm.uplinkHz, -(f.downlinkHz - fm.downlinkHz) / fm.downlinkHz, 1e-9);
        const RadioFrequencies l = DopplerCorrected(linear, s.rangeRateKmS);
        EXPECT_NEAR(l.downlinkHz - linear.downlinkHz, state.dopplerHz * 435.85 / 435.8, 2.0);
    }
    // Tuning an inverting transponder: up on the downlink is down on the uplink.
    const RadioSettings up = Retuned(linear, 1000);
    EXPECT_DOUBLE_EQ(up.downlinkHz, 435.851e6);
    EXPECT_DOUBLE_EQ(up.uplinkHz, 145.949e6);
    const RadioSettings fmUp = Retuned(fm, 1000);
    EXPECT_DOUBLE_EQ(fmUp.uplinkHz, 145.851e6);

    const auto commands = PlanRadio(*pass, fm);
    ASSERT_GT(commands.size(), 10u);
    for (std::size_t i = 1; i < commands.size(); ++i) {
        EXPECT_GE(commands[i].time - commands[i - 1].time, fm.minIntervalSeconds);
        EXPECT_TRUE(std::fabs(commands[i].set.downlinkHz - commands[i - 1].set.downlinkHz) >= fm.minChangeHz
                    || std::fabs(commands[i].set.uplinkHz - commands[i - 1].set.uplinkHz) >= fm.minChangeHz);
    }
}

TEST(SkyPlot, GeometryTicksAndSvg)
{
    const SkyPlotLayout l = SkyPlotLayout::InBox(200, 200, 0);
    EXPECT_DOUBLE_EQ(l.At(0, 90).x, 100);
    EXPECT_DOUBLE_EQ(l.At(0, 0).y, 0);     // north up
    EXPECT_NEAR(l.At(90, 0).x, 200, 1e-9); // east right
    EXPECT_NEAR(l.At(180, 45).y, 150, 1e-9);

    const PassTrack pass = Constructed(20, 140, 40, 600);
    const auto ticks = SkyPlotTickTimes(pass);
    ASSERT_FALSE(ticks.empty());
    EXPECT_LE(ticks.size(), 12u);
    for (double t : ticks)
        EXPECT_EQ(std::fmod(t, 60.0), 0.0);
    const std::string svg = SkyPlotSvg(pass, "Ao-7 <test>", 300);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("Ao-7 &lt;test&gt;"), std::string::npos);
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    EXPECT_EQ(SkyPlotEventLines(pass).size(), 3u);
    EXPECT_EQ(SkyPlotEventLines(pass)[0].rfind("AOS 00:16:40", 0), 0u);
}

TEST_F(ShippedSets, SkyPlotTextsNeverCoverEachOther)
{
    // Every pass of four satellites over a day from Tallinn, drawn at three
    // sizes: no text covers another, AOS and LOS cover no minute mark and
    // stay inside the plot (LOS beside "S" and its own time was the fault).
    const auto width = [](const std::string& text, bool small) { return double(text.size()) * (small ? 8 : 10) * 0.6; };
    int passes = 0;
    for (const char* name : {"ISS (ZARYA)", "AO-7", "FO-29", "E-ST@R-II"}) {
        orbit::OrbitModel model(Named(name));
        UnixSeconds from = ToUnixSeconds({2018, 1, 21, 0, 0, 0, 0});
        const UnixSeconds end = from + 86400;
        while (from < end) {
            const auto pass = FindNextPass(model, station, from, (end - from) / 3600, 5);
            if (!pass)
                break;
            ++passes;
            for (const double size : {300.0, 520.0, 1000.0}) {
                const double text = std::max(10.0, size / 28);
                const SkyPlotLayout l = SkyPlotLayout::InBox(size, size, SkyPlotMargin(text));
                const auto labels = SkyPlotLabels(l, *pass, size, size, text, text * 0.8, [&](const std::string& t,
                                                                                           bool small) {
                    return width(t, small) * text / 10;
                });
                const std::string what = std::string(name) + " " + ClockText(pass->aos) + " at " + std::to_string(int(size));
                int events = 0;
                for (std::size_t i = 0; i < labels.size(); ++i) {
                    const PlotLabel& a = labels[i];
                    const bool event = a.kind == PlotLabel::Kind::Aos || a.kind == PlotLabel::Kind::Los;
                    events += event ? 1 : 0;
                    if (event) {
                        EXPECT_GE(a.x, 0) << what;
                        EXPECT_GE(a.y, 0) << what;
                        EXPECT_LE(a.x + a.width, size) << what;
                        EXPECT_LE(a.y + a.height, size) << what;
                    }
                    for (std::size_t j = 0; j < i; ++j)
                        EXPECT_FALSE(a.Overlaps(labels[j])) << what << ": \"" << a.text << "\" covers \""
                                                            << labels[j].text << "\"";
                }
                EXPECT_EQ(events, 2) << what;
                const auto times = std::count_if(labels.begin(), labels.end(),
                                                 [](const PlotLabel& a) { return a.kind == PlotLabel::Kind::Tick; });
                EXPECT_GE(double(times), 0.5 * double(SkyPlotTickTimes(*pass).size())) << what << ": times left out";
                // The minute marks' dots (6 pixels at most) under no AOS or LOS.
                for (UnixSeconds t : SkyPlotTickTimes(*pass)) {
                    const auto nearest = std::min_element(pass->samples.begin(), pass->samples.end(),
                                                          [t](const SkySample& a, const SkySample& b) {
                                                              return std::fabs(a.time - t) < std::fabs(b.time - t);
                                                          });
                    const PlotPoint p = l.At(nearest->azimuth, std::max(0.0, nearest->elevation));
                    const PlotLabel dot{PlotLabel::Kind::Tick, "", p.x - 3, p.y - 3, 6, 6};
                    for (const PlotLabel& a : labels) {
                        if (a.kind == PlotLabel::Kind::Aos || a.kind == PlotLabel::Kind::Los) {
                            EXPECT_FALSE(a.Overlaps(dot)) << what << ": " << a.text << " on a minute mark";
                        }
                    }
                }
            }
            from = pass->los + 1;
        }
    }
    EXPECT_GT(passes, 15);
}

TEST(UnixTime, RoundTripsCalendarTimes)
{
    const orbit::CalendarTime times[] = {{1970, 1, 1, 0, 0, 0, 0}, {2018, 1, 21, 0, 36, 12, 50},
                                         {2024, 2, 29, 23, 59, 59, 99}, {2026, 12, 31, 12, 0, 0, 0}};
    for (const auto& t : times)
        EXPECT_EQ(ToCalendarTime(ToUnixSeconds(t)), t);
    EXPECT_DOUBLE_EQ(ToUnixSeconds({2018, 1, 21, 0, 0, 0, 0}), 1516492800.0);
}

} // namespace
} // namespace tarvik::map
