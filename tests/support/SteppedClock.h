#pragma once
// Runs a test of this program again in a child whose wall clock libfaketime reads from a file, so
// the child may set its own clock back or ahead while it runs; the monotonic clock, by which the
// waits are timed, runs as it is.
#include "tests/support/EventPump.h"
#include "tests/support/ProgramRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Tells the child how far to set its wall clock, as libfaketime reads it ("-3600", "+600").
inline constexpr const char* ClockStepVariable = "ZUR_TEST_CLOCK_STEP";

// Runs `test` in a child of this program whose clock file reads "+0" at first, with the step
// `offset` in `ClockStepVariable`.
inline TProgramRun RunUnderSteppedClock(const QString& test, const char* offset)
{
#ifdef ZUR_LIBFAKETIME
    QTemporaryDir folder;
    const QString clock = folder.filePath(QStringLiteral("clock"));
    QFile file(clock);
    if (!file.open(QIODevice::WriteOnly) || file.write("+0\n") != 3 || !file.flush())
        return {};
    QStringList environment;
    for (const QString& variable : QProcessEnvironment::systemEnvironment().toStringList())
        if (!variable.startsWith(QLatin1String("FAKETIME")) && !variable.startsWith(QLatin1String("LD_PRELOAD=")) &&
            !variable.startsWith(QLatin1String("ASAN_OPTIONS=")))
            environment << variable;
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    environment << QStringLiteral("LD_PRELOAD=" ZUR_LIBFAKETIME) << QStringLiteral("FAKETIME_TIMESTAMP_FILE=") + clock
                << QStringLiteral("FAKETIME_NO_CACHE=1") << QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC=1")
                << QLatin1String(ClockStepVariable) + QLatin1Char('=') + QLatin1String(offset)
                // The sanitizer's run-time library need not come first among the preloaded ones.
                << QStringLiteral("ASAN_OPTIONS=") + asan + QLatin1String(asan.isEmpty() ? "" : ":") +
                       QStringLiteral("verify_asan_link_order=0");
    return RunProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test},
                      4 * LeastWaitMs, environment);
#else
    Q_UNUSED(test);
    Q_UNUSED(offset);
    ADD_FAILURE() << "libfaketime is not installed (scripts/deps)";
    return {};
#endif
}

// In the child: sets the wall clock by the step it was given; false when the clock file cannot
// be written.
inline bool StepWallClock()
{
    QFile clock(qEnvironmentVariable("FAKETIME_TIMESTAMP_FILE"));
    return clock.open(QIODevice::WriteOnly | QIODevice::Truncate) && clock.write(qgetenv(ClockStepVariable) + "\n") > 1 &&
           clock.flush();
}
