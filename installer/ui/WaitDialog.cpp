/*
 * Shows the progress of the copy and collects the wish to cancel it. The copy pushes file names,
 * byte counts and percentages in through the setters, while a confirmed Cancel only sets a flag
 * that the copy has to poll.
 */
#include "installer/ui/WaitDialog.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace tarvik::installer {

void PercentBar::SetPercent(int percent)
{
    m_percent = percent;
    update();
}

void PercentBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    const int shown = std::clamp(m_percent, 0, 100);
    // Multiplied in 64 bits before dividing, so the product cannot overflow. An inner width of 358
    // at 33 percent gives 118 grey pixels and leaves 240 white.
    const int split = static_cast<int>(static_cast<std::int64_t>(inner.width()) * shown / 100);
    painter.fillRect(QRect(inner.left(), inner.top(), split, inner.height()), QColor(192, 192, 192));
    painter.fillRect(QRect(inner.left() + split, inner.top(), inner.width() - split, inner.height()), Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, QString("%1 %").arg(shown));
}

WaitDialog::WaitDialog(const QString& caption, QWidget* parent) : InstallDialog("WAIT", caption, 260, 104, parent)
{
    setModal(false);
    m_file = Static(QString(), 10, 8, 240, 10, 101);
    m_description = Static(QString(), 10, 20, 240, 10, 106);
    m_destination = Static(QString(), 10, 32, 240, 10, 102);
    m_copied = Static("0", 10, 48, 70, 10, 103);
    m_copied->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Static("bytes copied", 84, 48, 100, 10);
    m_bar = Place(new PercentBar, 105, 10, 62, 240, 14);
    Button(kIdCancel, "Cancel", 105, 84, 50, 14, true);
}

void WaitDialog::SetFile(const QString& line, const QString& description)
{
    m_file->setText(line);
    m_description->setText(description);
    // The old destination belongs to the previous file, so the line stays empty until
    // SetDestination is called.
    m_destination->clear();
}

void WaitDialog::SetDestination(const QString& destination)
{
    m_destination->setText(destination);
}

void WaitDialog::SetProgress(std::uint64_t copied, std::uint64_t percent)
{
    m_copied->setText(QString::number(copied));
    // Limited to 100 while still 64 bits wide, so a huge value cannot wrap in the cast to int.
    m_bar->SetPercent(static_cast<int>(std::min<std::uint64_t>(percent, 100)));
}

void WaitDialog::ButtonClicked(int id)
{
    // The dialog stays open after a confirmed cancel; Finish closes it.
    if (id == kIdCancel && ConfirmCancel(this, windowTitle()))
        m_cancelRequested = true;
}

} // namespace tarvik::installer
