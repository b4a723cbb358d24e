#include "orbit/ActiveSatellite.h"

#include "orbit/SatelliteList.h"

namespace tarvik::orbit {

void SetActiveSatellite(ActiveSatellite& active, const SatelliteRecord& record)
{
    active.Set(record);
}

void RefreshActiveSatellite(ActiveSatellite& active, std::span<OrbitModelHolder* const> holders,
                            const SatelliteList& list)
{
    for (OrbitModelHolder* holder : holders) {
        if (holder)
            holder->ReloadOrbitModels(list);
    }
    if (!active.has())
        return;
    if (const auto index = list.Find(active.record().name))
        active.Set(list[*index]);
}

void RefreshActiveSatellite(ActiveSatellite& active, std::span<OrbitModelHolder* const> holders,
                            int currentYear, const std::filesystem::path& folder)
{
    const SatelliteList list = LoadSatelliteList(currentYear, folder);
    RefreshActiveSatellite(active, holders, list);
}

void PickInitialActiveSatellite(ActiveSatellite& active, const SatelliteList& list)
{
    if (!list.empty())
        active.Set(list[0]);
}

} // namespace tarvik::orbit
