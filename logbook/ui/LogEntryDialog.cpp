#include "logbook/ui/LogEntryDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/base/ControlIds.h"
#include "shell/base/Cp1252.h"

namespace tarvik::logbook::ui {

namespace {

QLineEdit* Edit(QWidget* parent, int id, const std::string& text, int limit, bool upper = false)
{
    auto* edit = new QLineEdit(shell::FromCp1252(text), parent);
    edit->setMaxLength(limit);
    shell::SetControlId(edit, id);
    if (upper)
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
            const int at = edit->cursorPosition();
            edit->setText(t.toUpper());
            edit->setCursorPosition(at);
        });
    return edit;
}

QComboBox* List(QWidget* parent, int id, const ListField& field, int limit)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& item : field.items)
        combo->addItem(shell::FromCp1252(item));
    combo->setEditText(shell::FromCp1252(field.text));
    combo->lineEdit()->setMaxLength(limit);
    shell::SetControlId(combo, id);
    return combo;
}

QLabel* Text(QWidget* parent, int id, const std::string& text)
{
    auto* label = new QLabel(shell::FromCp1252(text), parent);
    shell::SetControlId(label, id);
    return label;
}

} // namespace

LogEntryDialog::LogEntryDialog(const EntryState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("LOGADDDATADLG"));
    setWindowTitle(QStringLiteral("Add LOGBOOK entry"));
    m_call = Edit(this, kCallId, state.call, 10, true);
    m_name = Edit(this, kNameId, state.name, 12);
    m_qth = Edit(this, kQthId, state.qth, 44);
    m_notes = Edit(this, kNotesId, state.notes, 119);
    const std::array<const ListField*, 8> fields = {&state.frequency, &state.mode,  &state.rstIn, &state.rstOut,
                                                    &state.date,      &state.time,  &state.qslIn, &state.qslOut};
    const int ids[8] = {kFrequencyId, kModeId, kRstInId, kRstOutId, kDateId, kTimeId, kQslInId, kQslOutId};
    const int limits[8] = {10, 4, 6, 6, 10, 5, 1, 1};
    for (std::size_t i = 0; i < 8; ++i)
        m_lists[i] = List(this, ids[i], *fields[i], limits[i]);
    m_daylight = new QCheckBox(QStringLiteral("Day&Light Savings Time"), this);
    m_daylight->setChecked(state.daylightSaving);
    shell::SetControlId(m_daylight, kDaylightId);

    auto* grid = new QGridLayout;
    const auto row = [&](int r, int c, const char* label, QWidget* w, int span = 1) {
        auto* l = new QLabel(QString::fromLatin1(label), this);
        l->setBuddy(w);
        grid->addWidget(l, r, c);
        grid->addWidget(w, r, c + 1, 1, span);
    };
    row(0, 0, "&Call:", m_call);
    row(0, 2, "&Name:", m_name);
    row(1, 0, "&QTH:", m_qth, 3);
    row(2, 0, "&Freq:", m_lists[0]);
    row(2, 2, "&Mode:", m_lists[1]);
    row(3, 0, "&RST in:", m_lists[2]);
    row(3, 2, "R&ST out:", m_lists[3]);
    row(4, 0, "&Date:", m_lists[4]);
    row(4, 2, "&Time:", m_lists[5]);
    row(5, 0, "QSL &in:", m_lists[6]);
    row(5, 2, "QSL &out:", m_lists[7]);
    row(6, 0, "Not&es:", m_notes, 3);
    grid->addWidget(m_daylight, 7, 1, 1, 3);
    // A satellite QSO: the satellite for SAT_NAME (with PROP_MODE SAT) and the
    // receive frequency; the frequency field above is the transmit frequency.
    m_satellite = new QCheckBox(QStringLiteral("Sa&tellite:"), this);
    m_satellite->setChecked(state.satelliteQso);
    shell::SetControlId(m_satellite, kSatelliteQsoId);
    m_satelliteName = Edit(this, kSatelliteNameId, state.satelliteName, 30);
    m_downlink = Edit(this, kDownlinkId, state.downlinkMHz, 10);
    m_satelliteName->setEnabled(state.satelliteQso);
    m_downlink->setEnabled(state.satelliteQso);
    connect(m_satellite, &QCheckBox::toggled, m_satelliteName, &QWidget::setEnabled);
    connect(m_satellite, &QCheckBox::toggled, m_downlink, &QWidget::setEnabled);
    grid->addWidget(m_satellite, 8, 0);
    grid->addWidget(m_satelliteName, 8, 1);
    auto* downlinkLabel = new QLabel(QStringLiteral("Downlin&k MHz:"), this);
    downlinkLabel->setBuddy(m_downlink);
    grid->addWidget(downlinkLabel, 8, 2);
    grid->addWidget(m_downlink, 8, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* info = new QVBoxLayout;
    info->addWidget(Text(this, kLastHeardId, LastHeardText(state)));
    info->addWidget(Text(this, kAzimuthId, state.azimuthText));
    info->addWidget(Text(this, kDistanceId, state.distanceText));
    info->addWidget(Text(this, kCountryLastHeardId, CountryLastHeardText(state)));

    auto* map = new QPushButton(QStringLiteral("Sho&w on Map"), this);
    map->setAutoDefault(false);
    shell::SetControlId(map, kShowOnMapId);
    connect(map, &QPushButton::clicked, this, &LogEntryDialog::showOnMapRequested);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    shell::SetControlId(ok, 1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    shell::SetControlId(cancel, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(map);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(info);
    layout->addLayout(buttons);
    setMinimumWidth(560);
}

EntryState LogEntryDialog::State() const
{
    EntryState s = m_state;
    s.call = shell::ToCp1252(m_call->text());
    s.name = shell::ToCp1252(m_name->text());
    s.qth = shell::ToCp1252(m_qth->text());
    s.notes = shell::ToCp1252(m_notes->text());
    const std::array<ListField*, 8> fields = {&s.frequency, &s.mode, &s.rstIn, &s.rstOut,
                                              &s.date,      &s.time, &s.qslIn, &s.qslOut};
    for (std::size_t i = 0; i < 8; ++i)
        fields[i]->text = shell::ToCp1252(m_lists[i]->currentText());
    s.daylightSaving = m_daylight->isChecked();
    s.satelliteQso = m_satellite->isChecked();
    s.satelliteName = shell::ToCp1252(m_satelliteName->text());
    s.downlinkMHz = shell::ToCp1252(m_downlink->text());
    return s;
}

} // namespace tarvik::logbook::ui
