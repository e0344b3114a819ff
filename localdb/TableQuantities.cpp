#include "localdb/TableQuantities.h"

#include "localdb/DefQuantity.h"
#include "localdb/DefinitionUsers.h"
#include "localdb/SysDB.h"
#include "platform/db/Table.h"

namespace {

constexpr std::int32_t LastQuantityID = 255;
constexpr std::int32_t QuantityInUse = 10;

} // namespace

void TTableQuantities::Load()
{
    Table->IndexName = QStringLiteral("idxPrimaryKey");
    Table->TableName = QStringLiteral("Quantities");
    ReadRows([&] {
        db::TTable& table = *Table;
        db::TField& id = table.FieldByName(QStringLiteral("QuantityID"));
        db::TField& memo = table.FieldByName(QStringLiteral("FK_MemoID"));
        db::TField& name = table.FieldByName(QStringLiteral("Name"));
        db::TField& created = table.FieldByName(QStringLiteral("Created"));
        db::TField& modified = table.FieldByName(QStringLiteral("Modified"));
        db::TField* text = table.FindField(QStringLiteral("FK_TextID"));
        db::TField* unit = table.FindField(QStringLiteral("FK_UnitID"));
        db::TField* dimension = table.FindField(QStringLiteral("Dimension"));
        db::TField* visible = table.FindField(QStringLiteral("Visible"));
        db::TField* stdMin = table.FindField(QStringLiteral("StdMin"));
        db::TField* stdMax = table.FindField(QStringLiteral("StdMax"));
        db::TField* viewUnit = table.FindField(QStringLiteral("FK_ViewUnitID"));
        HasTextColumn = text != nullptr;
        Clear();
        SetCapacity(table.RecordCount());
        for (; !table.Eof(); table.Next()) {
            auto* quantity = new TDefQuantity;
            quantity->ID = id.AsInteger();
            quantity->Name = name.AsString();
            quantity->FK_MemoID = memo.AsInteger();
            quantity->Created = created.AsDateTime();
            quantity->Modified = modified.AsDateTime();
            quantity->FK_TextID = text ? text->AsInteger() : 0;
            quantity->FK_UnitID = unit ? unit->AsInteger() : 0;
            quantity->Visible = visible && visible->AsBoolean();
            quantity->Dimension = dimension ? static_cast<std::uint8_t>(dimension->AsInteger()) : 0;
            quantity->StdMin = stdMin ? stdMin->AsFloat() : 0.0;
            quantity->StdMax = stdMax ? stdMax->AsFloat() : 0.0;
            quantity->FK_ViewUnitID = viewUnit ? viewUnit->AsInteger() : 0;
            if (SysDB && !ForeignSource) {
                if (quantity->FK_TextID != 0)
                    quantity->Text = SysDB->GetText(quantity->FK_TextID);
                if (quantity->FK_MemoID != 0)
                    quantity->MemoText = SysDB->GetMemoText(quantity->FK_MemoID);
            }
            InsertSorted(quantity);
            const auto low16 = static_cast<std::uint16_t>(quantity->ID);
            if (quantity->ID != LastQuantityID && low16 > MaxQuantityID)
                MaxQuantityID = static_cast<std::uint8_t>(quantity->ID);
        }
    });
}

bool TTableQuantities::SaveRecord(TBaseListItem* record)
{
    auto* quantity = static_cast<TDefQuantity*>(record);
    const rtl::TDateTime givenCreated = quantity->Created;
    std::uint8_t raisedMax = MaxQuantityID;
    const bool written = WriteRow([&] {
        if (Table->Locate(QStringLiteral("QuantityID"), {quantity->ID})) {
            Table->Edit();
            if (!SysDB || !SysDB->KeepStamps)
                quantity->Modified = rtl::Now();
        } else {
            // The views read quantity ids as 8-bit numbers: an id they cannot hold is refused.
            if (quantity->ID < 0 || quantity->ID > LastQuantityID)
                throw std::out_of_range("quantity id above 255");
            Table->Insert();
            if (!SysDB || !SysDB->KeepStamps)
                quantity->Created = rtl::Now();
            Table->FieldByName(QStringLiteral("Created")).SetAsDateTime(quantity->Created);
            if (quantity->ID > raisedMax)
                raisedMax = static_cast<std::uint8_t>(quantity->ID);
        }
        Table->FieldByName(QStringLiteral("QuantityID")).SetAsInteger(quantity->ID);
        Table->FieldByName(QStringLiteral("Name")).SetAsString(quantity->Name);
        if (db::TField* text = Table->FindField(QStringLiteral("FK_TextID")))
            text->SetAsInteger(quantity->FK_TextID);
        Table->FieldByName(QStringLiteral("FK_MemoID")).SetAsInteger(quantity->FK_MemoID);
        Table->FieldByName(QStringLiteral("FK_UnitID")).SetAsInteger(quantity->FK_UnitID);
        // The older spelling of the column; names are matched without regard to case.
        Table->FieldByName(QStringLiteral("FK_VIewUnitID")).SetAsInteger(quantity->FK_ViewUnitID);
        Table->FieldByName(QStringLiteral("StdMin")).SetAsFloat(quantity->StdMin);
        Table->FieldByName(QStringLiteral("StdMax")).SetAsFloat(quantity->StdMax);
        Table->FieldByName(QStringLiteral("Visible")).SetAsBoolean(quantity->Visible);
        Table->FieldByName(QStringLiteral("Dimension")).SetAsInteger(quantity->Dimension);
        Table->FieldByName(QStringLiteral("Modified")).SetAsDateTime(quantity->Modified);
        if (db::TField* changed = Table->FindField(QStringLiteral("Changed")))
            changed->SetAsBoolean(true);
    });
    if (written)
        MaxQuantityID = raisedMax;
    else
        quantity->Created = givenCreated;
    return written;
}

bool TTableQuantities::DeleteRecord(TBaseListItem* record)
{
    auto* quantity = static_cast<TDefQuantity*>(record);
    if (SysDB && UsersOfQuantity(*SysDB, quantity->ID).Any()) {
        SysDB->LastError = QuantityInUse;
        return false;
    }
    return DeleteRows([&] {
        if (!Table->Locate(QStringLiteral("QuantityID"), {quantity->ID}))
            return false;
        Table->Delete();
        DeleteOwnedText(quantity->FK_TextID, quantity);
        DeleteOwnedMemo(quantity->FK_MemoID, quantity);
        return true;
    });
}
