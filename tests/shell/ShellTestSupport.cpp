#include "tests/shell/ShellTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace tarvik::test {

void AnswerNextModal(std::function<void(QWidget*)> answer, int timeoutMs)
{
    auto* timer = new QTimer;
    auto remaining = std::make_shared<int>(timeoutMs / 10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, remaining] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        } else if (--*remaining <= 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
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
