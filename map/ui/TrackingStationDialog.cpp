#include "map/ui/TrackingStationDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QCompleter>
#include <QListWidget>
#include <QStringListModel>
#include <QPushButton>
#include <QVBoxLayout>

#include "map/ui/MapResources.h"
#include "platform/ShippedData.h"
#include "map/ui/MapWindow.h"
#include "shell/base/CommandIds.h"
#include "shell/base/ControlIds.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/SearchCompleter.h"
#include "shell/base/ShellState.h"

namespace tarvik::map::ui {

namespace {

using namespace station_dialog;

QPushButton* Button(QWidget* parent, const QString& text, int id)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    shell::SetControlId(button, id);
    return button;
}

QLineEdit* Edit(QWidget* parent, int id, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    shell::SetControlId(edit, id);
    return edit;
}

/// What this run has already said about unreadable files.
struct Notices {
    bool cities = false;
    bool sets = false;
};

} // namespace

TrackingStationDialog::TrackingStationDialog(StationEditor& editor, const StationEdits& preset, bool useAsDefault,
                                             QWidget* parent)
    : QDialog(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("AddTrackStaDLG"));
    setWindowTitle(QStringLiteral("Add Tracking Station"));
    askSetName = [this] {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("Tracking Stations"),
                                                   QStringLiteral("Enter a name for the tracking station set"),
                                                   QLineEdit::Normal, {}, &ok);
        return ok ? shell::ToCp1252(name) : std::string();
    };

    m_latitude = Edit(this, kLatitude, 12);
    m_longitude = Edit(this, kLongitude, 12);
    m_height = Edit(this, kHeight, 12);
    m_location = Edit(this, kLocation, int(StationItem::kNameCapacity));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("CitySearch"));
    m_search->setPlaceholderText(QStringLiteral("type a few letters of a city"));
    m_search->setClearButtonEnabled(true);
    auto* completer = new QCompleter(m_search);
    completer->setModel(new QStringListModel(completer));
    shell::MakeSearchCompleter(*completer, 10);
    m_search->setCompleter(completer);
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& name) { FindCity(name); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { FindCity(m_search->text()); });
    m_cities = new QListWidget(this);
    m_cities->setSelectionMode(QAbstractItemView::MultiSelection);
    m_cities->setMinimumSize(260, 280);
    shell::SetControlId(m_cities, kCities);
    m_sets = new QComboBox(this);
    m_sets->setMinimumContentsLength(20);
    shell::SetControlId(m_sets, kSets);
    m_useAsDefault = new QCheckBox(QStringLiteral("U&se current stations as default"), this);
    shell::SetControlId(m_useAsDefault, kUseAsDefault);
    m_useAsDefault->setChecked(useAsDefault);

    auto* position = new QGridLayout;
    const auto row = [&](int r, const QString& label, QWidget* field) {
        auto* text = new QLabel(label, this);
        text->setBuddy(field);
        position->addWidget(text, r, 0);
        position->addWidget(field, r, 1);
    };
    row(0, QStringLiteral("L&atitude (dd.mm):"), m_latitude);
    row(1, QStringLiteral("L&ongitude (dd.mm):"), m_longitude);
    row(2, QStringLiteral("&Height (m):"), m_height);
    row(3, QStringLiteral("L&ocation:"), m_location);

    auto* setBox = new QGridLayout;
    setBox->addWidget(new QLabel(QStringLiteral("Tracking station sets:"), this), 0, 0, 1, 2);
    setBox->addWidget(m_sets, 1, 0, 1, 2);
    QPushButton* newSet = Button(this, QStringLiteral("&New set"), kNewSet);
    QPushButton* deleteSet = Button(this, QStringLiteral("&Delete set"), kDeleteSet);
    QPushButton* addToSet = Button(this, QStringLiteral("&Add to set"), kAddToSet);
    QPushButton* clearSet = Button(this, QStringLiteral("&Clear set"), kClearSet);
    setBox->addWidget(newSet, 2, 0);
    setBox->addWidget(deleteSet, 2, 1);
    setBox->addWidget(addToSet, 3, 0);
    setBox->addWidget(clearSet, 3, 1);

    QPushButton* addCity = Button(this, QStringLiteral("Add to data&base"), kAddToDatabase);
    QPushButton* eraseCity = Button(this, QStringLiteral("&Erase from database"), kEraseFromDatabase);
    QPushButton* pick = Button(this, QStringLiteral("&Map"), kMap);

    auto* left = new QVBoxLayout;
    left->addLayout(position);
    left->addSpacing(8);
    left->addLayout(setBox);
    left->addSpacing(8);
    left->addWidget(m_useAsDefault);
    left->addStretch(1);

    auto* middle = new QVBoxLayout;
    auto* cityLabel = new QLabel(QStringLiteral("C&ities:"), this);
    cityLabel->setBuddy(m_search);
    middle->addWidget(cityLabel);
    middle->addWidget(m_search);
    middle->addWidget(m_cities, 1);
    auto* cityButtons = new QHBoxLayout;
    cityButtons->addWidget(addCity);
    cityButtons->addWidget(eraseCity);
    middle->addLayout(cityButtons);

    auto* right = new QVBoxLayout;
    QPushButton* ok = Button(this, QStringLiteral("OK"), 1);
    ok->setDefault(true);
    QPushButton* cancel = Button(this, QStringLiteral("Cancel"), 2);
    QPushButton* help = Button(this, QStringLiteral("&?"), 1038);
    right->addWidget(ok);
    right->addWidget(cancel);
    right->addWidget(help);
    right->addSpacing(16);
    right->addWidget(pick);
    right->addStretch(1);

    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left);
    columns->addLayout(middle, 1);
    columns->addLayout(right);

    m_latitude->setText(shell::FromCp1252(preset.latitude));
    m_longitude->setText(shell::FromCp1252(preset.longitude));
    m_height->setText(shell::FromCp1252(preset.height));
    m_location->setText(shell::FromCp1252(preset.location));
    FillCities();
    FillSets();

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TrackingStationDialog::helpRequested);
    connect(pick, &QPushButton::clicked, this, [this] {
        m_mapRequested = true;
        reject();
    });
    connect(m_cities, &QListWidget::itemClicked, this, [this] { CityClicked(); });
    connect(m_sets, &QComboBox::activated, this, [this](int index) { SetChosen(index); });
    connect(newSet, &QPushButton::clicked, this, [this] { NewSet(); });
    connect(deleteSet, &QPushButton::clicked, this, [this] { DeleteSet(); });
    connect(addToSet, &QPushButton::clicked, this, [this] { AddToSet(); });
    connect(clearSet, &QPushButton::clicked, this, [this] { ClearSet(); });
    connect(addCity, &QPushButton::clicked, this, [this] { AddToDatabase(); });
    connect(eraseCity, &QPushButton::clicked, this, [this] { EraseFromDatabase(); });
}

void TrackingStationDialog::FillCities()
{
    m_cities->clear();
    QStringList names;
    for (const StationItem& city : m_editor.Cities().items())
        names.push_back(shell::FromCp1252(city.name));
    m_cities->addItems(names);
    static_cast<QStringListModel*>(m_search->completer()->model())->setStringList(names);
}

void TrackingStationDialog::FindCity(const QString& name)
{
    const auto found = m_cities->findItems(name.trimmed(), Qt::MatchFixedString);
    if (found.isEmpty())
        return;
    // As a click on it: selected besides the others, and in the edits.
    QListWidgetItem* item = found.front();
    item->setSelected(true);
    m_cities->setCurrentItem(item, QItemSelectionModel::Select);
    m_cities->scrollToItem(item);
    CityClicked();
}

void TrackingStationDialog::FillSets()
{
    m_sets->clear();
    for (const StationSet& set : m_editor.Sets().sets())
        m_sets->addItem(shell::FromCp1252(set.name()));
    const StationSet* current = m_editor.CurrentSet();
    m_sets->setCurrentIndex(current ? m_sets->findText(shell::FromCp1252(current->name())) : -1);
}

StationEdits TrackingStationDialog::Edits() const
{
    return {shell::ToCp1252(m_latitude->text()), shell::ToCp1252(m_longitude->text()),
            shell::ToCp1252(m_height->text()), shell::ToCp1252(m_location->text())};
}

std::vector<std::string> TrackingStationDialog::SelectedCities() const
{
    std::vector<std::string> names;
    for (int i = 0; i < m_cities->count(); ++i)
        if (m_cities->item(i)->isSelected())
            names.push_back(shell::ToCp1252(m_cities->item(i)->text()));
    return names;
}

bool TrackingStationDialog::UseAsDefault() const
{
    return m_useAsDefault->isChecked();
}

void TrackingStationDialog::CityClicked()
{
    QListWidgetItem* item = m_cities->currentItem();
    if (!item || !item->isSelected())
        return;
    const StationItem* city = m_editor.Cities().Find(shell::ToCp1252(item->text()));
    if (!city)
        return;
    m_latitude->setText(QString::fromStdString(FormatDegreesMinutes(city->latitude)));
    m_longitude->setText(QString::fromStdString(FormatDegreesMinutes(city->longitude)));
    m_height->setText(QString::fromStdString(FormatHeight(city->height)));
    m_location->setText(shell::FromCp1252(city->name));
}

void TrackingStationDialog::SetChosen(int index)
{
    if (index < 0 || !m_editor.SelectSet(shell::ToCp1252(m_sets->itemText(index))))
        return;
    const StationSet* set = m_editor.CurrentSet();
    m_cities->clearSelection();
    for (int i = 0; i < m_cities->count(); ++i)
        if (set->Find(shell::ToCp1252(m_cities->item(i)->text())))
            m_cities->item(i)->setSelected(true);
}

void TrackingStationDialog::NewSet()
{
    const std::string name = askSetName ? askSetName() : std::string();
    if (!m_editor.NewSet(name))
        return;
    FillSets();
}

void TrackingStationDialog::DeleteSet()
{
    if (!m_editor.DeleteCurrentSet())
        return;
    FillSets();
}

void TrackingStationDialog::AddToSet()
{
    m_editor.AddCitiesToCurrentSet(SelectedCities());
}

void TrackingStationDialog::ClearSet()
{
    m_editor.ClearCurrentSet();
}

void TrackingStationDialog::AddToDatabase()
{
    std::string error;
    bool written = false;
    const StationEdits edits = Edits();
    const bool added = m_editor.AddToDatabase(edits, &written, &error);
    if (!error.empty())
        emit writeFailed(QStringLiteral("Unable to write CITY.DAT: ") + QString::fromStdString(error));
    if (!added)
        return;
    FillCities();
    const auto found = m_cities->findItems(m_location->text().left(int(StationItem::kNameCapacity)), Qt::MatchExactly);
    if (!found.isEmpty())
        m_cities->scrollToItem(found.front());
}

void TrackingStationDialog::EraseFromDatabase()
{
    QListWidgetItem* item = m_cities->currentItem();
    if (!item)
        return;
    std::string error;
    m_editor.EraseFromDatabase(shell::ToCp1252(item->text()), nullptr, &error);
    if (!error.empty())
        emit writeFailed(QStringLiteral("Unable to write CITY.DAT: ") + QString::fromStdString(error));
    FillCities();
}

void RunAddTrackingStation(shell::FrameServices& frame, MapWindow& window)
{
    static Notices notices; // once a run
    QPointer<MapWindow> target(&window);
    const auto shipped = platform::ChooseDataFile(frame.DataDirectory(), frame.State().shippedDataFolders, kCityFileName);
    StationEditor editor(frame.DataDirectory(), shipped.shipped ? shipped.path : std::filesystem::path());
    bool pick = false;
    {
        shell::DialogScope scope(frame, shell::help::kAddTrackingStation);
        QWidget* owner = frame.FrameWidget();
        if (!editor.CitiesReadable() || !editor.CityError().empty()) {
            QString text = QStringLiteral("Problem reading CITY.DAT city database file");
            if (!editor.CitiesReadable() && !notices.cities) {
                text += QStringLiteral("\n\nThe file is kept as it is: changes to the city database are not "
                                       "saved until the program is started again with a good file.");
                notices.cities = true;
            }
            shell::ShowMessage(owner, text, QStringLiteral("Tarvik"), shell::BoxIcon::Warning, shell::BoxButtons::Ok,
                               true);
        }
        if (!editor.SetsReadable() && !notices.sets) {
            notices.sets = true;
            shell::ShowMessage(owner,
                               QStringLiteral("Problem reading TRK-STN.DAT tracking station sets file\n\nThe file is "
                                              "kept as it is: changes to the station sets are not saved."),
                               QStringLiteral("Tarvik"), shell::BoxIcon::Warning);
        }
        const orbit::StationInfo& home = frame.State().station.station;
        const StationEdits preset{FormatDegreesMinutes(DecimalToDegreesMinutes(home.latitude)),
                                  FormatDegreesMinutes(DecimalToDegreesMinutes(home.longitude)),
                                  FormatHeight(home.heightM), home.location};
        auto& defaults = MapResourcesOf(frame).defaultStations;
        TrackingStationDialog dialog(editor, preset, defaults.has_value(), owner);
        QObject::connect(&dialog, &TrackingStationDialog::helpRequested, &dialog,
                         [&frame] { frame.ShowHelpTopic(shell::help::kAddTrackingStation); });
        QObject::connect(&dialog, &TrackingStationDialog::writeFailed, &dialog, [&dialog](const QString& text) {
            shell::ShowMessage(&dialog, text, QStringLiteral("Disk error"), shell::BoxIcon::Warning);
        });
        const bool accepted = dialog.exec() == QDialog::Accepted;
        pick = dialog.MapRequested();
        std::string error;
        if (!editor.SaveSets(&error))
            shell::ShowMessage(owner, QStringLiteral("Unable to write TRK-STN.DAT: ") + QString::fromStdString(error),
                               QStringLiteral("Disk error"), shell::BoxIcon::Warning);
        if (accepted && target) {
            const auto cities = dialog.SelectedCities();
            const StationEdits edits = dialog.Edits();
            for (const NewStation& s : StationsFromOk(editor.Cities(), cities, edits))
                target->Tracker().AddStation({s.name, s.latitude, s.longitude, s.height, kInvisible});
            ApplyDefaultSet(defaults, dialog.UseAsDefault(), DefaultSetItemsFromOk(editor.Cities(), cities, edits));
            target->RedrawStations();
        }
    }
    if (pick && target)
        target->StartStationPick();
}

void InstallTrackingStationCommand(shell::FrameServices& frame)
{
    MapResourcesOf(frame).addTrackingStation = [&frame](MapWindow& window) { RunAddTrackingStation(frame, window); };
}

} // namespace tarvik::map::ui
