#include "map/ui/StationControlDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

#include "orbit/SatelliteRecord.h"
#include "platform/radio/HamlibLink.h"
#include "shell/base/Cp1252.h"
#include "shell/base/CommandIds.h"
#include "shell/base/ControlIds.h"

namespace tarvik::map::ui {

namespace {

QDoubleSpinBox* Number(QWidget* parent, int id, double lo, double hi, double value, int decimals = 1,
                       const QString& suffix = QString())
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(lo, hi);
    box->setDecimals(decimals);
    box->setValue(value);
    box->setSuffix(suffix);
    shell::SetControlId(box, id);
    return box;
}

QComboBox* Models(QWidget* parent, int id, const std::vector<platform::DeviceModel>& models, int chosen,
                  int network, int dummy)
{
    auto* combo = new QComboBox(parent);
    shell::SetControlId(combo, id);
    combo->addItem(QStringLiteral("(none)"), 0);
    // The network and dummy models first: they are what most stations use.
    for (int first : {network, dummy})
        for (const auto& m : models)
            if (m.number == first)
                combo->addItem(QString::fromStdString(m.name) + QStringLiteral(" (%1)").arg(m.number), m.number);
    for (const auto& m : models)
        if (m.number != network && m.number != dummy)
            combo->addItem(QString::fromStdString(m.name) + QStringLiteral(" (%1)").arg(m.number), m.number);
    const int index = combo->findData(chosen);
    combo->setCurrentIndex(index < 0 ? 0 : index);
    return combo;
}

QPushButton* Button(QWidget* parent, const QString& text, int id)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    shell::SetControlId(b, id);
    return b;
}

} // namespace

void OneLineLabel::SetFullText(const QString& text)
{
    m_full = text;
    setToolTip(text);
    Elide();
}

void OneLineLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void OneLineLabel::Elide()
{
    setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, contentsRect().width())));
}

StationControlDialog::StationControlDialog(const StationControlSettings& settings,
                                           const orbit::SatelliteRecord& satellite,
                                           const std::vector<orbit::Transmitter>& transmitters, QWidget* parent)
    : QDialog(parent), m_base(settings), m_satellite(satellite.name), m_transmitters(transmitters)
{
    const double beaconMHz = satellite.beaconMHz;
    const SatelliteRadio* main = settings.mainDownlinks.Find(satellite.name);
    if (main) {
        m_fallback = *main;
    } else {
        m_fallback.downlinkHz = std::round(beaconMHz * 1e6);
    }
    const SatelliteRadio* own = settings.satellites.Find(satellite.name);
    const SatelliteRadio shown = own ? *own : m_fallback;
    setObjectName(QStringLiteral("STATIONCONTROLDLG"));
    setWindowTitle(QStringLiteral("Station control"));

    auto* rotator = new QGroupBox(QStringLiteral("Rotator"), this);
    auto* rf = new QFormLayout(rotator);
    m_rotatorModel = Models(rotator, kRotatorModelId, platform::RotatorModels(), settings.rotatorModel,
                            platform::NetworkRotatorModel(), platform::DummyRotatorModel());
    m_rotatorPort = new QLineEdit(QString::fromStdString(settings.rotatorPort), rotator);
    m_rotatorPort->setPlaceholderText(QStringLiteral("/dev/ttyUSB0, or localhost:4533 for rotctld"));
    shell::SetControlId(m_rotatorPort, kRotatorPortId);
    const RotatorSettings& r = settings.rotator;
    m_azMin = Number(rotator, kAzimuthMinId, -360, 360, r.range.azimuthMin, 0, QString(QChar(0x00B0)));
    m_azMax = Number(rotator, kAzimuthMaxId, 0, 720, r.range.azimuthMax, 0, QString(QChar(0x00B0)));
    m_elMax = Number(rotator, kElevationMaxId, 10, 180, r.range.elevationMax, 0, QString(QChar(0x00B0)));
    m_elMax->setToolTip(QStringLiteral("180 for a rotator that can point over the zenith (flip mode)"));
    m_parkAz = Number(rotator, kParkAzimuthId, -360, 720, r.parkAzimuth, 0, QString(QChar(0x00B0)));
    m_parkEl = Number(rotator, kParkElevationId, 0, 180, r.parkElevation, 0, QString(QChar(0x00B0)));
    m_step = Number(rotator, kRotatorStepId, 0.1, 20, r.stepDegrees, 1, QString(QChar(0x00B0)));
    m_minEl = Number(rotator, kMinElevationId, 0, 89, r.minElevation, 0, QString(QChar(0x00B0)));
    m_speed = Number(rotator, kRotatorSpeedId, 0.1, 90, r.speedDegreesPerSecond, 1, QStringLiteral("\u00B0/s"));
    m_speed->setToolTip(QStringLiteral("How fast the rotator turns: the plan weighs how long a turn takes"));
    rf->addRow(QStringLiteral("&Model"), m_rotatorModel);
    rf->addRow(QStringLiteral("&Port"), m_rotatorPort);
    auto* az = new QHBoxLayout;
    az->addWidget(m_azMin);
    az->addWidget(new QLabel(QStringLiteral("to"), rotator));
    az->addWidget(m_azMax);
    auto* azLabel = new QLabel(QStringLiteral("A&zimuth range"), rotator);
    azLabel->setBuddy(m_azMin);
    rf->addRow(azLabel, az);
    rf->addRow(QStringLiteral("Highest &elevation"), m_elMax);
    auto* park = new QHBoxLayout;
    park->addWidget(m_parkAz);
    park->addWidget(m_parkEl);
    auto* parkLabel = new QLabel(QStringLiteral("Par&k at (az, el)"), rotator);
    parkLabel->setBuddy(m_parkAz);
    rf->addRow(parkLabel, park);
    rf->addRow(QStringLiteral("Move in &steps of"), m_step);
    rf->addRow(QStringLiteral("Track passes &higher than"), m_minEl);
    rf->addRow(QStringLiteral("T&urns at"), m_speed);

    auto* radio = new QGroupBox(QStringLiteral("Radio"), this);
    auto* qf = new QFormLayout(radio);
    m_radioModel = Models(radio, kRadioModelId, platform::RadioModels(), settings.radioModel,
                          platform::NetworkRadioModel(), platform::DummyRadioModel());
    m_radioPort = new QLineEdit(QString::fromStdString(settings.radioPort), radio);
    m_radioPort->setPlaceholderText(QStringLiteral("/dev/ttyUSB1, or localhost:4532 for rigctld"));
    shell::SetControlId(m_radioPort, kRadioPortId);
    m_downlink = Number(radio, kDownlinkId, 0, 100000, shown.downlinkHz / 1e6, 6, QStringLiteral(" MHz"));
    m_uplink = Number(radio, kUplinkId, 0, 100000, shown.uplinkHz / 1e6, 6, QStringLiteral(" MHz"));
    m_downMode = new QLineEdit(QString::fromStdString(shown.downlinkMode), radio);
    m_upMode = new QLineEdit(QString::fromStdString(shown.uplinkMode), radio);
    m_downMode->setPlaceholderText(QStringLiteral("FM, USB, LSB, CW ... (empty: leave as set)"));
    m_upMode->setPlaceholderText(m_downMode->placeholderText());
    shell::SetControlId(m_downMode, kDownlinkModeId);
    shell::SetControlId(m_upMode, kUplinkModeId);
    m_inverting = new QCheckBox(QStringLiteral("&Inverting transponder (uplink moves against the downlink)"), radio);
    m_inverting->setChecked(shown.inverting);
    shell::SetControlId(m_inverting, kInvertingId);
    m_transmitter = new QComboBox(radio);
    shell::SetControlId(m_transmitter, kTransmitterId);
    m_transmitter->addItem(m_transmitters.empty() ? QStringLiteral("(none known: import a transmitter list)")
                                                  : QStringLiteral("(the frequencies below)"));
    for (std::size_t i = 0; i < m_transmitters.size(); ++i) {
        const orbit::Transmitter& t = m_transmitters[i];
        QString text = QStringLiteral("%1. ").arg(i + 1) + shell::FromCp1252(orbit::TransmitterFrequencies(t));
        if (!t.description.empty())
            text += QStringLiteral(" \u2013 ") + shell::FromCp1252(t.description);
        m_transmitter->addItem(text);
        m_transmitter->setItemData(int(i) + 1, text, Qt::ToolTipRole); // the whole line, however narrow the box
        if (RadioOfTransmitter(t) == shown && m_transmitter->currentIndex() == 0)
            m_transmitter->setCurrentIndex(int(i) + 1);
    }
    m_transmitter->setEnabled(!m_transmitters.empty());
    m_transmitter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_transmitter->setMinimumContentsLength(52);
    m_transmitter->setToolTip(QStringLiteral("Fills downlink, uplink, modes and the inverting switch from one of "
                                             "the satellite's transmitters"));
    connect(m_transmitter, &QComboBox::activated, this, [this](int index) {
        if (index > 0 && std::size_t(index) <= m_transmitters.size())
            ShowRadio(RadioOfTransmitter(m_transmitters[std::size_t(index) - 1]));
    });
    qf->addRow(QStringLiteral("M&odel"), m_radioModel);
    qf->addRow(QStringLiteral("Po&rt"), m_radioPort);
    qf->addRow(QStringLiteral("&Transmitter"), m_transmitter);
    qf->addRow(QStringLiteral("&Downlink"), m_downlink);
    qf->addRow(QStringLiteral("Downlink mo&de"), m_downMode);
    qf->addRow(QStringLiteral("&Uplink"), m_uplink);
    qf->addRow(QStringLiteral("Uplink mod&e"), m_upMode);
    qf->addRow(m_inverting);
    const QString from = own ? QStringLiteral("its own frequencies")
                        : main ? QStringLiteral("from its transmitters")
                               : QStringLiteral("from its beacon");
    QString known;
    if (main)
        known = QStringLiteral(", main downlink %1 MHz").arg(QString::fromStdString(orbit::MegahertzText(main->downlinkHz)));
    else if (beaconMHz != 0)
        known = QStringLiteral(", beacon %1 MHz").arg(beaconMHz, 0, 'f', 4);
    auto* sat = new QLabel(QStringLiteral("For %1%2 (%3)").arg(shell::FromCp1252(satellite.name), known, from), radio);
    sat->setWordWrap(true);
    qf->insertRow(2, sat);

    m_status = new OneLineLabel(this);
    m_status->setMinimumWidth(1);
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    shell::SetControlId(m_status, kStatusId);
    auto* connectButton = Button(this, QStringLiteral("&Connect"), kConnectId);
    auto* disconnectButton = Button(this, QStringLiteral("Dis&connect"), kDisconnectId);
    disconnectButton->setText(QStringLiteral("Disco&nnect"));
    auto* parkButton = Button(this, QStringLiteral("P&ark"), kParkId);
    connect(connectButton, &QPushButton::clicked, this, &StationControlDialog::connectRequested);
    connect(disconnectButton, &QPushButton::clicked, this, &StationControlDialog::disconnectRequested);
    connect(parkButton, &QPushButton::clicked, this, &StationControlDialog::parkRequested);

    auto* ok = Button(this, QStringLiteral("OK"), 1);
    ok->setDefault(true);
    auto* cancel = Button(this, QStringLiteral("Cancel"), 2);
    auto* help = Button(this, QStringLiteral("&?"), shell::help::kHelpButtonId);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &StationControlDialog::helpRequested);

    auto* groups = new QHBoxLayout;
    groups->addWidget(rotator);
    groups->addWidget(radio);
    auto* actions = new QHBoxLayout;
    actions->addWidget(connectButton);
    actions->addWidget(disconnectButton);
    actions->addWidget(parkButton);
    actions->addStretch(1);
    actions->addWidget(ok);
    actions->addWidget(cancel);
    actions->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(m_status);
    layout->addLayout(actions);
}

StationControlSettings StationControlDialog::Settings() const
{
    StationControlSettings s = m_base;
    s.rotatorModel = m_rotatorModel->currentData().toInt();
    s.rotatorPort = m_rotatorPort->text().trimmed().toStdString();
    s.rotator.range.azimuthMin = m_azMin->value();
    s.rotator.range.azimuthMax = std::max(m_azMax->value(), m_azMin->value() + 360);
    s.rotator.range.elevationMax = m_elMax->value();
    s.rotator.parkAzimuth = m_parkAz->value();
    s.rotator.parkElevation = m_parkEl->value();
    s.rotator.stepDegrees = m_step->value();
    s.rotator.minElevation = m_minEl->value();
    s.rotator.speedDegreesPerSecond = m_speed->value();
    s.radioModel = m_radioModel->currentData().toInt();
    s.radioPort = m_radioPort->text().trimmed().toStdString();
    SatelliteRadio radio;
    radio.downlinkHz = std::round(m_downlink->value() * 1e6);
    radio.uplinkHz = std::round(m_uplink->value() * 1e6);
    radio.downlinkMode = m_downMode->text().trimmed().toUpper().toStdString();
    radio.uplinkMode = m_upMode->text().trimmed().toUpper().toStdString();
    radio.inverting = m_inverting->isChecked();
    // Left as the beacon gives it, a satellite without an entry gets none
    // (and so follows its beacon when that changes).
    if (s.satellites.Find(m_satellite) || !(radio == m_fallback))
        s.satellites.Set(m_satellite, radio);
    return s;
}

void StationControlDialog::ShowRadio(const SatelliteRadio& radio)
{
    m_downlink->setValue(radio.downlinkHz / 1e6);
    m_uplink->setValue(radio.uplinkHz / 1e6);
    m_downMode->setText(QString::fromStdString(radio.downlinkMode));
    m_upMode->setText(QString::fromStdString(radio.uplinkMode));
    m_inverting->setChecked(radio.inverting);
}

void StationControlDialog::SetStatus(const QString& text, bool failure)
{
    m_status->SetFullText(text);
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, failure ? QColor(192, 0, 0) : QApplication::palette().color(QPalette::WindowText));
    m_status->setPalette(palette);
}

} // namespace tarvik::map::ui
