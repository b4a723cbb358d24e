/*
 * Builds the installer's modal dialogs from numbered controls placed at fixed positions. A click
 * reaches the virtual ButtonClicked with the button's id, and the dialog normally ends with that
 * id as the result of exec(); derived dialogs override ButtonClicked to validate or to stay open.
 * Cancelling runs through reject(), which may ask for confirmation first. Script texts are cp1252
 * and are converted on the way into the controls, and most are converted back when read.
 */
#include "installer/ui/InstallDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "installer/core/CopyDecision.h"
#include "installer/core/InstallScript.h"
#include "installer/core/InstallTexts.h"
#include "platform/DosPaths.h"

namespace tarvik::installer {

QString ScriptText(const std::string& text)
{
    QString out = QString::fromStdString(platform::dos::Cp1252ToUtf8(text));
    // Pairs go first; otherwise "\r\n" would turn into two line breaks.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

std::string FromQt(const QString& text)
{
    return platform::dos::Utf8ToCp1252(text.toStdString());
}

void ShowInstallMessage(QWidget* parent, const std::string& caption, const std::string& text, int icon)
{
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), ScriptText(caption), ScriptText(text), QMessageBox::Ok,
                    parent);
    box.setObjectName("MessageBox");
    // Blocks until the message is dismissed, so callers can carry on with focus handling
    // afterwards.
    box.exec();
}

InstallDialog::InstallDialog(const char* resourceName, const QString& caption, int widthDlu, int heightDlu,
                             QWidget* parent)
    : QDialog(parent), m_widthDlu(widthDlu)
{
    setObjectName(resourceName);
    setWindowTitle(caption);
    QFont font("Liberation Sans");
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(Dx(widthDlu), Dy(heightDlu));
}

void InstallDialog::SetHeightDlu(int heightDlu)
{
    setFixedSize(Dx(m_widthDlu), Dy(heightDlu));
}

// Takes over the widget as a child and gives it the name by which Control finds it. A negative id
// leaves it unnamed, as for the icon in the cancel question.
void InstallDialog::PlaceWidget(QWidget* widget, int id, int x, int y, int w, int h)
{
    widget->setParent(this);
    widget->setGeometry(Dx(x), Dy(y), Dx(w), Dy(h));
    if (id >= 0) {
        widget->setObjectName(QString("ctl_%1").arg(id));
        widget->setProperty("controlId", id);
    }
}

QWidget* InstallDialog::Control(int id) const
{
    // Null when no child has that id, so a caller that dereferences the result relies on the
    // constructor having placed the control.
    return findChild<QWidget*>(QString("ctl_%1").arg(id));
}

QLabel* InstallDialog::Static(const QString& text, int x, int y, int w, int h, int id)
{
    auto* label = Place(new QLabel(text), id, x, y, w, h);
    // Labels up to 12 units high are treated as a single line; taller ones wrap.
    label->setWordWrap(h > 12);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* InstallDialog::Button(int id, const QString& text, int x, int y, int w, int h, bool isDefault)
{
    auto* button = Place(new QPushButton(text), id, x, y, w, h);
    button->setAutoDefault(isDefault);
    button->setDefault(isDefault);
    // The call is virtual, so a derived dialog's override sees the click before the base class
    // ends the dialog.
    connect(button, &QPushButton::clicked, this, [this, id] { ButtonClicked(id); });
    return button;
}

void InstallDialog::ButtonClicked(int id)
{
    // Sent through reject() so that the Cancel button gets the same confirmation as Escape or
    // closing the window.
    if (id == kIdCancel) {
        reject();
        return;
    }
    done(id);
}

void InstallDialog::reject()
{
    // Declining the question returns without calling done(), and the dialog stays open with its
    // contents. Otherwise exec() yields kIdCancel rather than Qt's own rejected code.
    if (m_confirmCancel && !ConfirmCancel(this, windowTitle()))
        return;
    done(kIdCancel);
}

bool ConfirmCancel(QWidget* parent, const QString& caption)
{
    class CancelDialog : public InstallDialog {
    public:
        CancelDialog(const QString& title, QWidget* owner) : InstallDialog("CANCEL", title, 190, 62, owner)
        {
            auto* icon = Place(new QLabel, -1, 10, 10, 22, 22);
            icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
            Static("Do you really want to cancel the installation?", 38, 10, 145, 24);
            Button(kIdYes, "&Yes", 38, 40, 50, 14);
            // No is the default button, so pressing Enter by habit does not cancel the
            // installation.
            Button(kIdNo, "&No", 98, 40, 50, 14, true);
        }
        // Escape or closing the window counts as No, and the question is never asked about itself.
        void reject() override { done(kIdNo); }
    };
    CancelDialog dialog(caption, parent);
    return dialog.exec() == kIdYes;
}

ReadmeDialog::ReadmeDialog(const QString& caption, const std::string& readme, QWidget* parent)
    : InstallDialog("README", caption, 300, 200, parent)
{
    auto* text = Place(new QPlainTextEdit(ScriptText(readme)), 101, 8, 8, 284, 160);
    text->setReadOnly(true);
    Button(kIdOk, "&Install System", 60, 176, 80, 16, true);
    Button(kIdCancel, "&Cancel (Do not install)", 160, 176, 90, 16);
}

// Lays out three optional groups whatever the script's count is, because chosen() reads three Yes
// buttons. With one or two groups the dialog is merely cut shorter, and the groups below the edge
// keep the state passed in `chosen`. The script is held by reference for later totals and must
// outlive the dialog.
OptsDialog::OptsDialog(const QString& caption, const InstallScript& script, const std::array<bool, 3>& chosen,
                       QWidget* parent)
    : InstallDialog("OPTS", caption, 270, 186, parent), m_script(script)
{
    SetConfirmCancel(true);
    Static("Minimum installation:", 10, 8, 90, 10);
    Static(QString("%1 bytes").arg(script.minimumDiskSpace), 100, 8, 90, 10, 50);
    Static(QString(), 10, 24, 180, 34, 60);
    Button(kIdOk, "OK", 210, 8, 50, 14, true);
    Button(kIdCancel, "Cancel", 210, 26, 50, 14);
    Static("Choose the parts to install:", 10, 60, 180, 10);
    for (int i = 0; i < 3; ++i) {
        // Group i starts 36 units below the one before and has ids from its own hundred: the
        // second sits at y = 110 with name 210, size 201, Yes 221 and No 222.
        const int y = 74 + i * 36;
        const int base = (i + 1) * 100;
        auto* name = Place(new QLineEdit(ScriptText(script.optionalGroupNames[static_cast<std::size_t>(i)])), base + 10,
                           10, y, 160, 12);
        name->setReadOnly(true);
        Static(QString("%1 bytes").arg(script.optionalGroupSpace[static_cast<std::size_t>(i)]), 176, y, 90, 12,
               base + 1);
        auto* yes = Place(new QRadioButton("&Yes"), base + 21, 20, y + 16, 40, 10);
        auto* no = Place(new QRadioButton("&No"), base + 22, 70, y + 16, 40, 10);
        // Each pair needs its own group; as children of one dialog, the six radio buttons would
        // otherwise exclude one another.
        auto* group = new QButtonGroup(this);
        group->addButton(yes);
        group->addButton(no);
        // Set before the signal is connected, because UpdateTotal reads the three m_yes entries
        // and the later ones are not filled yet.
        yes->setChecked(chosen[static_cast<std::size_t>(i)]);
        no->setChecked(!chosen[static_cast<std::size_t>(i)]);
        // Connecting Yes is enough: choosing No switches Yes off, which also emits toggled.
        connect(yes, &QRadioButton::toggled, this, [this] { UpdateTotal(); });
        m_yes[static_cast<std::size_t>(i)] = yes;
    }
    // The dialog ends at the top of the first group's space text it does not use.
    if (script.optionalGroupCount == 1 || script.optionalGroupCount == 2)
        SetHeightDlu(74 + script.optionalGroupCount * 36);
    // The first total has to wait until the loop has filled m_yes.
    UpdateTotal();
}

std::array<bool, 3> OptsDialog::chosen() const
{
    return {m_yes[0]->isChecked(), m_yes[1]->isChecked(), m_yes[2]->isChecked()};
}

void OptsDialog::UpdateTotal()
{
    const auto total = TotalBytesRequired(m_script, chosen());
    // The cast relies on the constructor having placed a label under id 60.
    static_cast<QLabel*>(Control(60))->setText(ScriptText(FormatText(InstallText(2), static_cast<std::int64_t>(total))));
}

TargetDialog::TargetDialog(const QString& caption, const std::string& target, bool hasOptionalGroups, Check check,
                           QWidget* parent)
    : InstallDialog("TARGET", caption, 260, 84, parent), m_check(std::move(check)), m_caption(caption)
{
    SetConfirmCancel(true);
    Static("Install into this directory:", 10, 8, 240, 10);
    m_edit = Place(new QLineEdit(ScriptText(target)), 101, 10, 20, 240, 13);
    // setMaxLength cuts text that is already too long, so the limit grows with a preset of more
    // than 79 characters.
    m_edit->setMaxLength(std::max<int>(79, m_edit->text().size()));
    m_total = Static(QString(), 10, 38, 240, 10, 103);
    auto* back = Button(kIdBack, "<< &Back", 10, 60, 50, 14);
    // Back leads to the choice of optional groups, so it is hidden when the script has none.
    back->setVisible(hasOptionalGroups);
    Button(kIdOk, "OK", 140, 60, 50, 14, true);
    Button(kIdCancel, "Cancel", 200, 60, 50, 14);
}

std::string TargetDialog::target() const
{
    return FromQt(m_edit->text());
}

void TargetDialog::SetTotal(std::uint64_t total)
{
    m_total->setText(QString("(Minimum disk space required is %1 bytes)").arg(total));
}

// Only OK is checked; Back and Cancel pass straight to the base class, so a wrong directory never
// keeps the user from leaving.
void TargetDialog::ButtonClicked(int id)
{
    if (id != kIdOk) {
        InstallDialog::ButtonClicked(id);
        return;
    }
    // The check returns 0 for a usable target, else the number of the message to show. The dialog
    // then stays open with the typed text kept for correction.
    if (const int text = m_check(target()); text != 0) {
        // Selected first, so that the text is selected whenever the dialog is seen again.
        m_edit->setFocus();
        m_edit->selectAll();
        QApplication::beep();
        ShowInstallMessage(this, FromQt(m_caption), std::string(InstallText(text)), QMessageBox::Warning);
        // The message box took the focus, so it is given back to the field.
        m_edit->setFocus();
        return;
    }
    done(kIdOk);
}

GroupDialog::GroupDialog(const QString& caption, const std::string& name, QWidget* parent)
    : InstallDialog("GROUP", caption, 230, 72, parent)
{
    Static("Add the program items to this Program Manager group:", 10, 8, 210, 10);
    m_edit = Place(new QLineEdit(ScriptText(name)), 101, 10, 22, 210, 13);
    // Leaves room for the 28 characters and two quotes of a quoted group name. A longer preset is
    // cut to 30 here.
    m_edit->setMaxLength(30);
    Button(kIdOk, "OK", 10, 48, 50, 14, true);
    Button(kIdCancel, "Cancel- do not add to ANY group!", 80, 48, 140, 14);
}

std::string GroupDialog::name() const
{
    return FromQt(m_edit->text());
}

NewDiskDialog::NewDiskDialog(const QString& caption, const std::string& label, const std::string& source,
                             const QString& browseStart, QWidget* parent)
    : InstallDialog("NEWDSK", caption, 250, 94, parent), m_browseStart(browseStart)
{
    SetConfirmCancel(true);
    Static("Please insert the disk", 10, 8, 230, 10);
    auto* disk = Static(ScriptText(label), 10, 20, 230, 10, 102);
    // Works on a copy, since font() gives read access only; the changed font must be set again to
    // take effect.
    QFont bold = disk->font();
    bold.setBold(true);
    disk->setFont(bold);
    Static("into this drive or directory (or type the folder that holds it):", 10, 34, 230, 10);
    m_edit = Place(new QLineEdit(ScriptText(source)), 101, 10, 46, 230, 13);
    m_edit->setMaxLength(1024);
    Button(104, "&Browse...", 10, 70, 50, 14);
    Button(kIdOk, "OK", 130, 70, 50, 14, true);
    Button(kIdCancel, "Cancel", 190, 70, 50, 14);
}

// Returned as Qt text and not through FromQt, so a folder name with characters outside cp1252
// survives.
QString NewDiskDialog::typed() const
{
    return m_edit->text();
}

// Browse is handled here because the base class would close the dialog with 104 as its result. A
// chosen folder just replaces the text in the field, and OK is still needed; cancelling the
// browser leaves the field alone.
void NewDiskDialog::ButtonClicked(int id)
{
    if (id == 104) {
        QFileDialog browse(this, windowTitle(), m_browseStart);
        browse.setObjectName("BROWSE");
        browse.setFileMode(QFileDialog::Directory);
        browse.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        if (browse.exec() == QDialog::Accepted && !browse.selectedFiles().isEmpty())
            m_edit->setText(browse.selectedFiles().first());
        return;
    }
    InstallDialog::ButtonClicked(id);
}

// Holds no retry logic: the choice is the result of exec(), and the caller acts on it. Cancel ends
// the dialog only after the confirmation.
InUseDialog::InUseDialog(const QString& caption, const std::string& destination, QWidget* parent)
    : InstallDialog("INUSE", caption, 250, 84, parent)
{
    SetConfirmCancel(true);
    Static("This file is in use by a running program:", 10, 8, 230, 10);
    Static(ScriptText(destination), 10, 20, 230, 10, 101);
    Static("Close that program and choose Retry, or Continue to keep the file as it is.", 10, 34, 230, 20);
    Button(kIdRetry, "&Retry", 10, 62, 60, 14, true);
    Button(kIdContinue, "&Continue", 95, 62, 60, 14);
    Button(kIdCancel, "Cancel", 180, 62, 60, 14);
}

// One class serves both a Yes/No question and a plain notice with OK. Escape or closing the window
// goes through the base reject(), so a caller can receive kIdCancel although neither form has a
// Cancel button.
QuitDialog::QuitDialog(const char* resourceName, const QString& caption, const QString& text, bool yesNo,
                       QWidget* parent)
    : InstallDialog(resourceName, caption, 220, 90, parent)
{
    auto* label = Static(text, 10, 10, 200, 52, 100);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (yesNo) {
        Button(kIdYes, "&Yes", 50, 68, 50, 14, true);
        Button(kIdNo, "&No", 120, 68, 50, 14);
    } else {
        Button(kIdOk, "OK", 85, 68, 50, 14, true);
    }
}

} // namespace tarvik::installer
