#include "defeditor/model/ExportDatabaseFile.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

[[noreturn]] void RaiseNotWritten(const QString& path, const QString& reason)
{
    throw db::EDatabaseError((QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason).toStdString());
}

} // namespace

TExportDatabaseFile::TExportDatabaseFile(const QString& path) : path(path)
{
    const QFileInfo target(path);
    QTemporaryFile file(target.absolutePath() + QLatin1Char('/') + target.fileName() + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        RaiseNotWritten(path, file.errorString());
    temporaryPath = file.fileName();
    // An export is handed on: readable by others, as a file the user saved.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    file.close();
    database = std::make_unique<db::TDatabase>(QStringLiteral("ExportDB"));
    database->FileName = temporaryPath;
    try {
        database->Open();
    } catch (...) {
        database.reset();
        QFile::remove(temporaryPath);
        throw;
    }
}

TExportDatabaseFile::~TExportDatabaseFile()
{
    if (committed)
        return;
    database.reset();
    QFile::remove(temporaryPath);
}

void TExportDatabaseFile::Commit()
{
    database->Close();
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(path).constData()) != 0)
        RaiseNotWritten(path, QString::fromLocal8Bit(std::strerror(errno)));
    committed = true;
}
