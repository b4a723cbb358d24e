#pragma once

// A D-Bus session bus of a test's own (dbus-daemon with a configuration that
// starts no services), and a fake freedesktop notification service on it
// that records every Notify call.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <vector>

namespace tarvik::test {

class PrivateBus {
public:
    /// Starts the daemon and waits (at most 10 s) for its address.
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    /// Empty when the daemon did not start.
    const QString& Address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

/// One Notify call as the service received it.
struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = 0;
};

/// org.freedesktop.Notifications at /org/freedesktop/Notifications on a bus.
class FakeNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    enum class Mode { Answer, NeverAnswer };

    /// Registers on the bus at `address`; Registered() says whether it worked.
    FakeNotificationService(const QString& address, QStringList capabilities = {QStringLiteral("body")},
                            Mode mode = Mode::Answer);
    ~FakeNotificationService() override;

    bool Registered() const { return m_registered; }
    const std::vector<NotifyCall>& Calls() const { return m_calls; }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities();

private:
    QString m_name;
    QDBusConnection m_bus;
    QStringList m_capabilities;
    Mode m_mode;
    bool m_registered = false;
    std::vector<NotifyCall> m_calls;
    std::vector<QDBusMessage> m_unanswered;
};

} // namespace tarvik::test
