#include "platform/desktop/PassCommandRunner.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <memory>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace tarvik::platform {

PassCommandRunner::PassCommandRunner(QObject* parent) : QObject(parent) {}

PassCommandRunner::~PassCommandRunner()
{
    // Commands still running end with the program, their groups at once.
    for (QProcess* p : findChildren<QProcess*>()) {
        p->disconnect(this);
        if (p->state() != QProcess::NotRunning && p->processId() > 0) {
            ::kill(-pid_t(p->processId()), SIGKILL);
            p->waitForFinished(1000);
        }
    }
}

QStringList PassCommandRunner::Split(const QString& command)
{
    return QProcess::splitCommand(command);
}

bool PassCommandRunner::Run(const QString& command, const QList<QPair<QString, QString>>& environment)
{
    QStringList words = Split(command);
    if (words.isEmpty())
        return false;
    const QString program = words.takeFirst();
    if (m_running >= kMaxRunning) {
        Failed(QStringLiteral("The pass command %1 was not started: %2 earlier ones are still running.")
                   .arg(program)
                   .arg(m_running));
        return false;
    }
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(words);
    if (!m_folder.isEmpty())
        process->setWorkingDirectory(m_folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment)
        env.insert(name, value);
    process->setProcessEnvironment(env);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // A group of its own, so that the limit ends whatever the command started.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });

    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    auto killed = std::make_shared<bool>(false);
    QObject::connect(limit, &QTimer::timeout, process, [process, killed] {
        *killed = true;
        if (process->processId() > 0)
            ::kill(-pid_t(process->processId()), SIGKILL);
        process->kill();
    });
    QObject::connect(process, &QProcess::errorOccurred, this, [this, process, program](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        --m_running;
        Failed(QStringLiteral("The pass command %1 could not be started: %2.").arg(program, process->errorString()));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, this,
                     [this, process, program, killed, limitMs = m_limitMs](int code, QProcess::ExitStatus status) {
                         --m_running;
                         if (*killed)
                             Failed(QStringLiteral("The pass command %1 was still running after %2 seconds and "
                                                   "was stopped.")
                                        .arg(program)
                                        .arg(limitMs / 1000.0));
                         else if (status == QProcess::CrashExit)
                             Failed(QStringLiteral("The pass command %1 ended abnormally.").arg(program));
                         else if (code != 0)
                             Failed(QStringLiteral("The pass command %1 ended with exit code %2.").arg(program).arg(code));
                         emit finished(code);
                         process->deleteLater();
                     });
    ++m_running;
    limit->start(m_limitMs);
    process->start();
    return true;
}

void PassCommandRunner::Failed(const QString& message)
{
    ++m_failures;
    emit failure(message);
    if (!m_reported) {
        m_reported = true;
        emit failureToReport(message);
    }
}

} // namespace tarvik::platform
