#include "ConnectGuard.h"
#include "ModalGuard.h"

#include <QApplication>
#include <gtest/gtest.h>

// Widgets and the clipboard need a QApplication; tests never open a real display. A modal box no
// test closes fails its test instead of holding the run until CTest's limit. No test reaches a
// server it did not start.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    GuardConnects();
    ModalGuard guard;
    return RUN_ALL_TESTS();
}
