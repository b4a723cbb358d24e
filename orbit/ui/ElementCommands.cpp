#include "orbit/ui/ElementCommands.h"

#include <QApplication>
#include <QCursor>

#include "orbit/ElementImport.h"
#include "orbit/ElementImportFrame.h"
#include "orbit/omm/OmmReader.h"
#include "orbit/ui/ElementUpdateCommand.h"
#include "orbit/ui/CommandContext.h"
#include "orbit/ui/ElementEntry.h"
#include "orbit/ui/KeplerElementsDialog.h"
#include "orbit/ui/UiSupport.h"
#include "shell/base/CommandIds.h"
#include "shell/base/CommandRegistry.h"
#include "shell/base/FrameServices.h"

namespace tarvik::orbit::ui {

namespace detail {

// Pushes onto Qt's stack of override cursors and the destructor pops, so an early return also ends
// the wait cursor.
WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

void RunEditElements(CommandContext& ctx, bool fromActive)
{
    shell::DialogScope scope(ctx.frame, shell::help::kElements);
    // Null also when editing was asked for but no satellite is active; the dialog then starts as
    // for a new set.
    const SatelliteRecord* active = fromActive ? ctx.Active().get() : nullptr;
    // Beacon, attitude and modes of the edited satellite go with the new set;
    // a new satellite gets none.
    const SatelliteRecord carryOver = active ? *active : NewElementRecord({}, {});

    KeplerElementsDialog dialog(ctx.frame.FrameWidget());
    QObject::connect(&dialog, &DialogFrame::helpRequested, &dialog,
                     [&ctx] { ctx.frame.ShowHelpTopic(ctx.frame.HelpContext()); });
    if (active)
        dialog.SetTexts(FormatElementFields(*active, ctx.CurrentYear()));
    std::optional<SatelliteRecord> typed;
    // Runs on the texts before the dialog may close: false keeps it open after the warning, and a
    // good set is left in typed for the code below.
    dialog.SetAcceptCheck([&](const ElementFieldTexts& texts) {
        const std::string name = NormaliseSatelliteName(texts.name);
        // A set without a name could never be selected again: refused like a bad value.
        typed = name.empty() ? std::nullopt : ElementsFromDialog(texts);
        if (!typed)
            ctx.WarnInvalidElements(name);
        return typed.has_value();
    });
    // The test of typed also covers a replaced Exec that accepts without running the check.
    if (ctx.Exec(dialog) != QDialog::Accepted || !typed)
        return;

    const SatelliteRecord record = WithCarriedOver(*typed, carryOver);
    WaitCursor wait;
    // Taken after the dialog has closed, so other programs are not locked out while the user
    // types. The list is loaded under the lock and thus includes their latest changes.
    const auto lock = ctx.Lock();
    if (!lock)
        return;
    SatelliteList list = ctx.Load();
    if (!ctx.Backup(list))
        return;
    // Goes by the typed name: an entry of that name is replaced, while a name changed in the
    // dialog leaves the entry under the old name in the list.
    list.Remove(record.name);
    SetActiveSatellite(ctx.Active(), record);
    list.Insert(record);
    if (ctx.Save(list))
        ctx.Refresh(list);
}

void RunImport(CommandContext& ctx, ElementFileKind kind, bool readAll)
{
    shell::DialogScope scope(ctx.frame, shell::help::kDeleteSatellites);
    const std::optional<std::filesystem::path> file = ctx.ChooseFile(kind);
    if (!file)
        return;

    std::optional<ImportSummary> summary;
    {
        WaitCursor wait;
        const auto report = [&ctx](const std::string& name) {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            ctx.WarnInvalidElements(name);
            QApplication::restoreOverrideCursor();
        };
        // An OMM file (CSV, XML or JSON) is told by its content and read as such.
        summary = omm::ImportElementFileByContent(
            *file, kind == ElementFileKind::Amsat ? ElementFileFormat::Amsat : ElementFileFormat::TwoLine,
            readAll ? ImportMode::ReadAll : ImportMode::Update, ctx.CurrentYear(), report, &ctx.Active(),
            ctx.frame.DataDirectory(), ctx.DatabaseWait());
    }
    const std::string name = file->filename().string();
    const QString fileName = QString::fromStdString(name);
    if (!summary) {
        ctx.Error(QStringLiteral("Could not read the element file %1.").arg(fileName));
        return;
    }
    switch (summary->stop) {
    case ImportStop::None:
        break;
    case ImportStop::NoElementSets:
    case ImportStop::LineTooLong:
    case ImportStop::TooLarge:
        ctx.Warn(QString::fromStdString(ImportStopMessage(*summary, name)), QStringLiteral("Element file"));
        return;
    case ImportStop::DatabaseBusy:
    case ImportStop::DatabaseError:
    case ImportStop::BackupFailed:
        ctx.Error(QString::fromStdString(ImportStopMessage(*summary, name)));
        return;
    }
    if (!summary->save.ok) {
        ctx.Error(QStringLiteral("Could not write %1: %2")
                      .arg(QString::fromLatin1(kSatelliteFile), QString::fromStdString(summary->save.error)));
        return;
    }
    if (summary->save.keptDamagedFile)
        ctx.Message(MessageKind::Information, QString::fromStdString(DamagedFileKeptMessage(summary->save)),
                    QString::fromLatin1(kSatelliteFile));
    if (!summary->fileComplete)
        ctx.Warn(QStringLiteral("%1 could not be read to its end.\r\nThe element sets before that point have "
                                "been taken over.")
                     .arg(fileName),
                 QStringLiteral("Element file"));
    ctx.Refresh(ctx.Load());
    ctx.Message(MessageKind::Information, QString::fromStdString(ImportCountsLine(*summary, name)) + '.',
                QStringLiteral("Element import"));
}

} // namespace detail

void InstallElementCommands(shell::FrameServices& frame, ElementCommandOptions options)
{
    auto ctx = std::make_shared<detail::CommandContext>(frame, std::move(options));
    shell::CommandRegistry& registry = frame.Commands();
    const auto install = [&](int id, std::function<void(detail::CommandContext&)> run,
                             std::function<bool()> enabled = {}) {
        registry.Install(id, {[ctx, run] { run(*ctx); }, std::move(enabled), {}});
    };
    namespace cmd = shell::cmd;
    install(cmd::kManualElements, [](auto& c) { detail::RunEditElements(c, false); });
    install(cmd::kUpdateFromInternet, [](auto& c) { detail::RunInternetUpdate(c); });
    install(cmd::kEditElements, [](auto& c) { detail::RunEditElements(c, true); });
    install(cmd::kUpdateAmsat, [](auto& c) { detail::RunImport(c, ElementFileKind::Amsat, false); });
    install(cmd::kReadAllAmsat, [](auto& c) { detail::RunImport(c, ElementFileKind::Amsat, true); });
    install(cmd::kUpdateNasa, [](auto& c) { detail::RunImport(c, ElementFileKind::TwoLine, false); });
    install(cmd::kReadAllNasa, [](auto& c) { detail::RunImport(c, ElementFileKind::TwoLine, true); });
    install(cmd::kImportTransmitters, [](auto& c) { detail::RunTransmitterImport(c); });
    install(cmd::kSelectActiveSatellite, [](auto& c) { detail::RunSelectActive(c, true); });
    install(cmd::kQuickSatelliteSelect, [](auto& c) { detail::RunSelectActive(c, false); });
    install(cmd::kSelectByCriteria, [](auto& c) { detail::RunSelectByCriteria(c); });
    install(cmd::kDeleteSatellites, [](auto& c) { detail::RunDeleteSatellites(c); });
    install(cmd::kEditModes, [](auto& c) { detail::RunEditModes(c); });
    const auto noSchedule = [ctx] { return !ctx->scheduleRunning; };
    install(cmd::kSingleSchedule, [](auto& c) { detail::RunSingleSchedule(c); }, noSchedule);
    install(cmd::kMultipleSchedule, [](auto& c) { detail::RunMultipleSchedule(c); }, noSchedule);
}

} // namespace tarvik::orbit::ui
