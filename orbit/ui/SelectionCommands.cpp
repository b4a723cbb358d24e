// Commands 225, 239, 265 (selection), 229 (delete satellites) and 234 (modes).

#include <QDialog>

#include "orbit/ui/CommandContext.h"
#include "orbit/ui/DeleteOldDialog.h"
#include "orbit/ui/ModesDialog.h"
#include "orbit/ui/SelectionCriteriaDialog.h"
#include "orbit/ui/SelectionWindowHooks.h"
#include "shell/base/CommandIds.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"

namespace tarvik::orbit::ui::detail {

namespace {

// Shows the topic that is the frame's help context at the time of the request, so one handler
// serves the different dialogs here.
void ConnectHelp(CommandContext& ctx, DialogFrame& dialog)
{
    QObject::connect(&dialog, &DialogFrame::helpRequested, &dialog,
                     [&ctx] { ctx.frame.ShowHelpTopic(ctx.frame.HelpContext()); });
}

/// The selection dialog and what follows it in 225, 239 and 265.
void SelectAndApply(CommandContext& ctx, const SelectionCriteria* criteria, bool withOrbits,
                    const StationInfo& station)
{
    shell::DialogScope scope(ctx.frame, shell::help::kSatelliteSelection);
    const SatelliteList list = ctx.Load();
    std::vector<SelectionEntry> entries;
    {
        WaitCursor wait;
        entries = BuildSelectionEntries(list, withOrbits, criteria, station, ctx.NowUtc(), ctx.frame.State().orbitModel);
    }
    const SelectionOutcome outcome = ctx.Select(entries, true, SelectionLegend(withOrbits, kOldSetDays));
    if (outcome.result == SelectionOutcome::Result::Cancel || outcome.listIndices.empty())
        return;
    if (outcome.result == SelectionOutcome::Result::Windows) {
        ctx.OpenWindows(list, outcome);
        return;
    }
    SetActiveSatellite(ctx.Active(), list[outcome.listIndices.front()]);
}

} // namespace

void RunSelectActive(CommandContext& ctx, bool withOrbits)
{
    SelectAndApply(ctx, nullptr, withOrbits, ctx.Station());
}

void RunSelectByCriteria(CommandContext& ctx)
{
    // The station is decided when the command starts: a tracking map that is
    // active lends its selected tracking station.
    StationInfo station = ctx.Station();
    // Both the hook and its answer may be empty; the station of the context then stays in use.
    if (const auto& hook = SelectionHooks(ctx.frame.State()).activeMapStation) {
        if (const std::optional<StationInfo> mapStation = hook())
            station = *mapStation;
    }
    // Filled inside the block, so that the criteria dialog and its help scope are gone before
    // SelectAndApply opens its own.
    SelectionCriteria criteria;
    {
        shell::DialogScope scope(ctx.frame, shell::help::kSelectionCriteria);
        SelectionCriteriaDialog dialog(ctx.frame.FrameWidget());
        ConnectHelp(ctx, dialog);
        if (ctx.Exec(dialog) != QDialog::Accepted)
            return;
        criteria = dialog.Criteria();
    }
    SelectAndApply(ctx, &criteria, true, station);
}

void RunDeleteSatellites(CommandContext& ctx)
{
    shell::DialogScope scope(ctx.frame, shell::help::kDeleteSatellites);
    int days = 0;
    {
        DeleteOldDialog dialog(ctx.frame.FrameWidget());
        ConnectHelp(ctx, dialog);
        if (ctx.Exec(dialog) != QDialog::Accepted)
            return;
        days = dialog.Days();
    }
    SatelliteList list = ctx.Load();
    const std::vector<SelectionEntry> entries = BuildDeleteEntries(list, days, ctx.NowUtc());
    const SelectionOutcome outcome = ctx.Select(entries, false, SelectionLegend(false, days));
    if (outcome.result != SelectionOutcome::Result::Ok || outcome.listIndices.empty())
        return;

    WaitCursor wait;
    std::vector<std::string> names;
    names.reserve(outcome.listIndices.size());
    for (std::size_t index : outcome.listIndices)
        names.push_back(list[index].name);
    // The list is read again under the lock: another program may have
    // changed it while the dialogs were open.
    const auto lock = ctx.Lock();
    if (!lock)
        return;
    list = ctx.Load();
    if (!ctx.Backup(list))
        return;
    DeleteSatellites(list, names, ctx.Active());
    if (ctx.Save(list))
        ctx.Refresh(list);
}

// Edits the active satellite's modes and replaces its record in the list. Without an active
// satellite nothing happens.
void RunEditModes(CommandContext& ctx)
{
    const SatelliteRecord* active = ctx.Active().get();
    if (!active)
        return;
    shell::DialogScope scope(ctx.frame, shell::help::kElements);
    ModesDialog dialog(ctx.frame.FrameWidget(), *active);
    ConnectHelp(ctx, dialog);
    if (ctx.Exec(dialog) != QDialog::Accepted)
        return;

    WaitCursor wait;
    const SatelliteRecord edited = dialog.Edited();
    const auto lock = ctx.Lock();
    if (!lock)
        return;
    // Loaded only once the lock is held, so changes made by others while the dialog was open are
    // kept and just this record is replaced.
    SatelliteList list = ctx.Load();
    if (!ctx.Backup(list))
        return;
    SetActiveSatellite(ctx.Active(), edited);
    // The old record is removed by name first, so that it does not remain beside the edited one.
    list.Remove(edited.name);
    list.Insert(edited);
    if (ctx.Save(list))
        ctx.Refresh(list);
}

} // namespace tarvik::orbit::ui::detail
