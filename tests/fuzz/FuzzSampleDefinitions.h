#pragma once
// The sample definitions the program is built with, for targets that read them or merge into them.
// Needs ZUR_SYSDB_SQL_DIR, the folder of the scripts that build them.
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "tests/fuzz/FuzzScratch.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace definitionsfuzz {

// The sample definitions the program is built with, made once per process.
inline const QByteArray& SampleDefinitions()
{
    static const QByteArray bytes = [] {
        const QString path = FuzzScratchFolder().filePath(QStringLiteral("sample.sqlite"));
        QStringList scripts;
        for (const char* name : {"schema", "sample", "chambers", "chamberpages", "strategy", "canbus", "odh"})
            scripts << QString::fromUtf8(ReadFuzzFile(QStringLiteral(ZUR_SYSDB_SQL_DIR "/%1.sql").arg(QLatin1String(name))));
        db::BuildDatabaseFile(path, scripts);
        return ReadFuzzFile(path);
    }();
    return bytes;
}

// A fresh copy of the sample definitions in the run's scratch folder, opened as the definitions
// database.
inline std::unique_ptr<TSysDB> OpenSampleCopy()
{
    const QString sysPath = FuzzScratchFolder().filePath(QStringLiteral("sysDB.sqlite"));
    WriteFuzzFile(sysPath, SampleDefinitions());
    auto sys = std::make_unique<TSysDB>(false, sysPath);
    sys->SetLanguage(2);
    return sys;
}

} // namespace definitionsfuzz
