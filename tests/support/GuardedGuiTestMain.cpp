#include "ConnectGuard.h"
#include "ModalGuard.h"
#include "platform/ui/GuardedApplication.h"

#include <gtest/gtest.h>

// The program's own application object, for the tests of the program's start-up services: an
// exception that escapes a handler is shown and the run goes on, as in the program. A modal box
// no test closes fails its test instead of holding the run until CTest's limit. No test reaches a
// server it did not start.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    GuardConnects();
    ModalGuard guard;
    return RUN_ALL_TESTS();
}
