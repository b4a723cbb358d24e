#pragma once

// "LocatorDLG", caption "LOCATOR" (command 217): latitude and longitude in
// decimal degrees to a Maidenhead locator and back, and "&Show on Map".

#include <QDialog>
#include <QPointer>
#include <functional>

class QLineEdit;

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::map::ui {

namespace locator_dialog {
inline constexpr int kLatitude = 101, kLongitude = 102, kLocator = 103;
inline constexpr int kToLocator = 107, kToPosition = 108, kShowOnMap = 123;
} // namespace locator_dialog

/// Opens a location map window (title, decimal degrees) and returns it.
using LocationMapOpener = std::function<QWidget*(const QString& title, double latitude, double longitude)>;

class LocatorDialog : public QDialog {
    Q_OBJECT
public:
    LocatorDialog(LocationMapOpener openMap, QWidget* parent = nullptr);
    ~LocatorDialog() override;

    void ToLocator();
    void ToPosition();
    void ShowOnMap();
    /// The locator map this dialog opened last (null once closed).
    QWidget* LocatorMap() const { return m_map; }

signals:
    void helpRequested();

private:
    LocationMapOpener m_openMap;
    QLineEdit* m_latitude = nullptr;
    QLineEdit* m_longitude = nullptr;
    QLineEdit* m_locator = nullptr;
    QPointer<QWidget> m_map;
};

/// Installs command 217 "&Locator..." on the frame.
void InstallLocatorCommand(shell::FrameServices& frame, LocationMapOpener openMap);

} // namespace tarvik::map::ui
