#include "platform/sys/TestClock.h"
#include "platform/ui/IdleEngine.h"
#include "platform/ui/WindowTimers.h"

#include <QApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(WindowTimers, StartingAnIdAgainReplacesTheRunningTimer)
{
    sys::TestClock clock;
    QObject window;
    std::vector<char> fired;
    ui::StartWindowTimer(&window, 10, 50, [&] { fired.push_back('a'); });
    ui::StartWindowTimer(&window, 10, 30, [&] { fired.push_back('b'); });
    ui::StartWindowTimer(&window, 11, 100, [&] { fired.push_back('c'); });
    clock.Advance(100);
    EXPECT_EQ(fired, (std::vector<char>{'b', 'b', 'b', 'c'}));
    EXPECT_TRUE(ui::StopWindowTimer(&window, 10));
    EXPECT_FALSE(ui::StopWindowTimer(&window, 10));
    EXPECT_FALSE(ui::WindowTimerRunning(&window, 10));
    EXPECT_TRUE(ui::WindowTimerRunning(&window, 11));
}

TEST(WindowTimers, TimersStopWithTheirWindow)
{
    sys::TestClock clock;
    int fired = 0;
    auto window = std::make_unique<QObject>();
    const QObject* gone = window.get();
    ui::StartWindowTimer(window.get(), 1, 20, [&] { ++fired; });
    window.reset();
    clock.Advance(100);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(ui::WindowTimerRunning(gone, 1));
}

TEST(IdleActionClients, UpdatesRunAtEveryIdleCallBeforeTheHandler)
{
    std::vector<char> order;
    int client = 0;
    ui::AddIdleActionClient(&client, [&] { order.push_back('u'); });
    ui::IdleHandler previous = ui::SetIdleHandler([&](bool&) { order.push_back('h'); });
    QTimer::singleShot(10, [] {});
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ui::SetIdleHandler(previous);
    ui::RemoveIdleActionClient(&client);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], 'u');
    EXPECT_EQ(order[1], 'h');

    order.clear();
    QTimer::singleShot(10, [] {});
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(order.empty());
}

TEST(IdleActionClients, AModalLoopOfTheHandlerGetsTheIdleTimeButNotTheUpdates)
{
    int updates = 0;
    int calls = 0;
    int insideLoop = 0;
    int client = 0;
    bool inLoop = false;
    bool opened = false;
    ui::AddIdleActionClient(&client, [&] { ++updates; });
    ui::IdleHandler previous = ui::SetIdleHandler([&](bool&) {
        ++calls;
        if (inLoop) {
            ++insideLoop;
            return;
        }
        if (opened)
            return;
        // The first call opens a loop, as a dialog opened from a main task does.
        opened = inLoop = true;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        inLoop = false;
        QTimer::singleShot(0, [] {}); // wakes the outer wait
    });
    QTimer::singleShot(10, [] {});
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ui::SetIdleHandler(previous);
    ui::RemoveIdleActionClient(&client);
    EXPECT_GE(insideLoop, 1);
    // The updates ran once per outer call only.
    EXPECT_EQ(updates, calls - insideLoop);
}

} // namespace
