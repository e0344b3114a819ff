/*
 * Moves units between table "Units" and the TDefUnit records of a list. LoadUnitFromDataSet is the
 * one place where a row becomes a unit; Load calls it per row and then puts in the translated
 * text. SaveRecord does the reverse and takes back the id and creation stamp if the write fails.
 * DeleteRecord first asks whether the unit is still in use, then removes the row and the text it
 * refers to.
 */
#include "localdb/TableUnits.h"

#include "localdb/DefinitionUsers.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "platform/db/Table.h"

#include <cmath>

namespace {

constexpr std::int32_t UnitInUse = 10;
constexpr std::int32_t UnitRowMissing = 9;

} // namespace

// Columns looked up with FindField may be absent from the data set; the unit then keeps the value
// it came with. This lets one reader serve row sets with fewer columns.
void LoadUnitFromDataSet(TDefUnit& unit, db::TDataSet& row)
{
    unit.ID = row.FieldByName(QStringLiteral("UnitID")).AsInteger();
    unit.Created = row.FieldByName(QStringLiteral("Created")).AsDateTime();
    unit.Modified = row.FieldByName(QStringLiteral("Modified")).AsDateTime();
    unit.FK_TextID = row.FieldByName(QStringLiteral("FK_TextID")).AsInteger();
    if (const db::TField* field = row.FindField(QStringLiteral("Factor")))
        unit.Factor = field->AsFloat();
    if (const db::TField* field = row.FindField(QStringLiteral("ImageID")))
        unit.ImageID = static_cast<std::uint16_t>(field->AsInteger());
    // Read as a large integer because the upper half of the unsigned range, from 2147483648 on,
    // does not fit a signed 32-bit value.
    if (const db::TField* field = row.FindField(QStringLiteral("Prefixes")))
        unit.Prefixes = static_cast<std::uint32_t>(field->AsLargeInt());
    if (const db::TField* field = row.FindField(QStringLiteral("Format")))
        unit.Format = field->AsString();
    // The quantity may come under either name; QuantityID counts only when there is no
    // FK_QuantityID column.
    const db::TField* quantity = row.FindField(QStringLiteral("FK_QuantityID"));
    if (!quantity)
        quantity = row.FindField(QStringLiteral("QuantityID"));
    if (quantity)
        unit.FK_QuantityID = static_cast<std::uint16_t>(quantity->AsInteger());
    if (const db::TField* field = row.FindField(QStringLiteral("Type")))
        unit.Type = field->AsInteger();
    if (const db::TField* field = row.FindField(QStringLiteral("Bias")))
        unit.Bias = field->AsFloat();
    // A unit with a text id gets no text here; resolving the id is left to the caller, as Load
    // does.
    if (unit.FK_TextID == 0)
        unit.Unit = row.FieldByName(QStringLiteral("Unit")).AsString();
    unit.Position = row.FieldByName(QStringLiteral("Position")).AsInteger();
    // The whole part of a stamp is its day, so 0 or a bare time such as 0.75 counts as no date and
    // Created stands in. Both stamps must have been read by now.
    if (std::trunc(unit.Modified) == 0)
        unit.Modified = unit.Created;
}

void TTableUnits::Load()
{
    Table->TableName = QStringLiteral("Units");
    Table->IndexName = QStringLiteral("idxPrimaryKey");
    ReadRows([&] {
        Clear();
        for (; !Table->Eof(); Table->Next()) {
            // Until InsertSorted takes the unit only this loop holds it, so a failing read has to
            // free it here.
            auto* unit = new TDefUnit;
            try {
                LoadUnitFromDataSet(*unit, *Table);
            } catch (...) {
                delete unit;
                throw;
            }
            // Text ids from another database file belong to that file's texts; looking them up in
            // SysDB could give an unrelated text.
            if (!KeepUnitTexts && !ForeignSource && unit->FK_TextID != 0 && SysDB)
                unit->Unit = SysDB->GetText(unit->FK_TextID);
            InsertSorted(unit);
        }
    });
}

bool TTableUnits::SaveRecord(TBaseListItem* record)
{
    auto* unit = static_cast<TDefUnit*>(record);
    // Fixed before the write, because the write itself gives a new unit its id.
    const bool isNew = unit->ID == 0;
    const rtl::TDateTime givenCreated = unit->Created;
    const bool written = WriteRow([&] {
        // A unit with an id but no row, say 12, is inserted under that same id. Only a unit with
        // id 0 leaves UnitID to the table.
        if (!isNew && Table->Locate(QStringLiteral("UnitID"), {unit->ID})) {
            Table->Edit();
        } else {
            Table->Insert();
            // With KeepStamps the unit's own creation time is written instead of the current one.
            // Editing an existing row does not touch Created at all.
            if (!SysDB || !SysDB->KeepStamps)
                unit->Created = rtl::Now();
            Table->FieldByName(QStringLiteral("Created")).SetAsDateTime(unit->Created);
            if (!isNew)
                Table->FieldByName(QStringLiteral("UnitID")).SetAsInteger(unit->ID);
        }
        Table->FieldByName(QStringLiteral("Modified")).SetAsDateTime(unit->Modified);
        // The text is stored in one place: either as a reference with an empty Unit column, or
        // literally with reference 0. Reading relies on this split.
        if (unit->FK_TextID != 0) {
            Table->FieldByName(QStringLiteral("FK_TextID")).SetAsInteger(unit->FK_TextID);
            Table->FieldByName(QStringLiteral("Unit")).SetAsString(QString());
        } else {
            Table->FieldByName(QStringLiteral("FK_TextID")).SetAsInteger(0);
            Table->FieldByName(QStringLiteral("Unit")).SetAsString(unit->GetUnitText());
        }
        Table->FieldByName(QStringLiteral("Position")).SetAsInteger(unit->Position);
        Table->FieldByName(QStringLiteral("FK_QuantityID")).SetAsInteger(unit->FK_QuantityID);
        Table->FieldByName(QStringLiteral("Factor")).SetAsFloat(unit->Factor);
        Table->FieldByName(QStringLiteral("Bias")).SetAsFloat(unit->Bias);
        Table->FieldByName(QStringLiteral("ImageID")).SetAsInteger(unit->ImageID);
        Table->FieldByName(QStringLiteral("Prefixes")).SetAsLargeInt(unit->Prefixes);
        // Without this column the format cannot be stored, so the record drops it and matches what
        // a later load would give.
        if (db::TField* format = Table->FindField(QStringLiteral("Format")))
            format->SetAsString(unit->Format);
        else
            unit->Format.clear();
        if (db::TField* type = Table->FindField(QStringLiteral("Type")))
            type->SetAsInteger(unit->Type);
        if (db::TField* changed = Table->FindField(QStringLiteral("Changed")))
            changed->SetAsBoolean(true);
        Table->Post();
        // The table supplies the id of a new unit, so it is read back after Post.
        if (isNew)
            unit->ID = Table->FieldByName(QStringLiteral("UnitID")).AsInteger();
    });
    if (!written) {
        unit->Created = givenCreated;
        if (isNew)
            unit->ID = 0;
    }
    return written;
}

bool TTableUnits::DeleteRecord(TBaseListItem* record)
{
    auto* unit = static_cast<TDefUnit*>(record);
    // Checked before DeleteRows starts, so a unit in use leaves the table untouched.
    if (SysDB && UsersOfUnit(*SysDB, unit->ID).Any()) {
        SysDB->LastError = UnitInUse;
        return false;
    }
    return DeleteRows([&] {
        if (!Table->Locate(QStringLiteral("UnitID"), {unit->ID})) {
            if (SysDB)
                SysDB->LastError = UnitRowMissing;
            return false;
        }
        // The text goes only after its row was found and deleted; a missing row leaves the text
        // alone.
        Table->Delete();
        DeleteOwnedText(unit->FK_TextID, unit);
        return true;
    });
}

void TTableUnits::AssignTo(std::vector<std::pair<QString, TDefUnit*>>& lines) const
{
    // The lines borrow the list's units. Load replaces those units, so lines filled earlier must
    // be filled again after it.
    lines.clear();
    for (int i = 0; i < Count(); ++i) {
        auto* unit = static_cast<TDefUnit*>(Get(i));
        lines.emplace_back(unit->GetUnitText(), unit);
    }
}
