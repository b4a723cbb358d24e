#pragma once

// Answers the installer's dialogs the way a user would, by resource name and
// control number, and records what it saw. With TARVIK_SHOT_DIR set (and a
// real display) it saves a screenshot of the screen at each new dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "tests/support/TestSupport.h"
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tarvik::installer::test {

class Robot : public QObject {
public:
    using Action = std::function<void(QWidget*)>;

    Robot()
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
        m_poll.start(5);
    }

    /// The next time dialog `name` is on top, do `action`. Several actions
    /// for one name are used in order; the last stays for further showings.
    void On(const std::string& name, Action action) { m_actions[name].push_back(std::move(action)); }

    /// What was seen: dialog names, and "MessageBox: <caption> | <text>".
    std::vector<std::string> seen;
    std::vector<std::string> messages;

    static QWidget* Control(QWidget* dialog, int id)
    {
        return dialog->findChild<QWidget*>(QString("ctl_%1").arg(id));
    }
    static void Click(QWidget* dialog, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(Control(dialog, id));
        if (button)
            QTimer::singleShot(0, button, &QAbstractButton::click);
    }
    static void Type(QWidget* dialog, int id, const QString& text)
    {
        if (auto* edit = qobject_cast<QLineEdit*>(Control(dialog, id)))
            edit->setText(text);
    }
    static Action Press(int id)
    {
        return [id](QWidget* d) { Click(d, id); };
    }

private:
    void Poll()
    {
        if (!m_waitShot && std::getenv("TARVIK_SHOT_DIR")) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == "WAIT" && w->isVisible()) {
                    m_waitShot = true;
                    Shot("WAIT");
                }
            }
        }
        QWidget* top = QApplication::activeModalWidget();
        if (!top || top == m_last || !top->isVisible())
            return;
        m_last = top;
        const std::string name = top->objectName().toStdString();
        if (std::getenv("TARVIK_ROBOT_TRACE"))
            std::fprintf(stderr, "robot: %s\n", name.c_str());
        Shot(name);
        if (auto* box = qobject_cast<QMessageBox*>(top)) {
            const std::string text = box->windowTitle().toStdString() + " | " + box->text().toStdString();
            messages.push_back(text);
            seen.push_back("MessageBox: " + text);
            QTimer::singleShot(0, box, [box] { box->accept(); });
            return;
        }
        seen.push_back(name);
        auto it = m_actions.find(name);
        if (it == m_actions.end() || it->second.empty()) {
            ADD_FAILURE() << "no answer for dialog " << name;
            QTimer::singleShot(0, top, [top] { static_cast<QDialog*>(top)->done(2); });
            return;
        }
        Action action = it->second.front();
        if (it->second.size() > 1)
            it->second.pop_front();
        action(top);
    }

    void Shot(const std::string& name)
    {
        const char* dir = std::getenv("TARVIK_SHOT_DIR");
        if (!dir || !*dir)
            return;
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        const QString file = QString("%1/%2-%3.png").arg(dir).arg(++m_shots, 2, 10, QChar('0')).arg(QString::fromStdString(name));
        QProcess::execute(QString::fromStdString(tarvik::test::OutsideProgram("import")), {"-window", "root", file});
    }

    QTimer m_poll;
    QPointer<QWidget> m_last;
    std::map<std::string, std::deque<Action>> m_actions;
    int m_shots = 0;
    bool m_waitShot = false;
};

} // namespace tarvik::installer::test
