#include "map/StationEditor.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace tarvik::map {

namespace {

std::string Cut(const std::string& name, std::size_t capacity)
{
    return name.size() > capacity ? name.substr(0, capacity) : name;
}

std::string BeforeComma(const std::string& name)
{
    const auto comma = name.find(',');
    return comma == std::string::npos ? name : name.substr(0, comma);
}

double NumberOrZero(const std::string& text)
{
    return ParseNumber(text).value_or(0.0);
}

StationItem ItemFromEdits(const StationEdits& edits)
{
    return {Cut(edits.location, StationItem::kNameCapacity), NumberOrZero(edits.latitude),
            NumberOrZero(edits.longitude), NumberOrZero(edits.height)};
}

/// The cities of the selection that are in the database, in selection order.
std::vector<const StationItem*> SelectedCities(const StationSet& cities, const std::vector<std::string>& names)
{
    std::vector<const StationItem*> out;
    for (const std::string& name : names)
        if (const StationItem* city = cities.Find(name))
            out.push_back(city);
    return out;
}

} // namespace

std::optional<double> ParseNumber(const std::string& text)
{
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return std::nullopt;
    const std::size_t end = text.find_last_not_of(" \t") + 1;
    const std::string body = text.substr(start, end - start);
    char* stop = nullptr;
    errno = 0;
    const double value = std::strtod(body.c_str(), &stop);
    if (stop != body.c_str() + body.size() || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string FormatDegreesMinutes(double dmm)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", dmm);
    return text;
}

std::string FormatHeight(double metres)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", metres);
    return text;
}

StationEditor::StationEditor(std::filesystem::path folder, const std::filesystem::path& shippedCities)
    : m_folder(std::move(folder))
{
    std::error_code ec;
    auto cityPath = m_folder / std::string(kCityFileName);
    if (!shippedCities.empty() && !std::filesystem::exists(cityPath, ec) && std::filesystem::exists(shippedCities, ec))
        cityPath = shippedCities;
    if (auto cities = ReadStationSetFile(cityPath)) {
        m_cities = std::move(cities).value();
    } else {
        m_cityError = cities.error().what();
        // A file that is there but damaged is kept; a missing one is made.
        m_citiesReadable = !std::filesystem::exists(cityPath, ec);
    }
    const auto setPath = m_folder / std::string(kStationSetFileName);
    if (std::filesystem::exists(setPath, ec)) {
        if (auto sets = ReadStationSetListFile(setPath)) {
            m_sets = std::move(sets).value();
        } else {
            m_setError = sets.error().what();
            m_setsReadable = false;
        }
    }
}

const StationSet* StationEditor::CurrentSet() const
{
    return m_current ? m_sets.Find(*m_current) : nullptr;
}

bool StationEditor::SelectSet(const std::string& name)
{
    if (!m_sets.Find(name))
        return false;
    m_current = name;
    return true;
}

bool StationEditor::NewSet(const std::string& name)
{
    const std::string cut = Cut(name, StationSet::kNameCapacity);
    if (cut.empty() || !m_sets.Insert(StationSet(cut)))
        return false;
    m_current = cut;
    return true;
}

bool StationEditor::DeleteCurrentSet()
{
    if (!CurrentSet())
        return false;
    // The set leaves the list before it is gone: nothing written later can
    // refer to it.
    const std::string name = *m_current;
    m_current.reset();
    return m_sets.Erase(name);
}

int StationEditor::AddCitiesToCurrentSet(const std::vector<std::string>& cityNames)
{
    StationSet* set = m_current ? m_sets.Find(*m_current) : nullptr;
    if (!set)
        return 0;
    int added = 0;
    for (std::size_t i = 0; i < cityNames.size() && i < kMaxSetSelections; ++i) {
        const StationItem* city = m_cities.Find(Cut(cityNames[i], StationItem::kNameCapacity));
        if (city && set->Insert(*city))
            ++added;
    }
    return added;
}

bool StationEditor::ClearCurrentSet()
{
    StationSet* set = m_current ? m_sets.Find(*m_current) : nullptr;
    if (!set)
        return false;
    set->Clear();
    return true;
}

bool StationEditor::WriteCities(bool* written, std::string* error) const
{
    if (written)
        *written = false;
    if (!m_citiesReadable)
        return true;
    if (!WriteStationSetFile(m_folder / std::string(kCityFileName), m_cities, error))
        return false;
    if (written)
        *written = true;
    return true;
}

bool StationEditor::AddToDatabase(const StationEdits& edits, bool* written, std::string* error)
{
    StationItem item = ItemFromEdits(edits);
    if (item.name.empty() || !m_cities.Insert(std::move(item))) {
        if (written)
            *written = false;
        return false;
    }
    return WriteCities(written, error);
}

bool StationEditor::EraseFromDatabase(const std::string& name, bool* written, std::string* error)
{
    if (!m_cities.Erase(name)) {
        if (written)
            *written = false;
        return false;
    }
    return WriteCities(written, error);
}

bool StationEditor::SaveSets(std::string* error) const
{
    if (!m_setsReadable)
        return true;
    return WriteStationSetListFile(m_folder / std::string(kStationSetFileName), m_sets, error);
}

std::vector<NewStation> StationsFromOk(const StationSet& cities, const std::vector<std::string>& selectedCities,
                                       const StationEdits& edits)
{
    std::vector<NewStation> out;
    const auto chosen = SelectedCities(cities, selectedCities);
    if (selectedCities.size() >= 2) {
        for (const StationItem* city : chosen)
            out.push_back({BeforeComma(city->name), DegreesMinutesToDecimal(city->latitude),
                           DegreesMinutesToDecimal(city->longitude), city->height});
        return out;
    }
    const StationItem item = ItemFromEdits(edits);
    out.push_back({BeforeComma(edits.location), DegreesMinutesToDecimal(item.latitude),
                   DegreesMinutesToDecimal(item.longitude), item.height});
    return out;
}

std::vector<StationItem> DefaultSetItemsFromOk(const StationSet& cities,
                                               const std::vector<std::string>& selectedCities,
                                               const StationEdits& edits)
{
    std::vector<StationItem> out;
    if (selectedCities.size() >= 2) {
        for (const StationItem* city : SelectedCities(cities, selectedCities))
            out.push_back({Cut(BeforeComma(city->name), StationItem::kNameCapacity), city->latitude,
                           city->longitude, city->height});
        return out;
    }
    StationItem item = ItemFromEdits(edits);
    item.name = Cut(BeforeComma(edits.location), StationItem::kNameCapacity);
    out.push_back(item);
    return out;
}

void ApplyDefaultSet(std::optional<StationSet>& defaultSet, bool useAsDefault, const std::vector<StationItem>& added)
{
    if (!useAsDefault) {
        defaultSet.reset();
        return;
    }
    if (!defaultSet)
        defaultSet = StationSet("Default", 10, 10);
    for (const StationItem& item : added)
        defaultSet->Insert(item);
}

} // namespace tarvik::map
