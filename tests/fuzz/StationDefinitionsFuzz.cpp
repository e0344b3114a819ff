#include "localdb/SysDB.h"
#include "localdb/DefUnit.h"
#include "tests/fuzz/FuzzScratch.h"

#include <QFile>
#include <cstdlib>
#include <exception>

// The station's own definitions file, sysDB.sqlite, as the main window opens it at start-up: the
// input is the whole file, opened for writing (as an installation opens it unless told to read
// only), its lists read, the user's language and temperature scale applied. A file that is no
// database, or one whose tables do not hold what the lists read, is refused with an error the
// window tells the user; whatever the file, nothing crashes.
int FuzzStationDefinitions(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
    const QString path = FuzzScratchFolder().filePath(QStringLiteral("sysDB.sqlite"));
    QFile::remove(path + QStringLiteral("-journal"));
    WriteFuzzFile(path, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    try {
        TSysDB definitions(false, path);
        definitions.SetLanguage(2);
        for (TUnitTemperature* unit : {definitions.AbsoluteTemperatureUnit, definitions.RelativeTemperatureUnit})
            if (unit)
                unit->SetTemperatureScale(1);
    } catch (const std::exception&) {
        // Refused: the window goes on without definitions and says why.
    }
    return 0;
}
