/*
 * Polls for modal windows every 10 ms and runs the queued steps in order. The timer still fires
 * while a dialog blocks the test, which is what lets a step close it.
 */
#include "tests/settings/SettingsFakeFrame.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace tarvik::settings::test {

namespace {
constexpr qint64 kStepLimitMs = 10000;
}

ModalScript& ModalScript::Then(QString objectName, Action action)
{
    m_steps.emplace_back(std::move(objectName), std::move(action));
    return *this;
}

void ModalScript::Start()
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_clock.start();
    m_timer.start();
}

void ModalScript::Poll()
{
    if (Done()) {
        m_timer.stop();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (m_clock.elapsed() > kStepLimitMs) {
        ADD_FAILURE() << "no modal window " << m_steps[m_next].first.toStdString();
        m_next = m_steps.size();
        m_timer.stop();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        return;
    }
    // Skipping the last handled window stops one dialog from serving two steps of the same name.
    // Restarting the clock gives the next step its full time limit.
    if (modal && modal != m_lastHandled && modal->objectName() == m_steps[m_next].first) {
        m_lastHandled = modal;
        m_clock.restart();
        m_seen.push_back(modal->objectName());
        auto action = m_steps[m_next++].second;
        action(modal);
    }
}

} // namespace tarvik::settings::test
