/*
 * Loads one tree from a file and keeps the outcomes apart: a missing file or a directory gives
 * null with `error` empty, a failed open throws, and unusable content gives null with the reason
 * in `error`.
 */
#include "model/KPTFile.h"

#include <QFile>
#include <QFileInfo>
#include <new>

std::unique_ptr<TKPTObject> LoadKPTFile(const QString& fileName, QString* error)
{
    if (error)
        error->clear();
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        return nullptr;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception("Cannot open file \"" + fileName.toStdString() + "\". " + file.errorString().toStdString());
    auto tree = std::make_unique<TKPTObject>();
    try {
        tree->LoadFromStream(&file);
    } catch (const std::exception& failure) {
        if (error)
            *error = QString::fromStdString(failure.what());
        return nullptr;
    }
    return tree;
}
