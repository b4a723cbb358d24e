#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tarvik::platform {

/// Runs the user's command at a pass event, never through a shell: the
/// command text is split into the program and its arguments by
/// QProcess::splitCommand (blanks separate arguments; double quotes keep
/// blanks inside one, and three double quotes in a row stand for one), the
/// program is started directly with the variables added to its environment,
/// its input, output and errors go to the null device, and it runs in a
/// process group of its own, which is killed when it is still running at the
/// time limit. Nothing here waits for the program.
class PassCommandRunner : public QObject {
    Q_OBJECT
public:
    explicit PassCommandRunner(QObject* parent = nullptr);
    ~PassCommandRunner() override;

    /// Milliseconds a command may run (default 60 s).
    void SetTimeLimit(int milliseconds) { m_limitMs = milliseconds; }
    int TimeLimit() const { return m_limitMs; }
    /// The folder the command runs in (default: the current one).
    void SetWorkingDirectory(const QString& folder) { m_folder = folder; }

    /// Commands that may run at once; another one is refused meanwhile.
    static constexpr int kMaxRunning = 4;

    /// The program and arguments of a command text.
    static QStringList Split(const QString& command);

    /// Starts the command; false when it names no program, or too many run.
    /// A start failure is reported through failure() as the others are.
    bool Run(const QString& command, const QList<QPair<QString, QString>>& environment);

    int Running() const { return m_running; }
    int Failures() const { return m_failures; }

    /// After this, the next failure is reported again (the command changed).
    void ResetFailureReport() { m_reported = false; }

signals:
    /// Every failure: the program could not be started, ended abnormally,
    /// ended with an exit code other than 0, or was killed at the time limit.
    void failure(const QString& message);
    /// The first failure since the start or the last ResetFailureReport():
    /// what the user is told, once.
    void failureToReport(const QString& message);
    /// A command ended by itself, with its exit code.
    void finished(int exitCode);

private:
    void Failed(const QString& message);

    int m_limitMs = 60000;
    QString m_folder;
    int m_running = 0;
    int m_failures = 0;
    bool m_reported = false;
};

} // namespace tarvik::platform
