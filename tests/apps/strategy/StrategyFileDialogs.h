#pragma once
#include "platform/rtl/AnsiString.h"
#include "platform/sys/OpenFileDialog.h"
#include "platform/sys/Registry.h"
#include "platform/sys/SaveFileDialog.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

// The file dialogs answered with the test's file (whatever `path` holds when asked), on a scratch
// registry; the proposed name is kept.
class StrategyFileDialogs : public sys::ISaveFileDialog, public sys::IOpenFileDialog {
public:
    explicit StrategyFileDialogs(const QString& path) : path(path)
    {
        sys::SetRegistryFolders(registry.filePath("user"), registry.filePath("machine"));
        sys::SetSaveFileDialog(this);
        sys::SetOpenFileDialog(this);
    }
    ~StrategyFileDialogs() override
    {
        sys::SetSaveFileDialog(nullptr);
        sys::SetOpenFileDialog(nullptr);
        sys::SetRegistryFolders(QString(), QString());
    }
    bool Execute(const sys::SaveFileRequest& request, QString& chosen) override
    {
        proposed = request.FileName;
        chosen = path;
        return true;
    }
    bool Execute(const sys::OpenFileRequest&, QString& chosen) override
    {
        chosen = path;
        return true;
    }

    QString proposed;

private:
    const QString& path;
    QTemporaryDir registry;
};

// The lines of a text file in the system code page, without their ends.
inline QStringList ReadTextLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = rtl::AnsiToString(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

inline void WriteTextLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        for (const QString& line : lines)
            file.write(rtl::StringToAnsi(line) + "\r\n");
}
