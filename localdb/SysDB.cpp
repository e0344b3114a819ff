#include "localdb/SysDB.h"

#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/rtl/Exceptions.h"
#include "platform/sys/ErrorMessage.h"

#include <QDir>
#include <QFileInfo>

TSysDB* SysDB = nullptr;

namespace {

const QString DatabaseName = QStringLiteral("sysDB");
constexpr std::int32_t TextNumberingLimit = 100000;
constexpr std::int32_t FirstTextID = 50;

// The entry of `folder` named `name` in any case; `name` itself when there is none.
QString EntryNoCase(const QString& folder, const QString& name)
{
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}

} // namespace

QString TSysDB::FindDatabaseFile(const QString& folder)
{
    const QString subFolder = QDir(folder).filePath(EntryNoCase(folder, QStringLiteral("sysDB")));
    return QDir(subFolder).filePath(EntryNoCase(subFolder, QStringLiteral("sysDB.sqlite")));
}

TSysDB::TSysDB(bool readOnly, const QString& fileName) : ReadOnly(readOnly)
{
    SysDB = this;
    try {
        Database = std::make_unique<db::TDatabase>(DatabaseName);
        Database->ReadOnly = ReadOnly;
        Database->Exclusive = true;
        Database->MultiUser = false;
        if (!QFileInfo::exists(fileName)) {
            // Opening nothing would leave the program running on an empty database: stop here.
            sys::ShowErrorMessage(QStringLiteral("sysDB niet gevonden!"));
            throw db::EDatabaseError(("The definitions database " + fileName + " was not found").toStdString());
        }
        Database->FileName = fileName;
        Database->Open();
        Query = std::make_unique<db::TQuery>(Database.get());

        // Every file here is on a local disk, so the text and memo queries may be live.
        const bool fixedDrive = true;
        Texts = std::make_unique<TTableStrings>(Database.get());
        Texts->SetLanguage(LanguageID);
        Texts->LiveQueries = fixedDrive;
        Memos = std::make_unique<TTableMemos>(Database.get());
        Memos->MemoType = 0;
        Memos->SetLanguage(LanguageID);
        Memos->LiveQueries = fixedDrive;
    } catch (...) {
        SysDB = nullptr;
        throw;
    }
}

TSysDB::~TSysDB()
{
    Query.reset();
    Database->Close();
    Memos.reset();
    Texts.reset();
    Database.reset();
    if (SysDB == this)
        SysDB = nullptr;
}

void TSysDB::SetLanguage(std::int32_t language)
{
    if (language == LanguageID)
        return;
    const std::int32_t previous = LanguageID;
    LanguageID = language;
    Texts->SetLanguage(language);
    Memos->SetLanguage(language);
    if (previous == 0)
        LoadTables();
}

QString TSysDB::GetText(std::int32_t textID) const
{
    const TStringRecord* text = Texts->FindText(textID);
    return text ? text->DecodedText() : QString();
}

QString TSysDB::GetMemoText(std::int32_t memoID) const
{
    const TMemoRecord* memo = Memos->FindMemo(memoID);
    return memo ? memo->DecodedMemo() : QString();
}

void TSysDB::LoadTables()
{
    Texts->Load();
    Memos->Load();
    Database->Close();
    Database->Exclusive = false;
    Database->MultiUser = true;
    Database->ReadOnly = ReadOnly;
    Database->Open();
}

std::int64_t TSysDB::QueryNumber(const QString& sql, const std::vector<db::TDbValue>& params)
{
    db::TQuery query(Database.get());
    query.SQL = sql;
    query.Params = params;
    query.Open();
    return query.Eof() ? 0 : query.Fields(0).AsLargeInt();
}

std::int32_t TSysDB::NextMemoID(std::int32_t memoType)
{
    if (memoType < 0 || memoType >= static_cast<std::int32_t>(LastMemoIDs.size()))
        throw rtl::Exception("Memo type " + std::to_string(memoType) + " has no id numbering");
    std::int32_t& last = LastMemoIDs[static_cast<std::size_t>(memoType)];
    if (last == 0)
        last = static_cast<std::int32_t>(QueryNumber(QStringLiteral("SELECT Max(MemoID) FROM Memos WHERE Type = ?"),
                                                     {memoType}));
    return ++last;
}

std::int32_t TSysDB::NextTextID()
{
    if (LastTextID == 0)
        LastTextID = static_cast<std::int32_t>(
            QueryNumber(QStringLiteral("SELECT Max(TextID) FROM Texts WHERE TextID < ?"), {TextNumberingLimit}));
    if (LastTextID == 0)
        LastTextID = FirstTextID - 1;
    return ++LastTextID;
}

void TSysDB::ExecSQL(const QString& sql, const std::vector<db::TDbValue>& params)
{
    db::TQuery query(Database.get());
    query.SQL = sql;
    query.Params = params;
    query.ExecSQL();
}
