#include "map/ui/PassListCommands.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <any>

#include "map/ui/MapWindow.h"
#include "map/ui/PassListWindow.h"
#include "map/ui/TrackerCommands.h"
#include "orbit/ui/SatelliteSelectionDialog.h"
#include "shell/base/CommandIds.h"
#include "shell/base/CommandRegistry.h"
#include "shell/base/ControlIds.h"
#include "shell/base/Cp1252.h"
#include "shell/base/DesktopRegistry.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"

namespace tarvik::map::ui {

namespace {

std::optional<std::vector<orbit::SatelliteRecord>> ChooseInDialog(shell::FrameServices& frame,
                                                                  const std::vector<orbit::SatelliteRecord>& all)
{
    shell::DialogScope scope(frame, shell::help::kSatelliteSelection);
    std::vector<orbit::ui::SelectionRow> rows;
    rows.reserve(all.size());
    for (const orbit::SatelliteRecord& r : all)
        rows.push_back({shell::FromCp1252(r.name), false, false, false});
    orbit::ui::SatelliteSelectionDialog dialog(frame.FrameWidget(), rows, 0);
    dialog.EnableWindowButtons(false, false, false);
    QObject::connect(&dialog, &orbit::ui::DialogFrame::helpRequested, &dialog,
                     [&frame] { frame.ShowHelpTopic(shell::help::kSatelliteSelection); });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    std::vector<orbit::SatelliteRecord> chosen;
    for (int row : dialog.SelectedRows())
        if (row >= 0 && std::size_t(row) < all.size())
            chosen.push_back(all[std::size_t(row)]);
    return chosen;
}

} // namespace

PassListDialog::PassListDialog(int satelliteCount, const QString& mapTitle, QWidget* parent)
    : DialogFrame(parent, "PASSLISTDLG", QStringLiteral("Upcoming passes"))
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("The next passes of"));
    auto* inGroup = new QVBoxLayout(group);
    m_all = new QRadioButton(QStringLiteral("&All satellites (%1)").arg(satelliteCount));
    shell::SetControlId(m_all, 101);
    m_map = new QRadioButton(mapTitle.isEmpty() ? QStringLiteral("Satellites of the &map (no map is open)")
                                                : QStringLiteral("Satellites of the &map \u201C%1\u201D").arg(mapTitle));
    shell::SetControlId(m_map, 102);
    m_map->setEnabled(!mapTitle.isEmpty());
    m_chosen = new QRadioButton(QStringLiteral("&Chosen satellites..."));
    shell::SetControlId(m_chosen, 103);
    auto* buttons = new QButtonGroup(this);
    for (QRadioButton* b : {m_all, m_map, m_chosen}) {
        buttons->addButton(b);
        inGroup->addWidget(b);
    }
    layout->addWidget(group);
    auto* note = new QLabel(mapTitle.isEmpty()
                                ? QStringLiteral("The list follows the PC clock and your station.")
                                : QStringLiteral("The list follows the clock and the station of that map."));
    note->setWordWrap(true);
    layout->addWidget(note);
    AddStandardButtons(layout);
    SetSource(mapTitle.isEmpty() ? PassListSource::All : PassListSource::Map);
}

PassListSource PassListDialog::Source() const
{
    if (m_map->isChecked())
        return PassListSource::Map;
    if (m_chosen->isChecked())
        return PassListSource::Chosen;
    return PassListSource::All;
}

void PassListDialog::SetSource(PassListSource source)
{
    (source == PassListSource::Map && m_map->isEnabled() ? m_map
     : source == PassListSource::Chosen                  ? m_chosen
                                                         : m_all)
        ->setChecked(true);
}

PassListWindow* RunUpcomingPasses(shell::FrameServices& frame, const PassListCommandSeams& seams)
{
    MapWindow* map = LastActiveMap(frame);
    std::vector<orbit::SatelliteRecord> all = DatabaseSatellites(frame);
    PassListSource source;
    {
        shell::DialogScope scope(frame, shell::help::kUpcomingPasses);
        PassListDialog dialog(int(all.size()), map ? map->windowTitle() : QString(), frame.FrameWidget());
        QObject::connect(&dialog, &orbit::ui::DialogFrame::helpRequested, &dialog,
                         [&frame] { frame.ShowHelpTopic(shell::help::kUpcomingPasses); });
        const bool ok = seams.runDialog ? seams.runDialog(dialog) : dialog.exec() == QDialog::Accepted;
        if (!ok)
            return nullptr;
        source = dialog.Source();
    }
    std::vector<orbit::SatelliteRecord> satellites;
    switch (source) {
    case PassListSource::All: satellites = std::move(all); break;
    case PassListSource::Map:
        if (!map)
            return nullptr;
        satellites = MapSatellites(*map);
        break;
    case PassListSource::Chosen: {
        auto chosen = seams.choose ? seams.choose(all) : ChooseInDialog(frame, all);
        if (!chosen || chosen->empty())
            return nullptr;
        satellites = std::move(*chosen);
        break;
    }
    }
    if (satellites.empty()) {
        shell::TrackingPause pause(frame);
        shell::ShowMessage(frame.FrameWidget(),
                           source == PassListSource::Map ? QStringLiteral("The map shows no satellite but the sun.")
                                                         : QStringLiteral("SATELLIT.DAT holds no satellites."),
                           QStringLiteral("Upcoming passes"), shell::BoxIcon::Warning);
        return nullptr;
    }
    return OpenPassList(frame, source, std::move(satellites), map);
}

void RegisterPassListDesktopType(shell::FrameServices& frame)
{
    shell::DesktopRegistryOf(frame).Register(
        kPassListWindowType, [](stream::ByteReader& r) { return std::any(ReadPassListRecord(r)); },
        [](shell::FrameServices& f, const shell::StoredWindow& w) -> shell::BaseChildWindow* {
            return PassListWindow::Restore(f, std::any_cast<const PassListRecord&>(w.fields));
        });
}

void InstallPassListCommands(shell::FrameServices& frame)
{
    frame.Commands().Install(shell::cmd::kUpcomingPasses, {[&frame] { RunUpcomingPasses(frame); }, {}, {}});
    RegisterPassListDesktopType(frame);
}

} // namespace tarvik::map::ui
