#pragma once
#include <QFile>
#include <QString>

// Copies the sample definitions database to `copy`, writable as the program's own file is;
// false when it could not be copied.
inline bool CopySampleSysDB(const QString& copy)
{
    if (!QFile::copy(QStringLiteral(ZUR_SYSDB_FILE), copy))
        return false;
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}
