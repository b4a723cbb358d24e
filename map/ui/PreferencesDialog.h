#pragma once

#include <QComboBox>
#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "map/DisplayPreferences.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::map::ui {

/// Asks for a colour: initial colour, the sixteen custom colours (read and
/// updated), parent. Nothing when the user cancels.
using ColourChooser = std::function<std::optional<ColourValue>(
    ColourValue initial, std::array<ColourValue, kCustomColourCount>& custom, QWidget* parent)>;

/// The platform colour dialog with its custom-colour area filled from and
/// read back into `custom`.
std::optional<ColourValue> ChooseColourWithDialog(ColourValue initial,
                                                  std::array<ColourValue, kCustomColourCount>& custom,
                                                  QWidget* parent);

/// The dialog "Satellite preferences" (resource "SatPrefsDLG", object name
/// "SATPREFSDLG") over the shared display preferences. A colour chosen
/// through list 180 goes into the block at once; OK takes the switches and
/// line styles over; Cancel puts the colours back as they were when the
/// dialog opened and leaves switches and line styles.
class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    /// smoothCoastlines, antialiased, nightShading: the map drawing switches
    /// kept outside the block, "Smooth coastlines" (box 112), "Antialiased
    /// drawing" (113) and "Night shading" (114); trackAhead the revolutions
    /// of the ground track ahead (list 115); none leaves its box out.
    PreferencesDialog(DisplayPreferences& prefs, QWidget* parent = nullptr, bool* smoothCoastlines = nullptr,
                      bool* antialiased = nullptr, bool* nightShading = nullptr, int* trackAhead = nullptr);

    void SetColourChooser(ColourChooser chooser) { m_chooser = std::move(chooser); }

    /// What selecting entry `index` (0..17) of the colour list does.
    void ChooseColour(int index);

    void accept() override;
    void reject() override;

signals:
    void helpRequested();

private:
    QButtonGroup* AddPair(int firstId, const QString& first, const QString& second, bool firstOn);

    DisplayPreferences& m_prefs;
    bool* m_smoothCoastlines = nullptr;
    QCheckBox* m_smoothBox = nullptr;
    bool* m_antialiased = nullptr;
    bool* m_nightShading = nullptr;
    QCheckBox* m_antialiasedBox = nullptr;
    QCheckBox* m_nightBox = nullptr;
    int* m_trackAhead = nullptr;
    QComboBox* m_trackAheadCombo = nullptr;
    std::array<ColourValue, kColourCount> m_savedColours;
    std::array<QCheckBox*, 12> m_boxes{};
    QButtonGroup* m_dateFormat = nullptr;
    QButtonGroup* m_distance = nullptr;
    QButtonGroup* m_sunLine = nullptr;
    QButtonGroup* m_primaryLine = nullptr;
    QButtonGroup* m_secondaryLine = nullptr;
    QComboBox* m_colours = nullptr;
    ColourChooser m_chooser;
};

/// Every open map window ("SatelliteWindow") redrawn completely, for a
/// change of the display preferences.
void RedrawMapWindows(shell::FrameServices& frame);

/// After the station setup changed the home station: station 1 of every map
/// window becomes the new home station and the windows redraw completely.
void StationChangedInMapWindows(shell::FrameServices& frame);

/// Command 223: the dialog with tracking paused and help context 40015; OK
/// repaints every map window.
void ShowPreferencesDialog(shell::FrameServices& frame);

/// Installs 223 "&Preferences..." and the trace items 233 "&Thick trace" and
/// 255 "&Small trace" (turning one on turns the other off; both may be off).
void InstallPreferencesCommands(shell::FrameServices& frame);

} // namespace tarvik::map::ui
