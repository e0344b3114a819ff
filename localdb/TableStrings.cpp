#include "localdb/TableStrings.h"

#include "localdb/BaseRecordItem.h"
#include "localdb/SysDB.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace {

const QString TextsTable = QStringLiteral("Texts");
const QString TextsIndex = QStringLiteral("idxPrimaryKey");

// The record a texts row gives: columns 0, 2 and 3 by position.
TStringRecord* ReadTextRow(db::TDataSet& row)
{
    auto* record = new TStringRecord;
    record->ID = row.Fields(0).AsInteger();
    record->Stamp = row.Fields(2).AsDateTime();
    record->Text = row.Fields(3).AsUtf8();
    return record;
}

} // namespace

void TStringRecord::AssignTo(rtl::TObject* destination) const
{
    auto* target = dynamic_cast<TStringRecord*>(destination);
    if (!target)
        RaiseCannotAssign(*this, destination);
    target->ID = ID;
    target->Created = Created;
    target->Stamp = Stamp;
    target->Text = Text;
}

void TTableStrings::Load()
{
    Table->TableName = TextsTable;
    Table->IndexName = TextsIndex;
}

void TTableStrings::LoadLanguage()
{
    db::TQuery query(Database);
    query.RequestLive = LiveQueries;
    query.SQL = QStringLiteral("SELECT * FROM Texts WHERE FK_LangID = ?");
    query.Params = {Language};
    query.Open();
    WithinUpdate([&] {
        Clear();
        SetCapacity(query.RecordCount());
        for (; !query.Eof(); query.Next())
            InsertSorted(ReadTextRow(query));
    });
}

void TTableStrings::SetLanguage(std::int32_t language)
{
    BindLanguage(Language, language, SysDB ? SysDB->Texts.get() : nullptr, [this] { LoadLanguage(); });
}

QString TTableStrings::GetFallbackText(std::int32_t id)
{
    if (id == 0 || Language == 1)
        return {};
    TStringRecord* found = nullptr;
    Load();
    try {
        Table->Open();
        const std::int32_t fallback = Language > 2 ? 2 : 1;
        bool located = Table->Locate(QStringLiteral("TextID;FK_LangID"), {id, fallback});
        if (!located && Language > 2)
            located = Table->Locate(QStringLiteral("TextID;FK_LangID"), {id, 1});
        if (located)
            found = ReadTextRow(*Table);
    } catch (...) {
        Table->Close();
        throw;
    }
    Table->ReleaseRow();
    if (!found)
        return {};
    WithinUpdate([&] { InsertSorted(found); });
    return found->DecodedText();
}

bool TTableStrings::SaveRecord(TBaseListItem* record)
{
    auto* text = static_cast<TStringRecord*>(record);
    const std::int32_t givenID = text->ID;
    const bool written = WriteSingleRow([&] {
        if (text->ID == 0 || !Table->Locate(QStringLiteral("TextID;FK_LangID"), {text->ID, Language})) {
            if (text->ID == 0)
                text->ID = SysDB->NextTextID();
            Table->Append();
            Table->Fields(0).SetAsInteger(text->ID);
            Table->Fields(1).SetAsInteger(Language);
        } else {
            Table->Edit();
        }
        Table->Fields(3).SetAsUtf8(text->Text);
        Table->Fields(2).SetAsDateTime(text->Stamp);
    });
    if (!written)
        text->ID = givenID;
    return written;
}

bool TTableStrings::DeleteRecord(TBaseListItem* record)
{
    return DeleteEveryRow(QStringLiteral("TextID"), {record->ID});
}

void TTableStrings::StampRecord(TBaseListItem* record, bool adding)
{
    auto* text = static_cast<TStringRecord*>(record);
    const rtl::TDateTime now = rtl::Now();
    if (adding)
        text->Created = now;
    text->Stamp = now;
}
