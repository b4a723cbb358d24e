#pragma once

#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orbit/PassNotice.h"

namespace tarvik::platform {
class DesktopNotifier;
class PassCommandRunner;
}

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::shell::settings {

/// The platform's notifier and command runner behind the core's ports: the
/// texts converted from the Windows character set, the command run in the
/// data folder. A changed command has its first failure told again.
class FramePassOutput : public orbit::DesktopNoticePort, public orbit::PassCommandPort {
public:
    FramePassOutput(platform::DesktopNotifier& notifier, platform::PassCommandRunner& runner);
    void ShowNotice(const orbit::NoticeText& text) override;
    void RunPassCommand(const std::string& command,
                        const std::vector<std::pair<std::string, std::string>>& environment,
                        int limitSeconds) override;

private:
    platform::DesktopNotifier& m_notifier;
    platform::PassCommandRunner& m_runner;
    std::string m_lastCommand;
};

/// The program's desktop notices and pass command on the bus at `busAddress`
/// (platform::SessionBusAddress() for the program; empty: no notices), with
/// the preferences of TARVIK.INI in the data directory. The first failure of
/// the command is told in one message box that does not stop tracking. The
/// object owns its notifier, runner and output.
std::shared_ptr<orbit::PassNotices> MakeFramePassNotices(FrameServices& frame, const QString& busAddress);

/// The message of a command's first failure, as the box shows it.
QString PassCommandFailureText(const QString& failure);

} // namespace tarvik::shell::settings
