// Makes the application database: makeappdb <output file> <schema.sql> <texts.tsv>
// The text table holds one text a line: text id, language id and the text, separated by tabs;
// blank lines and lines starting with "#" are skipped. A failed build leaves no database behind.

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw db::EDatabaseError(("Cannot read " + path + ": " + file.errorString()).toStdString());
    return file.readAll();
}

QString SqlText(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

int ReadNumber(const QString& text, const QString& where)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw db::EDatabaseError((where + ": \"" + text + "\" is not a number").toStdString());
    return value;
}

// The texts as one script of inserts; every text is checked against the 255 bytes of its field.
QString TextInserts(const QString& path)
{
    const QStringList lines = QString::fromUtf8(ReadFile(path)).split(QLatin1Char('\n'));
    QString script;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].endsWith(QLatin1Char('\r')) ? lines[i].chopped(1) : lines[i];
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString where = path + ":" + QString::number(i + 1);
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 3)
            throw db::EDatabaseError((where + ": expected text id, language and text").toStdString());
        if (fields[2].isEmpty() || fields[2].toUtf8().size() > 255)
            throw db::EDatabaseError((where + ": a text holds 1 to 255 bytes").toStdString());
        script += QStringLiteral("INSERT INTO AppTexts (TextID, FK_LangID, Text) VALUES (%1, %2, %3);\n")
                      .arg(ReadNumber(fields[0], where))
                      .arg(ReadNumber(fields[1], where))
                      .arg(SqlText(fields[2]));
    }
    return script;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: makeappdb <output file> <schema.sql> <texts.tsv>\n");
        return 2;
    }
    try {
        const QString schema = QString::fromUtf8(ReadFile(QString::fromLocal8Bit(argv[2])));
        db::BuildDatabaseFile(QString::fromLocal8Bit(argv[1]), {schema, TextInserts(QString::fromLocal8Bit(argv[3]))});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "makeappdb: %s\n", error.what());
        return 1;
    }
    return 0;
}
