#include "client/CalibrationToolImpl.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZurArovoViewer"));
    QApplication::setOrganizationName(QStringLiteral("Brakvel"));
    RegisterCalibrationToolImpl();
    // The start-up sequence comes with the application core; until then the program exits cleanly.
    return 0;
}
