#include "defeditor/model/AlarmImport.h"
#include "defeditor/model/DefinitionTexts.h"
#include "localdb/DefAlarm.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/fuzz/FuzzScratch.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <exception>
#include <memory>

namespace {

// Reads the input byte by byte; past its end every read gives 0.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    bool AtEnd() const { return at >= size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }

    // A value as the import file may hold it: null, a small or any integer, a real, a text.
    QString SqlValue()
    {
        switch (Byte() % 5) {
        case 0: return QStringLiteral("NULL");
        case 1: return QString::number(Byte() % 8);
        case 2: {
            std::uint32_t word = 0;
            for (int n = 0; n < 4; ++n)
                word = word << 8 | Byte();
            return QString::number(static_cast<std::int32_t>(word));
        }
        case 3: return QString::number(Byte() * 3.25);
        default: {
            QString text;
            for (int n = Byte() % 6; n > 0; --n)
                text += QChar(u'a' + Byte() % 26);
            return QLatin1Char('\'') + text + QLatin1Char('\'');
        }
        }
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

// The columns of each import table; the input drops some of them.
const QStringList AlarmColumns{"ID", "Created", "Modified", "FK_AppID", "FK_GroupID", "AlarmCode", "Level",
                               "FK_TextID", "FK_MemoID", "AppVersionStart", "AppVersionEnd"};
const QStringList TextColumns{"TextID", "FK_LangID", "Stamp", "Text"};
const QStringList MemoColumns{"MemoID", "Type", "FK_LangID", "Created", "Modified", "Stamp", "Memo"};

QStringList KeptColumns(const QStringList& columns, std::uint16_t dropMask)
{
    QStringList kept;
    for (int i = 0; i < columns.size(); ++i)
        if ((dropMask >> i & 1) == 0)
            kept << columns[i];
    return kept;
}

QString ImportScript(ByteReader& input)
{
    // Mostly whole tables: a column goes only when its bit and the input's "drop" byte agree.
    const bool dropping = input.Byte() % 4 == 0;
    const std::uint16_t drops = dropping ? static_cast<std::uint16_t>(input.Byte() << 8 | input.Byte()) : 0;
    const QStringList tables[] = {KeptColumns(AlarmColumns, drops & 0x1F0), KeptColumns(TextColumns, drops & 0x8),
                                  KeptColumns(MemoColumns, drops >> 9)};
    const char* names[] = {"Alarms", "Texts", "Memos"};
    QString script;
    for (int t = 0; t < 3; ++t)
        script += QStringLiteral("CREATE TABLE %1 (%2);").arg(names[t], tables[t].join(QLatin1Char(',')));
    script += QStringLiteral("CREATE INDEX Texts_idxPrimaryKey ON Texts (%1);").arg(tables[1].first());
    for (int rows = 0; rows < 40 && !input.AtEnd(); ++rows) {
        const int t = input.Byte() % 3;
        QStringList values;
        for (int i = 0; i < tables[t].size(); ++i)
            values << input.SqlValue();
        script += QStringLiteral("INSERT INTO %1 VALUES (%2);").arg(names[t], values.join(QLatin1Char(',')));
    }
    return script;
}

const char* const FixtureRows =
    "INSERT INTO Texts VALUES (60, 1, 11.0, 'Hoog'), (60, 2, 11.0, 'High'), (61, 2, 12.0, 'Low');"
    "INSERT INTO Memos VALUES (12, 0, 2, 20.0, 21.0, 'one'), (13, 1, 2, 20.0, 21.0, 'other type');"
    "INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level, FK_TextID, FK_MemoID,"
    " AppVersionStart, AppVersionEnd) VALUES (1, 4.0, 4.0, 5, 0, 1, 1, 60, 12, 0, 4294967295),"
    " (2, 4.0, 4.0, 5, 0, 2, 1, 61, 0, 0, 4294967295), (3, 4.0, 4.0, 0, 1, 3, 1, 0, 0, 0, 4294967295);";

// The small definitions file every input is merged into, made once: its schema costs far more to
// build than an input costs to run.
const QByteArray& FixtureDefinitions()
{
    static const QByteArray bytes = [] {
        const QString path = FuzzScratchFolder().filePath(QStringLiteral("fixture.sqlite"));
        db::BuildDatabaseFile(path, {QString::fromUtf8(ReadFuzzFile(QStringLiteral(ZUR_SYSDB_SQL_DIR "/schema.sql"))),
                                     FixtureRows});
        return ReadFuzzFile(path);
    }();
    return bytes;
}

bool Names(TSysDB& sys, const QString& sql, std::int32_t id)
{
    if (id == 0)
        return true;
    db::TQuery query(sys.Database.get());
    query.SQL = sql;
    query.Params = {id};
    query.Open();
    return !query.Eof();
}

} // namespace

// An import file built from the input merged into a small definitions file: whatever the file
// holds, nothing crashes, and every alarm kept (in the file and in memory) names stored texts and
// memos or none.
int FuzzAlarmImport(const std::uint8_t* data, std::size_t size)
{
    const QTemporaryDir& folder = FuzzScratchFolder();
    ByteReader input(data, size);
    const std::int32_t sourceApp = input.Byte() % 3 + 5;
    const QString script = ImportScript(input);

    db::TDatabase import;
    import.FileName = folder.filePath(QStringLiteral("import.sqlite"));
    QFile::remove(import.FileName); // each input's tables are made afresh
    import.CreateIfMissing = true;
    import.Open();
    try {
        import.ExecuteScript(script);
    } catch (const std::exception&) {
        return 0; // not a file the import could be given
    }

    const QString sysPath = folder.filePath(QStringLiteral("sysDB.sqlite"));
    WriteFuzzFile(sysPath, FixtureDefinitions());
    auto sys = std::make_unique<TSysDB>(false, sysPath);
    sys->SetLanguage(2);
    sys->KeepStamps = true;

    db::TTable alarms(&import);
    db::TTable texts(&import);
    TTableTexts fileTexts(texts);
    db::TTable memos(&import);
    try {
        texts.TableName = QStringLiteral("Texts");
        texts.IndexName = QStringLiteral("idxPrimaryKey");
        texts.Open();
        memos.TableName = QStringLiteral("Memos");
        memos.Open();
        LoadAlarmDefs(nullptr, alarms, sourceApp, 0, memos, fileTexts, 5);
        LoadAlarmDefs(nullptr, alarms, 0, 1, memos, fileTexts, 0);
    } catch (const std::exception&) {
        // A malformed import is refused whole; what the file holds must still be sound.
    }

    for (int i = 0; i < sys->Alarms->Count(); ++i) {
        const auto* alarm = static_cast<const TDefAlarm*>(sys->Alarms->Get(i));
        if (!Names(*sys, QStringLiteral("SELECT 1 FROM Texts WHERE TextID = ?"), alarm->FK_TextID) ||
            !Names(*sys, QStringLiteral("SELECT 1 FROM Memos WHERE Type = 0 AND MemoID = ?"), alarm->FK_MemoID) ||
            !Names(*sys, QStringLiteral("SELECT 1 FROM Alarms WHERE ID = ?"), alarm->ID))
            std::abort();
    }
    db::TQuery stored(sys->Database.get());
    stored.SQL = QStringLiteral(
        "SELECT count(*) FROM Alarms WHERE (FK_TextID <> 0 AND FK_TextID NOT IN (SELECT TextID FROM Texts)) OR "
        "(FK_MemoID <> 0 AND FK_MemoID NOT IN (SELECT MemoID FROM Memos WHERE Type = 0))");
    stored.Open();
    if (stored.Eof() || stored.Fields(0).AsInteger() != 0)
        std::abort();
    db::TQuery count(sys->Database.get());
    count.SQL = QStringLiteral("SELECT count(*) FROM Alarms");
    count.Open();
    if (count.Fields(0).AsInteger() != sys->Alarms->Count())
        std::abort();
    return 0;
}
