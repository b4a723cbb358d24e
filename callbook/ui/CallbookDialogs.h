#pragma once

// The callbook's dialogs: "CALLSEARCHDLG" (a call, for the call search and
// edit call), "NAMESEARCHDLG" (a part of a name or address) and "ADDCALLDLG"
// ("Callbook Entry": call, name and address, for add call and edit call).
// Typed letters become capitals. Texts in and out are cp1252 bytes.

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace tarvik::callbook::ui {

/// Control numbers.
inline constexpr int kSearchEditId = 101;
inline constexpr int kCallEditId = 102;
inline constexpr int kNameEditId = 103;
inline constexpr int kAddressEditId = 104;

/// "Enter Callsign" / "Enter a string": one edit (101) under an icon and a
/// label, OK (1), Cancel (2), "&?" (1038).
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Call, Text };
    /// `maxLength`: 30 for calls and names, 45 for addresses.
    SearchDialog(Kind kind, int maxLength, QWidget* parent = nullptr);

    /// What was typed (capitals), cp1252.
    std::string Text() const;
    QLineEdit* Edit() const { return m_edit; }

signals:
    void helpRequested();

private:
    QLineEdit* m_edit = nullptr;
};

/// "Callbook Entry": call (102, 6 characters), name (103, 25), address (104, 45).
class CallbookEntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit CallbookEntryDialog(QWidget* parent = nullptr);

    /// Fills the edits (edit call: the stored records, trailing blanks included).
    void SetEntry(const std::string& call, const std::string& name, const std::string& address);
    std::string Call() const;
    std::string Name() const;
    std::string Address() const;
    QLineEdit* CallEdit() const { return m_call; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* AddressEdit() const { return m_address; }

private:
    QLineEdit* m_call = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
};

/// An edit that turns typed letters into capitals (as an upper-case edit
/// control does), with its control number and length.
QLineEdit* MakeUpperCaseEdit(QWidget* parent, int id, int maxLength);

} // namespace tarvik::callbook::ui
