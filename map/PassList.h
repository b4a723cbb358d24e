#pragma once

// What the "Upcoming passes" window knows: the passes of its satellites over
// its station from a start on to some hours ahead, kept up to date as its
// clock runs. The table plans the searches (all again when the clock leaves
// what is known, or only the hours that the look-ahead adds at the end);
// the searches run on any thread, each part over some of the satellites, and
// the table takes in what they found. A table that has been taken up again
// holds the passes one search from its start to its end finds, the same
// that `tarvik-cli passes` lists from that start (but for a pass in progress
// there, which the table keeps whole, from its rise).

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "map/PassSearch.h"

namespace tarvik::map {

/// The table searches this far beyond the look-ahead, so that it need not
/// search again on every tick; it searches more once less than half of it is left.
inline constexpr double kPassListSearchAheadSeconds = 30 * 60;

/// What the passes are searched for.
struct PassListInputs {
    std::vector<orbit::SatelliteRecord> satellites;
    orbit::StationInfo station;
    orbit::OrbitModelKind model = orbit::OrbitModelKind::J2;
};

/// One search over some hours, made by PassTable::Plan.
struct PassListJob {
    std::uint64_t generation = 0;
    std::shared_ptr<const PassListInputs> inputs;
    bool fromScratch = true;              ///< everything again from `searches[i].windowStart`
    std::vector<SatelliteSearch> searches;///< one per satellite, as the table left them
    UnixSeconds to = 0;                   ///< the passes that rise before this
};

/// What one part of a job found.
struct PassListJobPart {
    std::vector<std::size_t> satellites;   ///< the satellites searched
    std::vector<SatelliteSearch> searches; ///< their searches afterwards, in the same order
    std::vector<ListedPass> passes;        ///< with their satelliteIndex
    bool cancelled = false;
};

/// Searches the satellites i with i % parts == part (part < parts). Stops
/// between two satellites once `cancel` is set (the part is then cancelled).
PassListJobPart RunPassListJob(const PassListJob& job, int part = 0, int parts = 1,
                               const std::atomic<bool>* cancel = nullptr);

class PassTable {
public:
    /// New satellites, station or model: what was found is forgotten, and a
    /// job planned before is dropped when it comes back.
    void SetInputs(PassListInputs inputs);
    const PassListInputs& Inputs() const;
    std::uint64_t Generation() const { return m_generation; }

    /// The search that makes the table cover the passes from `now` to
    /// `lookAheadHours` later: from scratch at `now` (its whole second) when
    /// the table knows nothing of `now`, the searches taken up again when
    /// the end comes near, nothing when the table covers it (or there are no
    /// satellites).
    std::optional<PassListJob> Plan(UnixSeconds now, double lookAheadHours) const;
    /// Takes in the parts of a job. A job of other inputs, or with a part
    /// cancelled, changes nothing (false).
    bool Merge(const PassListJob& job, const std::vector<PassListJobPart>& parts);

    /// Whether the passes at `now` are known (some may rise after KnownTo()).
    bool Knows(UnixSeconds now) const { return m_known && now >= m_from && now <= m_to; }
    UnixSeconds KnownFrom() const { return m_from; }
    UnixSeconds KnownTo() const { return m_to; }
    /// Every pass known, by AOS.
    const std::vector<ListedPass>& Passes() const { return m_passes; }

    /// The passes shown at `now`: not over yet (LOS after `now`), rising
    /// before `lookAheadHours` later, at least `minElevation` high; by AOS.
    std::vector<const ListedPass*> Visible(UnixSeconds now, double lookAheadHours, double minElevation) const;

    /// Lets go of the passes over by `before`: the table then knows from there.
    void Forget(UnixSeconds before);

private:
    std::shared_ptr<const PassListInputs> m_inputs = std::make_shared<PassListInputs>();
    std::uint64_t m_generation = 0;
    bool m_known = false;
    UnixSeconds m_from = 0;
    UnixSeconds m_to = 0;
    std::vector<SatelliteSearch> m_searches;
    std::vector<ListedPass> m_passes;
};

} // namespace tarvik::map
