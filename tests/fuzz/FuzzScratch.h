#pragma once
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

// The folder a whole fuzzing run writes its files in, removed when the run ends. It lies in memory
// where the system has a memory file system: a database syncs its file to disk on every commit,
// which costs a disk far more than the input does, and a run commits thousands of times.
inline const QTemporaryDir& FuzzScratchFolder()
{
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        const QFileInfo memory(QStringLiteral("/dev/shm"));
        auto made = memory.isDir() && memory.isWritable()
                        ? std::make_unique<QTemporaryDir>(memory.filePath() + QStringLiteral("/zur-fuzz-XXXXXX"))
                        : std::make_unique<QTemporaryDir>();
        if (!made->isValid())
            std::abort();
        return made;
    }();
    return *folder;
}

// `bytes` as the whole file at `path`, in place of what it held.
inline void WriteFuzzFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

// The whole file at `path`.
inline QByteArray ReadFuzzFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}
