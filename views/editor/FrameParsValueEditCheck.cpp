// Whether the selected parameters can take one entered value in one editor, and the meta-data
// reads that serve the check and the editors.
#include "views/editor/FrameParsValueEdit.h"

#include "client/ImplScadaGroupItem.h"
#include "client/ParMetaDataList.h"
#include "client/ParameterInfoList.h"
#include "client/VuskClient.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableQuantities.h"
#include "views/editor/ValueEditConstants.h"

#include <limits>
#include <map>
#include <utility>

namespace {
// An entry with this number has no slot of its own by number; TQuantitySet keeps its flag in the
// last place instead.
constexpr std::uint16_t AnyQuantity = 255;
// Selection entries from here up are not compared as quantities, so two variant parameters may
// differ in them.
constexpr std::uint16_t FirstParCodeEntry = 1000;
const QString DefaultEnumName = QStringLiteral("PE_BOOL_T");

// The first number is different for each result, while the second repeats: 2422 stands in three of
// them and 2423 in two. Code that must tell the results apart has to look at the first.
constexpr TSelectionCheck NotAllowed{1, 2422};
constexpr TSelectionCheck OtherType{2, 2423};
constexpr TSelectionCheck OtherEnumeration{3, 2423};
constexpr TSelectionCheck OtherUnit{4, 2424};
constexpr TSelectionCheck StrategyParameter{6, 2422};
constexpr TSelectionCheck NoCurrentValue{7, 2441};
constexpr TSelectionCheck OtherVariant{8, 2422};

// Parameters of these classes must share one system unit; the classes of UsesEnumCheck must share
// one enumeration instead. No class is in both lists, so the order of the two tests in
// CheckSelection is free.
bool UsesUnitCheck(std::uint8_t typedefClass)
{
    return typedefClass == 0 || typedefClass == 5 || typedefClass == 10;
}

bool UsesEnumCheck(std::uint8_t typedefClass)
{
    return typedefClass == 2 || typedefClass == 8;
}

// The quantities of the first variant parameter: one flag per quantity number up to the highest
// of the definitions database, and one for "any quantity".
class TQuantitySet {
public:
    TQuantitySet()
    {
        const TTableQuantities* table = SysDB ? SysDB->Quantities.get() : nullptr;
        // Without a table the highest number is -1, which leaves one flag, the one for "any
        // quantity". With a highest number of 12 there are 14 flags: 0 to 12 by number and 13 for
        // "any quantity".
        highest = table ? table->MaxQuantityID : -1;
        flags.assign(static_cast<std::size_t>(highest + 2), false);
    }
    bool Compared(std::uint16_t entry) const
    {
        // Index may be used only for entries that pass here, or it can point past the flags. With
        // a highest number of 12, the entries 12 and 255 are compared, while 13 and 1000 are
        // passed over by Enter and Holds alike.
        return entry < FirstParCodeEntry && (entry == AnyQuantity || entry < highest + 1);
    }
    std::size_t Index(std::uint16_t entry) const
    {
        return entry == AnyQuantity ? flags.size() - 1 : entry;
    }
    void Enter(const std::vector<std::uint16_t>& selection)
    {
        for (const std::uint16_t entry : selection)
            if (Compared(entry))
                flags[Index(entry)] = true;
    }
    // Tests one direction only: that nothing in this selection is new to the set. The caller
    // compares the sizes as well, since a shorter selection would also pass here.
    bool Holds(const std::vector<std::uint16_t>& selection) const
    {
        for (const std::uint16_t entry : selection)
            if (Compared(entry) && !flags[Index(entry)])
                return false;
        return true;
    }

private:
    int highest = -1;
    std::vector<bool> flags;
};
} // namespace

// Returns the first objection met, or an empty result when there is none or nothing is selected.
// It also writes members: the limits are reset, and a variant selection sets FUnitType and
// FEnumName from its first parameter.
TSelectionCheck TfrmParsValueEdit::CheckSelection(TParameterInfoList* selection)
{
    if (!selection || selection->Count() == 0)
        return {};
    // The range starts inside out, with the minimum above the maximum. The lower end is the
    // negated max(), because min() of a double is the smallest positive number and not the most
    // negative one.
    FMinimum = std::numeric_limits<double>::max();
    FMaximum = -std::numeric_limits<double>::max();

    const TParameterInfo& first = selection->GetItem(0);
    const std::uint16_t typedefWord = first.Parameter ? first.Parameter->Typedef : 0;
    // The class is the high byte of the typedef word, so 0x0A03 gives class 10. The loop compares
    // the whole word, so parameters of one class with different low bytes are still refused.
    const auto typedefClass = static_cast<std::uint8_t>(typedefWord >> 8);
    TQuantitySet quantities;
    std::size_t quantityCount = 0;
    std::int32_t start = 0;
    // The first variant parameter is the yardstick for the others: its quantities, unit type and
    // enumeration name are stored before the loop, which therefore starts at the second entry.
    if (typedefClass == TDefParameter::VariantClass) {
        if (!FSession || !FSession->CanWritePar(first.Group.get(), first.Parameter, true))
            return NotAllowed;
        quantities.Enter(first.Parameter->EnumSelection);
        quantityCount = first.Parameter->EnumSelection.size();
        FUnitType = GetMetaDataInt(&first, UnitTypeName, 1);
        // The name is read from the meta-data for unit types 1 and 2 only. The loop applies the
        // same rule, so a name left behind under another unit type cannot make two parameters
        // differ.
        FEnumName = DefaultEnumName;
        if (FUnitType == 1 || FUnitType == 2)
            FEnumName = GetMetaDataText(&first, EnumNameName, DefaultEnumName);
        start = 1;
    }

    // The write right depends on the group and the definition only; a large selection repeats
    // both, and each answer reads the meta-data table.
    std::map<std::pair<const TImplScadaGroupItem*, const TDefParameter*>, bool> writable;
    const auto mayWrite = [this, &writable](TImplScadaGroupItem* group, const TDefParameter* def) {
        // try_emplace adds the pair only when it is not there yet and tells which was the case, so
        // CanWritePar is asked once for a pair and later entries take the stored answer.
        const auto [at, isNew] = writable.try_emplace({group, def}, false);
        if (isNew)
            at->second = FSession && FSession->CanWritePar(group, def, true);
        return at->second;
    };
    std::int64_t commonUnit = -1;
    std::int64_t commonEnum = -1;
    // The value -1 means that nothing is stored yet, so the first number becomes the common one.
    // For units 7, 7 and 9 the first is stored, the second agrees and the third ends the check
    // with OtherUnit.
    const auto sameAsCommon = [](std::int64_t& common, std::int64_t id) {
        if (common == -1)
            common = id;
        return common == id;
    };
    for (std::int32_t i = start; i < selection->Count(); ++i) {
        const TParameterInfo& entry = selection->GetItem(i);
        const TDefParameter* def = entry.Parameter;
        if (!mayWrite(entry.Group.get(), def))
            return NotAllowed;
        if (def->Typedef != typedefWord)
            return OtherType;
        if (UsesUnitCheck(typedefClass)) {
            // A parameter without a system unit neither sets nor breaks the common unit.
            if (def->SystemUnit && !sameAsCommon(commonUnit, def->SystemUnit->ID))
                return OtherUnit;
        } else if (UsesEnumCheck(typedefClass)) {
            if (!sameAsCommon(commonEnum, def->FK_EnumID))
                return OtherEnumeration;
        } else if (typedefClass == TDefParameter::VariantClass) {
            // Equal sizes together with Holds make the order of the entries irrelevant. The size
            // counts entries from 1000 up too, although Holds passes over them.
            if (def->EnumSelection.size() != quantityCount || !quantities.Holds(def->EnumSelection) ||
                GetMetaDataInt(&entry, UnitTypeName, 1) != FUnitType)
                return OtherVariant;
            const QString enumName = FUnitType == 1 || FUnitType == 2
                                         ? GetMetaDataText(&entry, EnumNameName, DefaultEnumName)
                                         : DefaultEnumName;
            if (enumName != FEnumName)
                return OtherVariant;
        }
        // These two checks matter only when no value was given beforehand; with FGivenValue set, a
        // parameter needs no current value to pass.
        if (!FGivenValue) {
            if (def->IsStrategyParameter())
                return StrategyParameter;
            if (!entry.Group || entry.Group->GetParValue(def->ParID).content_type == 0)
                return NoCurrentValue;
        }
    }
    return {};
}

QString TfrmParsValueEdit::GetMetaDataText(const TParameterInfo* entry, const QString& name,
                                           const QString& defaultValue) const
{
    const TParMetaDataList* meta = FSession ? FSession->ParMetaData.get() : nullptr;
    if (!meta || !entry || !entry->Group || !entry->Parameter)
        return defaultValue;
    // An empty property counts as not set, so callers cannot tell an absent property from an empty
    // one.
    const QString text = meta->GetProperty(entry->Group->Terminal, entry->Group->GroupDefID, entry->Parameter->ParID,
                                           entry->Group->InstanceNumber, name);
    return text.isEmpty() ? defaultValue : text;
}

std::int32_t TfrmParsValueEdit::GetMetaDataInt(const TParameterInfo* entry, const QString& name,
                                               std::int32_t defaultValue) const
{
    bool ok = false;
    // The empty default makes an absent property fail the conversion, and so it ends in
    // defaultValue just as unreadable text does: " 2 " gives 2, "1.5" and "" give the default.
    const std::int32_t value = GetMetaDataText(entry, name, QString()).trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

QString TfrmParsValueEdit::GetParMetaText(const TParameterInfo* entry, const QString& name) const
{
    return GetMetaDataText(entry, name, QString());
}
