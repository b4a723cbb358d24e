#pragma once

#include <QColor>
#include <QPalette>
#include <vector>

#include "orbit/ui/DialogFrame.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tarvik::orbit::ui {

/// One row of the selection list as the dialog shows it.
struct SelectionRow {
    QString text;             ///< the name, with its mark when it carries one
    bool visible = false;     ///< drawn in green
    bool preselected = false;
    bool decayed = false;     ///< drawn in gray
};

/// The colours of one row of the list. A visible satellite is green (RGB 0,
/// 128, 0) on the window background; selected, it is white on that green, so
/// that it stays readable and still shows as visible. A decayed one is gray.
/// Other rows take the window or highlight colours.
struct SelectionRowColours {
    QColor background;
    QColor text;
};
SelectionRowColours RowColours(const QPalette& palette, const SelectionRow& row, bool selected);

/// The buttons of the selection dialog that open windows.
enum class SelectionWindowButton {
    Mercator = 105,
    Equidistant = 106,
    Sinusoidal = 107,
    Hammer = 108,
    Orthographic = 109,
    Text = 115,
    AddToMap = 110,
};

/// SATELLITEDLG, "Satellite selection": the satellites in several columns,
/// multiple selection, type-ahead by first letter, visible ones in green. The
/// columns are 16 average characters wide, wider when a name and its marks
/// need it, so that no entry is cut.
class SatelliteSelectionDialog : public DialogFrame {
    Q_OBJECT
public:
    /// The result code when a window button ended the dialog.
    static constexpr int kWindowsOpened = 3;

    /// currentRow: the row selected and made current when no row is
    /// preselected (the active satellite's, or the first).
    SatelliteSelectionDialog(QWidget* parent, const std::vector<SelectionRow>& rows, int currentRow);

    /// The line under the list that tells what its marks mean; hidden when empty.
    void SetLegend(const QString& text);
    QString Legend() const;

    /// Enables the window buttons; they stay grayed until the windows exist.
    void EnableWindowButtons(bool mapWindows, bool textWindows, bool addToMap);

    /// The selected rows in list order (at most 13000).
    std::vector<int> SelectedRows() const;
    /// Check box 113 "Sho&w selected sats on one map".
    bool OneMap() const;
    /// The window button that ended the dialog with kWindowsOpened.
    SelectionWindowButton PressedButton() const { return m_pressed; }

    QListWidget* List() const { return m_list; }

    static constexpr int kMaxSelected = 13000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TypeAhead(QChar letter);
    void WindowButton(SelectionWindowButton button);

    QListWidget* m_list = nullptr;
    QLabel* m_legend = nullptr;
    QCheckBox* m_oneMap = nullptr;
    std::vector<QPushButton*> m_mapButtons;
    QPushButton* m_textButton = nullptr;
    QPushButton* m_addButton = nullptr;
    SelectionWindowButton m_pressed = SelectionWindowButton::Mercator;
};

} // namespace tarvik::orbit::ui
