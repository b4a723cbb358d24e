#include "tests/shell/ShellTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace tarvik::test {

namespace {

/// Polls the event loop every 10 ms for the widget `find` gives, for at most
/// timeoutMs, and runs answer on it once.
void AnswerWhenThere(QWidget* (*find)(), std::function<void(QWidget*)> answer, int timeoutMs)
{
    auto* timer = new QTimer;
    auto remaining = std::make_shared<int>(timeoutMs / 10);
    QObject::connect(timer, &QTimer::timeout, [timer, find, answer, remaining] {
        if (QWidget* widget = find()) {
            timer->stop();
            timer->deleteLater();
            answer(widget);
        } else if (--*remaining <= 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

} // namespace

void AnswerNextModal(std::function<void(QWidget*)> answer, int timeoutMs)
{
    AnswerWhenThere(&QApplication::activeModalWidget, std::move(answer), timeoutMs);
}

void AnswerNextPopup(std::function<void(QWidget*)> answer, int timeoutMs)
{
    AnswerWhenThere(&QApplication::activePopupWidget, std::move(answer), timeoutMs);
}

void ClickInNextMessageBox(const QString& buttonText, QString* seenText)
{
    AnswerNextModal([buttonText, seenText](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return;
        if (seenText)
            *seenText = box->text();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == buttonText) {
                b->click();
                return;
            }
        }
        box->reject();
    });
}

FakeChild::FakeChild(shell::FrameServices& frame, std::vector<int> enabled)
    : BaseChildWindow(frame), enables(std::move(enabled))
{
    resize(200, 100);
}

bool FakeChild::HandleCommand(int id)
{
    if (std::find(enables.begin(), enables.end(), id) != enables.end()) {
        handled.push_back(id);
        return true;
    }
    return BaseChildWindow::HandleCommand(id);
}

std::optional<bool> FakeChild::CommandEnabled(int id) const
{
    if (std::find(enables.begin(), enables.end(), id) != enables.end())
        return true;
    return BaseChildWindow::CommandEnabled(id);
}

} // namespace tarvik::test
