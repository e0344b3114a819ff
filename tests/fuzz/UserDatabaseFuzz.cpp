#include "app/core/CoreGlobals.h"
#include "app/core/UserDatabaseUnavailable.h"
#include "app/core/VuskCore.h"
#include "app/core/XmlSettings.h"
#include "client/BlobCache.h"
#include "tests/fuzz/FuzzScratch.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

// The station's per-user database, userDB.sqlite, as the program opens it at start-up: the input
// is the whole file in the user's data folder, opened by the core with its blob table (made when it
// is missing). A file the core cannot open is refused with the user's message; one it opens keeps
// the blobs a session caches: one written is read back as it was, whatever else the file holds.
namespace {

const QString& UserFolder()
{
    static const QString folder = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        SetXmlSettingsFolder(FuzzScratchFolder().path());
        StartCoreUnit();
        const QString made = FuzzScratchFolder().filePath(QStringLiteral("user"));
        QDir().mkpath(made);
        return made;
    }();
    return folder;
}

void CheckBlobCache()
{
    const QByteArray content("cached picture");
    if (!blobcache::Write(7, 42, 46000.5, static_cast<std::uint32_t>(content.size()), content))
        return; // the damage was logged and the server's content still reaches the views
    const std::optional<blobcache::TCachedBlob> read = blobcache::Read(7, 42);
    if (!read || read->Data != content || read->Size != static_cast<std::uint32_t>(content.size()))
        std::abort();
}

} // namespace

int FuzzUserDatabase(const std::uint8_t* data, std::size_t size)
{
    const QString path = TVuskCore::UserDatabasePath(UserFolder());
    QFile::remove(path + QStringLiteral("-journal"));
    WriteFuzzFile(path, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    try {
        TVuskCore core(TVuskCoreSetup{{}, UserFolder()});
        CheckBlobCache();
    } catch (const EUserDatabaseUnavailable&) {
        // Refused with the user's message, as the start-up shows it.
    }
    return 0;
}
