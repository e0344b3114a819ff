#include "localdb/EnumRecords.h"

#include "localdb/SysDB.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <algorithm>

bool TEnumRecord::NamesText(std::int32_t id) const
{
    for (int i = 0; i < Items.Count(); ++i)
        if (const auto* item = static_cast<const TEnumItemRecord*>(Items.Get(i)); !item->DeletePending && item->NamesText(id))
            return true;
    return false;
}

QString TEnumRecord::GetItemName(std::uint32_t value) const
{
    for (int i = 0; i < Items.Count(); ++i)
        if (static_cast<std::uint32_t>(Item(i)->ID) == value)
            return Item(i)->Text;
    QString name;
    if (value >= 65501 && value <= 65535)
        name = SysDB->GetParCodeName(value - 65501);
    if (name.isEmpty() && value >= 65501 && value <= 65535)
        name = QString::number(value);
    return name;
}

std::uint16_t TEnumRecord::GetMinItemID() const
{
    std::uint16_t lowest = 0xFFFF;
    for (int i = 0; i < Items.Count(); ++i)
        lowest = std::min(lowest, static_cast<std::uint16_t>(Item(i)->ID));
    return lowest;
}

std::uint16_t TEnumRecord::GetMaxItemID() const
{
    std::uint16_t highest = 0;
    for (int i = 0; i < Items.Count(); ++i)
        highest = std::max(highest, static_cast<std::uint16_t>(Item(i)->ID));
    return highest;
}

void TEnumRecord::SetKind(std::int32_t kind)
{
    if (kind == Kind)
        return;
    Kind = kind;
    BuildItemsText();
}

void TEnumRecord::BuildItemsText()
{
    constexpr std::int32_t BitSet = 2;
    ItemsText.clear();
    for (int i = 0; i < Items.Count(); ++i) {
        const TEnumItemRecord* item = Item(i);
        if (!ItemsText.isEmpty())
            ItemsText += QLatin1Char(',');
        if (Kind == BitSet && (item->ID & 0x8000) != 0)
            ItemsText += QStringLiteral("\"!%1=%2\"").arg(item->ID & 0x7FFF).arg(item->Text);
        else
            ItemsText += QStringLiteral("\"%1=%2\"").arg(item->ID).arg(item->Text);
    }
}

TEnumRecord::TEnumRecord() : Items(this, SysDB ? SysDB->Enums.get() : nullptr)
{
    Created = rtl::Now();
}

TEnumRecord::~TEnumRecord() = default;

void TEnumItemRecord::AssignTo(rtl::TObject* destination) const
{
    TEnumItemRecord* target = &AssignRecordBase(*this, destination);
    target->FK_TextID = FK_TextID;
    target->InternalName = InternalName;
    target->Default = Default;
    target->PendingItemID = PendingItemID;
    target->Text = Text;
}

bool TListEnumItems::SaveItemRow(TEnumItemRecord* item)
{
    db::TTable& table = *Enums->Table;
    try {
        table.ReadOnly = Enums->Database && Enums->Database->ReadOnly;
        table.Open();
        if (table.Locate(QStringLiteral("EnumID;ItemID"), {Enumeration->ID, item->ID})) {
            table.Edit();
            if (item->PendingItemID != item->ID)
                table.FieldByName(QStringLiteral("ItemID")).SetAsInteger(item->PendingItemID);
        } else {
            table.Insert();
            table.FieldByName(QStringLiteral("EnumID")).SetAsInteger(Enumeration->ID);
            table.FieldByName(QStringLiteral("ItemID")).SetAsInteger(item->ID);
            table.FieldByName(QStringLiteral("Created")).SetAsDateTime(item->Created);
        }
        table.FieldByName(QStringLiteral("Modified")).SetAsDateTime(item->Modified);
        table.FieldByName(QStringLiteral("FK_TextID")).SetAsInteger(item->FK_TextID);
        table.FieldByName(QStringLiteral("InternalName")).SetAsString(item->InternalName);
        table.FieldByName(QStringLiteral("Default")).SetAsBoolean(item->Default);
        table.Post();
    } catch (const std::exception&) {
        table.Close();
        return false;
    }
    table.Close();
    return true;
}

bool TListEnumItems::AddItem(TEnumItemRecord* item)
{
    if (!SysDB || !SysDB->KeepStamps)
        item->Created = rtl::Now();
    if (!SaveItemRow(item))
        return false;
    InsertSorted(item);
    Enumeration->BuildItemsText();
    return true;
}

bool TListEnumItems::UpdateItem(TEnumItemRecord* item)
{
    if (!SysDB || !SysDB->KeepStamps)
        item->Modified = rtl::Now();
    if (!SaveItemRow(item))
        return false;
    if (item->PendingItemID != item->ID) {
        item->ID = item->PendingItemID;
        Reposition(item);
    }
    if (IndexOf(item) < 0)
        InsertSorted(item);
    Enumeration->BuildItemsText();
    return true;
}

bool TListEnumItems::DeleteItem(TEnumItemRecord* item)
{
    db::TTable& table = *Enums->Table;
    try {
        table.Open();
        if (table.Locate(QStringLiteral("EnumID;ItemID"), {Enumeration->ID, item->ID}))
            table.Delete();
        // A text another item (of any list) or record shows stays.
        item->DeletePending = true;
        const bool textShared = !SysDB || SysDB->TextInUse(item->FK_TextID, item);
        item->DeletePending = false;
        if (item->FK_TextID != 0 && !textShared)
            SysDB->Texts->DeleteByID(item->FK_TextID);
        Remove(item);
        Enumeration->BuildItemsText();
    } catch (const std::exception&) {
        table.Close();
        return false;
    }
    table.Close();
    return true;
}
