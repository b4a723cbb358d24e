// The plain parts behind the dialogs: date steppers, element fields, the
// criteria, the selection and delete lists.

#include <gtest/gtest.h>

#include "orbit/ActiveSatellite.h"
#include "orbit/ElementImport.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteState.h"
#include "orbit/TwoLineReader.h"
#include "orbit/ui/DateSteps.h"
#include "orbit/ui/ElementEntry.h"
#include "orbit/ui/SelectionCriteria.h"
#include "orbit/ui/SelectionList.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::ui;

namespace {

// Seconds and anything smaller stay as CalendarTime initialises them, because the tests below need
// no finer time than minutes.
CalendarTime Utc(int y, int mo, int d, int h = 0, int mi = 0)
{
    CalendarTime t;
    t.year = static_cast<std::uint16_t>(y);
    t.month = static_cast<std::uint16_t>(mo);
    t.day = static_cast<std::uint16_t>(d);
    t.hour = static_cast<std::uint16_t>(h);
    t.minute = static_cast<std::uint16_t>(mi);
    return t;
}

// With 1.00273791 turns a day the satellite keeps pace with the Earth's rotation and stays over
// almost the same longitude. Two records that differ only in mean anomaly, 0 and 180, therefore
// stand on opposite sides of the Earth. Epoch 18020.5 is noon on 20 January 2018.
SatelliteRecord Geostationary(const std::string& name, double meanAnomaly)
{
    KeplerElements e;
    e.epoch = 18020.5;
    e.meanMotion = 1.00273791;
    e.inclination = 0.05;
    e.eccentricity = 0.0001;
    e.meanAnomaly = meanAnomaly;
    return NewElementRecord(name, e);
}

} // namespace

// Each stepper wraps inside its own field and returns only that field, so a step from 31 January
// gives day 1 and leaves the month to the caller. Years have two digits, and 00 has a leap
// February as 2000 did. A day beyond the month's end is brought back into range: 31 in February
// 2026 steps down to 28, not to 30.
TEST(DateSteps, WrapAsTheScheduleDialogSays)
{
    struct Case {
        const char* what;
        int got;
        int expected;
    };
    const Case cases[] = {
        {"year up from 99", StepYear(99, +1), 0},
        {"year down from 0", StepYear(0, -1), 99},
        {"year up", StepYear(26, +1), 27},
        {"month up from 12", StepMonth(12, +1), 1},
        {"month down from 1", StepMonth(1, -1), 12},
        {"month garbage up", StepMonth(0, +1), 1},
        {"day up from 31 Jan", StepDay(31, 1, 26, +1), 1},
        {"day down from 1 Jan", StepDay(1, 1, 26, -1), 31},
        {"day down from 1 Apr", StepDay(1, 4, 26, -1), 30},
        {"day up from 28 Feb 26", StepDay(28, 2, 26, +1), 1},
        {"day up from 28 Feb 24", StepDay(28, 2, 24, +1), 29},
        {"day down from 1 Feb 00", StepDay(1, 2, 0, -1), 29},
        {"day up from 31 in Feb", StepDay(31, 2, 26, +1), 1},
        {"day down from 31 in Feb", StepDay(31, 2, 26, -1), 28},
        {"day up mid-month", StepDay(14, 6, 26, +1), 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// Takes a record through the dialog's texts and back. Epoch 18020.92882759 is split into year 2018
// and day 20.92882759 and must be joined again from the two.
TEST(ElementEntry, FieldsOfAnExistingRecordReadBackToTheSameSet)
{
    KeplerElements e;
    e.epoch = 18020.92882759;
    e.meanAnomaly = 115.8236;
    e.meanMotion = 12.53630761;
    e.inclination = 101.666;
    e.eccentricity = 0.0011799;
    e.argPerigee = 260.7489;
    e.raan = 350.5859;
    e.epochRev = 97591;
    e.decayRate = -0.00000031;
    SatelliteRecord record = NewElementRecord("Ao-7", e);
    record.beaconMHz = 145.9775;

    const ElementFieldTexts texts = FormatElementFields(record, 2026);
    EXPECT_EQ(texts.name, "Ao-7");
    EXPECT_EQ(texts.year, "2018");
    EXPECT_EQ(texts.day, "20.92882759");
    EXPECT_EQ(texts.inclination, "101.66600000");
    EXPECT_EQ(texts.epochRev, "97591");
    // The decay rate is written in exponent form, since a fixed eight-decimal text like the
    // inclination's would keep few digits of so small a value.
    EXPECT_EQ(texts.decayRate, "-3.10E-07");

    const std::optional<SatelliteRecord> back = ElementsFromDialog(texts);
    // Stops the test here on an empty result, as the lines below dereference it.
    ASSERT_TRUE(back);
    // The epoch gets a tolerance because it is put together from year and day, and that sum may
    // round differently from the literal. The other two values are compared as doubles.
    EXPECT_NEAR(back->elements.epoch, e.epoch, 1e-8);
    EXPECT_DOUBLE_EQ(back->elements.decayRate, e.decayRate);
    EXPECT_DOUBLE_EQ(back->elements.inclination, e.inclination);
    // The beacon frequency is checked only after the old record has been merged in. An edit of the
    // elements must not lose what the stored record already held.
    const SatelliteRecord stored = WithCarriedOver(*back, record);
    EXPECT_EQ(stored.beaconMHz, 145.9775);
}

// The epoch carries only two year digits ahead of the three-digit day, so the full year has to be
// worked out: 99123.5 gives 1999, while 123.5 has year digits 00 and gives 2000. Zero counts as no
// epoch, and the year passed in is shown instead.
TEST(ElementEntry, YearFieldKeepsTheCenturyAndDecayRateKeepsItsDigits)
{
    SatelliteRecord record = Geostationary("X", 0);
    record.elements.epoch = 123.5; // year 2000, day 123.5
    EXPECT_EQ(FormatElementFields(record, 2026).year, "2000");
    record.elements.epoch = 99123.5;
    EXPECT_EQ(FormatElementFields(record, 2026).year, "1999");
    record.elements.epoch = 0; // no epoch at all: this year
    EXPECT_EQ(FormatElementFields(record, 2026).year, "2026");

    struct Case {
        double value;
        const char* text;
    };
    // The mantissa has at least two decimals and gets more when the value needs them, as
    // 1.2345E-04 does. A blank stands where a minus sign would be, so the parser has to accept
    // leading blanks for the values to read back.
    const Case cases[] = {
        {0.0, " 0.00E+00"},
        {0.00012345, " 1.2345E-04"},
        {2.5e-7, " 2.50E-07"},
        {-0.00000031, "-3.10E-07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDecayRate(c.value), c.text);
        EXPECT_DOUBLE_EQ(*ParseElementNumber(FormatDecayRate(c.value)), c.value);
    }
}

// Enabled conditions are joined by AND or by OR. With none enabled each satellite passes in both
// modes, which OR needs as a special case because an OR over nothing would be false. The empty
// third argument stands for the minutes scan, which no criteria here switch on.
TEST(SelectionCriteria, CombineAsTheCriteriaDialogSays)
{
    SatelliteState low;
    low.heightKm = 800;
    low.rangeKm = 2000;
    low.elevation = 10;
    SatelliteState high = low;
    high.heightKm = 36000;
    high.elevation = -5;
    SatelliteState horizon = low;
    // Exactly 0 degrees is the boundary: such a satellite counts neither as visible nor as
    // invisible.
    horizon.elevation = 0;

    const auto make = [](bool useOr) {
        SelectionCriteria c;
        c.useOr = useOr;
        return c;
    };
    SelectionCriteria none = make(false);
    SelectionCriteria noneOr = make(true);
    SelectionCriteria lowAndVisible = make(false);
    lowAndVisible.heightBelowOn = true;
    lowAndVisible.heightBelow = 1000;
    lowAndVisible.visibleOnly = true;
    // A copy of the AND criteria with only the mode changed, so that the horizon case separates
    // the two: height 800 is below 1000 but elevation 0 is not visible, which fails AND and passes
    // OR.
    SelectionCriteria lowOrVisible = lowAndVisible;
    lowOrVisible.useOr = true;
    SelectionCriteria invisible = make(false);
    invisible.invisibleOnly = true;
    SelectionCriteria visible = make(false);
    visible.visibleOnly = true;
    SelectionCriteria rangeAbove = make(true);
    rangeAbove.rangeAboveOn = true;
    rangeAbove.rangeAbove = 2000; // strict

    struct Case {
        const char* what;
        // The cases hold references, so the criteria and states must stay alive as locals until
        // the loop has finished.
        const SelectionCriteria& criteria;
        const SatelliteState& state;
        bool expected;
    };
    const Case cases[] = {
        {"nothing enabled, AND", none, high, true},
        {"nothing enabled, OR", noneOr, high, true},
        {"low AND visible: low visible", lowAndVisible, low, true},
        {"low AND visible: high invisible", lowAndVisible, high, false},
        {"low AND visible: low at horizon", lowAndVisible, horizon, false},
        {"low OR visible: low at horizon", lowOrVisible, horizon, true},
        {"low OR visible: high invisible", lowOrVisible, high, false},
        {"invisible: at 0 deg", invisible, horizon, false},
        {"visible: at 0 deg", visible, horizon, false},
        {"invisible: below", invisible, high, true},
        {"range above is strict", rangeAbove, low, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvaluateCriteria(c.criteria, c.state, {}), c.expected) << c.what;
}

// The minutes condition is passed as a callback, which lets the evaluation leave it out when the
// other conditions already settle the answer.
TEST(SelectionCriteria, MinutesTestIsAskedOnlyWhenItDecidesAndCappedAt59)
{
    SatelliteState state;
    state.heightKm = 500;
    SelectionCriteria c;
    // 120 is above the limit and is stored as 59. The cap is applied when the value is set, not
    // when it is evaluated.
    c.SetMinutes(120);
    EXPECT_EQ(c.minutes, 59);
    c.minutesOn = true;
    c.heightBelowOn = true;
    c.heightBelow = 1000;
    int asked = 0;
    // Counts its calls through the captured reference. It returns false, so it can turn an AND
    // result but not an OR that already holds.
    const auto rises = [&] {
        ++asked;
        return false;
    };
    c.useOr = true; // height already holds: no need to scan
    EXPECT_TRUE(EvaluateCriteria(c, state, rises));
    EXPECT_EQ(asked, 0);
    c.useOr = false; // AND: the scan decides
    EXPECT_FALSE(EvaluateCriteria(c, state, rises));
    // The counter is not reset between the two evaluations: the OR added nothing, so the single
    // call comes from the AND.
    EXPECT_EQ(asked, 1);
}

// Four records go in and two come out: a mean motion of 0 or a negative epoch keeps a record off
// the list.
TEST(SelectionList, ListsUsableSatellitesWithVisibilityMarks)
{
    SatelliteList list;
    list.Insert(Geostationary("Geo-a", 0));
    list.Insert(Geostationary("Geo-b", 180));
    SatelliteRecord still = Geostationary("Still", 0);
    still.elements.meanMotion = 0; // never listed
    list.Insert(still);
    SatelliteRecord negative = Geostationary("Neg", 0);
    negative.elements.epoch = -1;
    list.Insert(negative);

    const CalendarTime now = Utc(2018, 1, 21, 12, 0);
    // Put the station under Geo-a, so Geo-b is on the other side of the Earth.
    OrbitModel model(list[*list.Find("Geo-a")]);
    StationInfo probe;
    // The point below the satellite does not depend on the observer, so a default station is
    // enough to find it. Its longitude then places the real station on the equator underneath
    // Geo-a.
    const SatelliteState where = ComputeSatelliteState(model, now, probe);
    StationInfo station;
    station.SetPosition(0, where.subLon);

    // With false as the second argument no orbits are computed, so the texts are bare names even
    // though Geo-a is overhead.
    const std::vector<SelectionEntry> plain = BuildSelectionEntries(list, false, nullptr, station, now);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].text, "Geo-a");
    EXPECT_EQ(plain[1].text, "Geo-b");

    const std::vector<SelectionEntry> marked = BuildSelectionEntries(list, true, nullptr, station, now);
    ASSERT_EQ(marked.size(), 2u);
    // The visibility mark is one byte, set off from the name by a blank.
    EXPECT_EQ(marked[0].text, "Geo-a \xA4");
    EXPECT_TRUE(marked[0].visible);
    EXPECT_EQ(marked[1].text, "Geo-b");
    EXPECT_FALSE(marked[1].visible);
    // An entry leads back to its record through listIndex. Its position among the entries will not
    // do, since unusable and filtered records are left out.
    EXPECT_EQ(list[marked[1].listIndex].name, "Geo-b");
    // EntryName takes the marks off again, so a displayed text can be turned back into a satellite
    // name.
    EXPECT_EQ(EntryName(marked[0].text), "Geo-a");

    SelectionCriteria invisibleOnly;
    invisibleOnly.invisibleOnly = true;
    // The filter works on the computed elevation: Geo-a is overhead and drops out, Geo-b is below
    // the horizon and stays.
    const std::vector<SelectionEntry> filtered = BuildSelectionEntries(list, true, &invisibleOnly, station, now);
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0].text, "Geo-b");
}

// Today is day 69 of 2026. Epoch day 60 is 9 days back and day 58 is 11 days back. Day 300 of 2025
// is 65 + 69 = 134 days back, over the limit of 100. Only an age above the limit is old, and a
// limit of zero or less turns the check off.
TEST(SelectionList, OldSetsCountDaysAcrossTheCentury)
{
    const CalendarTime today = Utc(2026, 3, 10); // count: 2026*365 + 59 + 10
    struct Case {
        double epoch;
        int days;
        bool old;
    };
    const Case cases[] = {
        {26060.0, 10, false}, // 9 days old
        {26058.0, 10, true},  // 11 days old
        {26059.0, 10, false}, // exactly 10: not older
        {25365.0, 100, false},
        {25300.0, 100, true},
        {99100.0, 30, true},  // 1999: very old
        {26001.0, 0, false},  // 0 ignores
        {18020.0, -5, false},
    };
    for (const Case& c : cases) {
        KeplerElements e;
        e.epoch = c.epoch;
        EXPECT_EQ(IsOldElementSet(e, c.days, today), c.old) << c.epoch << " " << c.days;
    }
}

// The sun's name begins with a blank, so lookups and deletions have to use " sun" exactly.
TEST(SelectionList, DeletingNeverRemovesTheSunAndMovesTheActiveSatellite)
{
    SatelliteList list;
    SatelliteRecord sun = Geostationary(SatelliteRecord::kSunName, 0);
    list.Insert(sun);
    SatelliteRecord old = Geostationary("Old", 0);
    old.elements.epoch = 17300;
    list.Insert(old);
    list.Insert(Geostationary("New", 0));

    // Old sets are marked but the others are listed as well. On 1 February 2018, day 32, the set
    // from day 300 of 2017 is 97 days old, while New is under 12 and stays unmarked.
    const std::vector<SelectionEntry> entries = BuildDeleteEntries(list, 30, Utc(2018, 2, 1));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, " sun");
    EXPECT_EQ(entries[2].text, "Old  (*)");
    EXPECT_TRUE(entries[2].marked);
    EXPECT_FALSE(entries[1].marked);

    ActiveSatellite active;
    active.Set(old);
    // The sun is passed over without an error and is not counted, so two names give a result of 1.
    EXPECT_EQ(DeleteSatellites(list, {" sun", "Old"}, active), 1u);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list.Find(" sun"));
    // The active satellite was the one deleted. Another one from the list has to take its place,
    // here the sun.
    ASSERT_TRUE(active.has());
    EXPECT_EQ(active.record().name, " sun");
}

// Osnsat's January 2018 set (a large decay rate) is below the surface by
// March 2026, at an instant where its computed elevation over Tallinn is
// positive: it is listed as decayed, never as visible, fails the visible
// test, passes the invisible one and never rises within the minutes.
TEST(SelectionList, DecayedSatelliteIsMarkedDecayedNeverVisible)
{
    SatelliteList list;
    for (const auto& set : ReadTwoLineSets(tarvik::test::ReadText(tarvik::test::DataFile("amateur.tle"))))
        if (set.valid && (set.name == "Osnsat" || set.name == "Ao-7"))
            list.Insert(NewElementRecord(set.name, set.elements));
    // Both satellites must have been found in the data file, since the code below dereferences
    // Find and indexes two entries.
    ASSERT_EQ(list.size(), 2u);
    StationInfo tallinn;
    tallinn.SetPosition(59.4333, 24.75);
    tallinn.heightM = 30;
    const CalendarTime now = Utc(2026, 3, 1, 0, 0);
    OrbitModel model(list[*list.Find("Osnsat")]);
    const SatelliteState raw = ComputeSatelliteState(model, now, tallinn);
    // Guards the premise of the test: with a raw elevation of zero or less the satellite would be
    // unmarked anyway, and the check that decay overrides visibility would prove nothing.
    ASSERT_GT(raw.elevation, 0.0);
    ASSERT_TRUE(IsDecayed(raw));

    const auto entries = BuildSelectionEntries(list, true, nullptr, tallinn, now);
    ASSERT_EQ(entries.size(), 2u);
    // Picks the entry by the name in the list, so the test does not depend on the order of the
    // entries.
    const SelectionEntry& osnsat = list[entries[0].listIndex].name == "Osnsat" ? entries[0] : entries[1];
    // A set of 2018 is old in 2026: the old-set mark comes last.
    EXPECT_EQ(osnsat.text, "Osnsat (decayed)  (*)");
    EXPECT_TRUE(osnsat.decayed);
    EXPECT_TRUE(osnsat.oldSet);
    EXPECT_FALSE(osnsat.visible);
    // Both marks, the decay text and the old-set star, have to come off the name.
    EXPECT_EQ(EntryName(osnsat.text), "Osnsat");
    EXPECT_EQ(EntryName("Ao-7 \xA4  (*)"), "Ao-7");
    // The same sets seen in the month they were issued: the age is measured against the time
    // passed in, so no old mark may appear.
    const auto fresh = BuildSelectionEntries(list, true, nullptr, tallinn, Utc(2018, 1, 21, 0, 0));
    for (const auto& e : fresh) {
        EXPECT_FALSE(e.oldSet) << e.text;
        EXPECT_EQ(e.text.find("(*)"), std::string::npos) << e.text;
    }
    EXPECT_EQ(EntryName("Osnsat  (*)"), "Osnsat");
    // The quick list and the schedule's compute no orbit, but a set's age
    // needs none: they mark old sets too, and nothing else.
    for (const auto& e : BuildSelectionEntries(list, false, nullptr, tallinn, now)) {
        EXPECT_TRUE(e.oldSet) << e.text;
        EXPECT_EQ(e.text, list[e.listIndex].name + "  (*)");
    }

    // Returns bare names without marks, so that a satellite can be looked up by name whatever its
    // state. The criteria are a local copy whose address is needed only during the call.
    const auto namesWith = [&](SelectionCriteria c) {
        std::vector<std::string> names;
        for (const auto& e : BuildSelectionEntries(list, true, &c, tallinn, now))
            names.push_back(EntryName(e.text));
        return names;
    };
    SelectionCriteria visible;
    visible.visibleOnly = true;
    SelectionCriteria invisible;
    invisible.invisibleOnly = true;
    SelectionCriteria soon;
    soon.minutesOn = true;
    // 59 is the largest value SetMinutes keeps, so this is the widest window in which a rise could
    // be reported.
    soon.SetMinutes(59);
    EXPECT_EQ(std::count(namesWith(visible).begin(), namesWith(visible).end(), "Osnsat"), 0);
    const auto hidden = namesWith(invisible);
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), "Osnsat"), 1);
    const auto rising = namesWith(soon);
    EXPECT_EQ(std::count(rising.begin(), rising.end(), "Osnsat"), 0);
}

// Under the SGP4/SDP4 preference the list's states are SGP4's. On 14 January
// 2018 Osnsat's set can no longer be propagated (python3-sgp4: error 1, the
// mean eccentricity out of range) while the J2 model still has it in orbit:
// it is listed as decayed, never visible, and never rises within the minutes.
TEST(SelectionList, AnInstantSgp4CannotComputeIsDecayedUnderSgp4)
{
    SatelliteList list;
    for (const auto& set : ReadTwoLineSets(tarvik::test::ReadText(tarvik::test::DataFile("amateur.tle"))))
        if (set.valid && (set.name == "Osnsat" || set.name == "Ao-7")) {
            SatelliteRecord r = NewElementRecord(set.name, set.elements);
            r.sgp4 = set.sgp4;
            list.Insert(r);
        }
    ASSERT_EQ(list.size(), 2u);
    StationInfo tallinn;
    tallinn.SetPosition(59.4333, 24.75);
    tallinn.heightM = 30;
    const CalendarTime now = Utc(2018, 1, 14, 12, 0);
    const auto textOf = [&](OrbitModelKind model, const SelectionCriteria* criteria, const std::string& name) {
        for (const auto& e : BuildSelectionEntries(list, true, criteria, tallinn, now, model))
            if (EntryName(e.text) == name) {
                EXPECT_EQ(e.decayed, e.text.find("(decayed)") != std::string::npos) << e.text;
                return e.text;
            }
        return std::string("not listed");
    };
    EXPECT_EQ(textOf(OrbitModelKind::J2, nullptr, "Osnsat").find("decayed"), std::string::npos);
    EXPECT_EQ(textOf(OrbitModelKind::Sgp4, nullptr, "Osnsat"), "Osnsat (decayed)");
    EXPECT_EQ(textOf(OrbitModelKind::Sgp4, nullptr, "Ao-7").find("decayed"), std::string::npos);
    SelectionCriteria visible;
    visible.visibleOnly = true;
    SelectionCriteria soon;
    soon.minutesOn = true;
    soon.SetMinutes(59);
    EXPECT_EQ(textOf(OrbitModelKind::Sgp4, &visible, "Osnsat"), "not listed");
    EXPECT_EQ(textOf(OrbitModelKind::Sgp4, &soon, "Osnsat"), "not listed");
}
