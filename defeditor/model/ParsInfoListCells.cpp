// The texts of the parameter grid's cells.
#include "defeditor/model/ParsInfoList.h"

#include "app/core/VuskCore.h"
#include "defeditor/model/EditorLookups.h"
#include "defeditor/model/StampText.h"
#include "foundation/VersionText.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefNamedRef.h"
#include "localdb/DefParCode.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/DefinitionViews.h"
#include "localdb/SysDB.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/StringList.h"

#include <QLatin1String>

namespace {

// Names the two byte halves and single bits; other masks, zero included, appear as decimal
// numbers. For 0x0010, mask & (mask - 1) is 0x10 & 0x0F = 0, so exactly one bit is set, and the
// loop stops at a shift of 4 with "Bit4". 0x0030 keeps 0x20 in that test and shows as "48".
QString MaskText(std::uint16_t mask)
{
    if (mask == 0x00FF)
        return QStringLiteral("Low");
    if (mask == 0xFF00)
        return QStringLiteral("High");
    if (mask != 0 && (mask & (mask - 1)) == 0) {
        int bit = 0;
        // Ends only because exactly one bit is set. A zero mask would never reach 1, which is why
        // the condition above tests for zero first.
        while ((mask >> bit) != 1)
            ++bit;
        return QStringLiteral("Bit") + QString::number(bit);
    }
    return QString::number(mask);
}

// The item of the class names a parameter class stands for; -1 for none.
int ClassNameIndex(std::uint16_t parameterClass)
{
    // The position in this table is the index into ClassNames, so the order must match that list:
    // class 16 gives item 2. Inserting or moving a value shifts the names of the classes behind
    // it.
    static constexpr std::uint16_t classes[] = {0, 113, 16, 33, 49, 65, 80, 97, 130, 146, 162};
    for (int i = 0; i < static_cast<int>(std::size(classes)); ++i)
        if (classes[i] == parameterClass)
            return i;
    return -1;
}

// Takes one byte of UserPrivilege. Levels 20 to 50 in steps of ten give items 1 to 4; every other
// value, 0 included, falls back to item 0 rather than to an empty cell.
int LevelNameIndex(std::uint8_t level)
{
    switch (level) {
    case 20:
        return 1;
    case 30:
        return 2;
    case 40:
        return 3;
    case 50:
        return 4;
    default:
        return 0;
    }
}

// Gives an empty text for a list that was not set and for an index outside it, so the -1 of
// ClassNameIndex can be passed straight in.
QString ItemOf(const rtl::TStringList* names, int index)
{
    return names && index >= 0 && index < names->Count() ? (*names)[index] : QString();
}

// Precision is 7 significant digits, so a factor or increment with more digits is shown rounded.
QString GeneralNumber(double value)
{
    return rtl::FloatToStrF(value, rtl::TFloatFormat::ffGeneral, 7, 3);
}

} // namespace

QString TParsInfoList::TypeName(std::int32_t textID) const
{
    // An empty std::function throws when called, hence the test before using the window's text
    // source.
    return TypeNameText ? TypeNameText(textID) : CoreText(textID);
}

QString TParsInfoList::TypeText(const TDefParameter& p) const
{
    const std::uint16_t c = p.TypeClass();
    const int s = p.SizeCode();
    // Appends the size word for size codes 0 and 1 and returns the text unchanged for any other
    // size.
    auto shortOrLong = [&](QString text) {
        if (s == 0)
            text += QLatin1Char(' ') + TypeName(2848);
        else if (s == 1)
            text += QLatin1Char(' ') + TypeName(2849);
        return text;
    };
    switch (c) {
    case 0: {
        // The prefix depends on the lowest Typedef bit being clear. Sizes 3 and 6 below assign
        // instead of appending, which drops the prefix because it does not belong to those types.
        QString text = (p.Typedef & 1) == 0 ? TypeName(2847) + QLatin1Char(' ') : QString();
        switch (s) {
        case 0:
            text += TypeName(2848);
            break;
        case 1:
            text += TypeName(2849);
            break;
        case 2:
            text += TypeName(2856);
            break;
        case 3:
            text = TypeName(2850);
            break;
        case 4:
            text += QStringLiteral("Int48");
            break;
        case 5:
            text += QStringLiteral("Int64");
            break;
        case 6:
            text = QStringLiteral("PT_Double");
            break;
        default:
            break;
        }
        // The same bit makes ListSummary list the EnumSelection of the parameter.
        if ((p.Typedef & 0x10) != 0)
            text += TypeName(2929);
        return text;
    }
    case 1:
        return shortOrLong(TypeName(2851));
    case 2:
        return TypeName(2852);
    case 3:
        return TypeName(2853);
    case 4:
        return TypeName(2854);
    case 5:
        return TypeName(2855);
    case 6:
        return TypeName(2930);
    case 8:
        return TypeName(2919);
    case 9:
        return TypeName(2975);
    case 10:
        return TypeName(2855) + QStringLiteral(" (relatief)");
    case 11:
    // Both link directions share the size part: class 11 with size 5 gives "*Link In (64bit)",
    // class 12 with size 0 puts a "u" before the text of 2848.
    case 12: {
        QString text = QStringLiteral("*Link ") + (c == 11 ? QStringLiteral("In (") : QStringLiteral("Out ("));
        if (s == 5)
            text += QStringLiteral("64bit");
        else if (s == 4)
            text += QStringLiteral("48bit");
        else if (s == 0)
            text += QLatin1Char('u') + TypeName(2848);
        else
            text += QStringLiteral("*Unknown!");
        return text + QLatin1Char(')');
    }
    case 13:
        if (s == 1)
            return QStringLiteral("*Reference local (PT_LocalRef_T)");
        if (s == 0)
            return QStringLiteral("*Reference to: ") + QString::number(p.RefGroupDefID);
        return {};
    case 14:
        return QStringLiteral("*Reference remote (PT_RemoteRef_T)");
    case 15:
    case 16:
        // The "(min)" mark goes in before the size word, since shortOrLong appends to the text it
        // is given.
        return shortOrLong(TypeName(2976) + (c == 16 ? QStringLiteral(" (min)") : QString()));
    case 17:
        return QStringLiteral("*Variant (PT_Variant)");
    case 18:
        return QStringLiteral("*Kleur (PT_Color16_T)");
    case 19:
        return QStringLiteral("*Named Reference bron (PT_NamedRef_T)");
    case 20:
        return QStringLiteral("*Segment Function (PT_SF_T)");
    case 21:
        return QStringLiteral("*Named Reference user (PT_NamedRef_T)");
    default: // 7 and 22 upward
        return QString::number(p.Typedef);
    }
}

// The type class decides which field holds the list. Classes handled first return on their own, so
// the test of the 0x10 bit at the end is reached only by the remaining ones.
QString TParsInfoList::ListSummary(const TParRow& row) const
{
    const TDefParameter& p = row.Parameter();
    const std::uint16_t c = p.TypeClass();
    const int s = p.SizeCode();
    QString text;
    // An enum ID of 0 leaves the cell empty even when the row still carries a ListText.
    if (c == 2 || c == 6 || c == 8)
        return p.FK_EnumID != 0 ? row.ListText : QString();
    if (c == 13) {
        // A group that is not found, or a missing AppGroups list, falls through to the empty text.
        if (s == 0 && p.RefGroupDefID != 0 && AppGroups)
            if (const TDefAppGroup* group = AppGroups->FindByGroupID(p.RefGroupDefID))
                return AppGroupCaption(*group);
        if (s == 1 && !p.RefGroupIDs.empty())
            return QStringLiteral("<%1 groups selected>").arg(p.RefGroupIDs.size());
        return {};
    }
    if (c == 19 || c == 21) {
        // For these classes FK_EnumID is looked up among the named references, not used as the ID
        // of an enumeration.
        if (p.FK_EnumID != 0 && SysDB->NamedRefs)
            if (const auto* reference = static_cast<const TDefNamedRef*>(SysDB->NamedRefs->FindByID(p.FK_EnumID)))
                return reference->SystemName;
        return {};
    }
    if (c == 17) {
        if (!SysDB->Quantities)
            return {};
        // One selection mixes several ranges, and the order of the tests matters: 255 is also
        // below 1000, and 1255 would otherwise reach the last branch as code 255. There 1012
        // becomes GetParCodeConstName(12).
        for (std::uint16_t v : p.EnumSelection) {
            if (v == 255) {
                text += CoreText(3160);
            } else if (v < 1000) {
                // Numbers without a known quantity are left out of the text.
                if (const TDefQuantity* quantity = FindQuantity(v)) {
                    text += QString::number(v) + QLatin1Char('.') + quantity->Name;
                    if (const TDefUnit* unit = quantity->GetViewUnit())
                        text += QStringLiteral(" (") + unit->GetUnitText() + QLatin1Char(')');
                    text += QStringLiteral(", ");
                }
            } else if (v == 1255) {
                text += CoreText(3161);
            } else {
                if (!text.isEmpty())
                    text += QStringLiteral(", ");
                text += GetParCodeConstName(v - 1000);
            }
        }
        return text;
    }
    if ((p.Typedef & 0x10) != 0) {
        for (std::uint16_t v : p.EnumSelection) {
            // 255 ends the list: with 3, 255, 7 the 7 is never read.
            if (v == 255)
                return text + CoreText(3157);
            if (!text.isEmpty())
                text += QStringLiteral(", ");
            text += GetParCodeConstName(v);
        }
    }
    return text;
}

QString TParsInfoList::LimitText(const TDefParameter& p, double value, bool forEdit) const
{
    // The value is taken in the system unit and converted before formatting, so both the edit text
    // and the displayed text are in the view unit.
    const double shown = ConvertUnitValue(p.SystemUnit, p.GetViewUnit(), p.IsRelTemperature(), value);
    return forEdit ? rtl::FloatToStr(shown) : p.FormatValue(shown);
}

// Columns without a text here, such as colTick, and limits that do not apply leave `text` as the
// caller passed it; they do not clear it.
void TParsInfoList::GetCellText(int columnID, const TParRow& row, QString& text, bool forEdit) const
{
    const TDefParameter& p = row.Parameter();
    switch (columnID) {
    case colPN:
    case colPinnedPN:
        text = QString::number(p.PN);
        break;
    case colMask:
        text = MaskText(p.Mask);
        break;
    case colSortOrder:
        text = QString::number(p.SortOrder);
        break;
    case colClass:
        text = ItemOf(ClassNames, ClassNameIndex(p.Class));
        break;
    case colUnit:
        text = p.SystemUnit ? p.SystemUnit->GetUnitText() : QString();
        break;
    case colParID:
        text = QString::number(p.ParID);
        break;
    case colFormat:
        // Format and factor are blank from Typedef 0x100 upward.
        text = p.Typedef < 0x100 ? p.Format : QString();
        break;
    case colTypedef:
        text = TypeText(p);
        break;
    case colInternalName:
        text = p.InternalName;
        break;
    case colFactor:
        text = p.Typedef < 0x100 ? GeneralNumber(p.Factor) : QString();
        break;
    case colMin:
    case colMax:
        if (IsFieldApplicable(row, columnID)) {
            double lower = 0.0;
            double upper = 0.0;
            p.GetMinMax(lower, upper);
            text = LimitText(p, columnID == colMin ? lower : upper, forEdit);
        }
        break;
    case colIncrement: {
        const std::uint16_t c = p.TypeClass();
        if (c == 0 || c == 5 || c == 10 || c == 15 || c == 16)
            text = GeneralNumber(p.Increment);
        break;
    }
    case colPinnedText:
        text = row.Text[0];
        break;
    case colEnumID:
        text = QString::number(p.FK_EnumID);
        break;
    case colReadRight:
        // UserPrivilege packs two levels, read in the low byte and write in the high byte. 0x1E14
        // gives 20 for reading (item 1) and 30 for writing (item 2).
        text = ItemOf(LevelNames, LevelNameIndex(p.UserPrivilege & 0xFF));
        break;
    case colWriteRight:
        text = ItemOf(LevelNames, LevelNameIndex(p.UserPrivilege >> 8));
        break;
    case colList:
        text = ListSummary(row);
        break;
    case colDefUserMin:
    case colDefUserMax:
        // Both limits at zero count as no user range. One nonzero limit is enough to show both, so
        // a range of 0 to 50 does show its zero minimum.
        if (p.DefUserMin != 0.0 || p.DefUserMax != 0.0)
            text = LimitText(p, columnID == colDefUserMin ? p.DefUserMin : p.DefUserMax, forEdit);
        break;
    case colRecID:
        text = QString::number(p.ID);
        break;
    case colCreated:
        text = StampText(p.Created);
        break;
    case colModified:
        text = StampText(p.Modified);
        break;
    case colVersionStart:
        text = FormatVersionText(p.VersionBegin);
        break;
    case colVersionEnd:
        text = p.VersionEnd == 0x0000FFFFu ? QString() : FormatVersionText(p.VersionEnd);
        break;
    case colTextID:
        text = QString::number(p.FK_TextID);
        break;
    case colDefStamp:
        text = StampText(p.DefStamp);
        break;
    default:
        // Column ids from TextColumnBase through 2999 are language texts; any other unhandled id
        // changes nothing.
        if (columnID >= TextColumnBase && columnID <= 2999)
            GetLanguageText(row, columnID, text);
        break;
    }
}
