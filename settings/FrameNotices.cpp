#include "settings/FrameNotices.h"

#include <QMessageBox>
#include <QString>

#include "platform/desktop/DesktopNotifier.h"
#include "platform/desktop/PassCommandRunner.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"
#include "shell/core/PassNoticeKeys.h"
#include "shell/core/SettingsFile.h"

namespace tarvik::shell::settings {

FramePassOutput::FramePassOutput(platform::DesktopNotifier& notifier, platform::PassCommandRunner& runner)
    : m_notifier(notifier), m_runner(runner)
{
}

void FramePassOutput::ShowNotice(const orbit::NoticeText& text)
{
    m_notifier.Notify(FromCp1252(text.summary), FromCp1252(text.body));
}

void FramePassOutput::RunPassCommand(const std::string& command,
                                     const std::vector<std::pair<std::string, std::string>>& environment,
                                     int limitSeconds)
{
    if (command != m_lastCommand) {
        m_runner.ResetFailureReport();
        m_lastCommand = command;
    }
    QList<QPair<QString, QString>> env;
    for (const auto& [name, value] : environment)
        env.append({QString::fromLatin1(name.data(), qsizetype(name.size())), FromCp1252(value)});
    m_runner.SetTimeLimit(limitSeconds * 1000);
    m_runner.Run(FromCp1252(command), env);
}

QString PassCommandFailureText(const QString& failure)
{
    return failure
        + QStringLiteral("\n\nTarvik does not report the command's failures again until the command is changed or "
                         "the program is started again.");
}

namespace {

struct PassNoticeBundle {
    PassNoticeBundle(FrameServices& frame, const QString& busAddress)
        : notifier(busAddress), output(notifier, runner), notices(output, output)
    {
        runner.SetWorkingDirectory(QString::fromStdString(frame.DataDirectory().string()));
        const auto text = ReadSettingsText(frame.DataDirectory() / std::string(kSettingsFileName));
        if (text)
            notices.SetSettings(ReadPassNoticeSettings(*text));
        QObject::connect(&runner, &platform::PassCommandRunner::failureToReport, &runner, [&frame](const QString& m) {
            // Told once, in a box that leaves the program running.
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Pass command"),
                                        PassCommandFailureText(m), QMessageBox::Ok, frame.FrameWidget());
            box->setObjectName(QStringLiteral("PassCommandFailure"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setModal(false);
            box->show();
        });
    }
    platform::DesktopNotifier notifier;
    platform::PassCommandRunner runner;
    FramePassOutput output;
    orbit::PassNotices notices;
};

} // namespace

std::shared_ptr<orbit::PassNotices> MakeFramePassNotices(FrameServices& frame, const QString& busAddress)
{
    auto bundle = std::make_shared<PassNoticeBundle>(frame, busAddress);
    return std::shared_ptr<orbit::PassNotices>(bundle, &bundle->notices);
}

} // namespace tarvik::shell::settings
