#include "orbit/ui/CommandContext.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>

#include "orbit/ElementImport.h"
#include "orbit/SystemClock.h"
#include "orbit/TimeUtil.h"
#include "orbit/ui/SelectionWindowHooks.h"
#include "orbit/ui/UiSupport.h"
#include "shell/base/BaseChildWindow.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ShellState.h"

namespace tarvik::orbit::ui {

namespace {

// Replaces each letter by a bracket set of its two cases and copies everything else: "*.tle"
// becomes "*.[tT][lL][eE]". Blanks pass through, so "*.tle *.txt" remains two patterns.
QString CaseFreePattern(const QString& pattern)
{
    QString out;
    for (QChar ch : pattern) {
        if (ch.isLetter())
            out += QLatin1Char('[') + ch.toLower() + ch.toUpper() + QLatin1Char(']');
        else
            out += ch;
    }
    return out;
}

std::optional<std::filesystem::path> ShowElementFileDialog(QWidget* parent, ElementFileKind kind)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ELEMENTFILEDLG"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(kind == ElementFileKind::Transmitters ? QStringLiteral("json") : QStringLiteral("txt"));
    dialog.setDirectory(QDir::currentPath());
    dialog.setNameFilters(ElementFileFilters(kind));
    dialog.resize(760, 480);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

} // namespace

QStringList ElementFileFilters(ElementFileKind kind)
{
    struct Entry {
        const char* label;
        const char* pattern;
    };
    static const Entry amsat[] = {{"Text files (*.TXT)", "*.txt"}, {"All Files (*.*)", "*"}};
    // The usual names of two-line files today come first (amateur.tle,
    // nasabare.txt); the old filters follow.
    static const Entry twoLine[] = {{"Two-line element files (*.TLE, *.TXT)", "*.tle *.txt"},
                                    {"TLE files (TLE*.*)", "tle*.*"},
                                    {"TLE files (*.TLE)", "*.tle"},
                                    {"NAS Files (*.NAS)", "*.nas"},
                                    {"Text Files (*.TXT)", "*.txt"},
                                    {"All Files (*.*)", "*"}};
    QStringList filters;
    const auto add = [&](const Entry& e) {
        // The label is shown as is; the pattern in the last brackets, which
        // the dialog hides, matches upper and lower case as the old file
        // system did ("*.*" there meant every file).
        filters << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(e.label),
                                                 CaseFreePattern(QString::fromLatin1(e.pattern)));
    };
    static const Entry transmitters[] = {{"SatNOGS transmitter lists (*.JSON)", "*.json"}, {"All Files (*.*)", "*"}};
    switch (kind) {
    case ElementFileKind::Amsat:
        for (const Entry& e : amsat) add(e);
        break;
    case ElementFileKind::TwoLine:
        for (const Entry& e : twoLine) add(e);
        break;
    case ElementFileKind::Transmitters:
        for (const Entry& e : transmitters) add(e);
        break;
    }
    return filters;
}

namespace detail {

CommandContext::CommandContext(shell::FrameServices& frameServices, ElementCommandOptions options)
    : frame(frameServices), m_options(std::move(options))
{
}

// A replacement gets the fully built dialog and must return a QDialog result code, since callers
// compare it with Accepted and Rejected.
int CommandContext::Exec(QDialog& dialog) const
{
    if (m_options.execDialog)
        return m_options.execDialog(dialog);
    return dialog.exec();
}

void CommandContext::Message(MessageKind kind, const QString& text, const QString& caption) const
{
    // With a replacement in place no box opens and the cursor is left alone.
    if (m_options.showMessage) {
        m_options.showMessage(kind, text, caption);
        return;
    }
    QWidget* parent = frame.FrameWidget();
    // A box shown in the middle of a busy command gets the arrow back while
    // it waits for the user.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    switch (kind) {
    case MessageKind::Warning:
        shell::ShowMessage(parent, text, caption, shell::BoxIcon::Warning, shell::BoxButtons::Ok, true);
        break;
    case MessageKind::Error:
        shell::ShowMessage(parent, text, caption, shell::BoxIcon::Stop);
        break;
    case MessageKind::Information:
        shell::ShowMessage(parent, text, caption, shell::BoxIcon::Information);
        break;
    }
    // Override cursors form a stack: this pops the arrow pushed above, and the wait cursor of the
    // running command shows again.
    if (busy)
        QApplication::restoreOverrideCursor();
}

void CommandContext::WarnInvalidElements(const std::string& normalisedName) const
{
    Warn(FromCp1252(kInvalidElementText), FromCp1252(InvalidElementCaption(normalisedName)));
}

std::optional<std::filesystem::path> CommandContext::ChooseFile(ElementFileKind kind) const
{
    if (m_options.chooseFile)
        return m_options.chooseFile(kind);
    return ShowElementFileDialog(frame.FrameWidget(), kind);
}

CalendarTime CommandContext::LocalClock() const
{
    return m_options.localClock ? m_options.localClock() : StationClockNow(Station());
}

// Derived from LocalClock, so a replaced clock moves UTC along with local time.
CalendarTime CommandContext::NowUtc() const
{
    return UtcNow(LocalClock(), Station());
}

// The local year, not the UTC one. They differ around New Year: 00:30 on 1 January, one hour ahead
// of UTC, is still 31 December there.
int CommandContext::CurrentYear() const
{
    return LocalClock().year;
}

const StationInfo& CommandContext::Station() const
{
    return frame.State().station.station;
}

ActiveSatellite& CommandContext::Active() const
{
    return frame.State().activeSatellite;
}

SatelliteList CommandContext::Load() const
{
    return LoadSatelliteList(CurrentYear(), frame.DataDirectory());
}

std::optional<stream::FileLock> CommandContext::Lock() const
{
    std::string error;
    auto lock = LockSatelliteDatabase(frame.DataDirectory(), &error, m_options.databaseWait);
    if (!lock)
        Error(QString::fromStdString(error));
    return lock;
}

bool CommandContext::Backup(const SatelliteList& list) const
{
    const SaveResult result = BackupSatelliteList(list, frame.DataDirectory());
    if (!result.ok)
        Error(QStringLiteral("Could not write %1: %2. %3 has not been changed.")
                  .arg(QString::fromLatin1(kSatelliteBackupFile), QString::fromStdString(result.error),
                       QString::fromLatin1(kSatelliteFile)));
    return result.ok;
}

bool CommandContext::Save(SatelliteList& list) const
{
    const SaveResult result = SaveSatelliteList(list, frame.DataDirectory());
    if (!result.ok) {
        Error(QStringLiteral("Could not write %1: %2")
                  .arg(QString::fromLatin1(kSatelliteFile), QString::fromStdString(result.error)));
        return false;
    }
    // Keeping a damaged file aside is no failure: the save has worked, so the user is informed and
    // the result stays true.
    if (result.keptDamagedFile)
        Message(MessageKind::Information, QString::fromStdString(DamagedFileKeptMessage(result)),
                QString::fromLatin1(kSatelliteFile));
    return true;
}

void CommandContext::Refresh(const SatelliteList& list) const
{
    std::vector<OrbitModelHolder*> holders;
    // Child windows of other kinds fail the cast and are passed over; the rest get their models
    // renewed from list.
    for (shell::BaseChildWindow* child : frame.ChildWindows()) {
        if (auto* holder = dynamic_cast<OrbitModelHolder*>(child))
            holders.push_back(holder);
    }
    RefreshActiveSatellite(Active(), holders, list);
}

SelectionOutcome CommandContext::Select(const std::vector<SelectionEntry>& entries, bool windowButtons,
                                        const std::string& legend) const
{
    std::vector<SelectionRow> rows;
    rows.reserve(entries.size());
    int current = entries.empty() ? -1 : 0;
    const SatelliteRecord* active = Active().get();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SelectionEntry& entry = entries[i];
        rows.push_back({FromCp1252(entry.text), entry.visible, entry.marked, entry.decayed});
        if (active && EntryName(entry.text) == active->name && current == 0)
            current = static_cast<int>(i);
    }
    SatelliteSelectionDialog dialog(frame.FrameWidget(), rows, current);
    dialog.SetLegend(FromCp1252(legend));
    QObject::connect(&dialog, &DialogFrame::helpRequested, &dialog,
                     [this] { frame.ShowHelpTopic(frame.HelpContext()); });
    if (windowButtons) {
        SelectionWindowHooks& hooks = SelectionHooks(frame.State());
        const bool lastMap = hooks.addToMap && (!hooks.hasLastMap || hooks.hasLastMap());
        dialog.EnableWindowButtons(static_cast<bool>(hooks.openMaps), static_cast<bool>(hooks.openTextTrackers),
                                   lastMap);
    }
    SelectionOutcome outcome;
    const int result = Exec(dialog);
    if (result == QDialog::Rejected)
        return outcome;
    for (int row : dialog.SelectedRows())
        outcome.listIndices.push_back(entries[static_cast<std::size_t>(row)].listIndex);
    outcome.result = result == SatelliteSelectionDialog::kWindowsOpened ? SelectionOutcome::Result::Windows
                                                                        : SelectionOutcome::Result::Ok;
    outcome.button = dialog.PressedButton();
    outcome.oneWindow = dialog.OneMap();
    return outcome;
}

void CommandContext::OpenWindows(const SatelliteList& list, const SelectionOutcome& outcome) const
{
    // Without a selection the active satellite stays as it was, and front() below is never reached
    // on an empty vector.
    if (outcome.listIndices.empty())
        return;
    std::vector<SatelliteRecord> satellites;
    satellites.reserve(outcome.listIndices.size());
    // The indices must come from a Select over this same list, because they are used unchecked.
    // The hooks receive copies of the records.
    for (std::size_t index : outcome.listIndices)
        satellites.push_back(list[index]);
    SetActiveSatellite(Active(), satellites.front());
    SelectionWindowHooks& hooks = SelectionHooks(frame.State());
    switch (outcome.button) {
    case SelectionWindowButton::Text:
        if (hooks.openTextTrackers)
            hooks.openTextTrackers(satellites, outcome.oneWindow);
        break;
    case SelectionWindowButton::AddToMap:
        if (hooks.addToMap)
            hooks.addToMap(satellites);
        break;
    default:
        // The map buttons follow one another in the enum, so the distance from Mercator gives a
        // map number from 1: Mercator itself is 1, the next button 2. A new button that opens no
        // map needs its own case above.
        if (hooks.openMaps)
            hooks.openMaps(static_cast<int>(outcome.button) - static_cast<int>(SelectionWindowButton::Mercator) + 1,
                           satellites, outcome.oneWindow);
        break;
    }
}

} // namespace detail

} // namespace tarvik::orbit::ui
