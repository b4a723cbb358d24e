#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>

#include "map/StationSet.h"
#include "shell/core/StationSetup.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tarvik::shell::settings {

/// The station setup dialog "SETUPDLG", caption "Station elements": the
/// station position (with the list of major cities from CITY.DAT), the time
/// settings and the QSO defaults. It only edits its fields; the caller takes
/// them over with Texts() after OK.
class StationSetupDialog : public QDialog {
    Q_OBJECT
public:
    StationSetupDialog(const StationSetupTexts& texts, QWidget* parent = nullptr);

    /// Fills list 143 from the city database; when the file cannot be read,
    /// warn() is told (the caller shows "Problem reading CITY.DAT city
    /// database file") and the list stays empty.
    void LoadCities(const std::filesystem::path& cityFile, const std::function<void()>& warn);
    const map::StationSet& Cities() const { return m_cities; }

    /// Puts a city of the list into the fields: latitude and longitude with 2
    /// decimals, height with none, and the part of its name before the first
    /// comma into Location (a name without a comma leaves Location alone).
    void ChooseCity(const QString& name);

    StationSetupTexts Texts() const;

signals:
    void helpRequested();

private:
    QLineEdit* AddEdit(int id, int maxLength);

    map::StationSet m_cities;
    QComboBox* m_cityList = nullptr;
    QLineEdit* m_location = nullptr;
    QLineEdit* m_latitude = nullptr;
    QLineEdit* m_longitude = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_timeZone = nullptr;
    QCheckBox* m_daylight = nullptr;
    QLineEdit* m_rstIn = nullptr;
    QLineEdit* m_rstOut = nullptr;
    QLineEdit* m_qslIn = nullptr;
    QLineEdit* m_qslOut = nullptr;
    QLineEdit* m_notes = nullptr;
    QLineEdit* m_logbookFile = nullptr;
    QCheckBox* m_dxInfo = nullptr;
};

} // namespace tarvik::shell::settings
