#include "orbit/ui/MutualVisibilityDialog.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "map/StationEditor.h"
#include "orbit/ui/UiSupport.h"

namespace tarvik::orbit::ui {

namespace {

constexpr int kStationList = 101, kNameEdit = 102, kLatitudeEdit = 103, kLongitudeEdit = 104, kHeightEdit = 105;
constexpr int kStartEdit = 106, kDaysEdit = 107, kMinElevationEdit = 108;

std::optional<double> Number(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool SamePlace(const map::StationItem& a, const map::StationItem& b)
{
    // The files keep positions as six-byte reals: the same place read from two
    // of them can differ in the last bits.
    return a.name == b.name && std::fabs(a.latitude - b.latitude) < 1e-6 && std::fabs(a.longitude - b.longitude) < 1e-6;
}

} // namespace

std::vector<MutualStationChoice> MutualStationChoices(const std::optional<map::StationSet>& current,
                                                      const map::StationSetList* file)
{
    std::vector<MutualStationChoice> out;
    const auto add = [&out](const map::StationItem& item, const QString& label) {
        for (const auto& c : out)
            if (SamePlace(c.item, item))
                return;
        out.push_back({label, item});
    };
    if (current)
        for (const auto& item : current->items())
            add(item, FromCp1252(item.name));
    if (file)
        for (const auto& set : file->sets())
            for (const auto& item : set.items())
                add(item, FromCp1252(item.name) + QStringLiteral(" (") + FromCp1252(set.name()) + QLatin1Char(')'));
    return out;
}

MutualVisibilityDialog::MutualVisibilityDialog(QWidget* parent, const QString& satelliteName,
                                               std::vector<MutualStationChoice> stations, UtcSeconds now)
    : DialogFrame(parent, "MUTUALDLG", tr("Mutual visibility")), m_stations(std::move(stations))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Times in which %1 is in view of your station and another one").arg(satelliteName),
                                 this));

    auto* otherBox = new QGroupBox(tr("Other station"), this);
    auto* form = new QFormLayout(otherBox);
    m_station = new QComboBox(otherBox);
    SetControlId(m_station, kStationList);
    m_station->addItem(tr("(position typed below)"));
    for (const auto& c : m_stations)
        m_station->addItem(c.label);
    m_station->setEnabled(!m_stations.empty());
    form->addRow(tr("&Tracking station:"), m_station);
    m_name = MakeEdit(otherBox, kNameEdit, 30);
    m_name->setText(tr("Other station"));
    form->addRow(tr("&Name:"), m_name);
    m_latitude = MakeEdit(otherBox, kLatitudeEdit, 12);
    m_latitude->setText(QStringLiteral("0.00"));
    form->addRow(tr("L&atitude (dd.mm):"), m_latitude);
    m_longitude = MakeEdit(otherBox, kLongitudeEdit, 12);
    m_longitude->setText(QStringLiteral("0.00"));
    form->addRow(tr("L&ongitude (dd.mm):"), m_longitude);
    m_height = MakeEdit(otherBox, kHeightEdit, 8);
    m_height->setText(QStringLiteral("0"));
    form->addRow(tr("&Height (mt):"), m_height);
    layout->addWidget(otherBox);
    connect(m_station, &QComboBox::activated, this, &MutualVisibilityDialog::ChooseStation);

    auto* when = new QFormLayout;
    m_start = new QDateTimeEdit(this);
    SetControlId(m_start, kStartEdit);
    m_start->setTimeSpec(Qt::UTC);
    m_start->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    m_start->setDateTime(QDateTime::fromSecsSinceEpoch(now - now % 60, Qt::UTC));
    when->addRow(tr("&Start (UTC):"), m_start);
    m_days = new QSpinBox(this);
    SetControlId(m_days, kDaysEdit);
    m_days->setRange(1, int(kMutualMaxDays));
    m_days->setValue(1);
    when->addRow(tr("&Days to look ahead:"), m_days);
    m_minElevation = new QDoubleSpinBox(this);
    SetControlId(m_minElevation, kMinElevationEdit);
    m_minElevation->setRange(0.0, 89.0);
    m_minElevation->setDecimals(1);
    m_minElevation->setSuffix(QStringLiteral("\u00B0"));
    when->addRow(tr("&Lowest elevation for both:"), m_minElevation);
    layout->addLayout(when);
    AddStandardButtons(layout);
}

void MutualVisibilityDialog::ChooseStation(int index)
{
    if (index <= 0 || index > int(m_stations.size()))
        return;
    const map::StationItem& item = m_stations[std::size_t(index - 1)].item;
    m_name->setText(FromCp1252(item.name));
    m_latitude->setText(QString::fromStdString(map::FormatDegreesMinutes(item.latitude)));
    m_longitude->setText(QString::fromStdString(map::FormatDegreesMinutes(item.longitude)));
    m_height->setText(QString::number(item.height, 'f', 0));
}

std::optional<MutualDialogValues> MutualVisibilityDialog::Values(QString* problem) const
{
    const auto fail = [problem](const QString& text) -> std::optional<MutualDialogValues> {
        if (problem)
            *problem = text;
        return std::nullopt;
    };
    const auto lat = Number(m_latitude->text());
    const auto lon = Number(m_longitude->text());
    const auto height = Number(m_height->text());
    if (!lat || std::fabs(map::DegreesMinutesToDecimal(*lat)) > 90)
        return fail(tr("The latitude must be a number of degrees and minutes (dd.mm) from -90 to 90."));
    if (!lon || std::fabs(map::DegreesMinutesToDecimal(*lon)) > 180)
        return fail(tr("The longitude must be a number of degrees and minutes (dd.mm) from -180 to 180."));
    if (!height || std::fabs(*height) > 100000)
        return fail(tr("The height must be a number of metres."));
    MutualDialogValues v;
    v.other.name = ToCp1252(m_name->text().trimmed());
    if (v.other.name.empty())
        v.other.name = "Other station";
    v.other.latitude = map::DegreesMinutesToDecimal(*lat);
    v.other.longitude = map::DegreesMinutesToDecimal(*lon);
    v.other.heightM = *height;
    v.from = m_start->dateTime().toSecsSinceEpoch();
    v.days = m_days->value();
    v.minElevation = m_minElevation->value();
    return v;
}

void MutualVisibilityDialog::accept()
{
    QString problem;
    if (!Values(&problem)) {
        QMessageBox::warning(this, windowTitle(), problem);
        return;
    }
    DialogFrame::accept();
}

} // namespace tarvik::orbit::ui
