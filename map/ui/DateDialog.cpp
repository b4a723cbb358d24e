/*
 * Shows a date and time as six text fields with two step buttons each, and keeps the values
 * nowhere but in the edits. Stepping and accepting both read all six texts through Texts() and
 * leave the date rules to the DateStepper functions. The field number ties the parts together: it
 * is the grid row, the DateField value, the index into m_edits and the offset added to each
 * control id.
 */
#include "map/ui/DateDialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/base/ControlIds.h"
#include "shell/base/Cp1252.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ScreenFit.h"

namespace tarvik::map::ui {

namespace {

constexpr int kFirstEditId = 101;
constexpr int kFirstDownId = 141;
constexpr int kFirstUpId = 151;
constexpr int kEditLength = 10;

// Indexed by field number, so the order must match the DateField values.
const char* const kFieldLabels[kDateFieldCount] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};

} // namespace

DateDialog::DateDialog(const DateFieldTexts& preset, QWidget* parent) : QDialog(parent)
{
    setObjectName("DATEDLG");
    setWindowTitle("Enter new date and time");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    for (int i = 0; i < kDateFieldCount; ++i) {
        auto* label = new QLabel(kFieldLabels[i], this);
        auto* edit = new QLineEdit(shell::FromCp1252(preset[std::size_t(i)]), this);
        edit->setMaxLength(kEditLength);
        // Field 3 (Hour) gets edit id 104 and step button ids 144 and 154.
        shell::SetControlId(edit, kFirstEditId + i);
        label->setBuddy(edit);
        auto* down = new QPushButton("<", this);
        auto* up = new QPushButton(">", this);
        shell::SetControlId(down, kFirstDownId + i);
        shell::SetControlId(up, kFirstUpId + i);
        for (auto* button : {down, up}) {
            // Push buttons in a dialog are auto-default unless told otherwise, and Enter in an
            // edit could then step a field instead of pressing OK.
            button->setAutoDefault(false);
            button->setFixedWidth(shell::Scaled(24, this));
        }
        // The loop variable is captured by value, since the click comes long after the loop has
        // ended.
        connect(down, &QPushButton::clicked, this, [this, i] { Step(DateField(i), -1); });
        connect(up, &QPushButton::clicked, this, [this, i] { Step(DateField(i), +1); });
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        grid->addWidget(down, i, 2);
        grid->addWidget(up, i, 3);
        m_edits[std::size_t(i)] = edit;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    shell::SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    shell::SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    // accept is virtual, so this reaches the override below and its field check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Wide enough for the whole caption on the title bar.
    setMinimumWidth(QFontMetrics(font()).horizontalAdvance(windowTitle()) + 140);
}

DateFieldTexts DateDialog::Texts() const
{
    DateFieldTexts texts;
    for (int i = 0; i < kDateFieldCount; ++i)
        texts[std::size_t(i)] = shell::ToCp1252(m_edits[std::size_t(i)]->text());
    return texts;
}

void DateDialog::accept()
{
    const DateFieldTexts texts = Texts();
    // Only the first wrong field is reported. Returning without calling the base class keeps the
    // dialog open with the texts as typed.
    if (const auto wrong = FirstInvalidDateField(texts)) {
        shell::ShowMessage(this, shell::FromCp1252(DateFieldProblem(*wrong, texts)),
                           QStringLiteral("Enter new date and time"), shell::BoxIcon::Warning);
        QLineEdit* edit = m_edits[std::size_t(*wrong)];
        edit->setFocus();
        edit->selectAll();
        return;
    }
    QDialog::accept();
}

void DateDialog::Step(DateField field, int delta)
{
    // The stepper is given all six texts, but only the stepped field is written back; the other
    // edits stay as they are.
    const std::string next = StepDateField(field, delta, Texts());
    m_edits[std::size_t(field)]->setText(QString::fromStdString(next));
}

} // namespace tarvik::map::ui
