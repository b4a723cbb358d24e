/*
 * Builds the two forms in which the user types a search text or a whole callbook entry. Both
 * constructors create their edits with MakeUpperCaseEdit, so the upper-case validator changes the
 * text while it is typed, and both end with AddButtons, which ties the buttons to accept and
 * reject. The forms open no callbook file: a caller may fill an entry first, and reads the text
 * back afterwards. Inside the widgets the text is Unicode; it is converted where it enters or
 * leaves.
 */
#include "callbook/ui/CallbookDialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QValidator>
#include <QVBoxLayout>

#include "shell/base/CommandIds.h"
#include "shell/base/ControlIds.h"
#include "shell/base/Cp1252.h"

namespace tarvik::callbook::ui {

namespace {

/// Letters typed become capitals; characters whose capital is not one
/// character (or not in the code page) stay as typed.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Works by rewriting the input in place, which the line edit then takes over as its text. Each
    // replacement is one character for one character, so the cursor position needs no change.
    State validate(QString& input, int&) const override
    {
        for (QChar& c : input) {
            const QChar upper = c.toUpper();
            // A capital that the code page lacks comes back as "?", and keeping the typed letter
            // avoids storing that. For example, the micro sign's capital is the Greek Mu, which
            // cp1252 does not have, so the micro sign stays.
            if (upper != c && shell::ToCp1252(QString(upper)) != "?")
                c = upper;
        }
        // The result is the same for whatever was typed, so this validator never refuses input or
        // blocks OK; the length is limited by the edit itself.
        return Acceptable;
    }
};

QLabel* IconLabel(QWidget* parent, const char* name, QStyle::StandardPixmap pixmap)
{
    auto* icon = new QLabel(parent);
    icon->setObjectName(QString::fromLatin1(name));
    icon->setPixmap(parent->style()->standardIcon(pixmap).pixmap(32, 32));
    return icon;
}

// With withHelp the new button is handed back through help so that the caller can connect it;
// without it help is not touched and may be null.
void AddButtons(QDialog* dialog, QBoxLayout* layout, bool withHelp, QPushButton** help)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QObject::tr("OK"), dialog);
    ok->setDefault(true);
    shell::SetControlId(ok, 1);
    auto* cancel = new QPushButton(QObject::tr("Cancel"), dialog);
    // The numbers 1 and 2 are the usual Windows ones for OK and Cancel.
    shell::SetControlId(cancel, 2);
    row->addWidget(ok);
    row->addWidget(cancel);
    if (withHelp) {
        *help = new QPushButton(QObject::tr("&?"), dialog);
        shell::SetControlId(*help, shell::help::kHelpButtonId);
        (*help)->setAutoDefault(false);
        // Help comes without auto-default, so Enter still means OK while the help button has the
        // focus.
        row->addWidget(*help);
    }
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace

QLineEdit* MakeUpperCaseEdit(QWidget* parent, int id, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    shell::SetControlId(edit, id);
    edit->setMaxLength(maxLength);
    // The edit is the validator's parent and deletes it; setValidator alone does not take
    // ownership.
    edit->setValidator(new UpperCaseValidator(edit));
    return edit;
}

SearchDialog::SearchDialog(Kind kind, int maxLength, QWidget* parent) : QDialog(parent)
{
    const bool call = kind == Kind::Call;
    setObjectName(call ? "CALLSEARCHDLG" : "NAMESEARCHDLG");
    setWindowTitle(call ? tr("Enter Callsign") : tr("Enter a string"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(call ? IconLabel(this, "TORCH", QStyle::SP_DialogHelpButton)
                        : IconLabel(this, "MAGGLAS2", QStyle::SP_FileDialogContentsView));
    auto* label = new QLabel(call ? tr("&Call: ") : tr("&Find: "), this);
    m_edit = MakeUpperCaseEdit(this, kSearchEditId, maxLength);
    m_edit->setMinimumWidth(call ? 120 : 260);
    // The buddy makes the label's underlined letter move the focus to the edit.
    label->setBuddy(m_edit);
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    layout->addLayout(row);
    QPushButton* help = nullptr;
    AddButtons(this, layout, true, &help);
    // One signal is passed on as another: the dialog stays open, and whoever listens to
    // helpRequested decides what to show.
    connect(help, &QPushButton::clicked, this, &SearchDialog::helpRequested);
    m_edit->setFocus();
}

std::string SearchDialog::Text() const
{
    return shell::ToCp1252(m_edit->text());
}

CallbookEntryDialog::CallbookEntryDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("ADDCALLDLG");
    setWindowTitle(tr("Callbook Entry"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(IconLabel(this, "file", QStyle::SP_FileIcon), 0, Qt::AlignTop);
    auto* grid = new QGridLayout;
    // The limits of 6, 25 and 45 characters match those that the command line checks before it
    // adds an entry.
    m_call = MakeUpperCaseEdit(this, kCallEditId, 6);
    m_name = MakeUpperCaseEdit(this, kNameEditId, 25);
    m_address = MakeUpperCaseEdit(this, kAddressEditId, 45);
    const struct {
        const char* text;
        QLineEdit* edit;
        int width;
    } rows[] = {{"&Call : ", m_call, 80}, {"&Name : ", m_name, 220}, {"&Address : ", m_address, 360}};
    int r = 0;
    // The table's order gives both the grid rows and, through the order in which the edits were
    // made, the Tab order.
    for (const auto& row : rows) {
        auto* label = new QLabel(tr(row.text), this);
        label->setBuddy(row.edit);
        row.edit->setMinimumWidth(row.width);
        grid->addWidget(label, r, 0);
        grid->addWidget(row.edit, r, 1, Qt::AlignLeft);
        ++r;
    }
    top->addLayout(grid, 1);
    layout->addLayout(top);
    AddButtons(this, layout, false, nullptr);
    m_call->setFocus();
}

void CallbookEntryDialog::SetEntry(const std::string& call, const std::string& name, const std::string& address)
{
    m_call->setText(shell::FromCp1252(call));
    m_name->setText(shell::FromCp1252(name));
    m_address->setText(shell::FromCp1252(address));
}

std::string CallbookEntryDialog::Call() const
{
    return shell::ToCp1252(m_call->text());
}

std::string CallbookEntryDialog::Name() const
{
    return shell::ToCp1252(m_name->text());
}

std::string CallbookEntryDialog::Address() const
{
    return shell::ToCp1252(m_address->text());
}

} // namespace tarvik::callbook::ui
