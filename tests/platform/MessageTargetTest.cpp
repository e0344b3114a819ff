/*
 * Checks a target that passes posted messages to its handler on the thread that made it, and runs
 * sent messages at once. Posted messages wait for the event loop, so a test that posts has to pump
 * events before it looks at what the handler recorded. The handlers write to locals of the test,
 * which are declared before the target. The last test stands apart and checks the class name a
 * TObject reports.
 */
#include "platform/sys/MessageTarget.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlObject.h"
#include "tests/support/CapturedErrors.h"
#include "tests/support/EventPump.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(MessageTarget, PostFromWorkerArrivesOnOwnerThreadInOrder)
{
    std::vector<std::pair<unsigned, sys::WParam>> received;
    std::thread::id handlerThread;
    sys::MessageTarget target([&](unsigned msg, sys::WParam w, sys::LParam) {
        received.emplace_back(msg, w);
        handlerThread = std::this_thread::get_id();
        return sys::LResult{0};
    });
    std::thread worker([&] {
        for (sys::WParam i = 0; i < 100; ++i)
            target.PostMessage(sys::WM_APP + 100, i, 0);
    });
    // Once the worker is joined, all 100 messages have been posted and none handled yet, since
    // handling needs the pump below. The vector is thus touched by one thread only.
    worker.join();
    PumpUntil([&] { return received.size() == 100; }, 5000);
    ASSERT_EQ(received.size(), 100u);
    for (sys::WParam i = 0; i < 100; ++i)
        EXPECT_EQ(received[i].second, i);
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
}

TEST(MessageTarget, SendRunsAtOnceAndReturnsTheResult)
{
    sys::MessageTarget target([](unsigned msg, sys::WParam w, sys::LParam l) {
        return static_cast<sys::LResult>(msg - sys::WM_APP + w + l);
    });
    EXPECT_EQ(target.SendMessage(sys::WM_APP + 500, 1, 2), 503);
}

TEST(MessageTarget, MessagesQueuedForADestroyedTargetAreDropped)
{
    int calls = 0;
    {
        sys::MessageTarget target([&](unsigned, sys::WParam, sys::LParam) {
            ++calls;
            return sys::LResult{0};
        });
        target.PostMessage(sys::WM_APP + 1, 0, 0);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(MessageTarget, AHandlerThatRaisesIsShownAndLaterMessagesStillArrive)
{
    CapturedErrors errors;
    std::vector<sys::WParam> handled;
    sys::MessageTarget target([&](unsigned, sys::WParam w, sys::LParam) {
        if (w == 1)
            throw rtl::Exception("Damaged tree");
        if (w == 2)
            throw 42;
        handled.push_back(w);
        return sys::LResult{0};
    });
    for (sys::WParam w : {1, 2, 3})
        target.PostMessage(sys::WM_APP + 100, w, 0);
    // Message 1 raises an rtl::Exception and message 2 a plain int, so handled stays empty until
    // message 3 gets through.
    ASSERT_TRUE(PumpUntil([&] { return !handled.empty(); }, 5000));
    EXPECT_EQ(handled, std::vector<sys::WParam>{3});
    // An int carries no message text, hence the fixed wording for the second one.
    EXPECT_EQ(errors.texts, (QStringList{"Damaged tree", "Unknown exception"}));
}

namespace outer {
struct TSomeList : rtl::TObject {};
} // namespace outer

TEST(RtlObject, ClassNameIsTheUnqualifiedName)
{
    outer::TSomeList list;
    // Asking through the base reference shows that the name comes from the object's real type,
    // without the namespace.
    const rtl::TObject& base = list;
    EXPECT_EQ(base.ClassName(), "TSomeList");
}
