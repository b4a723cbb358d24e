// SGP4/SDP4 against the published verification set: the 33 sets of
// SGP4-VER.TLE with the positions and velocities of tcppver.out, as Debian's
// python3-sgp4 ships them (scripts/setup.sh installs it). Every listed time of
// every set is compared; the file prints positions to 1e-8 km and velocities
// to 1e-9 km/s.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/ElementImport.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteList.h"
#include "orbit/SatelliteState.h"
#include "orbit/StationInfo.h"
#include "orbit/Sgp4Companion.h"
#include "tests/support/TestSupport.h"
#include "orbit/Sgp4.h"
#include "orbit/Sgp4Terms.h"
#include "orbit/TimeUtil.h"

using namespace tarvik::orbit;

namespace {

const std::string kDir = TARVIK_SGP4_VERIFICATION_DIR;

// A little above the file's printed precision (1e-8 km, 1e-9 km/s): the
// reference's own rounding and the order of its operations.
constexpr double kPositionToleranceKm = 2e-7;
constexpr double kVelocityToleranceKmS = 1e-9;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path << " is missing: scripts/setup.sh installs python3-sgp4, which ships it";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

double Field(const std::string& line, std::size_t column, std::size_t length)
{
    const auto v = ParseElementNumber(line.substr(column - 1, length));
    EXPECT_TRUE(v) << "column " << column << " of: " << line;
    return v.value_or(0);
}

struct Row {
    double minutes;
    double r[3], v[3];
};

/// One set of the file with the times the reference ran it for.
struct VerificationSet {
    long number = 0;
    Sgp4MeanElements elements;
    KeplerElements kepler; ///< as a record holds them
    Sgp4Terms terms;
    double start = 0, stop = 0, step = 0; ///< minutes
};

// In file order (one set, 20413, is listed twice with different epochs).
std::vector<VerificationSet> VerificationSets()
{
    std::vector<VerificationSet> sets;
    std::istringstream in(ReadAll(kDir + "/SGP4-VER.TLE"));
    std::string line1, line;
    while (std::getline(in, line)) {
        if (line.rfind("1 ", 0) == 0) {
            line1 = line;
            continue;
        }
        if (line.rfind("2 ", 0) != 0 || line1.empty())
            continue;
        const auto terms = ReadTwoLineSgp4Terms(line1);
        EXPECT_TRUE(terms) << line1;
        KeplerElements e;
        e.epoch = Field(line1, 19, 14);
        e.inclination = Field(line, 9, 8);
        e.raan = Field(line, 18, 8);
        e.eccentricity = Field(line, 27, 7) * 1e-7;
        e.argPerigee = Field(line, 35, 8);
        e.meanAnomaly = Field(line, 44, 8);
        e.meanMotion = Field(line, 53, 11);
        VerificationSet set;
        set.number = terms->catalogueNumber;
        set.elements = MakeSgp4Elements(e, *terms);
        set.kepler = e;
        set.terms = *terms;
        std::istringstream times(line.substr(69));
        times >> set.start >> set.stop >> set.step;
        sets.push_back(set);
        line1.clear();
    }
    return sets;
}

std::vector<std::pair<long, std::vector<Row>>> VerificationRows()
{
    std::vector<std::pair<long, std::vector<Row>>> rows;
    std::istringstream in(ReadAll(kDir + "/tcppver.out"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        if (line.find("xx") != std::string::npos) {
            long number = 0;
            fields >> number;
            rows.emplace_back(number, std::vector<Row>());
            continue;
        }
        Row row{};
        if (!rows.empty()
            && fields >> row.minutes >> row.r[0] >> row.r[1] >> row.r[2] >> row.v[0] >> row.v[1] >> row.v[2])
            rows.back().second.push_back(row);
    }
    return rows;
}

/// The times the reference driver ran a set for: 0, then start to stop by
/// step, and stop itself when the steps miss it.
std::vector<double> RunTimes(const VerificationSet& set)
{
    std::vector<double> times{0.0};
    double t = set.start;
    for (; t <= set.stop; t += set.step) {
        if (!(t == 0.0 && set.start == 0.0))
            times.push_back(t);
    }
    if (t - set.stop < set.step - 1e-6)
        times.push_back(set.stop);
    return times;
}

} // namespace

// The reference stops a set at the first time the model reports an error;
// this model must report one there too, with the same code, and match every
// state before it. 33334's mean motion is so low that its state at epoch is
// already an error; the driver that wrote the file printed the previous
// set's last line in its place, which is not compared.
TEST(Sgp4Verification, EveryListedStateMatchesAndErrorsComeWhereTheReferenceStops)
{
    const auto sets = VerificationSets();
    const auto rows = VerificationRows();
    ASSERT_EQ(sets.size(), 33u);
    ASSERT_EQ(rows.size(), 33u);

    double worstR = 0, worstV = 0;
    long worstRSet = 0, worstVSet = 0;
    std::size_t compared = 0;
    std::vector<int> errors;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [number, listed] = rows[i];
        ASSERT_EQ(sets[i].number, number);
        const Sgp4 model(sets[i].elements);
        std::size_t next = 0;
        for (double t : RunTimes(sets[i])) {
            const Sgp4Result s = model.Propagate(t);
            if (s.error != 0) {
                errors.push_back(s.error);
                if (t == 0.0)
                    ++next; // the stale line
                break;
            }
            ASSERT_LT(next, listed.size()) << number << ": a state at " << t << " min the reference does not list";
            const Row& row = listed[next++];
            ASSERT_DOUBLE_EQ(row.minutes, t) << number;
            const double p[3] = {s.position.x, s.position.y, s.position.z};
            const double v[3] = {s.velocity.x, s.velocity.y, s.velocity.z};
            double dr = 0, dv = 0;
            for (int k = 0; k < 3; ++k) {
                dr = std::max(dr, std::fabs(p[k] - row.r[k]));
                dv = std::max(dv, std::fabs(v[k] - row.v[k]));
            }
            EXPECT_LT(dr, kPositionToleranceKm) << number << " at " << t << " min";
            EXPECT_LT(dv, kVelocityToleranceKmS) << number << " at " << t << " min";
            if (dr > worstR)
                worstR = dr, worstRSet = number;
            if (dv > worstV)
                worstV = dv, worstVSet = number;
            ++compared;
        }
        EXPECT_EQ(next, listed.size()) << number << ": listed states the model did not reach";
    }
    EXPECT_EQ(errors, (std::vector<int>{1, 1, 6, 6, 4, 3, 6}));
    EXPECT_EQ(compared, 666u);
    std::cout << "compared " << compared << " states; largest position error " << worstR << " km (set "
              << worstRSet << "), largest velocity error " << worstV << " km/s (set " << worstVSet << ")\n";
}

namespace {

/// One instant of tests/fixtures/orbit/sgp4_failures.csv (made by
/// tools/make_sgp4_failure_fixture.py with python3-sgp4) and the error the
/// reference gives there.
struct ReferenceInstant {
    bool verification = false;
    std::size_t index = 0;   ///< verification: the set's place in SGP4-VER.TLE
    double minutes = 0;      ///< verification: minutes after epoch
    std::string name;        ///< shipped: the set's name in data/amateur.tle
    CalendarTime utc;        ///< shipped: the instant
    int error = 0;
};

std::vector<ReferenceInstant> ReferenceInstants()
{
    std::vector<ReferenceInstant> rows;
    std::istringstream in(tarvik::test::ReadText(tarvik::test::Fixture("orbit/sgp4_failures.csv")));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string item; std::getline(fields, item, ',');)
            f.push_back(item);
        ReferenceInstant r;
        if (f.at(0) == "ver") {
            r.verification = true;
            r.index = std::stoul(f.at(1));
            r.minutes = std::stod(f.at(3));
            r.error = std::stoi(f.at(4));
        } else {
            r.name = f.at(1);
            const auto n = [&f](std::size_t i) { return static_cast<std::uint16_t>(std::stoi(f.at(i))); };
            r.utc = {n(2), n(3), n(4), n(5), n(6), 0, 0};
            r.error = std::stoi(f.at(7));
        }
        rows.push_back(r);
    }
    return rows;
}

} // namespace

// Where SGP4/SDP4 itself fails (mean eccentricity or mean motion out of
// range, a negative semi-latus rectum, below the surface) the model says so
// with the reference's code, and the state is decayed: never the J2 model's
// position in its place. Where the reference computes a state, so does the
// model. The verification sets at every time the reference was run for,
// without stopping at the first error, and the two shipped sets SGP4 cannot
// carry through 2018 (Osnsat from 13 January, Eagle 2 from late October),
// from the shipped SATELLIT.DAT and SATELLIT.SGP.
TEST(Sgp4Failures, TheReferencesFailingInstantsAreDecayedAndNoOthers)
{
    const auto sets = VerificationSets();
    ASSERT_EQ(sets.size(), 33u);
    const auto bytes = tarvik::test::ReadBytes(tarvik::test::DataFile("SATELLIT.DAT"));
    auto read = ReadSatelliteList(bytes);
    ASSERT_TRUE(read.ok());
    SatelliteList shipped = std::move(read).value();
    LoadSgp4Companion(shipped, tarvik::test::DataFile("SATELLIT.DAT").parent_path());
    StationInfo station; // the shipped TARVIK.INI's Tallinn
    station.SetPosition(59.4333, 24.75);
    station.heightM = 30;

    int failing = 0, reportedFailing = 0, computed = 0, reportedComputed = 0;
    for (const ReferenceInstant& r : ReferenceInstants()) {
        bool decayed = false;
        int error = 0;
        std::string where;
        if (r.verification) {
            const VerificationSet& set = sets.at(r.index);
            SatelliteRecord record;
            record.name = "V" + std::to_string(set.number);
            record.elements = set.kepler;
            record.sgp4 = set.terms;
            const OrbitModel model(record, OrbitModelKind::Sgp4);
            ASSERT_TRUE(model.usesSgp4());
            const OrbitPosition pos = PropagatePosition(model, r.minutes / 1440.0);
            error = pos.sgp4Error;
            decayed = IsDecayed(VisibilityState{0.0, 0.0, pos.R - model.parameters().RE});
            where = std::to_string(set.number) + " at " + std::to_string(r.minutes) + " min";
        } else {
            const auto index = shipped.Find(NormaliseSatelliteName(r.name));
            ASSERT_TRUE(index) << r.name;
            ASSERT_TRUE(shipped[*index].sgp4) << r.name << ": no terms in the shipped SATELLIT.SGP";
            OrbitModel model(shipped[*index], OrbitModelKind::Sgp4);
            decayed = IsDecayed(ComputeSatelliteState(model, r.utc, station));
            error = PropagatePosition(model, model.TimeSinceEpoch(r.utc)).sgp4Error;
            where = r.name + " on " + std::to_string(r.utc.day) + "/" + std::to_string(r.utc.month) + " "
                + std::to_string(r.utc.hour) + ":" + std::to_string(r.utc.minute);
        }
        EXPECT_EQ(error, r.error) << where;
        EXPECT_EQ(decayed, r.error != 0) << where;
        if (r.error != 0) {
            ++failing;
            reportedFailing += decayed;
        } else {
            ++computed;
            reportedComputed += !decayed;
        }
    }
    EXPECT_GT(failing, 2000);
    std::cout << reportedFailing << " of " << failing << " instants the reference cannot compute are decayed; "
              << reportedComputed << " of " << computed << " it computes are not\n";
}
