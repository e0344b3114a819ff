/*
 * Assembles enumerations from two tables: DefEnums, which may be absent, gives names, and
 * EnumItems gives the items. Both are reached through the same Table object, so BindEnums and
 * BindItems switch it, and SaveRecord and DeleteRecord bind the items again once they are done
 * with DefEnums. Load creates an enumeration when either table first mentions its ID and keeps
 * NextEnumID above the IDs it meets, which is where CreateEnum takes new ones from.
 */
#include "localdb/EnumRecords.h"

#include "localdb/RowFields.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

using namespace rowfields;

namespace {

const QString EnumsTable = QStringLiteral("DefEnums");

} // namespace

void TTableEnums::BindItems()
{
    Table->TableName = QStringLiteral("EnumItems");
    Table->IndexName = QStringLiteral("idxPrimaryKey");
}

void TTableEnums::BindEnums()
{
    Table->TableName = EnumsTable;
    Table->IndexName = QStringLiteral("idxPrimary");
}

// Keeps NextEnumID one above the highest ID noted: after 7 it is 8, and a later 3 leaves it at 8.
void TTableEnums::NoteEnumID(std::int32_t id)
{
    if (static_cast<std::uint32_t>(id) >= NextEnumID)
        NextEnumID = static_cast<std::uint32_t>(id) + 1;
}

// The new record is in the list before it is returned, so the list owns it and callers must not
// delete it. Items.Enums is set first, giving the items their way back to this table.
TEnumRecord* TTableEnums::FindOrCreate(std::uint32_t id)
{
    if (auto* found = static_cast<TEnumRecord*>(FindByID(static_cast<std::int32_t>(id))))
        return found;
    auto* enumeration = new TEnumRecord;
    enumeration->Items.Enums = this;
    enumeration->ID = static_cast<std::int32_t>(id);
    enumeration->SetKind(1);
    InsertSorted(enumeration);
    return enumeration;
}

TEnumRecord* TTableEnums::CreateEnum()
{
    return FindOrCreate(NextEnumID++);
}

TEnumRecord* TTableEnums::FindByName(const QString& name)
{
    // Upper and lower case are ignored and the comparison follows the locale. With equal names,
    // the first in list order is returned.
    for (int i = 0; i < Count(); ++i)
        if (auto* enumeration = static_cast<TEnumRecord*>(Get(i));
            QString::localeAwareCompare(enumeration->Name.toLower(), name.toLower()) == 0)
            return enumeration;
    return nullptr;
}

TEnumRecord* TTableEnums::FindByItemsText(const QString& itemsText)
{
    for (int i = 0; i < Count(); ++i)
        if (auto* enumeration = static_cast<TEnumRecord*>(Get(i)); enumeration->ItemsText == itemsText)
            return enumeration;
    return nullptr;
}

void TTableEnums::Load()
{
    WithinUpdate([&] {
        Clear();
        // Starts over with the cleared list; the NoteEnumID calls in both passes raise it again.
        NextEnumID = 1;
        if (Database->TableExists(EnumsTable)) {
            BindEnums();
            ReadRows([&] {
                for (; !Table->Eof(); Table->Next()) {
                    const std::int32_t id = Int(*Table, "EnumID");
                    // An enumeration without items is still created here, which the pass over
                    // EnumItems alone could not do.
                    FindOrCreate(static_cast<std::uint32_t>(id))->Name = Text(*Table, "Name");
                    NoteEnumID(id);
                }
            });
        }
        BindItems();
        ReadRows([&] {
            TEnumRecord* enumeration = nullptr;
            for (; !Table->Eof(); Table->Next()) {
                auto item = std::make_unique<TEnumItemRecord>();
                item->EnumID = Int(*Table, "EnumID");
                item->ID = Int(*Table, "ItemID");
                item->PendingItemID = item->ID;
                item->Created = Date(*Table, "Created");
                item->Modified = Date(*Table, "Modified");
                item->FK_TextID = Int(*Table, "FK_TextID");
                item->InternalName = Text(*Table, "InternalName");
                item->Default = Column(*Table, "Default").AsBoolean();
                if (!ForeignSource && item->FK_TextID != 0 && SysDB)
                    item->Text = SysDB->GetText(item->FK_TextID);
                // Consecutive rows with the same EnumID reuse the record and skip the search. The
                // first row of a run sets both stamps, then Created moves down to the earliest
                // item and Modified up to the latest: items created at 5 and 3 give 3. This covers
                // the whole enumeration when its rows are adjacent.
                if (!enumeration || enumeration->ID != item->EnumID) {
                    enumeration = FindOrCreate(static_cast<std::uint32_t>(item->EnumID));
                    enumeration->Created = item->Created;
                    enumeration->Modified = item->Modified;
                    NoteEnumID(item->EnumID);
                }
                enumeration->Created = std::min(enumeration->Created, item->Created);
                enumeration->Modified = std::max(enumeration->Modified, item->Modified);
                enumeration->Items.InsertSorted(item.release());
            }
            // The combined text needs all items in place, so it is built after the last row. For a
            // foreign source the item texts were not looked up above, and this step is left out
            // too.
            if (!ForeignSource)
                for (int i = 0; i < Count(); ++i)
                    static_cast<TEnumRecord*>(Get(i))->BuildItemsText();
        });
    });
}

bool TTableEnums::SaveRecord(TBaseListItem* record)
{
    auto* enumeration = static_cast<TEnumRecord*>(record);
    const bool isNew = enumeration->ID == 0;
    BindEnums();
    const bool written = WriteRow([&] {
        const bool found = !isNew && Table->Locate(QStringLiteral("EnumID"), {enumeration->ID});
        if (found)
            Table->Edit();
        else
            Table->Insert();
        if (!SysDB || !SysDB->KeepStamps)
            (found ? enumeration->Modified : enumeration->Created) = rtl::Now();
        // A record from CreateEnum already has an ID, and its row must carry the same one because
        // the items refer to it. Only an ID of 0 leaves the key to the database.
        if (!isNew)
            SetInt(*Table, "EnumID", enumeration->ID);
        SetText(*Table, "Name", enumeration->Name);
        const std::int64_t id = Table->PostAndReleaseKey(QStringLiteral("EnumID"));
        if (isNew)
            enumeration->ID = static_cast<std::int32_t>(id);
    });
    BindItems();
    if (!written && isNew)
        enumeration->ID = 0;
    return written;
}

bool TTableEnums::DeleteRecord(TBaseListItem* record)
{
    auto* enumeration = static_cast<TEnumRecord*>(record);
    bool itemsDeleted = true;
    // Item 0 is deleted until none remain. A refusal has to end the loop, since the same item
    // would otherwise be tried forever.
    while (enumeration->Items.Count() > 0)
        if (!enumeration->Items.DeleteItem(enumeration->Item(0))) {
            itemsDeleted = false;
            break;
        }
    // Gives false if an item remained, which also keeps the enumeration's row, and true if the
    // items are gone and there is no DefEnums table to tidy.
    if (!itemsDeleted || !Database->TableExists(EnumsTable))
        return itemsDeleted;
    // The enumeration's own row goes too, or the next load would bring it back.
    BindEnums();
    try {
        DeleteRows([&] {
            if (Table->Locate(QStringLiteral("EnumID"), {enumeration->ID}))
                Table->Delete();
            return true;
        });
    } catch (...) {
        // Table must be bound to the items again on this path too, or later item operations would
        // work on DefEnums.
        BindItems();
        throw;
    }
    BindItems();
    return true;
}
