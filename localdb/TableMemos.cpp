#include "localdb/TableMemos.h"

#include "localdb/SysDB.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

void TTableMemos::Load()
{
    Table->TableName = QStringLiteral("Memos");
    Table->IndexName = QStringLiteral("idxPrimaryKey");
}

void TTableMemos::LoadLanguage()
{
    db::TQuery query(Database);
    query.RequestLive = LiveQueries;
    query.SQL = QStringLiteral("SELECT * FROM Memos WHERE [Type] = ? AND FK_LangID = ?");
    query.Params = {MemoType, Language};
    query.Open();
    WithinUpdate([&] {
        Clear();
        db::TField& id = query.FieldByName(QStringLiteral("MemoID"));
        db::TField& created = query.FieldByName(QStringLiteral("Created"));
        db::TField& modified = query.FieldByName(QStringLiteral("Modified"));
        db::TField& memo = query.FieldByName(QStringLiteral("Memo"));
        for (; !query.Eof(); query.Next()) {
            auto* record = new TMemoRecord;
            record->ID = id.AsInteger();
            record->Created = created.AsDateTime();
            record->Modified = modified.AsDateTime();
            record->Memo = memo.AsUtf8();
            InsertSorted(record);
        }
    });
}

void TTableMemos::SetLanguage(std::int32_t language)
{
    BindLanguage(Language, language, SysDB ? SysDB->Memos.get() : nullptr, [this] { LoadLanguage(); });
}

bool TTableMemos::SaveRecord(TBaseListItem* record)
{
    auto* memo = static_cast<TMemoRecord*>(record);
    const std::int32_t givenID = memo->ID;
    const rtl::TDateTime givenCreated = memo->Created;
    const rtl::TDateTime givenModified = memo->Modified;
    const bool written = WriteRow([&] {
        // The stamps are set here whatever KeepStamps says: a memo row always tells its last edit.
        if (memo->ID != 0 &&
            Table->Locate(QStringLiteral("MemoID;Type;FK_LangID"), {memo->ID, MemoType, Language})) {
            Table->Edit();
            memo->Modified = rtl::Now();
            Table->FieldByName(QStringLiteral("Modified")).SetAsDateTime(memo->Modified);
        } else {
            if (memo->ID == 0)
                memo->ID = SysDB->NextMemoID(MemoType);
            memo->Created = rtl::Now();
            Table->Append();
            Table->FieldByName(QStringLiteral("MemoID")).SetAsInteger(memo->ID);
            Table->FieldByName(QStringLiteral("Type")).SetAsInteger(MemoType);
            Table->FieldByName(QStringLiteral("FK_LangID")).SetAsInteger(Language);
            Table->FieldByName(QStringLiteral("Created")).SetAsDateTime(memo->Created);
        }
        Table->FieldByName(QStringLiteral("Memo")).SetAsUtf8(memo->Memo);
    });
    if (!written) {
        memo->ID = givenID;
        memo->Created = givenCreated;
        memo->Modified = givenModified;
    }
    return written;
}

bool TTableMemos::DeleteRecord(TBaseListItem* record)
{
    return DeleteEveryRow(QStringLiteral("MemoID; Type"), {record->ID, MemoType});
}
