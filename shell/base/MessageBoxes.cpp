#include "shell/base/MessageBoxes.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "shell/base/ScreenFit.h"

namespace tarvik::shell {

BoxResult ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                      BoxIcon icon, BoxButtons buttons, bool beep)
{
    if (beep)
        QApplication::beep();
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case BoxIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case BoxIcon::Information: box.setIcon(QMessageBox::Information); break;
    case BoxIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case BoxIcon::Question: box.setIcon(QMessageBox::Question); break;
    case BoxIcon::Stop: box.setIcon(QMessageBox::Critical); break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        BoxResult result;
        const char* text;
    };
    std::vector<Choice> choices;
    switch (buttons) {
    case BoxButtons::Ok:
        choices = {{QMessageBox::Ok, BoxResult::Ok, "OK"}};
        break;
    case BoxButtons::OkCancel:
        choices = {{QMessageBox::Ok, BoxResult::Ok, "OK"},
                   {QMessageBox::Cancel, BoxResult::Cancel, "Cancel"}};
        break;
    case BoxButtons::YesNo:
        choices = {{QMessageBox::Yes, BoxResult::Yes, "&Yes"},
                   {QMessageBox::No, BoxResult::No, "&No"}};
        break;
    case BoxButtons::YesNoCancel:
        choices = {{QMessageBox::Yes, BoxResult::Yes, "&Yes"},
                   {QMessageBox::No, BoxResult::No, "&No"},
                   {QMessageBox::Cancel, BoxResult::Cancel, "Cancel"}};
        break;
    case BoxButtons::RetryCancel:
        choices = {{QMessageBox::Retry, BoxResult::Retry, "&Retry"},
                   {QMessageBox::Cancel, BoxResult::Cancel, "Cancel"}};
        break;
    }
    QMessageBox::StandardButtons set;
    for (const Choice& c : choices)
        set |= c.button;
    box.setStandardButtons(set);
    for (const Choice& c : choices)
        box.button(c.button)->setText(QString::fromLatin1(c.text));
    box.setDefaultButton(choices.front().button);
    if (set & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    // The box sizes itself to its text: a strut keeps it wide enough for
    // the whole caption on its title bar.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        const int wanted = std::min(WholeTitleWidth(box), AvailableArea(&box).width() - 40)
            - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
    const auto* clicked = box.clickedButton();
    for (const Choice& c : choices) {
        if (clicked == box.button(c.button))
            return c.result;
    }
    return buttons == BoxButtons::Ok ? BoxResult::Ok : BoxResult::Cancel;
}

void ShowError(QWidget* parent, const QString& text)
{
    ShowMessage(parent, text, QStringLiteral("Error"), BoxIcon::Warning, BoxButtons::Ok);
}

} // namespace tarvik::shell
