/*
 * Checks that the engine gives its registered tasks one turn per idle call, and what becomes of
 * the turn when a task fails, removes itself or opens a loop of its own. Most tests step the idle
 * handler by hand through RunCalls, which returns the done flag of each call as text, while Worker
 * supplies the callbacks and logs the order in which they ran. The last test leaves the stepping
 * to a real event loop and to a nested wait.
 */
#include "app/core/MainTasksEngine.h"

#include "platform/sys/ModalWait.h"

#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A window with idle-time work: it records each step and may act during one.
struct Worker {
    Worker(const QString& name, QStringList* log, int stepsLeft = 0) : name(name), log(log), stepsLeft(stepsLeft) {}
    QString name;
    QStringList* log;
    int stepsLeft;
    std::function<void()> during;

    void Step(bool& done)
    {
        log->append(name);
        if (during)
            during();
        if (--stepsLeft > 0)
            done = false;
    }
    void Fail(bool&) { throw std::runtime_error("task failed"); }
};

QStringList RunCalls(TMainTasksEngine& engine, int calls)
{
    QStringList doneFlags;
    for (int i = 0; i < calls; ++i) {
        // Step can only clear the flag, so a "done" in the result shows that the engine itself set
        // it.
        bool done = false;
        engine.ApplicationIdle(done);
        doneFlags << (done ? "done" : "more");
    }
    return doneFlags;
}

TEST(MainTasksEngineTest, TasksRunOnePerIdleCallInTurnAndTheCycleRestarts)
{
    TMainTasksEngine engine;
    EXPECT_EQ(RunCalls(engine, 2), QStringList({"done", "done"}));
    EXPECT_EQ(engine.NextIndex(), 0);

    QStringList log;
    Worker a{"a", &log, 1}, b{"b", &log, 5};
    engine.Add(TMainTaskEvent(&a, &Worker::Step));
    engine.Add(TMainTaskEvent(&b, &Worker::Step));
    // Adding the same object and method again leaves the count at two.
    engine.Add(TMainTaskEvent(&a, &Worker::Step));
    EXPECT_EQ(engine.Count(), 2);
    // Two tasks make a cycle of three calls: a, b, and one that runs nothing and reports done. So
    // six calls log four steps; b counts 5, 4, 3 and asks for more both times.
    EXPECT_EQ(RunCalls(engine, 6), QStringList({"done", "more", "done", "done", "more", "done"}));
    EXPECT_EQ(log, QStringList({"a", "b", "a", "b"}));

    engine.Remove(TMainTaskEvent(&a, &Worker::Step));
    engine.Remove(TMainTaskEvent(&a, &Worker::Step));
    EXPECT_EQ(engine.Count(), 1);
}

TEST(MainTasksEngineTest, AFailingTaskIsDroppedAndTheNextRunsAtTheFollowingCall)
{
    TMainTasksEngine engine;
    QStringList log;
    Worker failing{"x", &log}, b{"b", &log};
    engine.Add(TMainTaskEvent(&failing, &Worker::Fail));
    engine.Add(TMainTaskEvent(&b, &Worker::Step));
    RunCalls(engine, 2);
    EXPECT_EQ(engine.Count(), 1);
    EXPECT_EQ(log, QStringList({"b"}));

}

TEST(MainTasksEngineTest, ATaskThatRemovesItselfMakesTheNextWaitACycle)
{
    TMainTasksEngine engine;
    QStringList log;
    Worker b{"b", &log}, c{"c", &log};
    b.during = [&] { engine.Remove(TMainTaskEvent(&b, &Worker::Step)); };
    engine.Add(TMainTaskEvent(&b, &Worker::Step));
    engine.Add(TMainTaskEvent(&c, &Worker::Step));
    RunCalls(engine, 2);
    // The second call ran nothing; c has to wait for the third.
    EXPECT_EQ(log, QStringList({"b"}));
    RunCalls(engine, 1);
    EXPECT_EQ(log, QStringList({"b", "c"}));
}

TEST(MainTasksEngineTest, TheOtherTasksTakeTheirTurnsInsideAModalLoopThatATaskOpens)
{
    TMainTasksEngine engine;
    QStringList log;
    Worker opener{"a", &log}, other{"b", &log};
    bool inside = false;
    opener.during = [&] {
        // The inner calls reach this task again: they run b, nothing, then a. Without the guard
        // that second a would open yet another loop.
        if (inside)
            return;
        inside = true;
        RunCalls(engine, 3); // the dialog's loop calls the idle handler
        inside = false;
    };
    engine.Add(TMainTaskEvent(&opener, &Worker::Step));
    engine.Add(TMainTaskEvent(&other, &Worker::Step));
    RunCalls(engine, 1);
    EXPECT_EQ(log, QStringList({"a", "b", "a"}));
}

TEST(MainTasksEngineTest, TheEventLoopRunsTasksWhenIdleAlsoInsideANestedWait)
{
    TMainTasksEngine engine;
    QStringList log;
    Worker idle{"idle", &log};
    engine.Add(TMainTaskEvent(&idle, &Worker::Step));
    QEventLoop loop;
    idle.during = [&] { loop.quit(); };
    // Ends the loop if no idle call comes, so the test fails on an empty log and does not hang.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(log, QStringList({"idle"}));

    idle.during = nullptr;
    engine.Remove(TMainTaskEvent(&idle, &Worker::Step));
    Worker waiting{"waiting", &log};
    engine.Add(TMainTaskEvent(&waiting, &Worker::Step));
    // A nested wait sleeps on events; the application's own (here a timer's) keep coming.
    QTimer events;
    events.start(10);
    EXPECT_TRUE(sys::ModalWait::Run([&] { return log.contains("waiting"); }, 2000));
}

} // namespace
