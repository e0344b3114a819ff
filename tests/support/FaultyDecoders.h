#pragma once
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Files in the decoder's place that are no decoder: one the user may not run and one that is no
// program. Written and closed (a temporary file stays open, and a program open for writing is
// not run); gone with this.
struct TFaultyDecoders {
    TFaultyDecoders()
    {
        const auto placed = [this](const char* name, QFile::Permissions permissions) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            const bool written = file.open(QIODevice::WriteOnly) && file.write("no program\n") > 0;
            file.close();
            return written && file.setPermissions(permissions) ? file.fileName() : QString();
        };
        notExecutable = placed("not-executable", QFile::ReadOwner);
        notAProgram = placed("not-a-program", QFile::ReadOwner | QFile::ExeOwner);
    }
    bool Made() const { return !notExecutable.isEmpty() && !notAProgram.isEmpty(); }

    QTemporaryDir folder;
    QString notExecutable;
    QString notAProgram;
};
