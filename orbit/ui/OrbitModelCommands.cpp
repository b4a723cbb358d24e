#include "orbit/ui/OrbitModelCommands.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <string>

#include "orbit/ActiveSatellite.h"
#include "orbit/SatelliteList.h"
#include "orbit/Sgp4Companion.h"
#include "orbit/ui/UiSupport.h"
#include "shell/base/BaseChildWindow.h"
#include "shell/base/CommandIds.h"
#include "shell/base/CommandRegistry.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"
#include "shell/core/SettingsFile.h"
#include "shell/core/SettingsWriter.h"
#include "stream/FileIO.h"
#include "stream/Text.h"

namespace tarvik::orbit::ui {

namespace {

/// Names shown in the notice before "and N more".
constexpr std::size_t kNamesShown = 20;

/// Said once, when SGP4/SDP4 is chosen: the satellites of SATELLIT.DAT
/// without SGP4 terms, which the J2 model computes instead.
void TellSatellitesWithoutTerms(shell::FrameServices& frame, const Sgp4Companion& companion)
{
    const auto bytes = stream::ReadWholeFile(frame.DataDirectory() / kSatelliteFile);
    if (!bytes)
        return;
    auto read = ReadSatelliteList(*bytes);
    if (!read.ok())
        return;
    SatelliteList list = std::move(read).value();
    AttachSgp4Terms(list, companion);
    const std::vector<std::string> names = NamesWithoutSgp4Terms(list);
    if (names.empty())
        return;
    QStringList shown;
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i)
        shown.append(FromCp1252(names[i]));
    const QString which = names.size() == 1 ? QStringLiteral("This satellite has none and is")
                                            : QStringLiteral("These %1 satellites have none and are").arg(names.size());
    QString text = QStringLiteral("SGP4/SDP4 needs the B* term and the catalogue number of a two-line or OMM "
                                  "element set. %1 computed with the J2 model: %2")
                       .arg(which, shown.join(QStringLiteral(", ")));
    if (names.size() > kNamesShown)
        text += QStringLiteral(" and %1 more").arg(names.size() - kNamesShown);
    QMessageBox::information(frame.FrameWidget(), QStringLiteral("Orbit model"), text + QStringLiteral("."));
}

void UseModel(shell::FrameServices& frame, OrbitModelKind kind)
{
    shell::ShellState& state = frame.State();
    if (state.orbitModel == kind)
        return;
    state.orbitModel = kind;
    const auto path = frame.DataDirectory() / std::string(shell::kSettingsFileName);
    const auto written = shell::WriteSettingsKey(
        path, kOrbitModelKey, kind == OrbitModelKind::Sgp4 ? kOrbitModelSgp4Value : kOrbitModelJ2Value);
    if (!written.ok)
        QMessageBox::warning(frame.FrameWidget(), QStringLiteral("Orbit model"),
                             QStringLiteral("The orbit model is used from now on, but could not be kept in %1: %2")
                                 .arg(QString::fromLatin1(shell::kSettingsFileName.data(),
                                                          qsizetype(shell::kSettingsFileName.size())),
                                      QString::fromStdString(written.error)));
    const Sgp4Companion companion = ReadSgp4CompanionFile(frame.DataDirectory());
    for (shell::BaseChildWindow* child : frame.ChildWindows()) {
        if (auto* holder = dynamic_cast<OrbitModelHolder*>(child))
            holder->UseOrbitModel(kind, companion);
    }
    frame.RefreshCommandStates();
    if (kind == OrbitModelKind::Sgp4)
        TellSatellitesWithoutTerms(frame, companion);
}

} // namespace

OrbitModelKind OrbitModelFromSetting(std::string_view value)
{
    value = stream::Trim(value);
    if (value.size() != kOrbitModelSgp4Value.size())
        return OrbitModelKind::J2;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i] >= 'a' && value[i] <= 'z' ? static_cast<char>(value[i] - 'a' + 'A') : value[i];
        if (c != kOrbitModelSgp4Value[i])
            return OrbitModelKind::J2;
    }
    return OrbitModelKind::Sgp4;
}

void InstallOrbitModelCommands(shell::FrameServices& frame)
{
    const auto text = shell::ReadSettingsText(frame.DataDirectory() / std::string(shell::kSettingsFileName));
    if (text)
        frame.State().orbitModel = OrbitModelFromSetting(shell::ReadSettingValue(*text, kOrbitModelKey));

    shell::CommandRegistry& commands = frame.Commands();
    commands.Install(shell::cmd::kOrbitModelJ2,
                     {[&frame] { UseModel(frame, OrbitModelKind::J2); }, {},
                      [&frame] { return frame.State().orbitModel == OrbitModelKind::J2; }});
    commands.Install(shell::cmd::kOrbitModelSgp4,
                     {[&frame] { UseModel(frame, OrbitModelKind::Sgp4); }, {},
                      [&frame] { return frame.State().orbitModel == OrbitModelKind::Sgp4; }});
}

} // namespace tarvik::orbit::ui
