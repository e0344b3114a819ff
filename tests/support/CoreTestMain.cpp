#include "ConnectGuard.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Timers, posted messages and nested waits need a running Qt event loop owner on the main thread.
// No test reaches a server it did not start.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    GuardConnects();
    return RUN_ALL_TESTS();
}
