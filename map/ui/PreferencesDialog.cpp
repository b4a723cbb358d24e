#include "map/ui/PreferencesDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "map/TrackAhead.h"
#include "map/ui/MapResources.h"
#include "map/ui/MapWindow.h"
#include "shell/base/BaseChildWindow.h"
#include "shell/base/CommandIds.h"
#include "shell/base/CommandRegistry.h"
#include "shell/base/ControlIds.h"
#include "shell/base/FrameServices.h"
#include "shell/base/Cp1252.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ShellState.h"
#include "shell/core/SettingsFile.h"
#include "shell/core/SettingsWriter.h"

namespace tarvik::map::ui {

namespace {

/// "Smoot&h coastlines", the box after the twelve of the block, then the
/// other map drawing switches kept in TARVIK.INI.
constexpr int kSmoothCoastlinesBoxId = 112;
constexpr int kAntialiasedBoxId = 113;
constexpr int kNightShadingBoxId = 114;
constexpr int kTrackAheadComboId = 115;

/// Check boxes 100..111 and the switch each one shows.
struct SwitchBox {
    int id;
    std::size_t position;
    const char* label;
};
constexpr SwitchBox kSwitchBoxes[12] = {
    {100, 0, "&Frame only on maps"},
    {101, 1, "&Auto center maps on QTH"},
    {102, 6, "&Beep when satellite in acquisition"},
    {103, 5, "&Enable Next Rise calculations"},
    {104, 7, "Sun &terminator"},
    {105, 8, "A&uto-redraw orthographic view"},
    {106, 9, "Show time &zones"},
    {107, 12, "Label satellite trac&ks"},
    {108, 13, "&Warnings only for primary satellite"},
    {109, 14, "D&raw ground tracks"},
    {110, 15, "Label &ground stations"},
    {111, 16, "Aut&o-redraw zoomed maps"},
};

constexpr int kDayMonth = 120, kMonthDay = 121, kKilometres = 122, kNauticalMiles = 123;
constexpr int kSunThick = 140, kPrimaryThick = 142, kSecondaryThick = 144;
constexpr int kColourList = 180;

QColor ToQColor(ColourValue c)
{
    return QColor(ColourRed(c), ColourGreen(c), ColourBlue(c));
}

ColourValue FromQColor(const QColor& c)
{
    return MakeColour(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
}

std::int16_t LineStyle(const QButtonGroup* pair, int thickId)
{
    return pair->checkedId() == thickId ? kThickLine : kThinLine;
}

QPushButton* Button(QWidget* parent, const QString& text, int id)
{
    auto* button = new QPushButton(text, parent);
    shell::SetControlId(button, id);
    button->setAutoDefault(false);
    return button;
}

} // namespace

std::optional<ColourValue> ChooseColourWithDialog(ColourValue initial,
                                                  std::array<ColourValue, kCustomColourCount>& custom,
                                                  QWidget* parent)
{
    for (int i = 0; i < int(kCustomColourCount); ++i)
        QColorDialog::setCustomColor(i, ToQColor(custom[std::size_t(i)]));
    QColorDialog dialog(ToQColor(initial), parent);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The custom colours are kept whether or not a colour was chosen.
    for (int i = 0; i < int(kCustomColourCount); ++i)
        custom[std::size_t(i)] = FromQColor(QColorDialog::customColor(i));
    if (!ok)
        return std::nullopt;
    return FromQColor(dialog.selectedColor());
}

QButtonGroup* PreferencesDialog::AddPair(int firstId, const QString& first, const QString& second, bool firstOn)
{
    auto* group = new QButtonGroup(this);
    auto* a = new QRadioButton(first, this);
    auto* b = new QRadioButton(second, this);
    shell::SetControlId(a, firstId);
    shell::SetControlId(b, firstId + 1);
    group->addButton(a, firstId);
    group->addButton(b, firstId + 1);
    (firstOn ? a : b)->setChecked(true);
    return group;
}

PreferencesDialog::PreferencesDialog(DisplayPreferences& prefs, QWidget* parent, bool* smoothCoastlines,
                                     bool* antialiased, bool* nightShading, int* trackAhead)
    : QDialog(parent), m_prefs(prefs), m_smoothCoastlines(smoothCoastlines), m_antialiased(antialiased),
      m_nightShading(nightShading), m_trackAhead(trackAhead), m_savedColours(prefs.colours),
      m_chooser(ChooseColourWithDialog)
{
    setObjectName(QStringLiteral("SATPREFSDLG"));
    setWindowTitle(QStringLiteral("Satellite preferences"));

    auto* switches = new QGroupBox(QStringLiteral("Options"), this);
    auto* switchGrid = new QGridLayout(switches);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const SwitchBox& s = kSwitchBoxes[i];
        auto* box = new QCheckBox(QString::fromLatin1(s.label), this);
        shell::SetControlId(box, s.id);
        box->setChecked(prefs.Switch(s.position));
        switchGrid->addWidget(box, int(i % 6), int(i / 6));
        m_boxes[i] = box;
    }
    if (m_smoothCoastlines) {
        m_smoothBox = new QCheckBox(QStringLiteral("Smoot&h coastlines"), this);
        shell::SetControlId(m_smoothBox, kSmoothCoastlinesBoxId);
        m_smoothBox->setChecked(*m_smoothCoastlines);
        switchGrid->addWidget(m_smoothBox, 6, 0);
    }
    auto extraBox = [&](bool* value, int id, const char* label, int column) -> QCheckBox* {
        if (!value)
            return nullptr;
        auto* box = new QCheckBox(QString::fromLatin1(label), this);
        shell::SetControlId(box, id);
        box->setChecked(*value);
        switchGrid->addWidget(box, column == 0 ? 7 : 6, column);
        return box;
    };
    m_antialiasedBox = extraBox(m_antialiased, kAntialiasedBoxId, "Antialiase&d drawing", 1);
    m_nightBox = extraBox(m_nightShading, kNightShadingBoxId, "&Night shading", 0);
    if (m_trackAhead) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("Ground track ahead, re&volutions:"), this);
        m_trackAheadCombo = new QComboBox(this);
        shell::SetControlId(m_trackAheadCombo, kTrackAheadComboId);
        m_trackAheadCombo->addItems({QStringLiteral("none"), QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("3")});
        m_trackAheadCombo->setCurrentIndex(std::clamp(*m_trackAhead, 0, kMaxTrackAheadRevolutions));
        label->setBuddy(m_trackAheadCombo);
        row->addWidget(label);
        row->addWidget(m_trackAheadCombo);
        row->addStretch();
        switchGrid->addLayout(row, 8, 0, 1, 2);
    }

    auto* formats = new QGroupBox(QStringLiteral("Formats"), this);
    auto* formatGrid = new QGridLayout(formats);
    m_dateFormat = AddPair(kDayMonth, QStringLiteral("ddy/mm/yr"), QStringLiteral("mm/dd/yr"), prefs.dayMonthDate);
    m_distance = AddPair(kKilometres, QStringLiteral("kilometers"), QStringLiteral("nautical mi."), prefs.kilometres);
    formatGrid->addWidget(new QLabel(QStringLiteral("Date:"), this), 0, 0);
    formatGrid->addWidget(m_dateFormat->button(kDayMonth), 0, 1);
    formatGrid->addWidget(m_dateFormat->button(kMonthDay), 0, 2);
    formatGrid->addWidget(new QLabel(QStringLiteral("Distance:"), this), 1, 0);
    formatGrid->addWidget(m_distance->button(kKilometres), 1, 1);
    formatGrid->addWidget(m_distance->button(kNauticalMiles), 1, 2);

    auto* lines = new QGroupBox(QStringLiteral("Line style"), this);
    auto* lineGrid = new QGridLayout(lines);
    struct Row {
        const char* label;
        int thickId;
        std::int16_t style;
        QButtonGroup** group;
    };
    const Row rows[] = {
        {"&Sun", kSunThick, prefs.lineStyleSun, &m_sunLine},
        {"&Primary satellite", kPrimaryThick, prefs.lineStylePrimary, &m_primaryLine},
        {"Se&condary satellite", kSecondaryThick, prefs.lineStyleSecondary, &m_secondaryLine},
    };
    int r = 0;
    for (const Row& row : rows) {
        *row.group = AddPair(row.thickId, QStringLiteral("Thick"), QStringLiteral("Thin"), row.style == kThickLine);
        auto* label = new QLabel(QString::fromLatin1(row.label), this);
        label->setBuddy((*row.group)->button(row.thickId));
        lineGrid->addWidget(label, r, 0);
        lineGrid->addWidget((*row.group)->button(row.thickId), r, 1);
        lineGrid->addWidget((*row.group)->button(row.thickId + 1), r, 2);
        ++r;
    }

    m_colours = new QComboBox(this);
    shell::SetControlId(m_colours, kColourList);
    for (const auto name : kColourNames)
        m_colours->addItem(QString::fromLatin1(name.data(), qsizetype(name.size())));
    m_colours->setCurrentIndex(-1);
    m_colours->setPlaceholderText(QStringLiteral("(choose a colour to change)"));
    auto* colourLabel = new QLabel(QStringLiteral("Co&lors"), this);
    colourLabel->setBuddy(m_colours);
    connect(m_colours, &QComboBox::activated, this, &PreferencesDialog::ChooseColour);

    auto* ok = Button(this, QStringLiteral("OK"), 1);
    ok->setDefault(true);
    auto* cancel = Button(this, QStringLiteral("Cancel"), 2);
    auto* help = Button(this, QStringLiteral("&?"), shell::help::kHelpButtonId);
    connect(ok, &QPushButton::clicked, this, &PreferencesDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &PreferencesDialog::reject);
    connect(help, &QPushButton::clicked, this, &PreferencesDialog::helpRequested);

    auto* right = new QVBoxLayout;
    right->addWidget(formats);
    right->addWidget(lines);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(m_colours, 1);
    right->addLayout(colourRow);
    right->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    auto* top = new QHBoxLayout;
    top->addWidget(switches);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void PreferencesDialog::ChooseColour(int index)
{
    if (index < 0 || index >= int(kColourCount) || !m_chooser)
        return;
    ColourValue& colour = m_prefs.colours[std::size_t(index)];
    if (const auto chosen = m_chooser(colour, m_prefs.customColours, this))
        colour = *chosen;
}

void PreferencesDialog::accept()
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_prefs.Switch(kSwitchBoxes[i].position) = m_boxes[i]->isChecked();
    m_prefs.dayMonthDate = m_dateFormat->checkedId() == kDayMonth;
    m_prefs.kilometres = m_distance->checkedId() == kKilometres;
    m_prefs.lineStyleSun = LineStyle(m_sunLine, kSunThick);
    m_prefs.lineStylePrimary = LineStyle(m_primaryLine, kPrimaryThick);
    m_prefs.lineStyleSecondary = LineStyle(m_secondaryLine, kSecondaryThick);
    if (m_smoothCoastlines && m_smoothBox)
        *m_smoothCoastlines = m_smoothBox->isChecked();
    if (m_antialiased && m_antialiasedBox)
        *m_antialiased = m_antialiasedBox->isChecked();
    if (m_nightShading && m_nightBox)
        *m_nightShading = m_nightBox->isChecked();
    if (m_trackAhead && m_trackAheadCombo)
        *m_trackAhead = m_trackAheadCombo->currentIndex();
    QDialog::accept();
}

void PreferencesDialog::reject()
{
    m_prefs.colours = m_savedColours;
    QDialog::reject();
}

void RedrawMapWindows(shell::FrameServices& frame)
{
    for (shell::BaseChildWindow* window : frame.ChildWindows()) {
        if (auto* map = dynamic_cast<MapWindow*>(window))
            map->InvalidateMap();
        else if (window && window->IsMapWindow())
            window->update();
    }
}

void StationChangedInMapWindows(shell::FrameServices& frame)
{
    for (shell::BaseChildWindow* window : frame.ChildWindows()) {
        if (auto* map = dynamic_cast<MapWindow*>(window)) {
            map->Tracker().CopyQthToStation1();
            map->InvalidateMap();
            map->RedrawStations();
        } else if (window && window->IsMapWindow()) {
            window->update();
        }
    }
}

void ShowPreferencesDialog(shell::FrameServices& frame)
{
    shell::DialogScope scope(frame, shell::help::kDisplayPreferences);
    MapResources& resources = MapResourcesOf(frame);
    struct Kept {
        bool* value;
        bool before;
        const char* key;
    };
    const Kept kept[] = {
        {&resources.smoothCoastlines, resources.smoothCoastlines, kSmoothCoastlinesKey},
        {&resources.antialiased, resources.antialiased, kAntialiasedDrawingKey},
        {&resources.nightShading, resources.nightShading, kNightShadingKey},
    };
    const int trackAheadBefore = resources.trackAhead;
    PreferencesDialog dialog(frame.State().displayPreferences, frame.FrameWidget(), &resources.smoothCoastlines,
                             &resources.antialiased, &resources.nightShading, &resources.trackAhead);
    QObject::connect(&dialog, &PreferencesDialog::helpRequested, &dialog,
                     [&frame] { frame.ShowHelpTopic(frame.HelpContext()); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The 159-byte block keeps its layout: these settings live in TARVIK.INI.
    std::vector<std::pair<const char*, std::string>> changed;
    for (const Kept& k : kept)
        if (*k.value != k.before)
            changed.emplace_back(k.key, *k.value ? "1" : "0");
    if (resources.trackAhead != trackAheadBefore)
        changed.emplace_back(kTrackAheadKey, std::to_string(resources.trackAhead));
    for (const auto& [key, value] : changed) {
        const auto written =
            shell::WriteSettingsKey(frame.DataDirectory() / std::string(shell::kSettingsFileName), key, value);
        if (!written.ok) {
            shell::ShowMessage(frame.FrameWidget(),
                               QStringLiteral("Unable to write the settings file TARVIK.INI: %1.\n\nThe maps use "
                                              "the new setting until Tarvik ends.")
                                   .arg(shell::FromCp1252(written.error)),
                               QStringLiteral("Disk error"), shell::BoxIcon::Warning);
            break;
        }
    }
    RedrawMapWindows(frame);
}

void InstallPreferencesCommands(shell::FrameServices& frame)
{
    auto& commands = frame.Commands();
    commands.Install(shell::cmd::kPreferences, {[&frame] { ShowPreferencesDialog(frame); }, {}, {}});
    commands.Install(shell::cmd::kThickTrace,
                     {[&frame] {
                          ToggleThickTrace(frame.State().displayPreferences);
                          frame.RefreshCommandStates();
                      },
                      {},
                      [&frame] { return frame.State().displayPreferences.thickTrace; }});
    commands.Install(shell::cmd::kSmallTrace,
                     {[&frame] {
                          ToggleSmallTrace(frame.State().displayPreferences);
                          frame.RefreshCommandStates();
                      },
                      {},
                      [&frame] { return frame.State().displayPreferences.smallTrace; }});
}

} // namespace tarvik::map::ui
