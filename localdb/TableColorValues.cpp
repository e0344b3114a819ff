/*
 * Supplies the colour values from the ColorValues table or, when the database has no such table,
 * from a built-in set of sixteen. HasTable decides between the two: without the table, Load fills
 * the list from StandardColours, while SaveRecord and DeleteRecord return false. With it, rows are
 * read into a sorted list and written back singly, and a record with ID 0 takes its ID from the
 * posted row.
 */
#include "localdb/DefColorValue.h"

#include "localdb/RowFields.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <array>

using namespace rowfields;

namespace {

struct TStandardColour {
    // Red is in the lowest byte and blue in the highest: 0x0000FF is clRed and 0xFF0000 is clBlue.
    rtl::TColor Colour;
    const char* Name;
};

// The colours offered when the file has no colour values, in their order (ids 1..16).
constexpr std::array<TStandardColour, 16> StandardColours{{
    {0x000000, "clBlack"},  {0x808080, "clGray"},   {0xC0C0C0, "clSilver"}, {0xFFFFFF, "clWhite"},
    {0x000080, "clMaroon"}, {0x0000FF, "clRed"},    {0x008000, "clGreen"},  {0x00FF00, "clLime"},
    {0x800000, "clNavy"},   {0xFF0000, "clBlue"},   {0x008080, "clOlive"},  {0x00FFFF, "clYellow"},
    {0x800080, "clPurple"}, {0xFF00FF, "clFuchsia"}, {0x808000, "clTeal"},  {0xFFFF00, "clAqua"},
}};

void LoadColorValueFromDataSet(TDefColorValue& colour, db::TDataSet& row)
{
    colour.ID = Int(row, "ColorValueID");
    colour.Created = Date(row, "Created");
    colour.Modified = Date(row, "Modified");
    ModifiedFallback(colour);
    colour.FK_TextID = Int(row, "FK_TextID");
    colour.ColorValue = Word(row, "ColorValue");
    colour.SortIndex = Int(row, "SortIndex");
    colour.CustomColor = Int(row, "CustomColor");
}

} // namespace

bool TTableColorValues::HasTable() const
{
    return Database->TableExists(QStringLiteral("ColorValues"));
}

void TTableColorValues::AddStandardColours()
{
    for (const TStandardColour& standard : StandardColours) {
        auto* colour = new TDefColorValue;
        // Count() grows with each insertion, so from an empty list clBlack gets 1 and clAqua 16.
        // Using the ID as SortIndex too carries the order of the array over.
        colour->ID = Count() + 1;
        // The record keeps the colour as a packed 16-bit word, the form that FindByColorValue
        // expects, and not as the TColor itself.
        colour->ColorValue = PackColor16(standard.Colour);
        colour->Text = QLatin1String(standard.Name);
        colour->SortIndex = colour->ID;
        colour->Created = rtl::Now();
        InsertSorted(colour);
    }
}

void TTableColorValues::Load()
{
    if (!HasTable()) {
        AddStandardColours();
        return;
    }
    Table->TableName = QStringLiteral("ColorValues");
    Table->IndexName = QStringLiteral("idxPrimaryKey");
    ReadRows([&] {
        Clear();
        SetCapacity(Table->RecordCount());
        for (; !Table->Eof(); Table->Next()) {
            auto colour = std::make_unique<TDefColorValue>();
            LoadColorValueFromDataSet(*colour, *Table);
            if (SysDB)
                colour->Text = SysDB->GetText(colour->FK_TextID);
            InsertSorted(colour.release());
        }
    });
}

bool TTableColorValues::SaveRecord(TBaseListItem* record)
{
    if (!HasTable())
        return false;
    auto* colour = static_cast<TDefColorValue*>(record);
    const bool isNew = colour->ID == 0;
    const bool written = WriteRow([&] {
        const bool found = !isNew && Table->Locate(QStringLiteral("ColorValueID"), {colour->ID});
        if (found)
            Table->Edit();
        else
            Table->Insert();
        // Only one stamp moves: Modified for a row that was found, Created for an inserted one.
        // Both are then written, so the other keeps the value held in the record.
        if (!SysDB || !SysDB->KeepStamps)
            (found ? colour->Modified : colour->Created) = rtl::Now();
        SetDate(*Table, "Created", colour->Created);
        SetDate(*Table, "Modified", colour->Modified);
        SetInt(*Table, "FK_TextID", colour->FK_TextID);
        SetInt(*Table, "ColorValue", colour->ColorValue);
        SetInt(*Table, "SortIndex", colour->SortIndex);
        SetInt(*Table, "CustomColor", colour->CustomColor);
        const std::int64_t id = Table->PostAndReleaseKey(QStringLiteral("ColorValueID"));
        if (isNew)
            colour->ID = static_cast<std::int32_t>(id);
    });
    // A failed insert must leave the record new, even if a key had already been assigned inside
    // the write.
    if (!written && isNew)
        colour->ID = 0;
    return written;
}

bool TTableColorValues::DeleteRecord(TBaseListItem* record)
{
    if (!HasTable())
        return false;
    auto* colour = static_cast<TDefColorValue*>(record);
    return DeleteRows([&] {
        if (!Table->Locate(QStringLiteral("ColorValueID"), {colour->ID}))
            return false;
        Table->Delete();
        DeleteOwnedText(colour->FK_TextID, colour);
        return true;
    });
}

TDefColorValue* TTableColorValues::FindByColorValue(std::uint16_t word)
{
    // SearchKey is a member reused by each search, so a call overwrites the word left by the
    // previous one. Only its ColorValue is set here.
    SearchKey->ColorValue = word;
    return static_cast<TDefColorValue*>(Find(SearchKey.get(), 1));
}
