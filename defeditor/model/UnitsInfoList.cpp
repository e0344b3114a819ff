/*
 * Feeds the units grid: builds a row per unit, turns its fields into cell texts by column id and
 * takes edited cells back into the record in memory. Refresh rebuilds the rows, counts the
 * parameters using each unit and marks the rows. An edit begins with EditItem, which keeps a copy
 * of the record and texts; SetCellText then changes the row in place, and PostItem writes it or
 * CancelItem restores the copy. GetCellText, SetCellText, PickItems and CanEditCell share the
 * column ids, so a changed id must be changed in each of them that uses it.
 */
#include "defeditor/model/UnitsInfoList.h"

#include "app/core/DeletionQuestion.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionUsersText.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "defeditor/model/GridOrder.h"
#include "defeditor/model/StampText.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/DefinitionUsers.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableStrings.h"
#include "localdb/TableUnits.h"
#include "platform/db/Savepoint.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"

#include <cmath>
#include <exception>
#include <unordered_map>

namespace {

constexpr std::int32_t UnitCaptionText = 2807;
constexpr std::int32_t DeleteUnitText = 28798;
constexpr std::int32_t UnitInUseText = 2911;
constexpr std::int32_t DeleteTranslationsText = 2947;
constexpr std::int32_t ChangeNotStoredText = 98600;
constexpr std::int32_t UnitInUseError = 10;
constexpr std::array<std::int32_t, 4> PositionTexts{2925, 2926, 2927, 2928};
constexpr std::array<std::int32_t, 3> TypeTexts{2475, 2468, 2469};
const char* const NoViewUnitText = "ERROR in Quantity: no ViewUnit! ";
// Bit numbers in a unit's prefix mask and at the same time positions in UnitPrefixText; both ends
// are inclusive.
constexpr int FirstShownPrefix = 10;
constexpr int LastShownPrefix = 30;

TDefQuantity* QuantityOf(const TDefUnit& unit)
{
    return unit.FK_QuantityID != 0 ? FindQuantity(unit.FK_QuantityID) : nullptr;
}

// The record's fields, its quantity included (which a unit's own copy leaves out).
void CopyUnit(TDefUnit& target, const TDefUnit& source)
{
    target.Assign(source);
    target.FK_QuantityID = source.FK_QuantityID;
}

// Factor with thousands separators, 6 significant digits and 4 decimals.
QString NumberText(double value)
{
    // Rounding to 6 significant digits comes before the 4 decimals: 1234.56789 becomes 1234.57 and
    // is shown as 1,234.5700 with English separators.
    const double rounded = value == 0 ? 0 : QString::number(value, 'g', 6).toDouble();
    return rtl::FormatFloat(QStringLiteral("#,##0.0000"), rounded);
}

} // namespace

std::array<QString, 4> TUnitsInfoList::PositionNames;

QString UnitPrefixLetters(std::uint32_t prefixes)
{
    QString letters;
    for (int bit = FirstShownPrefix; bit <= LastShownPrefix; ++bit)
        if (prefixes & (1u << bit))
            letters += UnitPrefixText.at(bit);
    return letters.trimmed();
}

TUnitsInfoList::TUnitsInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor) : TBrakvelExDrawGridList(grid, editor)
{
    OnCompare = TVuskCompareEvent(this, &TUnitsInfoList::CompareRows);
    WatchTable(SysDB->Units.get());
}

void TUnitsInfoList::LoadPositionNames()
{
    for (std::size_t i = 0; i < PositionNames.size(); ++i)
        PositionNames[i] = CoreText(PositionTexts[i]);
}

TDefUnit& TUnitsInfoList::UnitOf(const TRecordRow& row)
{
    return *static_cast<TDefUnit*>(row.Record);
}

TBaseTableList* TUnitsInfoList::RecordTable() const
{
    return SysDB->Units.get();
}

TBaseRecordItem* TUnitsInfoList::CreateRecord() const
{
    return new TDefUnit;
}

TBrakvelExDrawGridList::TTextFields TUnitsInfoList::TextFields(TBaseListItem& record) const
{
    auto& unit = static_cast<TDefUnit&>(record);
    return {&unit.FK_TextID, nullptr, &unit.Unit, nullptr};
}

void TUnitsInfoList::LoadLanguage(TRecordRow& row, int slot) const
{
    const TDefUnit& unit = UnitOf(row);
    // Without a text id, slot 0 takes the unit's own name and the other slots copy slot 0. Slot 0
    // should therefore be loaded first; while it is empty, the others fall back to the unit's name
    // too.
    if (unit.FK_TextID != 0)
        TBrakvelExDrawGridList::LoadLanguage(row, slot);
    else
        row.Text[slot] = slot == 0 || row.Text[0].isEmpty() ? unit.Unit : row.Text[0];
}

void TUnitsInfoList::ReloadLanguage(int slot)
{
    if (slot < 0 || slot >= TLanguageTexts::Slots)
        return;
    // A unit without translations has one name, whatever the column's language.
    for (int i = 0; i < Count(); ++i)
        if (UnitOf(*RowAt(i)).FK_TextID != 0)
            LoadLanguage(*RowAt(i), slot);
    // A caption column may be the sort key, so new texts can change the order of the rows.
    Sort();
}

void TUnitsInfoList::CopyLanguageTexts(TLanguageTexts& destination, const TLanguageTexts& source) const
{
    for (int k = 0; k < LanguageCount; ++k) {
        destination.Text[k] = source.Text[k];
        destination.TextModified[k] = source.TextModified[k];
    }
    // Both arguments must really be TUnitRow objects. The use counts are part of the copy, so
    // EditItem keeps them and CancelItem puts them back.
    auto& target = static_cast<TUnitRow&>(destination);
    const auto& from = static_cast<const TUnitRow&>(source);
    target.UseCountSystem = from.UseCountSystem;
    target.UseCountView = from.UseCountView;
}

void TUnitsInfoList::Refresh()
{
    // A rebuild would replace the row being edited or inserted, so a refresh during an edit does
    // nothing.
    if (Grid && Grid->EditState() != 0)
        return;
    TTableUnits& units = *SysDB->Units;
    Rebuild(units.Count(), [&] {
        for (int i = 0; i < units.Count(); ++i)
            AddRecordRow(static_cast<TBaseListItem*>(units.Get(i)));
        // CountUses looks the rows up by unit id, so they must all exist by now. It only adds to
        // the counts, which is why it needs fresh rows that start at 0.
        CountUses();
    });
    MarkRows();
}

void TUnitsInfoList::CountUses()
{
    // The map from unit id to row makes one pass over the parameters enough. A parameter with unit
    // 7 as both system and view unit raises both counts of row 7; id 0 means no unit and is not
    // looked up.
    std::unordered_map<std::int32_t, TUnitRow*> rows;
    rows.reserve(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i)
        rows.emplace(UnitOf(*UnitRow(i)).ID, UnitRow(i));
    const auto row = [&rows](std::int32_t unitID) -> TUnitRow* {
        const auto found = unitID != 0 ? rows.find(unitID) : rows.end();
        return found != rows.end() ? found->second : nullptr;
    };
    TTableParameters& parameters = *SysDB->Parameters;
    for (int i = 0; i < parameters.Count(); ++i) {
        const auto* parameter = static_cast<TDefParameter*>(parameters.Get(i));
        if (TUnitRow* system = row(parameter->SystemUnitID))
            ++system->UseCountSystem;
        if (TUnitRow* view = row(parameter->ViewUnitID))
            ++view->UseCountView;
    }
}

int TUnitsInfoList::CompareRows(void* a, void* b)
{
    const auto* left = static_cast<TUnitRow*>(a);
    const auto* right = static_cast<TUnitRow*>(b);
    const TDefUnit& x = UnitOf(*left);
    const TDefUnit& y = UnitOf(*right);
    const int column = SortColumnID(Grid);
    // Units are grouped by quantity id, and by their own id within a quantity.
    if (column == 4) {
        if (x.FK_QuantityID != 0 && y.FK_QuantityID != 0) {
            if (x.FK_QuantityID != y.FK_QuantityID)
                return x.FK_QuantityID - y.FK_QuantityID;
            return CompareNumbers(x.ID, y.ID);
        }
        // Rows without a quantity go last: ids 0 and 43 compare as 1 - 0 = 1, which puts the first
        // row after the second. Two rows without one compare as equal.
        return (x.FK_QuantityID == 0) - (y.FK_QuantityID == 0);
    }
    // Language columns sort by caption, ignoring case. A column that is neither one of these nor
    // column 4 falls through to the order by unit id.
    if (const int slot = TextColumnSlot(column); slot >= 0)
        return CompareTextNoCase(left->Text[slot], right->Text[slot]);
    return CompareNumbers(x.ID, y.ID);
}

QString TUnitsInfoList::FactorText(double value) const
{
    return FormatFactorText ? FormatFactorText(value) : rtl::FloatToStr(value);
}

QString TUnitsInfoList::FactorCellText(const TDefUnit& unit) const
{
    if (unit.FK_QuantityID == 0)
        return QString();
    const TDefQuantity* quantity = QuantityOf(unit);
    // The unit names a quantity that was not found, so there is no view unit to convert into and
    // the stored factor is shown as it is.
    if (!quantity)
        return NumberText(unit.Factor);
    // The factor is one unit in the system unit: shown as that amount in the view unit.
    const TDefUnit* view = quantity->GetViewUnit();
    return TDefUnit::ValueToText(view, QString(),
                                 ConvertUnitValue(quantity->GetSystemUnit(), view, false, unit.Factor));
}

QString TUnitsInfoList::ExampleText(const TDefUnit& unit) const
{
    if (unit.FK_QuantityID == 0 || (unit.Factor == 1 && unit.Bias == 0))
        return QString();
    // Only the temperature quantity has a second source for its system unit, used when the lookup
    // yields none.
    const TDefUnit* system = GetQuantitySystemUnit(unit.FK_QuantityID);
    if (!system && unit.FK_QuantityID == TemperatureQuantity)
        system = SysDB->SystemTemperatureUnit;
    // One unit is factor + bias in the system unit. With factor 0.5 and bias 10 that gives 10.5;
    // the way back, for a system unit with factor 1 and bias 0, is (0 + 1 - 10) / 0.5 = -18, and
    // indeed -18 * 0.5 + 10 = 1.
    QString text = QStringLiteral("1 ") + unit.Unit + QLatin1Char('=') + FactorText(unit.Factor + unit.Bias);
    if (system) {
        text += QLatin1Char(' ') + system->Unit;
        // The way back divides by the factor, so it is left out when the factor is 0.
        if (unit.Factor != 0) {
            const double back = (system->Bias + system->Factor - unit.Bias) / unit.Factor;
            text += QStringLiteral(", 1 ") + system->Unit + QStringLiteral("= ") + FactorText(back);
            if (!unit.Unit.isEmpty())
                text += QLatin1Char(' ') + unit.Unit;
            return text;
        }
    }
    return QString::fromLatin1(NoViewUnitText) + text;
}

void TUnitsInfoList::GetCellText(int columnID, const TUnitRow& row, QString& text, bool edit) const
{
    const TDefUnit& unit = UnitOf(row);
    switch (columnID) {
    case 1:
        text = QString::number(unit.ID);
        break;
    case 2:
        // The range test guards the array index. In edit mode the text is empty, as SetCellText
        // takes a placement from the picked value and not from the text.
        text = !edit && unit.Position >= 0 && unit.Position <= 3 ? PositionNames[static_cast<std::size_t>(unit.Position)]
                                                                  : QString();
        break;
    case 3:
        text = QString::number(row.UseCountSystem);
        break;
    case 4:
        if (const TDefQuantity* quantity = QuantityOf(unit); quantity && !edit)
            text = QuantityLabel(*quantity);
        else
            text.clear();
        break;
    case 5:
        // The editor starts with the stored factor, because SetCellText stores what is typed
        // without converting it. The browse text may show the amount in the view unit instead.
        text = edit ? rtl::FloatToStr(unit.Factor) : FactorCellText(unit);
        break;
    case 6:
        text = QString::number(row.UseCountView);
        break;
    case 7:
        text = unit.ImageID != 0 ? QString::number(unit.ImageID) : QString();
        break;
    case 8:
        text = UnitPrefixLetters(unit.Prefixes);
        break;
    case 9:
        text = unit.Format;
        break;
    case 10:
        // The type is shown for the selector quantity only, and the range test keeps it within
        // TypeTexts.
        text = unit.FK_QuantityID == SelectorQuantity && unit.Type >= 0 && unit.Type <= 2
                   ? CoreText(TypeTexts[static_cast<std::size_t>(unit.Type)])
                   : QString();
        break;
    case 11:
        // Browsing hides a bias of 0 or one without a quantity, while the editor shows the stored
        // number even then.
        text = edit || (unit.FK_QuantityID != 0 && unit.Bias != 0) ? rtl::FloatToStr(unit.Bias) : QString();
        break;
    case 12:
        text = edit ? QString() : ExampleText(unit);
        break;
    case 111:
        text = StampText(unit.Created);
        break;
    case 112:
        text = StampText(unit.Modified);
        break;
    case 115:
        text = QString::number(unit.FK_TextID);
        break;
    default:
        // Cleared first, so a column that GetLanguageText leaves alone does not keep the caller's
        // old text.
        text.clear();
        GetLanguageText(row, columnID, text);
        break;
    }
}

std::vector<TPickItem> TUnitsInfoList::PickItems(int columnID) const
{
    std::vector<TPickItem> items;
    switch (columnID) {
    case 2:
        for (std::size_t i = 0; i < PositionNames.size(); ++i)
            items.push_back({PositionNames[i], static_cast<std::int64_t>(i)});
        break;
    case 4: {
        // Value 0 is the id that stands for no quantity, so picking this entry detaches the unit
        // from its quantity.
        items.push_back({QStringLiteral("<None>"), 0});
        TTableQuantities& quantities = *SysDB->Quantities;
        for (int i = 0; i < quantities.Count(); ++i) {
            const auto* quantity = static_cast<TDefQuantity*>(quantities.Get(i));
            if (quantity->Visible && quantity->ID != 255)
                items.push_back({QuantityLabel(*quantity), quantity->ID});
        }
        break;
    }
    case 8:
        // Each value is a bit number, whereas SetCellText expects a finished mask: an entry valued
        // 12 has to arrive there as 1 << 12 = 4096. Dots and blanks in the table are not offered
        // as prefixes.
        for (int bit = FirstShownPrefix; bit <= LastShownPrefix; ++bit)
            if (const QChar letter = UnitPrefixText.at(bit); letter != QLatin1Char('.') && letter != QLatin1Char(' '))
                items.push_back({QString(letter), bit});
        break;
    case 9:
        // The value 0 is a filler here, since SetCellText stores a format from its text.
        for (const char* format : {"", "0", "0.0", "0.00", "0.000"})
            items.push_back({QString::fromLatin1(format), 0});
        break;
    case 10:
        for (std::size_t i = 0; i < TypeTexts.size(); ++i)
            items.push_back({CoreText(TypeTexts[i]), static_cast<std::int64_t>(i)});
        break;
    default:
        break;
    }
    return items;
}

void TUnitsInfoList::SetCellText(int columnID, TUnitRow* row, const QString& text, std::optional<std::int64_t> picked)
{
    if (!row)
        return;
    TDefUnit& unit = UnitOf(*row);
    switch (columnID) {
    case 2:
        if (picked)
            unit.Position = static_cast<std::int32_t>(*picked);
        break;
    case 4:
        if (picked) {
            const auto quantity = static_cast<std::uint16_t>(*picked);
            if (quantity != 0) {
                // A unit that joins a quantity needs a factor other than 0 to be convertible; an
                // existing factor is kept.
                if (unit.Factor == 0)
                    unit.Factor = 1.0;
                // Tests the old quantity, so it has to run before FK_QuantityID is overwritten
                // below. A unit already on the selector quantity keeps its type.
                if (unit.FK_QuantityID != SelectorQuantity && quantity == SelectorQuantity)
                    unit.Type = 1;
            }
            unit.FK_QuantityID = quantity;
        }
        break;
    case 5: {
        double value = unit.Factor;
        rtl::TryStrToFloat(text, value);
        // With a quantity, an entered 0 becomes 1, so the unit stays convertible. Without one, 0
        // is stored as entered.
        unit.Factor = value == 0 && unit.FK_QuantityID != 0 ? 1.0 : value;
        break;
    }
    case 7: {
        double value = 0;
        if (!rtl::TryStrToFloat(text, value) || !std::isfinite(value))
            value = 0;
        // The number is reduced to 16 bits: 3.7 gives 3, 65537 gives 1 and -1 gives 65535. Taking
        // the remainder first keeps the value in range for the integer cast, which would be
        // undefined for a huge double.
        unit.ImageID = static_cast<std::uint16_t>(static_cast<std::int64_t>(std::trunc(std::fmod(value, 65536.0))));
        break;
    }
    case 8: {
        std::uint32_t prefixes = picked ? static_cast<std::uint32_t>(*picked) : 0;
        // The blank positions of the table are set whatever was picked, so UnitPrefixLetters shows
        // gaps between groups of letters. The shift requires that UnitPrefixText has no more than
        // 32 characters.
        for (int bit = FirstShownPrefix; bit < UnitPrefixText.size(); ++bit)
            if (UnitPrefixText.at(bit) == QLatin1Char(' '))
                prefixes |= 1u << bit;
        unit.Prefixes = prefixes;
        break;
    }
    case 9:
        unit.Format = text;
        break;
    case 10:
        if (picked)
            unit.Type = static_cast<std::int32_t>(*picked);
        break;
    case 11: {
        double value = unit.Bias;
        rtl::TryStrToFloat(text, value);
        unit.Bias = value;
        break;
    }
    default:
        if (const int slot = TextColumnSlot(columnID); slot >= 0 && slot < TLanguageTexts::Slots) {
            if (slot == 0 && unit.FK_TextID == 0) {
                // One name in every language: the languages that still showed it follow.
                for (int k = 1; k < LanguageCount; ++k)
                    if (row->Text[k] == row->Text[0])
                        row->Text[k] = text;
                // Set after the loop, which compares the other languages with the old text of slot
                // 0.
                row->Text[0] = text;
            } else {
                row->Text[slot] = text;
                // A zero stamp reads as never set; PostTexts stamps the slot when it saves the
                // changed text.
                row->TextModified[slot] = 0;
            }
            InvalidateItem(row);
        }
        break;
    }
}

bool TUnitsInfoList::CanEditCell(const TUnitRow* row, int columnID) const
{
    if (!row)
        return false;
    const TDefUnit& unit = UnitOf(*row);
    switch (columnID) {
    case 2:
    case 4:
    case 7:
    case 8:
    case 9:
        return true;
    // Factor and bias describe a conversion within a quantity, so they are locked until the unit
    // has one.
    case 5:
    case 11:
        return unit.FK_QuantityID != 0;
    case 10:
        return unit.FK_QuantityID == SelectorQuantity;
    default:
        return columnID >= 2000 && columnID <= 2999;
    }
}

bool TUnitsInfoList::EditItem(void* item)
{
    auto* row = static_cast<TUnitRow*>(item);
    if (!row || !row->Record)
        return false;
    // CancelItem restores from this copy and PostTexts compares with it to find changed texts, so
    // it has to be filled before any cell changes.
    TRecordRow& copy = EditCopy();
    CopyUnit(UnitOf(copy), UnitOf(*row));
    CopyLanguageTexts(copy, *row);
    return true;
}

void TUnitsInfoList::CancelItem(void* item)
{
    auto* row = static_cast<TUnitRow*>(item);
    if (!row || !Grid)
        return;
    // State 1 is an edit of an existing row, which gets its old content back. State 2 is a newly
    // inserted row, which has no earlier content and is removed.
    if (Grid->EditState() == 1) {
        CopyUnit(UnitOf(*row), UnitOf(EditCopy()));
        CopyLanguageTexts(*row, EditCopy());
        InvalidateItem(row);
    } else if (Grid->EditState() == 2) {
        Remove(row);
    }
}

bool TUnitsInfoList::PostTexts(TUnitRow& row)
{
    // A unit without a text id keeps a single name as long as all its captions are equal, and no
    // translations are written. With captions "pc", "pc" and "St" it gets texts in every language,
    // the equal ones included. The flag is taken before the saves, which work on FK_TextID.
    TDefUnit& unit = UnitOf(row);
    const bool hadTextID = unit.FK_TextID != 0;
    bool oneName = !hadTextID;
    for (int k = 1; oneName && k < LanguageCount; ++k)
        oneName = row.Text[k] == row.Text[0];
    if (oneName) {
        unit.Unit = row.Text[0];
        return true;
    }
    const TRecordRow& copy = EditCopy();
    const std::int32_t ownLanguage = SysDB->Texts->Language;
    for (int k = 0; k < LanguageCount && Editor; ++k) {
        // Only a unit that already had translations may skip unchanged texts; a new set has to be
        // written in full.
        if (hadTextID && row.Text[k] == copy.Text[k])
            continue;
        TTableStrings& list = *Editor->EditorTextList(k);
        if (!SaveLanguageText(list, unit.FK_TextID, row.Text[k]))
            return false;
        row.TextModified[k] = rtl::Now();
        // The name in the record follows the caption in the language of SysDB's own text table.
        if (list.Language == ownLanguage)
            unit.Unit = row.Text[k];
    }
    return true;
}

bool TUnitsInfoList::PostItem(void* item)
{
    auto* row = static_cast<TUnitRow*>(item);
    if (!row || !row->Record || IndexOf(row) < 0)
        return false;
    // Texts come before the record because saving them can change the unit's name, which the write
    // below then stores along with the other fields.
    if (!PostTexts(*row))
        return false;
    const bool inserting = Grid && Grid->EditState() == 2;
    TBaseTableList& units = *RecordTable();
    if (!WriteQuietly([&] { return inserting ? units.AddItem(row->Record) : units.SaveItem(row->Record); }))
        return false;
    PlaceAfterPost(row);
    // The edit may have changed the factor or the quantity, on which the mark depends.
    MarkRows();
    return true;
}

bool TUnitsInfoList::DeleteItem(void* item)
{
    auto* row = static_cast<TUnitRow*>(item);
    if (!row || !row->Record)
        return false;
    bool deleted = false;
    // Named as the quantity question names its quantity.
    if (DeletionConfirmedText(UnitCaptionText, WithNameInserted(CoreText(DeleteUnitText), UnitOf(*row).GetUnitText()))) {
        // Reset so that an error left from an earlier action is not taken for the refusal of this
        // delete.
        SysDB->LastError = 0;
        deleted = WriteQuietly([&] { return RecordTable()->DeleteItem(row->Record); });
        if (deleted)
            Remove(row);
        else if (SysDB->LastError == UnitInUseError)
            ShowMessageText(CoreText(UnitInUseText) + UsersLines(UsersOfUnit(*SysDB, row->Record->ID)));
    }
    if (Grid)
        Grid->setFocus();
    return deleted;
}

bool TUnitsInfoList::DeleteTranslations(TUnitRow* row)
{
    if (!row || !row->Record)
        return false;
    TDefUnit& unit = UnitOf(*row);
    if (unit.FK_TextID == 0)
        return false;
    if (!DeletionConfirmedText(UnitCaptionText, CoreText(DeleteTranslationsText)))
        return false;
    // Texts and unit go together: a unit left with the id of deleted texts would name nothing.
    const std::int32_t textID = unit.FK_TextID;
    // Cleared before the save, which writes the record as it stands in memory; the local textID
    // serves the delete and puts the id back on failure.
    unit.FK_TextID = 0;
    QString failure;
    try {
        // Both writes must succeed before Commit is reached. The savepoint's scope ends before the
        // error box opens, so it is not held while the user reads the message.
        db::TSavepoint savepoint(*SysDB->Database);
        if (!WriteQuietly([&] { return SysDB->Texts->DeleteByID(textID); }))
            failure = QStringLiteral("texts %1 not deleted").arg(textID);
        else if (!WriteQuietly([&] { return SysDB->Units->SaveItem(&unit); }))
            failure = QStringLiteral("unit %1 not written").arg(unit.ID);
        else
            savepoint.Commit();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // Tests for null and not for empty: an exception with an empty message yields an empty but
    // non-null string and still counts as a failure.
    if (!failure.isNull()) {
        unit.FK_TextID = textID;
        ShowErrorBox(CoreText(ChangeNotStoredText).arg(failure));
        return false;
    }
    // With the translations gone, every language shows the one name left in the record.
    for (int k = 0; k < LanguageCount; ++k)
        row->Text[k] = unit.Unit;
    InvalidateItem(row);
    return true;
}

void TUnitsInfoList::MarkRows()
{
    for (int i = 0; i < Count(); ++i) {
        TUnitRow& row = *UnitRow(i);
        // Marks are rebuilt from nothing, so a row loses its mark once its factor is no longer 0.
        // SetCellText does not call this, so a mark follows an edit only when it is posted or the
        // grid refreshed.
        row.Flags = {};
        const TDefUnit& unit = UnitOf(row);
        if (unit.FK_QuantityID != 0 && unit.Factor == 0)
            row.Flags[0] |= NoFactorMark;
        row.ShownFlags = row.Flags;
    }
    if (Grid)
        Grid->InvalidateGrid();
}
