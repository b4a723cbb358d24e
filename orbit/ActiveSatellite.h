#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include "orbit/OrbitModel.h"
#include "orbit/SatelliteRecord.h"
#include "orbit/Sgp4Companion.h"

namespace tarvik::orbit {

class SatelliteList;

/// The program's active (primary) satellite: a private copy of one record,
/// independent of any loaded list. Owned by the frame for the whole run.
class ActiveSatellite {
public:
    bool has() const { return m_record.has_value(); }
    /// The copy; only when has().
    const SatelliteRecord& record() const { return *m_record; }
    const SatelliteRecord* get() const { return m_record ? &*m_record : nullptr; }

    /// Drops the current copy and makes a copy of `record` active.
    void Set(const SatelliteRecord& record) { m_record = record; }
    void Clear() { m_record.reset(); }

private:
    std::optional<SatelliteRecord> m_record;
};

/// Makes a copy of `record` the active satellite.
void SetActiveSatellite(ActiveSatellite& active, const SatelliteRecord& record);

/// The seam through which windows that hold orbit models (the tracking maps)
/// take part in a refresh: each reloads its models from the list
/// (ReloadOrbitModel for each satellite).
class OrbitModelHolder {
public:
    virtual ~OrbitModelHolder() = default;
    virtual void ReloadOrbitModels(const SatelliteList& list) = 0;
    /// The orbit model preference changed: models switch to `kind`, taking
    /// the SGP4 terms of the companion file where they have none.
    virtual void UseOrbitModel(OrbitModelKind kind, const Sgp4Companion& companion)
    {
        (void)kind;
        (void)companion;
    }
};

/// After a change of the list: every holder reloads its models, then the active
/// satellite, when its name is in the list, is replaced by a fresh copy of that
/// entry. Null holders are skipped.
void RefreshActiveSatellite(ActiveSatellite& active, std::span<OrbitModelHolder* const> holders,
                            const SatelliteList& list);

/// The same, loading SATELLIT.DAT from the folder for the purpose.
void RefreshActiveSatellite(ActiveSatellite& active, std::span<OrbitModelHolder* const> holders,
                            int currentYear, const std::filesystem::path& folder = ".");

/// At start-up without a saved desktop: the first entry of the list (normally
/// the sun) becomes the active satellite.
void PickInitialActiveSatellite(ActiveSatellite& active, const SatelliteList& list);

} // namespace tarvik::orbit
