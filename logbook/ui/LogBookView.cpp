#include "logbook/ui/LogBookView.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include "callbook/ui/CallbookDialogs.h"
#include "callbook/ui/LocationMapWindow.h"
#include "logbook/AdifReader.h"
#include "logbook/LogbookStore.h"
#include "logbook/ui/LogEntryDialog.h"
#include "logbook/ui/LogbookHooks.h"
#include "orbit/Geodesy.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteRecord.h"
#include "orbit/SatelliteState.h"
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
#include "stream/FileIO.h"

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

QString JoinLines(const std::vector<std::string>& lines)
{
    QStringList out;
    for (const std::string& line : lines)
        out << QString::fromStdString(line);
    return out.join(QLatin1Char('\n'));
}

std::string PathOf(const QString& fileName)
{
    return fileName.toStdString();
}

/// The file as a window would read it: a hash of its text; nothing when it
/// is not there.
std::optional<std::size_t> DiskStateOf(const QString& fileName)
{
    const auto bytes = stream::ReadWholeFile(PathOf(fileName));
    if (!bytes)
        return std::nullopt;
    return std::hash<std::string>{}(
        LogbookTextOf(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
}

} // namespace

LogBookView::LogBookView(shell::FrameServices& frame, const QString& fileName, QWidget* parent)
    : TextFileWindow(frame, shell::DocumentKind::LogBook, fileName, parent), m_entry(InitialEntryState()),
      m_clock(orbit::SystemUtcNow)
{
    setObjectName(QString::fromLatin1(kWindowClass));
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    if (fileName.isEmpty())
        return;
    if (QFileInfo::exists(fileName))
        m_diskState = std::hash<std::string>{}(LogbookTextOf(TextBytes()));
    std::vector<std::string> damage;
    m_companion = LoadCompanion(PathOf(fileName), &damage);
    if (!damage.empty())
        QTimer::singleShot(0, this, [this, damage] {
            shell::TrackingPause pause(Frame());
            shell::ShowMessage(this, JoinLines(damage), QStringLiteral("Logbook"), shell::BoxIcon::Warning);
        });
}

std::string LogBookView::TextBytes() const
{
    return shell::ToCp1252(Editor()->toPlainText());
}

std::string LogBookView::LastLines() const
{
    const QTextDocument* doc = Editor()->document();
    QTextBlock last = doc->lastBlock();
    if (last.text().isEmpty() && last.previous().isValid())
        last = last.previous();
    const QTextBlock before = last.previous();
    std::string out;
    if (before.isValid())
        out = shell::ToCp1252(before.text()) + "\n";
    return out + shell::ToCp1252(last.text()) + "\n";
}

int LogBookView::NextNumber() const
{
    const QTextDocument* doc = Editor()->document();
    if (doc->isEmpty())
        return 1;
    QTextBlock last = doc->lastBlock();
    if (last.text().isEmpty() && last.previous().isValid())
        last = last.previous();
    return std::min(LineNumber(shell::ToCp1252(last.text())), kMaxQsoNumber - 1) + 1;
}

void LogBookView::InsertAtEnd(const std::string& lines)
{
    const QTextDocument* doc = Editor()->document();
    // What AppendixFor needs to know of the text: empty, or ending in a break or not.
    const std::string tail = doc->isEmpty() ? std::string() : doc->lastBlock().text().isEmpty() ? "\n" : "x";
    QTextCursor cursor(Editor()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shell::FromCp1252(AppendixFor(tail, lines)));
    Editor()->setTextCursor(cursor);
    Editor()->ensureCursorVisible();
}

void LogBookView::AppendQsos(const std::vector<QsoFields>& qsos, const std::vector<std::vector<AdifValue>>& extra)
{
    if (qsos.empty())
        return;
    int number = NextNumber();
    std::string lines;
    for (std::size_t i = 0; i < qsos.size(); ++i) {
        const std::string line = QsoLineText(number, qsos[i]);
        if (i < extra.size() && !extra[i].empty())
            m_companion.Add({number, std::string(LineFields(line)), extra[i]});
        lines += line + "\n";
        number = std::min(number + 1, kMaxQsoNumber);
    }
    InsertAtEnd(lines);
}

void LogBookView::AppendImport(const AdifImport& imported)
{
    if (imported.added == 0)
        return;
    InsertAtEnd(imported.lines);
    m_companion.Append(imported.companion);
}

void LogBookView::OfferSatellite()
{
    shell::FrameServices& frame = Frame();
    m_entry.satelliteQso = false;
    m_entry.satelliteName.clear();
    m_entry.downlinkMHz.clear();
    const orbit::SatelliteRecord* satellite = frame.ActiveSatellite();
    if (!satellite || satellite->IsSun())
        return;
    orbit::OrbitModel model(*satellite, frame.State().orbitModel);
    const orbit::SatelliteState state = orbit::ComputeSatelliteState(model, m_clock(), frame.State().station.station);
    if (!(state.elevation > 0))
        return;
    // A pass is in progress: this may well be a satellite QSO.
    m_entry.satelliteQso = true;
    m_entry.satelliteName = satellite->name;
    if (const auto tuned = TunedRadioOf(frame); tuned && tuned->satellite == satellite->name) {
        if (tuned->uplinkHz > 0)
            m_entry.frequency.text = MegahertzText(tuned->uplinkHz);
        m_entry.downlinkMHz = MegahertzText(tuned->downlinkHz);
    }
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
        // The gathering takes the last QSO of the window: its last lines are enough.
        sources.windowText = LastLines();
        sources.station = frame.State().station.station;
        sources.dxCountryInfo = frame.State().station.qso.dxCountryInfo;
        GatherDx(m_entry, call, sources);
    }
    const shell::QsoDefaults& qso = frame.State().station.qso;
    m_entry.call = call.substr(0, 10);
    StartEntry(m_entry, m_clock(), DateFormatOf(frame),
               {qso.rstIn, qso.rstOut, qso.qslIn, qso.qslOut, qso.notes, frame.State().station.station.daylightSaving});
    OfferSatellite();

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
    AppendQsos({FieldsOf(m_entry)}, {SatelliteFieldsOf(m_entry)});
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
    m_companion.Renumbered(before, after);
    // Only the numbers that change are edited, as one step to undo.
    const std::vector<std::string_view> lines = TextLines(after);
    QTextCursor cursor(Editor()->document());
    cursor.beginEditBlock();
    std::size_t i = 0;
    for (QTextBlock block = Editor()->document()->firstBlock(); block.isValid() && i < lines.size();
         block = block.next(), ++i) {
        const QString line = shell::FromCp1252(lines[i]);
        const QString now = block.text();
        if (now == line)
            continue;
        const int tab = int(line.indexOf(QLatin1Char('\t')));
        const int oldTab = int(now.indexOf(QLatin1Char('\t')));
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + (oldTab >= 0 && tab >= 0 ? oldTab : int(now.size())),
                           QTextCursor::KeepAnchor);
        cursor.insertText(tab >= 0 && oldTab >= 0 ? line.left(tab) : line);
    }
    cursor.endEditBlock();
}

bool LogBookView::ExportAdifFile(const QString& file)
{
    shell::FrameServices& frame = Frame();
    const AdifExport exported = logbook::ExportAdif(TextBytes(), DateFormatOf(frame), &m_companion);
    QString error;
    if (!shell::WriteTextFileSafely(file, exported.text, false, &error)) {
        shell::ShowMessage(frame.FrameWidget(), QStringLiteral("%1 could not be written: %2").arg(file, error),
                           QStringLiteral("Export ADIF"), shell::BoxIcon::Stop);
        return false;
    }
    shell::ShowMessage(frame.FrameWidget(),
                       Summary(exported.written, "QSOs written to the ADIF file", exported.skipped,
                               "lines skipped", exported.notes),
                       QStringLiteral("Export ADIF"), shell::BoxIcon::Information);
    return true;
}

void LogBookView::ExportAdif()
{
    shell::FileDialogOptions options;
    options.filter = QStringLiteral("ADIF files (*.adi);;All files (*.*)");
    options.defaultSuffix = QStringLiteral("adi");
    options.initialName = FileName().isEmpty() ? QStringLiteral("LOGBOOK.adi")
                                               : QFileInfo(FileName()).completeBaseName() + QStringLiteral(".adi");
    options.title = QStringLiteral("Export ADIF");
    const QString file = shell::AskSaveFileName(Frame(), options);
    if (!file.isEmpty())
        ExportAdifFile(file);
}

bool LogBookView::ImportAdifFile(const QString& file)
{
    shell::FrameServices& frame = Frame();
    shell::TrackingPause pause(frame);
    const auto tell = [&](const QString& text, shell::BoxIcon icon) {
        shell::ShowMessage(frame.FrameWidget(), text, QStringLiteral("Import ADIF"), icon);
    };
    if (QFileInfo(file).size() > qint64(kMaxAdifFileBytes)) {
        tell(QStringLiteral("%1 is larger than 512 MB: it is not an ADIF log.").arg(file), shell::BoxIcon::Stop);
        return false;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        tell(QStringLiteral("%1 cannot be read: %2").arg(file, in.errorString()), shell::BoxIcon::Stop);
        return false;
    }
    const QByteArray bytes = in.readAll();
    AdifImport imported;
    {
        // The file is read whole first; a cancel adds nothing.
        QProgressDialog progress(QStringLiteral("Importing the QSOs of %1...").arg(QFileInfo(file).fileName()),
                                 QStringLiteral("Cancel"), 0, 1000, frame.FrameWidget());
        progress.setObjectName(QStringLiteral("ImportProgress"));
        progress.setWindowTitle(QStringLiteral("Import ADIF"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(300);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        progress.setValue(0);
        emit importProgressShown(&progress);
        imported = logbook::ImportAdif(
            std::string_view(bytes.constData(), std::size_t(bytes.size())), DateFormatOf(frame), NextNumber(),
            [&progress](std::size_t done, std::size_t total) {
                progress.setValue(total == 0 ? 1000 : int(done * 1000 / total));
                QApplication::processEvents();
                return !progress.wasCanceled();
            });
    }
    if (imported.cancelled) {
        tell(QStringLiteral("The import was cancelled: nothing has been added."), shell::BoxIcon::Information);
        return false;
    }
    const std::string companion = QFileInfo(QString::fromStdString(CompanionName(
        FileName().isEmpty() ? std::string("LOGBOOK.LOG") : PathOf(FileName())))).fileName().toStdString();
    const QString summary =
        JoinLines(ImportSummary(imported, "to the logbook (save it to keep them)", companion));
    if (imported.added == 0) {
        tell(QStringLiteral("No QSO records found in %1.\n%2").arg(file, summary), shell::BoxIcon::Warning);
        return false;
    }
    if (imported.damaged > 0
        && shell::ShowMessage(frame.FrameWidget(),
                              summary + QStringLiteral("\n\nAdd the %1 QSOs that could be read?").arg(imported.added),
                              QStringLiteral("Import ADIF"), shell::BoxIcon::Warning, shell::BoxButtons::YesNo)
               != shell::BoxResult::Yes)
        return false;
    {
        Hourglass wait;
        AppendImport(imported);
    }
    if (imported.damaged == 0)
        tell(summary, shell::BoxIcon::Information);
    return true;
}

void LogBookView::ImportAdif()
{
    shell::FileDialogOptions options;
    options.filter = QStringLiteral("ADIF files (*.adi *.adif);;All files (*.*)");
    options.title = QStringLiteral("Import ADIF");
    const QString file = shell::AskOpenFileName(Frame(), options);
    if (!file.isEmpty())
        ImportAdifFile(file);
}

bool LogBookView::WriteFile(const QString& fileName, QString* error)
{
    const std::string path = PathOf(fileName);
    std::string why;
    // One writer of a logbook at a time (tarvik-cli takes the same lock).
    const auto lock = LockLogbook(path, &why);
    if (!lock) {
        *error = QString::fromStdString(why);
        return false;
    }
    const std::string text = LogbookTextOf(TextBytes());
    const bool here = !FileName().isEmpty() && QFileInfo(fileName).absoluteFilePath() == QFileInfo(FileName()).absoluteFilePath();
    if (here && DiskStateOf(fileName) != m_diskState) {
        shell::TrackingPause pause(Frame());
        const QString name = QFileInfo(fileName).fileName();
        const QString ask =
            QStringLiteral("%1 has been changed by another program since this window read it (for example by an "
                           "ADIF import of tarvik-cli).\n\nSaving writes this window's text over those changes; the "
                           "file as it is now is kept as %2.\n\nSave anyway?")
                .arg(name, QFileInfo(QString::fromStdString(LogbookBackupName(path))).fileName());
        if (shell::ShowMessage(this, ask, QStringLiteral("File Changed"), shell::BoxIcon::Warning,
                               shell::BoxButtons::YesNo)
            != shell::BoxResult::Yes) {
            error->clear();
            return false;
        }
    }
    if (!SaveLogbook(path, text, &m_companion, &why)) {
        *error = QString::fromStdString(why);
        return false;
    }
    m_diskState = std::hash<std::string>{}(text);
    return true;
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

shell::BaseChildWindow* OpenLogBookView(shell::FrameServices& frame, const QString& fileName)
{
    if (fileName.isEmpty())
        return new LogBookView(frame, fileName);
    const std::string path = PathOf(fileName);
    const std::vector<std::string> found = LeftBehind(path);
    if (found.empty())
        return new LogBookView(frame, fileName);
    shell::TrackingPause pause(frame);
    const QString caption = QStringLiteral("Logbook");
    const std::string backup = LogbookBackupName(path);
    const QString message = QString::fromStdString(MissingLogbookMessage(path, found));
    if (found.front() != std::filesystem::path(backup).filename().string()) {
        shell::ShowMessage(frame.FrameWidget(), message, caption, shell::BoxIcon::Warning);
        return nullptr;
    }
    const QString name = QFileInfo(fileName).fileName();
    const QString ask = message + QStringLiteral("\n\nOpen %1 as %2 now (a copy of it becomes %2)?")
                                      .arg(QFileInfo(QString::fromStdString(backup)).fileName(), name);
    if (shell::ShowMessage(frame.FrameWidget(), ask, caption, shell::BoxIcon::Warning, shell::BoxButtons::YesNo)
        != shell::BoxResult::Yes)
        return nullptr;
    std::string why;
    const auto lock = LockLogbook(path, &why);
    const auto bytes = lock ? stream::ReadWholeFile(backup) : std::nullopt;
    if (!lock || !bytes || !stream::WriteNewFile(path, *bytes, &why)) {
        shell::ShowMessage(frame.FrameWidget(),
                           QStringLiteral("%1 could not be restored: %2").arg(name, QString::fromStdString(why)),
                           caption, shell::BoxIcon::Stop);
        return nullptr;
    }
    return new LogBookView(frame, fileName);
}

void RegisterLogBookDesktopType(shell::FrameServices& frame)
{
    shell::DesktopRegistryOf(frame).SetBuilder(
        shell::desktop::kLogBookView,
        [](shell::FrameServices& f, const shell::StoredWindow& stored) -> shell::BaseChildWindow* {
            const auto& fields = std::any_cast<const shell::TextWindowFields&>(stored.fields);
            auto* window = qobject_cast<LogBookView*>(OpenLogBookView(f, shell::FromCp1252(fields.fileName)));
            if (!window)
                return nullptr;
            shell::RestoreUntitledCaption(*window, fields.fileName, stored.common.title);
            RestoreEntryRecord(window->Entry(), fields.entryState);
            return window;
        });
}

} // namespace tarvik::logbook::ui
