#include "orbit/ui/ElementUpdateCommand.h"

#include <QApplication>
#include <QProgressDialog>
#include <QStringList>

#include "orbit/ElementImportFrame.h"
#include "orbit/SatelliteList.h"
#include "orbit/ui/CommandContext.h"
#include "orbit/update/ElementDownload.h"
#include "shell/base/CommandIds.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"
#include "shell/core/SettingsFile.h"

namespace tarvik::orbit::ui::detail {

void RunInternetUpdate(CommandContext& ctx)
{
    shell::DialogScope scope(ctx.frame, shell::help::kUpdateFromInternet);
    const auto settings = shell::ReadSettingsText(ctx.frame.DataDirectory() / std::string(shell::kSettingsFileName));
    const std::string settingsText = settings ? *settings : std::string();
    const QStringList urls = update::ElementUrlsFromSettings(settingsText);
    const QStringList transmitterUrls = update::TransmitterUrlsFromSettings(settingsText);
    const QStringList all = urls + transmitterUrls;

    QProgressDialog progress(QStringLiteral("Fetching element sets..."), QStringLiteral("Cancel"), 0, 0,
                             ctx.frame.FrameWidget());
    progress.setObjectName(QStringLiteral("ELEMENTUPDATEDLG"));
    progress.setWindowTitle(QStringLiteral("Update elements from the Internet"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.show();
    const update::DownloadProgress onProgress = [&](int index, qint64 received, qint64 total) {
        progress.setLabelText(QStringLiteral("Fetching %1 of %2:\n%3").arg(index + 1).arg(all.size()).arg(all[index]));
        if (total > 0) {
            progress.setMaximum(100);
            progress.setValue(static_cast<int>(100 * received / total));
        }
        return !progress.wasCanceled();
    };
    const auto report = [&ctx](const std::string& name) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        ctx.WarnInvalidElements(name);
        QApplication::restoreOverrideCursor();
    };
    const update::UpdateOutcome outcome = update::UpdateElementsFromInternet(
        urls, ctx.CurrentYear(), report, &ctx.Active(), ctx.frame.DataDirectory(), onProgress, ctx.DatabaseWait(),
        update::DownloadLimitsFromSettings(settingsText), transmitterUrls);
    progress.close();
    if (outcome.download.cancelled)
        return; // nothing has been changed
    if (!outcome.summary) {
        ctx.Error(outcome.error + QStringLiteral("\r\nNothing has been changed."));
        return;
    }
    const ImportSummary& summary = *outcome.summary;
    const std::string what = "The download";
    if (summary.stop != ImportStop::None) {
        ctx.Error(QString::fromStdString(ImportStopMessage(summary, what)));
        return;
    }
    if (!summary.save.ok) {
        ctx.Error(QStringLiteral("Could not write %1: %2")
                      .arg(QString::fromLatin1(kSatelliteFile), QString::fromStdString(summary.save.error)));
        return;
    }
    ctx.Refresh(ctx.Load());
    QString text = QString::fromStdString(ImportCountsLine(summary, what)) + '.';
    if (outcome.transmitters) {
        const auto& t = *outcome.transmitters;
        const QString line = shell::FromCp1252(transmitters::TransmitterImportMessage(t, "The transmitter lists"));
        if (t.stop != transmitters::TransmitterImportStop::None) {
            ctx.Message(MessageKind::Information, text, QStringLiteral("Element import"));
            ctx.Warn(line, QStringLiteral("Transmitter import"));
            return;
        }
        text += QStringLiteral("\r\n") + line + '.';
    }
    ctx.Message(MessageKind::Information, text, QStringLiteral("Element import"));
}

} // namespace tarvik::orbit::ui::detail
