#include "platform/desktop/DesktopNotifier.h"

#include <QAtomicInt>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QVariantMap>
#include <utility>

namespace tarvik::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QAtomicInt g_connectionCount;

QDBusMessage Call(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

} // namespace

QString SessionBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QString socket = runtime + QStringLiteral("/bus");
    if (!QFileInfo(socket).exists())
        return {};
    return QStringLiteral("unix:path=") + socket;
}

DesktopNotifier::DesktopNotifier(const QString& busAddress, QObject* parent)
    : QObject(parent),
      m_address(busAddress),
      m_connectionName(QStringLiteral("tarvik-notices-%1").arg(g_connectionCount.fetchAndAddRelaxed(1))),
      m_bus(QString())
{
    if (busAddress.isEmpty()) {
        m_stage = Stage::NoBus;
        m_lastError = QStringLiteral("no session bus");
    }
}

void DesktopNotifier::StartConnecting()
{
    m_stage = Stage::Connecting;
    // Connecting authenticates with the bus and waits for its greeting: a
    // bus that does not answer must not hold up the program.
    const QString address = m_address;
    const QString name = m_connectionName;
    QThread* thread = QThread::create([address, name] { QDBusConnection::connectToBus(address, name); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, this, [this] {
        m_bus = QDBusConnection(m_connectionName);
        Connected(m_bus.isConnected());
    });
    thread->start();
}

DesktopNotifier::~DesktopNotifier()
{
    if (m_stage != Stage::Idle && m_stage != Stage::Connecting)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

void DesktopNotifier::Connected(bool ok)
{
    if (!ok) {
        m_stage = Stage::NoBus;
        m_lastError = QStringLiteral("no session bus: %1").arg(m_bus.lastError().message());
        const auto waiting = std::exchange(m_waiting, {});
        for (std::size_t i = 0; i < waiting.size(); ++i)
            Fail(m_lastError);
        return;
    }
    m_stage = Stage::AskingCapabilities;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(Call(QStringLiteral("GetCapabilities")),
                                                                m_timeoutMs),
                                                this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QStringList> reply = *w;
        CapabilitiesKnown(reply.isError() ? QStringList() : reply.value());
        w->deleteLater();
    });
}

void DesktopNotifier::CapabilitiesKnown(const QStringList& capabilities)
{
    // Without an answer the notices are still tried: a service may start
    // later, and one that cannot show markup is sent plain text.
    m_bodyMarkup = capabilities.contains(QStringLiteral("body-markup"));
    m_stage = Stage::Ready;
    for (const Notice& n : std::exchange(m_waiting, {}))
        Send(n);
}

void DesktopNotifier::Notify(const QString& summary, const QString& body)
{
    switch (m_stage) {
    case Stage::Idle:
        StartConnecting();
        m_waiting.push_back({summary, body});
        return;
    case Stage::NoBus:
        Fail(m_lastError.isEmpty() ? QStringLiteral("no session bus") : m_lastError);
        return;
    case Stage::Connecting:
    case Stage::AskingCapabilities:
        if (int(m_waiting.size()) >= kMaxWaiting) {
            Fail(QStringLiteral("the session bus has not answered yet"));
            return;
        }
        m_waiting.push_back({summary, body});
        return;
    case Stage::Ready:
        Send({summary, body});
        return;
    }
}

void DesktopNotifier::Send(const Notice& notice)
{
    QDBusMessage call = Call(QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    hints.insert(QStringLiteral("category"), QStringLiteral("x-tarvik.pass"));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.tarvik.Tarvik"));
    call << QStringLiteral("Tarvik") << uint(0) << QStringLiteral("org.tarvik.Tarvik") << notice.summary
         << (m_bodyMarkup ? notice.body.toHtmlEscaped() : notice.body) << QStringList() << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_timeoutMs), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            Fail(reply.error().message().isEmpty() ? reply.error().name() : reply.error().message());
        } else {
            ++m_delivered;
            emit delivered(reply.value());
        }
        w->deleteLater();
    });
}

void DesktopNotifier::Fail(const QString& reason)
{
    ++m_failed;
    m_lastError = reason;
    emit failed(reason);
}

} // namespace tarvik::platform
