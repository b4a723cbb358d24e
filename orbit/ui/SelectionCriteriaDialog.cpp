/*
 * Lays out the criteria form and reads it into a SelectionCriteria. The five check boxes and their
 * fields are kept in two parallel arrays, and the constructor and Criteria depend on the same
 * index order. Numbers pass through DialogReal, which turns unusable text into 0 instead of
 * reporting it. Two separate radio groups choose the visibility filter and the operator. The
 * dialog only collects the values; EvaluateCriteria applies them.
 */
#include "orbit/ui/SelectionCriteriaDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "orbit/ElementImport.h"
#include "orbit/ui/UiSupport.h"

namespace tarvik::orbit::ui {

namespace {

constexpr int kValueLength = 20;
// Beyond this a value cannot be stored in the 6-byte real of the records.
constexpr double kLargestStored = 1.0e38;

QRadioButton* MakeRadio(QWidget* parent, const QString& text, int id)
{
    auto* radio = new QRadioButton(text, parent);
    SetControlId(radio, id);
    return radio;
}

} // namespace

// Gives 0 for text the parser refuses, for infinities and NaN, and for values beyond the limit in
// either direction; the limit itself still passes.
double DialogReal(const QString& text)
{
    const std::optional<double> value = ParseElementNumber(text.trimmed().toStdString());
    if (!value || !std::isfinite(*value) || std::fabs(*value) > kLargestStored)
        return 0;
    return *value;
}

SelectionCriteriaDialog::SelectionCriteriaDialog(QWidget* parent)
    : DialogFrame(parent, "SATCRITERIADLG", tr("Selection Criteria"))
{
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("With the following criteria you can control which satellites are displayed in "
                                "the Select Active Satellite Dialog box."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* grid = new QGridLayout;
    // The order is fixed by Criteria, which reads heights at 0 and 1, ranges at 2 and 3 and
    // minutes at 4. Moving a label alone would attach it to another criterion.
    const char* labels[] = {"&Height lower than:", "H&eight greater than:", "&Range lower than:",
                            "R&ange greater than:", "&Minutes:"};
    for (int i = 0; i < 5; ++i) {
        m_checks[i] = new QCheckBox(tr(labels[i]), this);
        // Row i gets check box 101 + i and field 111 + i, so "Range lower than" at i = 2 has 103
        // and 113. Ids 106 to 110 between them belong to the radio buttons.
        SetControlId(m_checks[i], 101 + i);
        m_values[i] = MakeEdit(this, 111 + i, kValueLength);
        m_values[i]->setFixedWidth(m_values[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    }
    // The minutes row is left out here, as it goes into its own box; grid row 4 takes the note on
    // units instead.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(m_checks[i], i, 0);
        grid->addWidget(m_values[i], i, 1);
    }
    auto* distances = new QLabel(tr("All distances are in km"), this);
    grid->addWidget(distances, 4, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    auto* minutesBox = new QGroupBox(this);
    auto* minutesLayout = new QVBoxLayout(minutesBox);
    auto* minutesText = new QLabel(tr("Satellites that will enter acquisition within the following number of minutes"),
                                   minutesBox);
    minutesText->setWordWrap(true);
    minutesLayout->addWidget(minutesText);
    auto* minutesRow = new QHBoxLayout;
    // The loop made both as children of the dialog. They move to the box because a layout's
    // widgets must be children of the widget it lays out.
    m_checks[4]->setParent(minutesBox);
    m_values[4]->setParent(minutesBox);
    minutesRow->addWidget(m_checks[4]);
    minutesRow->addWidget(m_values[4]);
    minutesRow->addStretch(1);
    minutesLayout->addLayout(minutesRow);
    layout->addWidget(minutesBox);

    auto* radios = new QHBoxLayout;
    // Radio buttons exclude each other among those with the same parent. The two boxes thus keep
    // the visibility choice and the operator independent.
    auto* which = new QGroupBox(this);
    auto* whichLayout = new QVBoxLayout(which);
    m_all = MakeRadio(which, tr("A&ll satellites"), 106);
    m_visible = MakeRadio(which, tr("&Visible satellites"), 107);
    m_invisible = MakeRadio(which, tr("&Invisible satellites"), 108);
    whichLayout->addWidget(m_all);
    whichLayout->addWidget(m_visible);
    whichLayout->addWidget(m_invisible);
    m_all->setChecked(true);
    radios->addWidget(which);

    auto* op = new QGroupBox(tr("Combine criteria with the following operator"), this);
    auto* opLayout = new QVBoxLayout(op);
    m_and = MakeRadio(op, tr("A&ND"), 109);
    m_or = MakeRadio(op, tr("&OR"), 110);
    opLayout->addWidget(m_and);
    opLayout->addWidget(m_or);
    m_and->setChecked(true);
    radios->addWidget(op);
    layout->addLayout(radios);

    AddStandardButtons(layout);
}

// Reads the fields whether or not their boxes are checked; a value whose flag is off has no effect
// in EvaluateCriteria.
SelectionCriteria SelectionCriteriaDialog::Criteria() const
{
    SelectionCriteria c;
    c.heightBelowOn = m_checks[0]->isChecked();
    c.heightAboveOn = m_checks[1]->isChecked();
    c.rangeBelowOn = m_checks[2]->isChecked();
    c.rangeAboveOn = m_checks[3]->isChecked();
    c.minutesOn = m_checks[4]->isChecked();
    c.heightBelow = DialogReal(m_values[0]->text());
    c.heightAbove = DialogReal(m_values[1]->text());
    c.rangeBelow = DialogReal(m_values[2]->text());
    c.rangeAbove = DialogReal(m_values[3]->text());
    // Goes through the setter for its upper limit: 90 becomes 59.
    c.SetMinutes(DialogReal(m_values[4]->text()));
    // At most one of these two is true. "All satellites" needs no flag of its own, since it leaves
    // both false.
    c.visibleOnly = m_visible->isChecked();
    c.invisibleOnly = m_invisible->isChecked();
    c.useOr = m_or->isChecked();
    return c;
}

} // namespace tarvik::orbit::ui
