#include "app/core/LanguagesList.h"

#include "app/core/VuskCore.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

TBaseDBList::TBaseDBList(db::TDatabase* database) : Database(database), Table(std::make_unique<db::TTable>(database))
{
}

TBaseDBList::~TBaseDBList()
{
    Table.reset();
    Clear();
}

TLanguagesList::TLanguagesList(db::TDatabase* database) : TBaseDBList(database)
{
    if (database)
        Load();
}

void TLanguagesList::Load()
{
    Table->IndexName = QStringLiteral("idxPrimaryKey");
    Table->TableName = QStringLiteral("Languages");
    Table->Open();
    BeginUpdate();
    struct Finish {
        TLanguagesList& list;
        ~Finish()
        {
            list.EndUpdate();
            list.Table->Close();
        }
    } finish{*this};
    for (Table->First(); !Table->Eof(); Table->Next()) {
        if (!Table->FieldByName(QStringLiteral("Active")).AsBoolean())
            continue;
        auto* record = new TLanguageRec;
        record->ID = Table->FieldByName(QStringLiteral("LangID")).AsInteger();
        record->TextID = Table->FieldByName(QStringLiteral("FK_TextID")).AsInteger();
        record->Code = Table->FieldByName(QStringLiteral("Code")).AsString();
        record->LCID = Table->FieldByName(QStringLiteral("LCID")).AsInteger();
        record->Name = VuskCore ? VuskCore->GetText(record->TextID) : QString();
        record->Flag = VuskCore ? VuskCore->GetPngImage(QStringLiteral("FLAG_") + record->Code) : nullptr;
        InsertSorted(static_cast<rtl::TObject*>(record));
    }
}

void TLanguagesList::RefreshNames()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->Name = VuskCore ? VuskCore->GetText(Items(i)->TextID) : QString();
}

TLanguageRec* TLanguagesList::Items(int index) const
{
    return static_cast<TLanguageRec*>(static_cast<rtl::TObject*>(Get(index)));
}

TLanguageRec* TLanguagesList::FindLanguage(std::int32_t langId)
{
    return static_cast<TLanguageRec*>(FindByID(langId));
}
