#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QMessageBox;

namespace tarvik::installer {

struct InstallScript;

/// Dialog control numbers of the old system: OK, Cancel, Retry, Continue, Yes, No.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdContinue = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdBack = 102;

/// cp1252 text of the script as a QString, with "\r" and "\r\n" as line breaks.
QString ScriptText(const std::string& text);
/// A typed QString back to cp1252.
std::string FromQt(const QString& text);

/// A message box with the installer's caption and the old icon. The box's
/// object name is "MessageBox".
void ShowInstallMessage(QWidget* parent, const std::string& caption, const std::string& text, int icon);

/// A dialog built like its old resource: object name is the resource name
/// ("README", "OPTS", ...), controls sit at dialog-unit positions and carry
/// the object name "ctl_<number>" and the property "controlId". exec()
/// returns the number of the button that closed the dialog.
class InstallDialog : public QDialog {
    Q_OBJECT
public:
    InstallDialog(const char* resourceName, const QString& caption, int widthDlu, int heightDlu, QWidget* parent);

    QWidget* Control(int id) const;
    static int Dx(int dlu) { return dlu * 3 / 2; }
    static int Dy(int dlu) { return dlu * 13 / 8; }

    void reject() override;

protected:
    template <class W>
    W* Place(W* widget, int id, int x, int y, int w, int h)
    {
        PlaceWidget(widget, id, x, y, w, h);
        return widget;
    }
    QLabel* Static(const QString& text, int x, int y, int w, int h, int id = -1);
    QPushButton* Button(int id, const QString& text, int x, int y, int w, int h, bool isDefault = false);
    void SetHeightDlu(int heightDlu);
    /// Set for dialogs whose Cancel asks "CANCEL" first.
    void SetConfirmCancel(bool confirm) { m_confirmCancel = confirm; }
    virtual void ButtonClicked(int id);

private:
    void PlaceWidget(QWidget* widget, int id, int x, int y, int w, int h);
    bool m_confirmCancel = false;
    int m_widthDlu;
};

/// "CANCEL": true when the user answers "&Yes".
bool ConfirmCancel(QWidget* parent, const QString& caption);

class ReadmeDialog : public InstallDialog {
    Q_OBJECT
public:
    ReadmeDialog(const QString& caption, const std::string& readme, QWidget* parent);
};

/// "OPTS": the optional groups with Yes/No buttons and the running total.
class OptsDialog : public InstallDialog {
    Q_OBJECT
public:
    OptsDialog(const QString& caption, const InstallScript& script, const std::array<bool, 3>& chosen, QWidget* parent);
    std::array<bool, 3> chosen() const;

private:
    void UpdateTotal();
    const InstallScript& m_script;
    std::array<QRadioButton*, 3> m_yes{};
};

/// "TARGET": the target directory, checked on OK.
class TargetDialog : public InstallDialog {
    Q_OBJECT
public:
    using Check = std::function<int(const std::string& typed)>;
    TargetDialog(const QString& caption, const std::string& target, bool hasOptionalGroups, Check check,
                 QWidget* parent);
    std::string target() const;
    void SetTotal(std::uint64_t total);

protected:
    void ButtonClicked(int id) override;

private:
    QLineEdit* m_edit;
    QLabel* m_total;
    Check m_check;
    QString m_caption;
};

/// "GROUP": the name of the first program group.
class GroupDialog : public InstallDialog {
    Q_OBJECT
public:
    GroupDialog(const QString& caption, const std::string& name, QWidget* parent);
    std::string name() const;

private:
    QLineEdit* m_edit;
};

/// "NEWDSK": asks for a disk; the typed source directory or folder.
class NewDiskDialog : public InstallDialog {
    Q_OBJECT
public:
    /// `browseStart`: the folder "&Browse..." opens in (the previous disk's).
    NewDiskDialog(const QString& caption, const std::string& label, const std::string& source,
                  const QString& browseStart, QWidget* parent);
    QString typed() const;

protected:
    void ButtonClicked(int id) override;

private:
    QLineEdit* m_edit;
    QString m_browseStart;
};

/// "INUSE": the destination file is in use.
class InUseDialog : public InstallDialog {
    Q_OBJECT
public:
    InUseDialog(const QString& caption, const std::string& destination, QWidget* parent);
};

/// "QUIT", "QUITR", "QUITB" and "QUITE".
class QuitDialog : public InstallDialog {
    Q_OBJECT
public:
    QuitDialog(const char* resourceName, const QString& caption, const QString& text, bool yesNo, QWidget* parent);
};

} // namespace tarvik::installer
