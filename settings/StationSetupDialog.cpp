#include "settings/StationSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/base/ControlIds.h"
#include "shell/base/SearchCompleter.h"
#include "shell/base/Cp1252.h"
#include "shell/core/SettingsWriter.h"
#include "settings/DialogButtons.h"

namespace tarvik::shell::settings {

namespace {

constexpr int kCityList = 143;
constexpr int kLocation = 100, kLatitude = 101, kLongitude = 102, kHeight = 103, kTimeZone = 104;
constexpr int kRstIn = 105, kRstOut = 106, kQslIn = 107, kQslOut = 108, kNotes = 109, kLogbookFile = 110;
constexpr int kDaylight = 111, kDxInfo = 112;
constexpr int kLocationLength = 91;
constexpr int kTextLength = 254;
constexpr int kNumberLength = 12;
constexpr int kCityRowsShown = 10;

void AddRow(QFormLayout* form, const QString& label, QWidget* field)
{
    auto* text = new QLabel(label, field->parentWidget());
    text->setBuddy(field);
    form->addRow(text, field);
}

QFormLayout* Form(QGroupBox* box)
{
    auto* form = new QFormLayout(box);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    return form;
}

} // namespace

QLineEdit* StationSetupDialog::AddEdit(int id, int maxLength)
{
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(maxLength);
    SetControlId(edit, id);
    return edit;
}

StationSetupDialog::StationSetupDialog(const StationSetupTexts& t, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SETUPDLG"));
    setWindowTitle(QStringLiteral("Station elements"));

    // A search field: typing shows the few cities whose names hold the
    // letters typed, and the drop-down list stays short too.
    m_cityList = new QComboBox(this);
    m_cityList->setEditable(true);
    m_cityList->setInsertPolicy(QComboBox::NoInsert);
    m_cityList->setMaxVisibleItems(kCityRowsShown);
    m_cityList->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    m_cityList->setMinimumContentsLength(24);
    m_cityList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cityList->lineEdit()->setPlaceholderText(QStringLiteral("type a few letters of a city"));
    m_cityList->lineEdit()->setClearButtonEnabled(true);
    MakeSearchCompleter(*m_cityList->completer(), kCityRowsShown);
    SetControlId(m_cityList, kCityList);
    m_location = AddEdit(kLocation, kLocationLength);
    m_latitude = AddEdit(kLatitude, kNumberLength);
    m_longitude = AddEdit(kLongitude, kNumberLength);
    m_height = AddEdit(kHeight, kNumberLength);
    m_timeZone = AddEdit(kTimeZone, kNumberLength);
    m_daylight = new QCheckBox(QStringLiteral("&Day Lite Savings"), this);
    SetControlId(m_daylight, kDaylight);
    m_rstIn = AddEdit(kRstIn, kTextLength);
    m_rstOut = AddEdit(kRstOut, kTextLength);
    m_qslIn = AddEdit(kQslIn, kTextLength);
    m_qslOut = AddEdit(kQslOut, kTextLength);
    m_notes = AddEdit(kNotes, kTextLength);
    m_logbookFile = AddEdit(kLogbookFile, kTextLength);
    m_dxInfo = new QCheckBox(QStringLiteral("E&xtra DX info in QSO dialog box"), this);
    SetControlId(m_dxInfo, kDxInfo);
    for (QLineEdit* number : {m_latitude, m_longitude, m_height, m_timeZone})
        number->setMaximumWidth(90);

    auto* position = new QGroupBox(QStringLiteral("Station position"), this);
    QFormLayout* positionForm = Form(position);
    AddRow(positionForm, QStringLiteral("M&ajor cities"), m_cityList);
    AddRow(positionForm, QStringLiteral("Lo&cation :"), m_location);
    AddRow(positionForm, QStringLiteral("&Latitude :"), m_latitude);
    AddRow(positionForm, QStringLiteral("L&ongitude :"), m_longitude);
    AddRow(positionForm, QStringLiteral("&Height (mt) :"), m_height);

    auto* time = new QGroupBox(QStringLiteral("Time Information"), this);
    QFormLayout* timeForm = Form(time);
    AddRow(timeForm, QStringLiteral("&Time Zone : "), m_timeZone);
    timeForm->addRow(QString(), m_daylight);

    auto* qso = new QGroupBox(QStringLiteral("QSO defaults"), this);
    QFormLayout* qsoForm = Form(qso);
    AddRow(qsoForm, QStringLiteral("&RST in : "), m_rstIn);
    AddRow(qsoForm, QStringLiteral("R&ST out : "), m_rstOut);
    AddRow(qsoForm, QStringLiteral("QSL &in : "), m_qslIn);
    AddRow(qsoForm, QStringLiteral("QSL &out : "), m_qslOut);
    AddRow(qsoForm, QStringLiteral("&Notes : "), m_notes);
    AddRow(qsoForm, QStringLiteral("D&efault logbook filename : "), m_logbookFile);
    qsoForm->addRow(QString(), m_dxInfo);

    auto* left = new QVBoxLayout;
    left->addWidget(position);
    left->addWidget(time);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(qso, 1);

    auto* buttonColumn = new QVBoxLayout;
    const DialogButtons buttons = AddDialogButtons(this, buttonColumn);
    buttonColumn->addStretch(1);
    connect(buttons.help, &QPushButton::clicked, this, &StationSetupDialog::helpRequested);
    columns->addLayout(buttonColumn);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns);

    m_location->setText(FromCp1252(t.location));
    m_latitude->setText(FromCp1252(t.latitude));
    m_longitude->setText(FromCp1252(t.longitude));
    m_height->setText(FromCp1252(t.height));
    m_timeZone->setText(FromCp1252(t.timeZone));
    m_daylight->setChecked(t.daylightSaving);
    m_rstIn->setText(FromCp1252(t.rstIn));
    m_rstOut->setText(FromCp1252(t.rstOut));
    m_qslIn->setText(FromCp1252(t.qslIn));
    m_qslOut->setText(FromCp1252(t.qslOut));
    m_notes->setText(FromCp1252(t.notes));
    m_logbookFile->setText(FromCp1252(t.logbookFile));
    m_dxInfo->setChecked(t.dxCountryInfo);

    connect(m_cityList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            ChooseCity(m_cityList->itemText(index));
    });
    m_location->setFocus();
}

void StationSetupDialog::LoadCities(const std::filesystem::path& cityFile, const std::function<void()>& warn)
{
    m_cityList->blockSignals(true);
    m_cityList->clear();
    auto cities = map::ReadStationSetFile(cityFile);
    if (!cities) {
        m_cities = map::StationSet();
        m_cityList->blockSignals(false);
        if (warn)
            warn();
        return;
    }
    m_cities = std::move(cities.value());
    // A sorted list box sorts without regard to case.
    QStringList names;
    names.reserve(qsizetype(m_cities.size()));
    for (const auto& city : m_cities.items())
        names.push_back(FromCp1252(city.name));
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_cityList->addItems(names);
    m_cityList->setCurrentIndex(-1);
    m_cityList->clearEditText();
    m_cityList->blockSignals(false);
}

void StationSetupDialog::ChooseCity(const QString& name)
{
    const map::StationItem* city = m_cities.Find(ToCp1252(name));
    if (!city)
        return;
    const std::size_t comma = city->name.find(',');
    if (comma != std::string::npos)
        m_location->setText(FromCp1252(city->name.substr(0, comma)));
    m_latitude->setText(QString::fromStdString(FormatSettingNumber(city->latitude, 2)));
    m_longitude->setText(QString::fromStdString(FormatSettingNumber(city->longitude, 2)));
    m_height->setText(QString::fromStdString(FormatSettingNumber(city->height, 0)));
}

StationSetupTexts StationSetupDialog::Texts() const
{
    StationSetupTexts t;
    t.location = ToCp1252(m_location->text());
    t.latitude = ToCp1252(m_latitude->text());
    t.longitude = ToCp1252(m_longitude->text());
    t.height = ToCp1252(m_height->text());
    t.timeZone = ToCp1252(m_timeZone->text());
    t.daylightSaving = m_daylight->isChecked();
    t.rstIn = ToCp1252(m_rstIn->text());
    t.rstOut = ToCp1252(m_rstOut->text());
    t.qslIn = ToCp1252(m_qslIn->text());
    t.qslOut = ToCp1252(m_qslOut->text());
    t.notes = ToCp1252(m_notes->text());
    t.logbookFile = ToCp1252(m_logbookFile->text());
    t.dxCountryInfo = m_dxInfo->isChecked();
    return t;
}

} // namespace tarvik::shell::settings
