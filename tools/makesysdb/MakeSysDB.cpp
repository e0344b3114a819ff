// Makes a database file from SQL scripts: makesysdb <output file> <script>...
// A failed build never leaves a half-made database behind.

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <QFile>

#include <cstdio>

namespace {

QString ReadScript(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw db::EDatabaseError(("Cannot read " + path + ": " + file.errorString()).toStdString());
    return QString::fromUtf8(file.readAll());
}

void Build(const QString& output, const QStringList& scriptFiles)
{
    // All scripts are read before the build starts, so an unreadable one throws before
    // BuildDatabaseFile is called for the output path.
    QStringList scripts;
    for (const QString& file : scriptFiles)
        scripts << ReadScript(file);
    db::BuildDatabaseFile(output, scripts);
}

} // namespace

int main(int argc, char** argv)
{
    // The count includes the program name, so 3 is the least that holds an output and one script.
    // Exit code 2 means wrong usage, 1 a failed build.
    if (argc < 3) {
        std::fprintf(stderr, "usage: makesysdb <output file> <script.sql>...\n");
        return 2;
    }
    QStringList scripts;
    for (int i = 2; i < argc; ++i)
        scripts << QString::fromLocal8Bit(argv[i]);
    // Arguments arrive in the system's local encoding, unlike script contents, which ReadScript
    // decodes as UTF-8.
    const QString output = QString::fromLocal8Bit(argv[1]);
    try {
        Build(output, scripts);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "makesysdb: %s\n", error.what());
        return 1;
    }
    return 0;
}
