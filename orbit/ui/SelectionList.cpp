#include "orbit/ui/SelectionList.h"

#include <array>
#include <optional>

#include "orbit/ActiveSatellite.h"
#include "orbit/OrbitModel.h"
#include "orbit/PassPrediction.h"
#include "orbit/SatelliteState.h"
#include "orbit/TimeUtil.h"

namespace tarvik::orbit::ui {

namespace {

// Days before each month, no leap day; index 0 unused.
constexpr std::array<int, 13> kDaysBeforeMonth = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

} // namespace

bool UsableForSelection(const SatelliteRecord& record)
{
    return !record.name.empty() && record.elements.meanMotion != 0 && record.elements.epoch >= 0;
}

std::vector<SelectionEntry> BuildSelectionEntries(const SatelliteList& list, bool computeOrbits,
                                                  const SelectionCriteria* criteria, const StationInfo& station,
                                                  const CalendarTime& nowUtc, OrbitModelKind modelKind)
{
    std::vector<SelectionEntry> entries;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const SatelliteRecord& record = list[i];
        if (!UsableForSelection(record))
            continue;
        SelectionEntry entry;
        entry.text = record.name;
        entry.listIndex = i;
        std::optional<OrbitModel> model;
        SatelliteState state;
        if (computeOrbits) {
            model.emplace(record, modelKind);
            state = ComputeSatelliteState(*model, nowUtc, station);
            entry.visible = IsVisible(state);
            entry.decayed = IsDecayed(state);
            if (entry.visible)
                entry.text += kVisibleMark;
            if (entry.decayed)
                entry.text += kDecayedMark;
        }
        // The age of a set needs no orbit, so the quick list and the
        // schedule's show it too. The sun's entry is the program's own, not
        // an element set to update.
        entry.oldSet = record.name != SatelliteRecord::kSunName
            && IsOldElementSet(record.elements, kOldSetDays, nowUtc);
        if (entry.oldSet)
            entry.text += kOldSetMark;
        if (model && criteria) {
            const auto risesWithin = [&] {
                return MinutesToAcquisition(*model, nowUtc, PassElevation(state),
                                            static_cast<int>(criteria->minutes), station);
            };
            if (!EvaluateCriteria(*criteria, state, risesWithin))
                continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool IsOldElementSet(const KeplerElements& elements, int days, const CalendarTime& today)
{
    if (days <= 0)
        return false;
    // A month outside 1 to 12 counts as January, which keeps the table index in range.
    const int month = today.month >= 1 && today.month <= 12 ? today.month : 1;
    const int fullYear = today.year < 100 ? EpochFullYear(today.year) : today.year;
    const double todayCount = fullYear * 365.0 + kDaysBeforeMonth[static_cast<std::size_t>(month)] + today.day;
    const YearAndDay split = SplitEpoch(elements.epoch);
    const double setCount = EpochFullYear(split.year) * 365.0 + split.day;
    // On 15 February the day count is 31 + 15 = 46, so with 30 days the limit is 16: a set of day
    // 10 of that year is old, one of day 16.0 is not yet.
    return setCount < todayCount - days;
}

std::vector<SelectionEntry> BuildDeleteEntries(const SatelliteList& list, int days, const CalendarTime& today)
{
    std::vector<SelectionEntry> entries;
    entries.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SelectionEntry entry;
        entry.text = list[i].name;
        entry.listIndex = i;
        // The age limit here is the caller's, not kOldSetDays, and satellites that
        // UsableForSelection would refuse are listed too.
        entry.marked = IsOldElementSet(list[i].elements, days, today);
        if (entry.marked)
            entry.text += kOldSetMark;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::size_t DeleteSatellites(SatelliteList& list, const std::vector<std::string>& names, ActiveSatellite& active)
{
    std::size_t removed = 0;
    bool activeRemoved = false;
    for (const std::string& name : names) {
        if (name == SatelliteRecord::kSunName)
            continue;
        if (!list.Remove(name))
            continue;
        ++removed;
        if (active.has() && active.record().name == name)
            activeRemoved = true;
    }
    // The successor is chosen only after the loop, because a later name could still remove the
    // entry that is first now.
    if (activeRemoved) {
        if (list.empty())
            active.Clear();
        else
            SetActiveSatellite(active, list[0]);
    }
    return removed;
}

std::string SelectionLegend(bool visibilityMarks, int oldSetDays)
{
    std::string legend;
    const auto add = [&legend](const std::string& part) {
        if (!legend.empty())
            legend += "      ";
        legend += part;
    };
    if (visibilityMarks) {
        add("\xA4  in view now");
        add("(decayed)  orbit has come down");
    }
    if (oldSetDays > 0)
        add("(*)  elements older than " + std::to_string(oldSetDays) + " days");
    return legend;
}

std::string EntryName(std::string_view entryText)
{
    std::string name(entryText);
    // The old-set mark was appended last and must go first: "X (decayed)  (*)" becomes "X
    // (decayed)" and then "X". In the other order the decayed mark would not be at the end and
    // would stay.
    for (const std::string_view mark : {kOldSetMark, kDecayedMark}) {
        if (name.size() >= mark.size() && std::string_view(name).substr(name.size() - mark.size()) == mark)
            name.erase(name.size() - mark.size());
    }
    if (const std::size_t at = name.find(kVisibleMark); at != std::string::npos)
        name.erase(at, kVisibleMark.size());
    if (name.size() > SatelliteRecord::kNameCapacity)
        name.resize(SatelliteRecord::kNameCapacity);
    return name;
}

} // namespace tarvik::orbit::ui
