#include "orbit/ui/ModesDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstdint>
#include <limits>

#include "orbit/ui/ScheduleDialog.h"
#include "orbit/ui/SelectionCriteriaDialog.h"
#include "orbit/ui/UiSupport.h"

namespace tarvik::orbit::ui {

namespace {

constexpr int kEditLength = 17;
constexpr int kTitleId = 153;
constexpr int kBeaconId = 100, kLatId = 101, kLonId = 102;
constexpr int kFirstModeId = 103; // then from, to; three numbers per mode

void FixWidth(QLineEdit* edit, int characters)
{
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters + 12);
}

QString Number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

std::int16_t Phase(const QString& text)
{
    const int value = DialogInteger(text);
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return 0;
    return static_cast<std::int16_t>(value);
}

} // namespace

ModesDialog::ModesDialog(QWidget* parent, const SatelliteRecord& record)
    : DialogFrame(parent, "MODESDLG", tr("Satellite's frequency, attitude and TRX modes")), m_record(record)
{
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(FromCp1252(record.name), this);
    SetControlId(m_title, kTitleId);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_title);

    auto* top = new QHBoxLayout;
    auto* beaconLabel = new QLabel(tr("&Beacon frequency"), this);
    m_beacon = MakeEdit(this, kBeaconId, kEditLength);
    m_beacon->setText(Number(record.beaconMHz, 3));
    FixWidth(m_beacon, 12);
    beaconLabel->setBuddy(m_beacon);
    auto* beaconColumn = new QVBoxLayout;
    beaconColumn->addWidget(beaconLabel);
    beaconColumn->addWidget(m_beacon);
    beaconColumn->addStretch(1);
    top->addLayout(beaconColumn);

    auto* attitude = new QGroupBox(tr("Satellite Attitude"), this);
    auto* attitudeGrid = new QGridLayout(attitude);
    auto* latLabel = new QLabel(tr("&Latitude:"), attitude);
    m_lat = MakeEdit(attitude, kLatId, kEditLength);
    m_lat->setText(Number(record.attitudeLat, 2));
    FixWidth(m_lat, 9);
    latLabel->setBuddy(m_lat);
    auto* lonLabel = new QLabel(tr("L&ongitude:"), attitude);
    m_lon = MakeEdit(attitude, kLonId, kEditLength);
    m_lon->setText(Number(record.attitudeLon, 2));
    FixWidth(m_lon, 9);
    lonLabel->setBuddy(m_lon);
    attitudeGrid->addWidget(latLabel, 0, 0);
    attitudeGrid->addWidget(m_lat, 0, 1);
    attitudeGrid->addWidget(lonLabel, 1, 0);
    attitudeGrid->addWidget(m_lon, 1, 1);
    top->addWidget(attitude);
    layout->addLayout(top);

    auto* modes = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        const int base = kFirstModeId + 3 * i;
        const TransponderMode& mode = record.modes[static_cast<std::size_t>(i)];
        auto* nameLabel = new QLabel(tr("Mode &%1").arg(i + 1), this);
        m_modeNames[i] = MakeEdit(this, base, static_cast<int>(TransponderMode::kNameCapacity));
        m_modeNames[i]->setText(FromCp1252(mode.name));
        FixWidth(m_modeNames[i], 11);
        nameLabel->setBuddy(m_modeNames[i]);
        m_from[i] = MakeEdit(this, base + 1, kEditLength);
        m_from[i]->setText(QString::number(mode.phaseFrom));
        m_to[i] = MakeEdit(this, base + 2, kEditLength);
        m_to[i]->setText(QString::number(mode.phaseTo));
        FixWidth(m_from[i], 5);
        FixWidth(m_to[i], 5);
        modes->addWidget(nameLabel, i, 0);
        modes->addWidget(m_modeNames[i], i, 1);
        modes->addWidget(new QLabel(tr("from phase:"), this), i, 2);
        modes->addWidget(m_from[i], i, 3);
        modes->addWidget(new QLabel(tr("to phase:"), this), i, 4);
        modes->addWidget(m_to[i], i, 5);
    }
    modes->setColumnStretch(6, 1);
    layout->addLayout(modes);
    AddStandardButtons(layout);
}

SatelliteRecord ModesDialog::Edited() const
{
    SatelliteRecord record = m_record;
    record.beaconMHz = DialogReal(m_beacon->text());
    record.attitudeLat = DialogReal(m_lat->text());
    record.attitudeLon = DialogReal(m_lon->text());
    for (std::size_t i = 0; i < 4; ++i) {
        TransponderMode& mode = record.modes[i];
        mode.name = ToCp1252(m_modeNames[i]->text()).substr(0, TransponderMode::kNameCapacity);
        mode.phaseFrom = Phase(m_from[i]->text());
        mode.phaseTo = Phase(m_to[i]->text());
    }
    return record;
}

} // namespace tarvik::orbit::ui
