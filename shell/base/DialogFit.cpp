#include "shell/base/DialogFit.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "shell/base/ScreenFit.h"

namespace tarvik::shell {

namespace {

constexpr const char* kFixedProperty = "tarvikFixedSize";
constexpr const char* kFloorProperty = "tarvikFixedSizeFloor";
constexpr int kFileDialogWidth = 920;  // at 96 dpi
constexpr int kFileDialogHeight = 560;
constexpr int kNameColumnWidth = 320;

} // namespace

bool IsFixedDialog(const QDialog& dialog)
{
    const char* name = dialog.metaObject()->className();
    const bool ours = std::strcmp(name, "QDialog") == 0 || std::strncmp(name, "tarvik::", 8) == 0;
    if (!ours)
        return false;
    for (const QAbstractScrollArea* view : dialog.findChildren<QAbstractScrollArea*>())
        if (view->window() == &dialog) // not the pop-up list of a combo box
            return false;
    return true;
}

void FixDialogSize(QDialog& dialog)
{
    // The size the dialog had when it was first shown (its own fixed width,
    // or the width its title needs) stays the least it gets: following its
    // contents later must not fall back to a narrower size hint.
    if (!DialogSizeFixed(dialog))
        dialog.setProperty(kFloorProperty, dialog.size());
    const QSize floor = dialog.property(kFloorProperty).toSize();
    const int width = std::max({dialog.sizeHint().width(), dialog.minimumSizeHint().width(), floor.width(),
                                std::min(WholeTitleWidth(dialog), AvailableArea(&dialog).width())});
    // Word-wrapped texts need less height at a greater width.
    const int forWidth = dialog.hasHeightForWidth() ? dialog.heightForWidth(width) : -1;
    const int height = std::max({forWidth > 0 ? forWidth : dialog.sizeHint().height(),
                                 dialog.minimumSizeHint().height(), floor.height()});
    const QSize wanted(width, height);
    dialog.setProperty(kFixedProperty, true);
    if (dialog.minimumSize() != wanted || dialog.maximumSize() != wanted)
        dialog.setFixedSize(wanted);
}

void KeepDialogButtonsOnly(QDialog& dialog)
{
    constexpr Qt::WindowFlags kWanted = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // Other hints a dialog asked for itself (staying on top, say) are kept.
    const Qt::WindowFlags flags = (dialog.windowFlags() & ~(Qt::WindowType_Mask | Qt::WindowMinMaxButtonsHint
                                                            | Qt::WindowContextHelpButtonHint))
                                  | kWanted;
    if (dialog.windowFlags() == flags)
        return;
    // Not setWindowFlags: that would hide the dialog again while it is shown.
    dialog.overrideWindowFlags(flags);
    if (QWindow* window = dialog.windowHandle())
        window->setFlags(flags);
}

bool DialogSizeFixed(const QDialog& dialog)
{
    return dialog.property(kFixedProperty).toBool();
}

void FitFileDialog(QFileDialog& dialog)
{
    const QRect room = AvailableArea(&dialog);
    const QSize wanted(std::min(Scaled(kFileDialogWidth, &dialog), room.width() * 9 / 10),
                       std::min(Scaled(kFileDialogHeight, &dialog), room.height() * 9 / 10));
    dialog.resize(dialog.size().expandedTo(wanted));
    // Name, size, type, date: the size, type and date as wide as their
    // longest texts, the name taking the rest.
    const auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree || !tree->header())
        return;
    QHeaderView* header = tree->header();
    const QFontMetrics metrics(tree->font());
    const int pad = metrics.averageCharWidth() * 3;
    const QDateTime longest(QDate(2027, 12, 30), QTime(23, 59, 59));
    const int date = std::max({metrics.horizontalAdvance(QLocale().toString(longest, QLocale::ShortFormat)),
                               metrics.horizontalAdvance(QLocale().toString(longest, QLocale::LongFormat)) / 2,
                               metrics.horizontalAdvance(QStringLiteral("30 Dec 2027 23:59:59")),
                               metrics.horizontalAdvance(header->model() ? header->model()->headerData(3, Qt::Horizontal).toString()
                                                                        : QString())});
    const int widths[] = {Scaled(kNameColumnWidth, &dialog), metrics.horizontalAdvance(QStringLiteral("1023.9 KiB")),
                          metrics.horizontalAdvance(QStringLiteral("TARVIK.CFG File")), date};
    for (int i = 1; i < 4 && i < header->count(); ++i)
        header->resizeSection(i, std::max(header->sectionSize(i), widths[i] + pad));
    header->resizeSection(0, std::max(header->sectionSize(0), widths[0]));
}

} // namespace tarvik::shell
