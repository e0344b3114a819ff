/*
 * Checks how notifications reach subscribers: their order, changes to the list during a call,
 * exceptions and the terminating state. Each Subscriber is passed as the data pointer of its
 * subscription and writes to the log shared by the fixture, so one list shows who was called, in
 * what order and with which values. The data pointer is also the key by which subscriptions are
 * removed.
 */
#include "AppFixtures.h"

namespace {

// A subscriber that records its calls in a shared log and may act during one.
struct Subscriber {
    QString name;
    QStringList* log;
    std::function<void()> during;
};

// Writes name:source/channel/code/argument, so NotifyEvent(5, 2, 7, -1) gives "a:5/2/7/-1". The
// entry is added before the during action runs, so a subscriber that removes itself is still
// logged.
void Record(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument)
{
    auto* s = static_cast<Subscriber*>(data);
    s->log->append(QStringLiteral("%1:%2/%3/%4/%5").arg(s->name).arg(source).arg(channel).arg(code).arg(argument));
    if (s->during)
        s->during();
}

// The virtual destructor makes the class polymorphic, giving its objects a run-time type; the
// expected error text contains the class name.
class ThrowingView {
public:
    virtual ~ThrowingView() = default;
};

void Throw(void*, std::uint32_t, std::uint8_t, std::uint8_t, std::intptr_t)
{
    throw rtl::Exception("broken view");
}

class EventChannelsTest : public CoreFixture {
protected:
    QStringList log;
    Subscriber a{"a", &log, {}};
    Subscriber b{"b", &log, {}};
    Subscriber c{"c", &log, {}};
};

TEST_F(EventChannelsTest, SubscribersAreCalledInOrderOncePerSubscription)
{
    EXPECT_EQ(NotifyEvent(0, 7, 1, 0), 0);
    SubscribeEvent(2, &Record, &a);
    SubscribeEvent(2, &Record, &b);
    // A second subscription of the same data is kept as a separate one and called in its own
    // place, after b. One UnsubscribeEvents(&a) later removes both.
    SubscribeEvent(2, &Record, &a);
    SubscribeEvent(3, &Record, &c);
    EXPECT_EQ(NotifyEvent(5, 2, 7, -1), 0);
    EXPECT_EQ(log, QStringList({"a:5/2/7/-1", "b:5/2/7/-1", "a:5/2/7/-1"}));

    log.clear();
    UnsubscribeEvents(&a);
    UnsubscribeEvents(&log); // subscribed nowhere: nothing changes
    NotifyEvent(0, 2, 1, 0);
    NotifyEvent(0, 3, 1, 0);
    EXPECT_EQ(log, QStringList({"b:0/2/1/0", "c:0/3/1/0"}));
}

TEST_F(EventChannelsTest, RemovalsDuringANotificationSpareNoSubscriberPresentAtItsStart)
{
    SubscribeEvent(1, &Record, &a);
    SubscribeEvent(1, &Record, &b);
    SubscribeEvent(1, &Record, &c);
    // Removing itself during its own call must not make the loop skip b, which moves up in the
    // list.
    a.during = [this] { UnsubscribeEvents(&a); };
    NotifyEvent(0, 1, 1, 0);
    EXPECT_EQ(log, QStringList({"a:0/1/1/0", "b:0/1/1/0", "c:0/1/1/0"}));

    log.clear();
    // Here b removes c before c's turn, so c is not called any more in this round and the log
    // holds b alone.
    b.during = [this] {
        UnsubscribeEvents(&c);
        UnsubscribeEvents(&b);
    };
    NotifyEvent(0, 1, 2, 0);
    EXPECT_EQ(log, QStringList({"b:0/1/2/0"}));
    log.clear();
    NotifyEvent(0, 1, 3, 0);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(EventChannelsTest, ASubscriberAddedDuringANotificationHearsIt)
{
    SubscribeEvent(1, &Record, &a);
    a.during = [this] {
        a.during = nullptr;
        SubscribeEvent(1, &Record, &b);
    };
    NotifyEvent(0, 1, 1, 0);
    EXPECT_EQ(log, QStringList({"a:0/1/1/0", "b:0/1/1/0"}));
}

TEST_F(EventChannelsTest, AFailingSubscriberIsReportedAndTheOthersStillHear)
{
    VersionText = QStringLiteral("1.2.3");
    ThrowingView view;
    SubscribeEvent(1, &Throw, &view);
    SubscribeEvent(1, &Record, &a);
    NotifyEvent(0, 1, 4, -7);
    // The failing view stays subscribed after its first exception: two notifications give two
    // errors, and a hears both.
    NotifyEvent(0, 1, 5, 0);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], "Viewer version: 1.2.3\n\rSignal(); :: Exception in ThrowingView\n\r"
                         "Signal(); :: for Group: 1, Signal: 4, Argument: -7");
    EXPECT_EQ(log.size(), 2);
    VersionText.clear();
}

TEST_F(EventChannelsTest, NothingIsSubscribedOrDeliveredWhileTerminating)
{
    SubscribeEvent(1, &Record, &a);
    SetApplicationTerminating(true);
    // This subscription is dropped, not postponed: once terminating is switched off again, only a,
    // subscribed beforehand, is called.
    SubscribeEvent(1, &Record, &b);
    NotifyEvent(0, 1, 1, 0);
    EXPECT_TRUE(log.isEmpty());
    SetApplicationTerminating(false);
    NotifyEvent(0, 1, 1, 0);
    EXPECT_EQ(log, QStringList({"a:0/1/1/0"}));
}

} // namespace
