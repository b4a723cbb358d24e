#pragma once

// What the "Add Tracking Station" dialog does with its two files and the
// default set, without the dialog: the city database (CITY.DAT), the named
// station sets (TRK-STN.DAT) and the stations that OK adds to a map.
//
// A file that could not be read is never written over in the same run: the
// dialog then works on an empty list, says once that the file is kept, and
// its changes to that file are not saved.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "map/StationSet.h"

namespace tarvik::map {

/// A station for a map: decimal degrees, north and east positive; metres.
struct NewStation {
    std::string name;
    double latitude = 0;
    double longitude = 0;
    double height = 0;
    friend bool operator==(const NewStation&, const NewStation&) = default;
};

/// The four edits of the dialog as typed (latitude and longitude in D.MM).
struct StationEdits {
    std::string latitude, longitude, height, location;
};

/// The most cities "&Add to set" takes from the list box at once.
inline constexpr std::size_t kMaxSetSelections = 100;

class StationEditor {
public:
    /// Reads both files from the folder (a missing TRK-STN.DAT is an empty
    /// list, a missing CITY.DAT an empty database; neither is then kept from
    /// being written). When the folder has no CITY.DAT, `shippedCities` (the
    /// program's own copy, when given) is read instead; it is never written:
    /// a change writes the whole database to the folder's own CITY.DAT.
    explicit StationEditor(std::filesystem::path folder, const std::filesystem::path& shippedCities = {});

    const StationSet& Cities() const { return m_cities; }
    const StationSetList& Sets() const { return m_sets; }
    /// False when CITY.DAT was there but could not be read.
    bool CitiesReadable() const { return m_citiesReadable; }
    bool SetsReadable() const { return m_setsReadable; }
    /// Why a file could not be read (empty when it could).
    const std::string& CityError() const { return m_cityError; }
    const std::string& SetError() const { return m_setError; }

    /// The set chosen in the combo box, or null.
    const StationSet* CurrentSet() const;
    bool SelectSet(const std::string& name);
    /// "&New set": an empty set of that name (cut to 30 characters) becomes
    /// the current set; false for an empty name or one already used.
    bool NewSet(const std::string& name);
    /// "&Delete set": the current set leaves the list; none is current then.
    bool DeleteCurrentSet();
    /// "&Add to set": each named city found in the database (names cut to 30
    /// characters, at most kMaxSetSelections) joins the current set. Returns
    /// how many were added.
    int AddCitiesToCurrentSet(const std::vector<std::string>& cityNames);
    /// "&Clear set".
    bool ClearCurrentSet();

    /// "Add to data&base": a city from the edits (numbers as typed, text that
    /// is not a number counts 0) goes into the database, which is written at
    /// once. False when the name is empty or already there; `written` tells
    /// whether CITY.DAT was written (not when it could not be read).
    bool AddToDatabase(const StationEdits& edits, bool* written = nullptr, std::string* error = nullptr);
    /// "&Erase from database": the city leaves the database, which is written.
    bool EraseFromDatabase(const std::string& name, bool* written = nullptr, std::string* error = nullptr);

    /// Closing the dialog: TRK-STN.DAT is written whole, unless it could not
    /// be read. False (and `error`) when writing failed.
    bool SaveSets(std::string* error = nullptr) const;

private:
    bool WriteCities(bool* written, std::string* error) const;

    std::filesystem::path m_folder;
    StationSet m_cities;
    StationSetList m_sets;
    bool m_citiesReadable = true;
    bool m_setsReadable = true;
    std::string m_cityError, m_setError;
    std::optional<std::string> m_current;
};

/// The stations OK adds: two or more selected cities give one station each
/// (name cut at its first ","); otherwise the edits give one (a number that
/// does not convert stays 0). Latitude and longitude become decimal degrees.
std::vector<NewStation> StationsFromOk(const StationSet& cities, const std::vector<std::string>& selectedCities,
                                       const StationEdits& edits);

/// The same stations as StationItems for the default set: the name as the
/// station's, latitude and longitude kept in D.MM as typed or stored.
std::vector<StationItem> DefaultSetItemsFromOk(const StationSet& cities,
                                               const std::vector<std::string>& selectedCities,
                                               const StationEdits& edits);

/// OK's rule for the default set: checked, each added station joins it
/// (made as "Default", limit 10, delta 10, when there is none); unchecked,
/// it is discarded.
void ApplyDefaultSet(std::optional<StationSet>& defaultSet, bool useAsDefault, const std::vector<StationItem>& added);

/// A number as the dialog reads its edits: leading and trailing blanks
/// ignored, the whole text must convert.
std::optional<double> ParseNumber(const std::string& text);

/// The edits' text of a D.MM value: two decimals; a height: none.
std::string FormatDegreesMinutes(double dmm);
std::string FormatHeight(double metres);

} // namespace tarvik::map
