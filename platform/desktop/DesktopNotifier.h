#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarvik::platform {

/// The address of the user's session bus: DBUS_SESSION_BUS_ADDRESS, else the
/// socket "bus" of XDG_RUNTIME_DIR when it exists, else empty (no bus: the
/// bus is never started on the program's behalf).
QString SessionBusAddress();

/// Desktop notices through the freedesktop notification service
/// (org.freedesktop.Notifications, method Notify) on a session bus. Nothing
/// here waits: the connection is made with the first notice, on a thread of
/// its own, every call is
/// asynchronous with a time limit, and a notice that cannot be delivered (no
/// bus, no service, an error, no answer in time) is counted and dropped.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    /// On the bus at `busAddress`; an empty address drops every notice.
    explicit DesktopNotifier(const QString& busAddress, QObject* parent = nullptr);
    ~DesktopNotifier() override;

    /// Sends a notice and returns at once. The body is plain text; it is
    /// escaped for a service that takes markup in bodies.
    void Notify(const QString& summary, const QString& body);

    /// Milliseconds a call may wait for its answer (default).
    static constexpr int kCallTimeoutMs = 5000;
    void SetCallTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    /// Notices kept while the connection is being made; more are dropped.
    static constexpr int kMaxWaiting = 8;

    int Delivered() const { return m_delivered; }
    int Failed() const { return m_failed; }
    QString LastError() const { return m_lastError; }

signals:
    /// A service took a notice (its notification id).
    void delivered(uint id);
    /// A notice was dropped, with the reason.
    void failed(const QString& reason);

private:
    enum class Stage { Idle, Connecting, AskingCapabilities, Ready, NoBus };
    struct Notice {
        QString summary, body;
    };

    void StartConnecting();
    void Connected(bool ok);
    void CapabilitiesKnown(const QStringList& capabilities);
    void Send(const Notice& notice);
    void Fail(const QString& reason);

    QString m_address;
    QString m_connectionName;
    QDBusConnection m_bus;
    Stage m_stage = Stage::Idle;
    bool m_bodyMarkup = false;
    int m_timeoutMs = kCallTimeoutMs;
    std::vector<Notice> m_waiting;
    int m_delivered = 0;
    int m_failed = 0;
    QString m_lastError;
};

} // namespace tarvik::platform
