#pragma once

// The entries of the satellite selection dialog and the list operations of
// the selection commands. Plain C++.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/CalendarTime.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteList.h"
#include "orbit/StationInfo.h"
#include "orbit/ui/SelectionCriteria.h"

namespace tarvik::orbit {
class ActiveSatellite;
}

namespace tarvik::orbit::ui {

/// Suffix of a satellite above the horizon: a blank and character 164 (cp1252).
inline constexpr std::string_view kVisibleMark = " \xA4";
/// Suffix of an old element set in the delete command's list.
inline constexpr std::string_view kOldSetMark = "  (*)";
/// Element sets older than this many days are marked old in the selection list.
inline constexpr int kOldSetDays = 30;
/// Suffix of a satellite whose orbit has decayed below the surface by now, or
/// whose state SGP4/SDP4 cannot compute now (IsDecayed); such a satellite
/// never carries the visibility mark.
inline constexpr std::string_view kDecayedMark = " (decayed)";

/// One entry of the selection list.
struct SelectionEntry {
    std::string text;           ///< the name and its mark, cp1252
    std::size_t listIndex = 0;  ///< the satellite's index in the list
    bool visible = false;       ///< carries the visibility mark
    bool decayed = false;       ///< carries the decayed mark
    bool oldSet = false;        ///< carries the old-set mark (selection list)
    bool marked = false;        ///< an old set, pre-selected for deletion
};

/// Non-empty name, mean motion not 0, epoch not negative.
bool UsableForSelection(const SatelliteRecord& record);

/// The entries of the selection dialog, in list order. With computeOrbits
/// each usable satellite's state at nowUtc for the station decides its mark
/// (visible, or decayed) and, when criteria are given, whether it is listed at
/// all, and a set older than kOldSetDays at nowUtc ends with kOldSetMark;
/// without, every usable satellite is listed by name. The states come from
/// the orbit model `model` (the preference).
std::vector<SelectionEntry> BuildSelectionEntries(const SatelliteList& list, bool computeOrbits,
                                                  const SelectionCriteria* criteria, const StationInfo& station,
                                                  const CalendarTime& nowUtc,
                                                  OrbitModelKind model = OrbitModelKind::J2);

/// Whether an element set is older than `days` days on `today` (UTC, four-digit
/// year): its epoch counted as year × 365 + day against today's year × 365 +
/// the days before the month (no leap day) + the day. Both years are taken with
/// the century (the epoch's by the two-line convention), so a 1999 set is old
/// in 2026. days <= 0 marks nothing.
bool IsOldElementSet(const KeplerElements& elements, int days, const CalendarTime& today);

/// The delete command's entries: every satellite of the list by name, old sets
/// with kOldSetMark and marked.
std::vector<SelectionEntry> BuildDeleteEntries(const SatelliteList& list, int days, const CalendarTime& today);

/// Removes the named satellites from the list, never the sun entry. When the
/// active satellite was among them, the first entry of the list becomes active
/// (none when the list is empty). Returns how many were removed.
std::size_t DeleteSatellites(SatelliteList& list, const std::vector<std::string>& names, ActiveSatellite& active);

/// The line under the selection list that tells what its marks mean (cp1252):
/// the visibility mark when the list computed orbits, the decayed mark with
/// it, and the old-set mark for sets older than `oldSetDays` (none for 0).
std::string SelectionLegend(bool visibilityMarks, int oldSetDays);

/// An entry's text without its first visibility mark (and the decayed and
/// old-set marks at its end), cut to the name capacity.
std::string EntryName(std::string_view entryText);

} // namespace tarvik::orbit::ui
