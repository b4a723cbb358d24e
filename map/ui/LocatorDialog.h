#pragma once

// "LocatorDLG", caption "LOCATOR" (command 217): latitude and longitude in
// decimal degrees to a Maidenhead locator and back, and "&Show on Map".

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>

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

    /// "--&>" and "&<--": false, after a message box that says what is
    /// wrong, when the edits hold no position or no locator.
    bool ToLocator();
    bool ToPosition();
    /// "&Show on Map": the conversion the edits allow, then the map of the
    /// position (none when the conversion failed).
    void ShowOnMap();
    /// The locator map this dialog opened last (null once closed).
    QWidget* LocatorMap() const { return m_map; }
    /// The map window opened last, handed to `owner` so that it stays open
    /// after the dialog (while the dialog is open it is a window of the
    /// dialog, shown above it).
    void ReleaseMap(QWidget* owner);

signals:
    void helpRequested();

private:
    /// Says what is wrong and puts the cursor into the edit to mend.
    void Tell(const std::string& problem, QLineEdit* edit);

    LocationMapOpener m_openMap;
    QLineEdit* m_latitude = nullptr;
    QLineEdit* m_longitude = nullptr;
    QLineEdit* m_locator = nullptr;
    QPointer<QWidget> m_map;
};

/// Installs command 217 "&Locator..." on the frame.
void InstallLocatorCommand(shell::FrameServices& frame, LocationMapOpener openMap);

} // namespace tarvik::map::ui
