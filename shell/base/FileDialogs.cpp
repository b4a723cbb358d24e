#include "shell/base/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <optional>

#include "shell/base/FrameServices.h"

namespace tarvik::shell {
namespace {

QString Ask(FrameServices& frame, const FileDialogOptions& options, bool save)
{
    TrackingPause pause(frame);
    std::optional<DialogScope> scope;
    if (options.helpContext != 0)
        scope.emplace(frame, options.helpContext);
    QFileDialog dialog(frame.FrameWidget());
    dialog.setObjectName(QStringLiteral("FileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(QDir::current());
    if (!options.title.isEmpty())
        dialog.setWindowTitle(options.title);
    if (!options.filter.isEmpty())
        dialog.setNameFilters(options.filter.split(QStringLiteral(";;")));
    if (!options.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(options.defaultSuffix);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!options.initialName.isEmpty())
        dialog.selectFile(options.initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().front();
    // Files in the data directory keep their bare names.
    const QString relative = QDir::current().relativeFilePath(chosen);
    return relative.contains(QLatin1Char('/')) ? chosen : relative;
}

} // namespace

QString AskOpenFileName(FrameServices& frame, const FileDialogOptions& options)
{
    return Ask(frame, options, false);
}

QString AskSaveFileName(FrameServices& frame, const FileDialogOptions& options)
{
    return Ask(frame, options, true);
}

} // namespace tarvik::shell
