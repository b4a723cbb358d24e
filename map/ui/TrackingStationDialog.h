#pragma once

// "AddTrackStaDLG", "Add Tracking Station": stations for a map window typed
// in, taken from the city database, from a named station set, or picked on
// the map ("&Map"). The files are handled by map::StationEditor.

#include <QDialog>
#include <string>
#include <vector>

#include "map/StationEditor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::map::ui {

class MapWindow;

/// Control numbers of the dialog.
namespace station_dialog {
inline constexpr int kLatitude = 101, kLongitude = 102, kHeight = 103, kLocation = 104;
inline constexpr int kUseAsDefault = 105, kSets = 106, kNewSet = 107, kDeleteSet = 108;
inline constexpr int kAddToDatabase = 109, kEraseFromDatabase = 110, kCities = 143;
inline constexpr int kClearSet = 204, kAddToSet = 205, kMap = 206;
} // namespace station_dialog

class TrackingStationDialog : public QDialog {
    Q_OBJECT
public:
    /// edits: the preset (the home station); useAsDefault: the check box's
    /// start state.
    TrackingStationDialog(StationEditor& editor, const StationEdits& preset, bool useAsDefault,
                          QWidget* parent = nullptr);

    StationEdits Edits() const;
    /// The names of the selected cities, in list order.
    std::vector<std::string> SelectedCities() const;
    bool UseAsDefault() const;
    /// True when the dialog was closed with "&Map".
    bool MapRequested() const { return m_mapRequested; }
    /// Asks for a set name ("&New set"); tests replace it.
    std::function<std::string()> askSetName;

signals:
    void helpRequested();
    /// Something could not be written (the text says what).
    void writeFailed(const QString& text);

private:
    void FillCities();
    /// A city chosen in the search field: selected in the list, as a click.
    void FindCity(const QString& name);
    void FillSets();
    void CityClicked();
    void SetChosen(int index);
    void NewSet();
    void DeleteSet();
    void AddToSet();
    void ClearSet();
    void AddToDatabase();
    void EraseFromDatabase();

    StationEditor& m_editor;
    QLineEdit* m_latitude = nullptr;
    QLineEdit* m_longitude = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_location = nullptr;
    QLineEdit* m_search = nullptr; ///< "CitySearch": completes from the cities
    QListWidget* m_cities = nullptr;
    QComboBox* m_sets = nullptr;
    QCheckBox* m_useAsDefault = nullptr;
    bool m_mapRequested = false;
};

/// Command 264 of a map window: the dialog, then the stations it gave, the
/// default set, or station picking on the map.
void RunAddTrackingStation(shell::FrameServices& frame, MapWindow& window);

/// Installs RunAddTrackingStation as the map windows' command 264.
void InstallTrackingStationCommand(shell::FrameServices& frame);

} // namespace tarvik::map::ui
