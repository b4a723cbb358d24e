// The pass table behind "Upcoming passes": taken up again as its clock runs,
// in parts on several threads, it holds what one search over the whole time
// finds; it searches again from scratch when the clock leaves what it knows;
// a pass in progress is kept whole, as a search from before its rise finds it.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "map/PassList.h"
#include "orbit/SatelliteList.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map {
namespace {

/// The shipped station: Tallinn, 59°26'N 24°45'E, 30 m.
orbit::StationInfo Tallinn()
{
    orbit::StationInfo s;
    s.SetPosition(59 + 26 / 60.0, 24 + 45 / 60.0);
    s.heightM = 30;
    return s;
}

std::vector<orbit::SatelliteRecord> Shipped(std::size_t count = 1000)
{
    const orbit::SatelliteList list = orbit::LoadSatelliteList(2018, test::DataFile("SATELLIT.DAT").parent_path());
    std::vector<orbit::SatelliteRecord> out;
    for (const orbit::SatelliteRecord& r : list)
        if (!r.IsSun() && out.size() < count)
            out.push_back(r);
    return out;
}

const UnixSeconds kStart = ToUnixSeconds({2018, 1, 21, 12, 0, 0, 0});

PassListInputs Inputs(std::vector<orbit::SatelliteRecord> satellites)
{
    return {std::move(satellites), Tallinn(), orbit::OrbitModelKind::J2};
}

/// Runs a planned job in `parts` parts and merges it.
bool RunAndMerge(PassTable& table, const PassListJob& job, int parts)
{
    std::vector<PassListJobPart> found;
    for (int part = 0; part < parts; ++part)
        found.push_back(RunPassListJob(job, part, parts));
    return table.Merge(job, found);
}

TEST(PassTable, TakenUpAgainAsTheClockRunsItHoldsWhatOneSearchFinds)
{
    const auto satellites = Shipped();
    ASSERT_EQ(satellites.size(), 114u);
    PassTable table;
    table.SetInputs(Inputs(satellites));
    int scratch = 0, taken = 0;
    // Twenty hours in steps of 7 min 13.5 s (never on a whole second), two
    // hours ahead, in three parts.
    for (UnixSeconds now = kStart; now < kStart + 20 * 3600; now += 433.5) {
        if (const auto job = table.Plan(now, 2)) {
            ++(job->fromScratch ? scratch : taken);
            ASSERT_TRUE(RunAndMerge(table, *job, 3));
        }
        EXPECT_FALSE(table.Plan(now, 2)) << "the table covers what it was planned for";
    }
    EXPECT_EQ(scratch, 1);
    EXPECT_GT(taken, 20);
    const auto once = FindPasses(satellites, Tallinn(), kStart, table.KnownTo(), 0, orbit::OrbitModelKind::J2,
                                 PassStart::WholePass);
    ASSERT_GT(once.size(), 700u);
    ASSERT_EQ(table.Passes().size(), once.size());
    for (std::size_t i = 0; i < once.size(); ++i)
        ASSERT_EQ(table.Passes()[i], once[i]) << i << " " << once[i].satellite;
}

TEST(PassTable, APassInProgressIsKeptWholeAsASearchFromBeforeItsRiseFindsIt)
{
    const auto satellites = Shipped();
    const auto whole = FindPasses(satellites, Tallinn(), kStart, kStart + 3600, 0, orbit::OrbitModelKind::J2,
                                  PassStart::WholePass);
    const auto clamped = FindPasses(satellites, Tallinn(), kStart, kStart + 3600, 0, orbit::OrbitModelKind::J2);
    const auto earlier = FindPasses(satellites, Tallinn(), kStart - 3 * 3600, kStart + 3600, 0,
                                    orbit::OrbitModelKind::J2, PassStart::WholePass);
    ASSERT_EQ(whole.size(), clamped.size());
    int inProgress = 0;
    for (const ListedPass& p : whole) {
        SCOPED_TRACE(p.satellite);
        EXPECT_TRUE(p.riseFound);
        if (!p.inProgress) {
            EXPECT_GE(p.aos, kStart);
            continue;
        }
        ++inProgress;
        EXPECT_LT(p.aos, kStart);
        // The same pass, every value, from a search three hours earlier.
        const auto same = std::find_if(earlier.begin(), earlier.end(), [&](const ListedPass& e) {
            return e.satelliteIndex == p.satelliteIndex && e.los == p.los;
        });
        ASSERT_NE(same, earlier.end());
        ListedPass expected = *same;
        expected.inProgress = true;
        EXPECT_EQ(p, expected);
        // tarvik-cli lists it from the start, with the maximum of what is left.
        const auto cli = std::find_if(clamped.begin(), clamped.end(), [&](const ListedPass& c) {
            return c.satelliteIndex == p.satelliteIndex && c.los == p.los;
        });
        ASSERT_NE(cli, clamped.end());
        EXPECT_EQ(cli->aos, kStart);
        EXPECT_LE(cli->maxElevation, p.maxElevation);
    }
    EXPECT_GE(inProgress, 5);
}

TEST(PassTable, SearchesFromScratchWhenTheClockLeavesWhatItKnows)
{
    PassTable table;
    EXPECT_FALSE(table.Plan(kStart, 24)) << "no satellites, nothing to search";
    table.SetInputs(Inputs(Shipped(12)));
    const auto first = table.Plan(kStart + 0.78, 3);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->fromScratch);
    EXPECT_EQ(first->searches.front().windowStart, kStart) << "the whole second";
    EXPECT_EQ(first->to, kStart + 3 * 3600 + kPassListSearchAheadSeconds);
    ASSERT_TRUE(RunAndMerge(table, *first, 1));

    enum class Want { Nothing, More, Scratch };
    struct Case {
        double afterMinutes;
        double lookAheadHours;
        Want want;
    } const cases[] = {
        {0, 3, Want::Nothing},
        {14, 3, Want::Nothing},   // more than a quarter hour of the half hour beyond is left
        {16, 3, Want::More},
        {0, 24, Want::More},      // a longer look-ahead adds at the end
        {0, 1, Want::Nothing},
        {-1, 3, Want::Scratch},   // the clock went back before the start
        {211, 3, Want::Scratch},  // or on beyond the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterMinutes);
        const auto job = table.Plan(kStart + c.afterMinutes * 60, c.lookAheadHours);
        ASSERT_EQ(job.has_value(), c.want != Want::Nothing);
        if (job) {
            EXPECT_EQ(job->fromScratch, c.want == Want::Scratch);
        }
    }

    // A job planned for other inputs, or one cancelled, changes nothing.
    const auto more = table.Plan(kStart + 3600, 3);
    ASSERT_TRUE(more);
    const std::size_t known = table.Passes().size();
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(table.Merge(*more, {RunPassListJob(*more, 0, 1, &cancel)}));
    EXPECT_EQ(table.Passes().size(), known);
    table.SetInputs(Inputs(Shipped(3)));
    EXPECT_FALSE(RunAndMerge(table, *more, 2));
    EXPECT_TRUE(table.Passes().empty());
    EXPECT_FALSE(table.Knows(kStart));
}

TEST(PassTable, ShowsPassesNotOverThatRiseWithinTheLookAheadHighEnough)
{
    PassTable table;
    table.SetInputs(Inputs(Shipped()));
    ASSERT_TRUE(RunAndMerge(table, *table.Plan(kStart, 6), 2));
    const UnixSeconds now = kStart + 3600 + 0.5;
    for (double minElevation : {0.0, 10.0, 45.0}) {
        const auto shown = table.Visible(now, 4, minElevation);
        std::size_t expected = 0;
        for (const ListedPass& p : table.Passes())
            expected += p.los > now && p.aos < now + 4 * 3600 && p.maxElevation >= minElevation ? 1 : 0;
        EXPECT_EQ(shown.size(), expected);
        EXPECT_GT(shown.size(), 0u);
        for (const ListedPass* p : shown) {
            EXPECT_GT(p->los, now);
            EXPECT_LT(p->aos, now + 4 * 3600);
            EXPECT_GE(p->maxElevation, minElevation);
        }
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(),
                                   [](const ListedPass* a, const ListedPass* b) { return a->aos < b->aos; }));
    }
    // Passes over an hour ago are let go; the table then knows from there.
    table.Forget(now - 600);
    EXPECT_EQ(table.KnownFrom(), now - 600);
    for (const ListedPass& p : table.Passes())
        EXPECT_GT(p.los, now - 600);
    EXPECT_TRUE(table.Plan(now - 700, 4)->fromScratch);
}

} // namespace
} // namespace tarvik::map
