#include "tests/support/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>

#include "tests/support/TestSupport.h"

namespace tarvik::test {

namespace {

// A session bus that listens in a folder of its own and knows no service
// files, so that a call to a name nobody owns is answered at once instead of
// starting a notification daemon that this machine may have installed.
constexpr const char* kConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

int g_serviceCount = 0;

} // namespace

PrivateBus::PrivateBus()
{
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QString::fromLatin1(kConfig).arg(m_dir.path()).toUtf8());
    file.close();
    m_daemon.setProgram(QString::fromStdString(OutsideProgram("dbus-daemon")));
    m_daemon.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")});
    m_daemon.start();
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && !m_daemon.canReadLine() && m_daemon.state() != QProcess::NotRunning)
        m_daemon.waitForReadyRead(int(deadline.remainingTime()));
    if (m_daemon.canReadLine())
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

FakeNotificationService::FakeNotificationService(const QString& address, QStringList capabilities, Mode mode)
    : m_name(QStringLiteral("fake-notification-service-%1").arg(++g_serviceCount)),
      m_bus(QDBusConnection::connectToBus(address, m_name)),
      m_capabilities(std::move(capabilities)),
      m_mode(mode)
{
    m_registered = m_bus.isConnected()
        && m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                QDBusConnection::ExportAllSlots)
        && m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

FakeNotificationService::~FakeNotificationService()
{
    m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(m_name);
}

uint FakeNotificationService::Notify(const QString& appName, uint replacesId, const QString& appIcon,
                                     const QString& summary, const QString& body, const QStringList& actions,
                                     const QVariantMap& hints, int expireTimeout)
{
    m_calls.push_back({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
    if (m_mode == Mode::NeverAnswer) {
        setDelayedReply(true);
        m_unanswered.push_back(message());
        return 0;
    }
    return uint(m_calls.size());
}

QStringList FakeNotificationService::GetCapabilities()
{
    return m_capabilities;
}

} // namespace tarvik::test
