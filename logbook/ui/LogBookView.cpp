#include "logbook/ui/LogBookView.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextCursor>

#include "callbook/ui/CallbookDialogs.h"
#include "callbook/ui/LocationMapWindow.h"
#include "logbook/Adif.h"
#include "logbook/ui/LogEntryDialog.h"
#include "orbit/Geodesy.h"
#include "orbit/SystemClock.h"
#include "shell/base/CommandIds.h"
#include "shell/base/DesktopRegistry.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FileDialogs.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ShellState.h"
#include "shell/core/DesktopFile.h"
#include "shell/ui/DesktopFileStore.h"
#include "shell/core/SettingsFile.h"
#include "shell/core/SettingsWriter.h"
#include "shell/ui/TextFileIO.h"

namespace tarvik::logbook::ui {

namespace {

class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

orbit::DateFormat DateFormatOf(shell::FrameServices& frame)
{
    return frame.State().displayPreferences.dayMonthDate ? orbit::DateFormat::DayMonthYear
                                                         : orbit::DateFormat::MonthDayYear;
}

QString Summary(int done, const char* what, int skipped, const char* skippedWhat,
                const std::vector<std::string>& notes)
{
    QString text = QStringLiteral("%1 %2.").arg(done).arg(QString::fromLatin1(what));
    if (skipped > 0) {
        text += QStringLiteral("\n%1 %2:").arg(skipped).arg(QString::fromLatin1(skippedWhat));
        for (std::size_t i = 0; i < notes.size() && i < 10; ++i)
            text += QStringLiteral("\n  ") + QString::fromStdString(notes[i]);
        if (notes.size() > 10)
            text += QStringLiteral("\n  ...");
    }
    return text;
}

} // namespace

LogBookView::LogBookView(shell::FrameServices& frame, const QString& fileName, QWidget* parent)
    : TextFileWindow(frame, shell::DocumentKind::LogBook, fileName, parent), m_entry(InitialEntryState())
{
    setObjectName(QString::fromLatin1(kWindowClass));
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
}

std::string LogBookView::TextBytes() const
{
    return shell::ToCp1252(Editor()->toPlainText());
}

void LogBookView::InsertAtEnd(const std::string& suffix)
{
    QTextCursor cursor(Editor()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shell::FromCp1252(suffix));
    Editor()->setTextCursor(cursor);
    Editor()->ensureCursorVisible();
}

void LogBookView::AppendQsos(const std::vector<QsoFields>& qsos)
{
    if (qsos.empty())
        return;
    const std::string before = TextBytes();
    const std::string after = logbook::AppendQsos(before, qsos);
    InsertAtEnd(after.substr(before.size()));
}

void LogBookView::AddEntry(const QString& givenCall)
{
    shell::FrameServices& frame = Frame();
    std::string call;
    {
        shell::DialogScope scope(frame, shell::help::kLogbookEntry);
        if (givenCall.isEmpty()) {
            callbook::ui::SearchDialog ask(callbook::ui::SearchDialog::Kind::Call, 30, frame.FrameWidget());
            if (ask.exec() != QDialog::Accepted)
                return;
            call = ask.Text();
        } else {
            call = shell::ToCp1252(givenCall.toUpper());
        }
    }
    call = call.substr(0, 11);
    {
        Hourglass wait;
        DxSources sources;
        sources.dataDirectory = frame.DataDirectory();
        if (!FileName().isEmpty())
            sources.logbookFile = FileName().toStdString();
        sources.windowText = TextBytes();
        sources.station = frame.State().station.station;
        sources.dxCountryInfo = frame.State().station.qso.dxCountryInfo;
        GatherDx(m_entry, call, sources);
    }
    const shell::QsoDefaults& qso = frame.State().station.qso;
    m_entry.call = call.substr(0, 10);
    StartEntry(m_entry, orbit::SystemUtcNow(), DateFormatOf(frame),
               {qso.rstIn, qso.rstOut, qso.qslIn, qso.qslOut, qso.notes, frame.State().station.station.daylightSaving});

    shell::DialogScope scope(frame, shell::help::kLogbookEntry);
    LogEntryDialog dialog(m_entry, frame.FrameWidget());
    connect(&dialog, &LogEntryDialog::showOnMapRequested, this, [this, &dialog] { ShowOnMap(&dialog); });
    emit entryDialogShown(&dialog);
    const int result = dialog.exec();
    if (m_map)
        m_map->close();
    if (result != QDialog::Accepted)
        return;
    m_entry = dialog.State();
    orbit::StationInfo& station = frame.State().station.station;
    if (m_entry.daylightSaving != station.daylightSaving) {
        station.daylightSaving = m_entry.daylightSaving;
        shell::WriteLogbookKey(frame.DataDirectory() / std::string(shell::kSettingsFileName), "DayLiteSavings",
                               m_entry.daylightSaving ? "TRUE" : "FALSE");
    }
    AppendQsos({FieldsOf(m_entry)});
}

void LogBookView::ShowOnMap(QWidget* above)
{
    if (m_map)
        m_map->close();
    const std::string locator = orbit::LocatorOfDegrees(m_entry.latitude, m_entry.longitude);
    const QString title = shell::FromCp1252(m_entry.locationText) + QStringLiteral("    ( Locator: ")
        + QString::fromStdString(locator) + QStringLiteral(" )");
    m_map = callbook::ui::OpenLocationMap(Frame(), title, m_entry.latitude, m_entry.longitude);
    // A window of the entry dialog, so that it stands above it and goes with it.
    if (m_map && above) {
        const QPoint at = m_map->pos();
        m_map->setParent(above, m_map->windowFlags());
        m_map->move(at);
        m_map->show();
        m_map->raise();
    }
}

void LogBookView::Renumber()
{
    Hourglass wait;
    const std::string before = TextBytes();
    const std::string after = RenumberLogbook(before);
    if (after == before)
        return;
    QTextCursor cursor(Editor()->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(shell::FromCp1252(after));
}

void LogBookView::ExportAdif()
{
    shell::FrameServices& frame = Frame();
    shell::FileDialogOptions options;
    options.filter = QStringLiteral("ADIF files (*.adi);;All files (*.*)");
    options.defaultSuffix = QStringLiteral("adi");
    options.initialName = FileName().isEmpty() ? QStringLiteral("LOGBOOK.adi")
                                               : QFileInfo(FileName()).completeBaseName() + QStringLiteral(".adi");
    options.title = QStringLiteral("Export ADIF");
    const QString file = shell::AskSaveFileName(frame, options);
    if (file.isEmpty())
        return;
    const AdifExport exported = logbook::ExportAdif(TextBytes(), DateFormatOf(frame));
    QString error;
    if (!shell::WriteTextFileSafely(file, exported.text, false, &error)) {
        shell::ShowMessage(frame.FrameWidget(), QStringLiteral("%1 could not be written: %2").arg(file, error),
                           QStringLiteral("Export ADIF"), shell::BoxIcon::Stop);
        return;
    }
    shell::ShowMessage(frame.FrameWidget(),
                       Summary(exported.written, "QSOs written to the ADIF file", exported.skipped,
                               "lines skipped", exported.notes),
                       QStringLiteral("Export ADIF"), shell::BoxIcon::Information);
}

void LogBookView::ImportAdif()
{
    shell::FrameServices& frame = Frame();
    shell::FileDialogOptions options;
    options.filter = QStringLiteral("ADIF files (*.adi *.adif);;All files (*.*)");
    options.title = QStringLiteral("Import ADIF");
    const QString file = shell::AskOpenFileName(frame, options);
    if (file.isEmpty())
        return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        shell::ShowMessage(frame.FrameWidget(), QStringLiteral("%1 cannot be read: %2").arg(file, in.errorString()),
                           QStringLiteral("Import ADIF"), shell::BoxIcon::Stop);
        return;
    }
    const QByteArray bytes = in.readAll();
    const AdifImport imported = logbook::ImportAdif(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                                    DateFormatOf(frame));
    if (imported.qsos.empty()) {
        shell::ShowMessage(frame.FrameWidget(), QStringLiteral("No QSO records found in %1.").arg(file),
                           QStringLiteral("Import ADIF"), shell::BoxIcon::Warning);
        return;
    }
    AppendQsos(imported.qsos);
    shell::ShowMessage(frame.FrameWidget(),
                       Summary(int(imported.qsos.size()), "QSOs added to the logbook (save it to keep them)",
                               imported.skipped, "records skipped", imported.notes),
                       QStringLiteral("Import ADIF"), shell::BoxIcon::Information);
}

bool LogBookView::HandleCommand(int id)
{
    switch (id) {
    case shell::cmd::kAddLogbookEntry: AddEntry(); return true;
    case shell::cmd::kRenumberLog: Renumber(); return true;
    case shell::cmd::kExportAdif: ExportAdif(); return true;
    case shell::cmd::kImportAdif: ImportAdif(); return true;
    default: return TextFileWindow::HandleCommand(id);
    }
}

std::optional<bool> LogBookView::CommandEnabled(int id) const
{
    switch (id) {
    case shell::cmd::kAddLogbookEntry:
    case shell::cmd::kRenumberLog:
    case shell::cmd::kExportAdif:
    case shell::cmd::kImportAdif:
        return true;
    default:
        return TextFileWindow::CommandEnabled(id);
    }
}

int LogBookView::ActiveHelpContext() const
{
    return shell::help::kFileAndLogbook;
}

std::uint16_t LogBookView::DesktopTypeNumber() const
{
    return shell::desktop::kLogBookView;
}

void LogBookView::StoreDesktop(stream::ByteWriter& writer) const
{
    shell::TextWindowFields f;
    f.editReference = 0;
    f.kind = std::uint8_t(shell::DocumentKind::LogBook);
    f.fileName = shell::ToCp1252(FileName());
    const EntryRecord record = EntryRecordOf(m_entry);
    f.entryState.assign(record.begin(), record.end());
    shell::WriteTextWindowFields(writer, shell::desktop::kLogBookView, f);
}

void RegisterLogBookDesktopType(shell::FrameServices& frame)
{
    shell::DesktopRegistryOf(frame).SetBuilder(
        shell::desktop::kLogBookView,
        [](shell::FrameServices& f, const shell::StoredWindow& stored) -> shell::BaseChildWindow* {
            const auto& fields = std::any_cast<const shell::TextWindowFields&>(stored.fields);
            auto* window = new LogBookView(f, shell::FromCp1252(fields.fileName));
            shell::RestoreUntitledCaption(*window, fields.fileName, stored.common.title);
            RestoreEntryRecord(window->Entry(), fields.entryState);
            return window;
        });
}

} // namespace tarvik::logbook::ui
