/*
 * Exercises the refresh of the active satellite from a satellite list. The refresh first lets the
 * model holders reload and then renews the active record, and a fake holder makes that order
 * visible by noting the active epoch during its own reload. The second test goes through a file
 * saved in a temporary folder, which the refresh loads itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orbit/ActiveSatellite.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteList.h"
#include "tests/orbit/OrbitTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::test;

namespace {

SatelliteRecord Sat(const std::string& name, double epoch)
{
    KeplerElements e;
    e.epoch = epoch;
    e.meanMotion = 14.0;
    return MakeRecord(name, e);
}

// Stands for a tracking map: reloads its models, and notes what the active
// satellite was when it was asked (the maps go first).
class FakeMap : public OrbitModelHolder {
public:
    FakeMap(const ActiveSatellite& active, std::vector<OrbitModel> models) : m_active(active), models(std::move(models)) {}
    void ReloadOrbitModels(const SatelliteList& list) override
    {
        // With no active satellite this is 0, which stays distinct from the -1 of a map that was
        // not called.
        activeEpochWhenCalled = m_active.has() ? m_active.record().elements.epoch : 0;
        for (OrbitModel& model : models)
            ReloadOrbitModel(model, list);
        ++calls;
    }
    const ActiveSatellite& m_active;
    std::vector<OrbitModel> models;
    double activeEpochWhenCalled = -1;
    int calls = 0;
};

} // namespace

TEST(RefreshActiveSatellite, MapsReloadFirstThenTheActiveCopyIsRenewed)
{
    ActiveSatellite active;
    SetActiveSatellite(active, Sat("AO-10", 95100.0));
    FakeMap map(active, {OrbitModel(Sat("AO-10", 95100.0)), OrbitModel(Sat("RS-12", 95100.0))});
    SatelliteList list;
    list.Insert(Sat("AO-10", 95200.0));
    // The null entry stands for a holder that does not exist; the refresh has to step over it.
    OrbitModelHolder* holders[] = {&map, nullptr};
    RefreshActiveSatellite(active, holders, list);
    EXPECT_EQ(map.calls, 1);
    // Had the active copy been renewed first, the map would have seen 95200 here.
    EXPECT_EQ(map.activeEpochWhenCalled, 95100.0);
    EXPECT_EQ(map.models[0].record().elements.epoch, 95200.0);
    EXPECT_EQ(map.models[1].record().elements.epoch, 95100.0); // not in the list: unchanged
    EXPECT_EQ(active.record().elements.epoch, 95200.0);

    // An active satellite the list does not hold stays as it is.
    SetActiveSatellite(active, Sat("UO-11", 95000.0));
    RefreshActiveSatellite(active, holders, list);
    EXPECT_EQ(active.record().name, "UO-11");
    EXPECT_EQ(active.record().elements.epoch, 95000.0);
}

TEST(RefreshActiveSatellite, LoadsTheListFromTheFolder)
{
    tarvik::test::TempDir dir;
    // The folder is still empty, so the list starts with the sun alone, and AO-10 lands at index 1
    // because the leading space of " sun" sorts first.
    SatelliteList list = LoadSatelliteList(2026, dir.path());
    list.Insert(Sat("AO-10", 95200.0));
    ASSERT_TRUE(SaveSatelliteList(list, dir.path()).ok);

    ActiveSatellite active;
    EXPECT_FALSE(active.has());
    PickInitialActiveSatellite(active, list);
    EXPECT_EQ(active.record().name, " sun");
    // An epoch older than the saved 95200 makes the renewal from the file visible.
    SetActiveSatellite(active, Sat("AO-10", 95100.0));
    RefreshActiveSatellite(active, {}, 2026, dir.path());
    EXPECT_EQ(active.record().elements.epoch, 95200.0);
    // The copy is the active satellite's own.
    list[1].elements.epoch = 1.0;
    EXPECT_EQ(active.record().elements.epoch, 95200.0);
}
