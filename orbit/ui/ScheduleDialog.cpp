/*
 * Builds the form for both kinds of schedule and turns its text into integers. A click on a
 * stepper goes to Step, which reads the date fields as they stand, computes one new value and
 * writes it back to its field. Values reads the fields again when the caller wants the result.
 * Nothing is checked against the calendar on the way out, so the caller must limit the date. The
 * time step and detailed controls exist only in the single schedule; elsewhere their pointers stay
 * null.
 */
#include "orbit/ui/ScheduleDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "orbit/ui/DateSteps.h"
#include "orbit/ui/UiSupport.h"

namespace tarvik::orbit::ui {

namespace {

constexpr int kFieldLength = 10;
constexpr int kYearId = 101, kMonthId = 102, kDayId = 103;
constexpr int kDaysId = 104, kStepId = 105, kDetailedId = 106;
constexpr int kYearDown = 141, kMonthDown = 142, kDayDown = 143;
constexpr int kYearUp = 151, kMonthUp = 152, kDayUp = 153;

QPushButton* MakeStepper(QWidget* parent, const QString& text, int id)
{
    auto* button = new QPushButton(text, parent);
    SetControlId(button, id);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field could
    // then press a stepper.
    button->setAutoDefault(false);
    // Measured on a fixed text rather than the button's own, so "<" and ">" come out equally wide.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("<<<")) + 8);
    return button;
}

} // namespace

// The conversion is decimal and must take the whole text: " 12 " gives 12, while "1.5", an empty
// field and a number too large for int, such as 3000000000, give 0. A typed 0 cannot be told from
// a failure.
int DialogInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

ScheduleDialog::ScheduleDialog(QWidget* parent, Kind kind, int todayDay, int todayMonth, int todayYear)
    : DialogFrame(parent, kind == Kind::Single ? "SCHDLSINGLEDLG" : "SCHDLMULTIDLG",
                  kind == Kind::Single ? tr("Satellite schedule") : tr("Multiple satellite schedule")),
      m_kind(kind)
{
    auto* layout = new QVBoxLayout(this);

    auto* dateBox = new QGroupBox(tr("Start date (UTC)"), this);
    auto* dateRow = new QHBoxLayout(dateBox);
    // Adds one caption, "<", field, ">" group to the date row and stores the field in the member
    // passed by reference. The ids are those of the field, its down button and its up button.
    const auto addDateField = [&](const QString& label, int id, int down, int up, QLineEdit*& edit) {
        auto* caption = new QLabel(label, dateBox);
        edit = MakeEdit(dateBox, id, kFieldLength);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 10);
        edit->setAlignment(Qt::AlignRight);
        caption->setBuddy(edit);
        QPushButton* minus = MakeStepper(dateBox, QStringLiteral("<"), down);
        QPushButton* plus = MakeStepper(dateBox, QStringLiteral(">"), up);
        dateRow->addWidget(caption);
        dateRow->addWidget(minus);
        dateRow->addWidget(edit);
        dateRow->addWidget(plus);
        dateRow->addSpacing(10);
        // The click handlers outlive this call, so they hold a copy of the pointer instead of a
        // reference to the parameter.
        QLineEdit* target = edit;
        connect(minus, &QPushButton::clicked, this, [this, target] { Step(target, -1); });
        connect(plus, &QPushButton::clicked, this, [this, target] { Step(target, +1); });
    };
    addDateField(QStringLiteral("d"), kDayId, kDayDown, kDayUp, m_day);
    addDateField(QStringLiteral("m"), kMonthId, kMonthDown, kMonthUp, m_month);
    addDateField(QStringLiteral("y"), kYearId, kYearDown, kYearUp, m_year);
    layout->addWidget(dateBox);

    auto* grid = new QGridLayout;
    m_days = MakeEdit(this, kDaysId, kFieldLength);
    m_days->setText(QStringLiteral("1"));
    auto* daysLabel = new QLabel(tr("Days to look ahead"), this);
    daysLabel->setBuddy(m_days);
    grid->addWidget(daysLabel, 0, 0);
    grid->addWidget(m_days, 0, 1);
    // For the multiple schedule m_step and m_detailed stay null, which the loop below and Values
    // test for.
    if (kind == Kind::Single) {
        m_step = MakeEdit(this, kStepId, kFieldLength);
        m_step->setText(QStringLiteral("10"));
        auto* stepLabel = new QLabel(tr("Time step (minutes) if detailed passes"), this);
        stepLabel->setBuddy(m_step);
        grid->addWidget(stepLabel, 1, 0);
        grid->addWidget(m_step, 1, 1);
        m_detailed = new QCheckBox(tr("Detailed passes"), this);
        SetControlId(m_detailed, kDetailedId);
        grid->addWidget(m_detailed, 2, 0, 1, 2);
    }
    for (QLineEdit* edit : {m_days, m_step})
        if (edit)
            edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    AddStandardButtons(layout);

    m_day->setText(QString::number(todayDay));
    m_month->setText(QString::number(todayMonth));
    // Only the last two digits are shown: 2024 appears as 24, and 2005 as 5 without a leading
    // zero.
    m_year->setText(QString::number(todayYear % 100));
}

// Works from the text now in the fields, so typed changes count. Only the stepped field is
// rewritten: day 31 stays when the month is stepped to one of 30 days, and FillRequest later
// brings it down to 30.
void ScheduleDialog::Step(QLineEdit* field, int direction)
{
    const int year = DialogInteger(m_year->text());
    const int month = DialogInteger(m_month->text());
    int value = 0;
    if (field == m_year)
        value = StepYear(year, direction);
    else if (field == m_month)
        value = StepMonth(month, direction);
    else
        value = StepDay(DialogInteger(m_day->text()), month, year, direction);
    field->setText(QString::number(value));
}

ScheduleDialogValues ScheduleDialog::Values() const
{
    ScheduleDialogValues values;
    values.day = DialogInteger(m_day->text());
    values.month = DialogInteger(m_month->text());
    values.year = DialogInteger(m_year->text());
    values.daysAhead = DialogInteger(m_days->text());
    // Without the field the struct's default of 10 minutes remains.
    if (m_step)
        values.detailStep = DialogInteger(m_step->text());
    values.detailed = m_detailed && m_detailed->isChecked();
    return values;
}

} // namespace tarvik::orbit::ui
