// Desktop notices against a fake notification service on a private session
// bus: what a Notify call carries, and that a missing bus, a bus without the
// service and a service that never answers cost nothing but a dropped notice.

#include <QSignalSpy>
#include <optional>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/desktop/DesktopNotifier.h"
#include "tests/support/PrivateBus.h"

namespace tarvik::platform {
namespace {

using test::FakeNotificationService;
using test::PrivateBus;

constexpr int kDeadlineMs = 10000;

TEST(DesktopNotifier, SendsTheNoticeToTheNotificationService)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    FakeNotificationService service(bus.Address());
    ASSERT_TRUE(service.Registered());
    DesktopNotifier notifier(bus.Address());
    const QString body = QStringLiteral("Rising at azimuth 123\u00B0\nMaximum elevation 45\u00B0 at 12:40:10 UTC");
    notifier.Notify(QStringLiteral("Ao-7: AOS"), body);
    notifier.Notify(QStringLiteral("Ao-7: AOS in 3 minutes"), QStringLiteral("AOS 12:31:00 UTC"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.Delivered() == 2; }, kDeadlineMs)) << notifier.LastError().toStdString();
    ASSERT_EQ(service.Calls().size(), 2u);
    const test::NotifyCall& call = service.Calls()[0];
    EXPECT_EQ(call.appName, QStringLiteral("Tarvik"));
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.summary, QStringLiteral("Ao-7: AOS"));
    EXPECT_EQ(call.body, body);
    EXPECT_TRUE(call.actions.isEmpty());
    EXPECT_EQ(call.expireTimeout, -1);
    EXPECT_EQ(call.hints.value(QStringLiteral("urgency")).toInt(), 1);
    EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("org.tarvik.Tarvik"));
    EXPECT_EQ(call.appIcon, QStringLiteral("org.tarvik.Tarvik"));
    EXPECT_EQ(service.Calls()[1].summary, QStringLiteral("Ao-7: AOS in 3 minutes"));
    EXPECT_EQ(notifier.Failed(), 0);
}

TEST(DesktopNotifier, EscapesTheBodyOnlyForAServiceThatReadsMarkup)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    const QString body = QStringLiteral("Fox & <Hound>");
    for (const bool markup : {false, true}) {
        FakeNotificationService service(bus.Address(),
                                        markup ? QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
                                               : QStringList{QStringLiteral("body")});
        ASSERT_TRUE(service.Registered());
        DesktopNotifier notifier(bus.Address());
        notifier.Notify(QStringLiteral("s"), body);
        ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.Delivered() == 1; }, kDeadlineMs));
        EXPECT_EQ(service.Calls().at(0).body, markup ? QStringLiteral("Fox &amp; &lt;Hound&gt;") : body)
            << "markup " << markup;
    }
}

struct Unreachable {
    const char* what;
    bool bus;              ///< a private bus runs
    bool service;          ///< with the fake service on it
    const char* address;   ///< used when there is no bus
};

TEST(DesktopNotifier, DropsTheNoticeAtOnceWhenNothingCanShowIt)
{
    const Unreachable cases[] = {
        {"no session bus at all", false, false, ""},
        {"a bus address whose socket does not exist", false, false, "unix:path=/nonexistent/tarvik/bus"},
        {"a bus without a notification service", true, false, nullptr},
        {"a notification service that never answers", true, true, nullptr},
    };
    for (const Unreachable& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<PrivateBus> bus;
        std::optional<FakeNotificationService> service;
        QString address = QString::fromLatin1(c.address ? c.address : "");
        if (c.bus) {
            bus.emplace();
            ASSERT_FALSE(bus->Address().isEmpty());
            address = bus->Address();
        }
        if (c.service) {
            service.emplace(address, QStringList{QStringLiteral("body")},
                            FakeNotificationService::Mode::NeverAnswer);
            ASSERT_TRUE(service->Registered());
        }
        DesktopNotifier notifier(address);
        notifier.SetCallTimeout(300);
        QSignalSpy failed(&notifier, &DesktopNotifier::failed);
        notifier.Notify(QStringLiteral("Ao-7: AOS"), QStringLiteral("body"));
        notifier.Notify(QStringLiteral("Ao-7: LOS"), QStringLiteral("body"));
        // Nothing was waited for: a bus, a service or a time limit that is
        // still to come has not failed the notices yet.
        if (c.bus) {
            EXPECT_EQ(notifier.Failed(), 0);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.Failed() == 2; }, kDeadlineMs));
        EXPECT_EQ(failed.count(), 2);
        EXPECT_EQ(notifier.Delivered(), 0);
        EXPECT_FALSE(notifier.LastError().isEmpty());
        if (service) {
            EXPECT_EQ(service->Calls().size(), 2u);
        }
    }
}

TEST(DesktopNotifier, AServiceThatStartsLaterGetsTheNextNotice)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    DesktopNotifier notifier(bus.Address());
    notifier.Notify(QStringLiteral("first"), QStringLiteral("nobody shows it"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.Failed() == 1; }, kDeadlineMs));
    FakeNotificationService service(bus.Address());
    ASSERT_TRUE(service.Registered());
    notifier.Notify(QStringLiteral("second"), QStringLiteral("shown"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.Delivered() == 1; }, kDeadlineMs));
    ASSERT_EQ(service.Calls().size(), 1u);
    EXPECT_EQ(service.Calls()[0].summary, QStringLiteral("second"));
}

} // namespace
} // namespace tarvik::platform
