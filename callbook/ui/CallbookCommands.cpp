#include "callbook/ui/CallbookCommands.h"

#include <QGuiApplication>
#include <QWidget>

#include "callbook/Callbook.h"
#include "callbook/PrefixTable.h"
#include "callbook/ui/CallbookDialogs.h"
#include "callbook/ui/LocationMapWindow.h"
#include "shell/base/CommandIds.h"
#include "shell/base/CommandRegistry.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ShellState.h"

namespace tarvik::callbook::ui {

namespace {

const char* const kErrorCaption = "Callbook";

/// The hourglass for a scan.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

/// An input or output error on a callbook or result file: the file and the
/// reason, and that the command stopped.
void ReportFileError(shell::FrameServices& frame, const stream::StreamError& error)
{
    shell::ShowMessage(frame.FrameWidget(),
                       shell::FromCp1252(error.field()) + QStringLiteral(": ") + shell::FromCp1252(error.message())
                           + QStringLiteral("\nThe command was stopped; nothing was changed."),
                       QString::fromLatin1(kErrorCaption), shell::BoxIcon::Stop);
}

void RepaintFrame(shell::FrameServices& frame)
{
    if (QWidget* w = frame.FrameWidget())
        w->repaint();
}

/// Runs a search dialog; the typed text, or nothing when cancelled.
std::optional<std::string> AskSearch(shell::FrameServices& frame, SearchDialog::Kind kind, int maxLength)
{
    SearchDialog dialog(kind, maxLength, frame.FrameWidget());
    QObject::connect(&dialog, &SearchDialog::helpRequested, &dialog,
                     [&frame] { frame.ShowHelpTopic(frame.HelpContext()); });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Text();
}

/// Steps 2 to 4 of a search: the next "Calls-N" file with the matches.
/// Nothing when an error was reported.
std::optional<std::pair<std::string, std::size_t>> SearchIntoResultFile(shell::FrameServices& frame,
                                                                        SearchField field, const std::string& key)
{
    const std::string name = ResultFileName(++frame.State().temporaryFileCounter);
    const auto dir = frame.DataDirectory();
    BusyCursor busy;
    std::vector<CallbookEntry> entries;
    if (frame.State().callbookPresent) {
        auto found = SearchCallbook(dir, field, key);
        if (!found.ok()) {
            ReportFileError(frame, found.error());
            return std::nullopt;
        }
        entries = std::move(found.value());
    }
    if (auto error = WriteResultFile(dir / name, entries)) {
        ReportFileError(frame, *error);
        return std::nullopt;
    }
    return std::make_pair(name, entries.size());
}

} // namespace

LocationMapWindow* ShowCallCountry(shell::FrameServices& frame, const std::string& key)
{
    const std::string call = key.substr(0, kCallLength);
    const auto found = LookUpPrefix(frame.DataDirectory() / kPrefixFileName, call);
    if (!found.ok() || !found.value())
        return nullptr;
    const PrefixEntry& entry = *found.value();
    return OpenLocationMap(frame, shell::FromCp1252(CountryMapTitle(call, entry)), entry.latitude, entry.longitude);
}

void RunCallSearch(shell::FrameServices& frame)
{
    shell::DialogScope scope(frame, shell::help::kCallbookSearch);
    const auto typed = AskSearch(frame, SearchDialog::Kind::Call, int(TypedLimit(SearchField::Call)));
    if (!typed)
        return;
    RepaintFrame(frame);
    const std::string key = SearchKey(SearchField::Call, *typed);
    const auto result = SearchIntoResultFile(frame, SearchField::Call, key);
    if (!result)
        return;
    if (result->second > 0)
        frame.OpenDocument(result->first, shell::DocumentKind::CallbookResult);
    else
        ShowCallCountry(frame, key);
}

void RunNameSearch(shell::FrameServices& frame, bool address)
{
    shell::DialogScope scope(frame, shell::help::kCallbookSearch);
    const SearchField field = address ? SearchField::Address : SearchField::Name;
    const auto typed = AskSearch(frame, SearchDialog::Kind::Text, int(TypedLimit(field)));
    if (!typed)
        return;
    RepaintFrame(frame);
    const auto result = SearchIntoResultFile(frame, field, SearchKey(field, *typed));
    if (result)
        frame.OpenDocument(result->first, shell::DocumentKind::CallbookResult);
}

void RunAddCall(shell::FrameServices& frame)
{
    shell::DialogScope scope(frame, shell::help::kCallbookSearch);
    CallbookEntryDialog dialog(frame.FrameWidget());
    if (dialog.exec() != QDialog::Accepted)
        return;
    RepaintFrame(frame);
    BusyCursor busy;
    if (auto error = AddCallbookEntry(frame.DataDirectory(), dialog.Call(), dialog.Name(), dialog.Address()))
        ReportFileError(frame, *error);
}

void RunEditCall(shell::FrameServices& frame)
{
    shell::DialogScope scope(frame, shell::help::kCallbookSearch);
    std::string key;
    {
        SearchDialog ask(SearchDialog::Kind::Call, int(TypedLimit(SearchField::Call)), frame.FrameWidget());
        QObject::connect(&ask, &SearchDialog::helpRequested, &ask,
                         [&frame] { frame.ShowHelpTopic(frame.HelpContext()); });
        if (ask.exec() != QDialog::Accepted)
            return;
        key = ask.Text().substr(0, kCallLength);
    }
    std::optional<EditMatch> match;
    {
        BusyCursor busy;
        auto found = FindEntryForEdit(frame.DataDirectory(), key);
        if (!found.ok()) {
            ReportFileError(frame, found.error());
            return;
        }
        match = std::move(found.value());
    }
    if (!match)
        return; // not in the callbook: nothing happens
    CallbookEntryDialog dialog(frame.FrameWidget());
    dialog.SetEntry(match->entry.call, match->entry.name, match->entry.address);
    if (dialog.exec() != QDialog::Accepted)
        return;
    BusyCursor busy;
    if (auto error = WriteCallbookEntry(frame.DataDirectory(), match->index, dialog.Call(), dialog.Name(),
                                        dialog.Address()))
        ReportFileError(frame, *error);
}

void InstallCallbookCommands(shell::FrameServices& frame)
{
    // The commands stay grayed for the run when a callbook file is missing at start.
    frame.State().callbookPresent = CallbookPresent(frame.DataDirectory());
    shell::CommandRegistry& commands = frame.Commands();
    commands.Install(shell::cmd::kCallSearch, {[&frame] { RunCallSearch(frame); }, {}, {}});
    commands.Install(shell::cmd::kNameSearch, {[&frame] { RunNameSearch(frame, false); }, {}, {}});
    commands.Install(shell::cmd::kAddressSearch, {[&frame] { RunNameSearch(frame, true); }, {}, {}});
    commands.Install(shell::cmd::kAddCall, {[&frame] { RunAddCall(frame); }, {}, {}});
    commands.Install(shell::cmd::kEditCall, {[&frame] { RunEditCall(frame); }, {}, {}});
}

} // namespace tarvik::callbook::ui
