// The editors in which the operator picks instead of types: an item of an enumeration, the bits
// of a bit set, the named special values under a typed value, and the enumeration chooser of a
// variant value.
#include "views/editor/FrameParsValueEdit.h"

#include "client/ParameterInfoList.h"
#include "client/VuskClient.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskComboBox.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "views/editor/ChoiceListItems.h"
#include "views/editor/ValueEditConstants.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

using bkv::parvalue::TParValue3;

namespace {
// Enumeration items and parameter codes share the list of cboValue. Items are stored as this base
// plus their number, so item 3 is 65539, and anything below the base is a code.
constexpr std::int32_t EnumItemBase = 65536;
// The lowest effective user level at which VariantQuantitiesClick opens the enumeration chooser or
// refreshes the value list.
constexpr std::int32_t EnumChoiceLevel = 30;
constexpr int EnumTextLimit = 30;

TTableEnums* Enums()
{
    return SysDB ? SysDB->Enums.get() : nullptr;
}

TEnumRecord* EnumByID(std::int32_t id)
{
    // Gives null when the database, the table or the record is absent, or when the record is of
    // another type; callers test for it.
    TTableEnums* enums = Enums();
    return enums ? dynamic_cast<TEnumRecord*>(enums->FindByID(id)) : nullptr;
}

// The quantity (code mod 1,000,000 div 10,000) and kind (code mod 10) of a quantity choice.
void SplitQuantityChoice(std::int32_t code, std::int32_t& quantity, std::int32_t& kind)
{
    // The unsigned form keeps both remainders from turning negative. The code 1230002 leaves
    // 230002 after the first remainder, which gives quantity 23, and its last digit gives kind 2.
    const auto unsignedCode = static_cast<std::uint32_t>(code);
    quantity = static_cast<std::int32_t>((unsignedCode % 1000000) / 10000);
    kind = static_cast<std::int32_t>(unsignedCode % 10);
}
} // namespace

void TfrmParsValueEdit::PlaceUnitLabel(const TParameterInfo& entry, QWidget* control)
{
    const TDefUnit* unit = entry.Parameter ? entry.Parameter->SystemUnit : nullptr;
    if (!unit)
        return;
    labUnit->setText(unit->GetUnitText());
    labUnit->adjustSize();
    // The control must already have its final place and width. For a box at x 66 with width 145,
    // the label starts at 216.
    labUnit->move(control->x() + control->width() + 5, control->y() + 2);
    labUnit->show();
}

void TfrmParsValueEdit::SetupEnumEditor(const TParameterInfo& entry)
{
    const TDefParameter* def = entry.Parameter;
    if (!def || !def->HasEnum())
        return;
    // The enumeration comes from the value itself here, whereas the bit list takes it from the
    // parameter's definition.
    const TEnumRecord* enumeration = EnumByID(TParValue3::enum_definition(&FValue));
    const std::uint16_t current = TParValue3::enum_item(&FValue);
    cboValue->Items().Clear();
    // When the current item is not among those offered, the first row is selected.
    int selected = 0;
    auto add = [&](const TEnumItemRecord* item) {
        const int at = cboValue->Items().AddObject(item->Text, ChoiceNumber(item->ID));
        if (item->ID == current)
            selected = at;
    };
    if (enumeration) {
        if (!def->EnumSelection.empty()) {
            // The rows follow the order of the parameter's own selection, and numbers unknown to
            // the enumeration are dropped.
            for (const std::uint16_t wanted : def->EnumSelection)
                if (const TEnumItemRecord* item = enumeration->FindItem(wanted))
                    add(item);
        } else {
            for (int i = 0; i < enumeration->Items.Count(); ++i)
                add(enumeration->Item(i));
        }
    }
    cboValue->show();
    // An empty list, for instance when the enumeration is not found, must have no selection rather
    // than row 0.
    cboValue->SetItemIndex(cboValue->Items().Count() > 0 ? selected : -1);
    FInputControl = cboValue;
    PlaceUnitLabel(entry, cboValue);
}

void TfrmParsValueEdit::SetupBitListEditor(const TParameterInfo& entry)
{
    const TDefParameter* def = entry.Parameter;
    if (!def || !def->HasEnum())
        return;
    const auto bits = static_cast<std::uint16_t>(TParValue3::as_int64(&FValue) & 0xFFFF);
    if (const TEnumRecord* enumeration = EnumByID(def->FK_EnumID)) {
        lstBinairy->ClearItems();
        auto add = [&](const TEnumItemRecord* item) {
            // Item n stands for bit n - 1: item 1 has mask 1, item 3 has mask 4 and item 16 has
            // mask 32768. Item 0 has mask 0 and is the "none" row that lstBinairyClickCheck looks
            // for.
            const int mask = item->ID == 0 ? 0 : 1 << (item->ID - 1);
            lstBinairy->AddItem(item->Text, mask);
            // The row just added is the last one shown, so the list must not be sorted or filtered
            // between these two calls.
            lstBinairy->SetChecked(lstBinairy->ShownCount() - 1, (bits & mask) != 0);
        };
        if (def->EnumSelection.empty()) {
            for (int i = 0; i < enumeration->Items.Count(); ++i) {
                const TEnumItemRecord* item = enumeration->Item(i);
                // Higher numbers would need a bit outside the 16 that are read from the value.
                if (item->ID >= 0 && item->ID <= 16)
                    add(item);
            }
        } else {
            // Gathering the numbers as bits first puts the rows in bit order and removes repeats:
            // a selection of 3, 1, 3 gives the mask 5 and the rows 1 and 3. Number 0 is not taken
            // up, so this branch makes no "none" row.
            std::uint16_t offered = 0;
            for (const std::uint16_t number : def->EnumSelection)
                if (number >= 1 && number <= 16 && enumeration->FindItem(number))
                    offered |= static_cast<std::uint16_t>(1u << (number - 1));
            for (int bit = 0; bit < 16; ++bit)
                if (offered & (1u << bit))
                    add(enumeration->FindItem(bit + 1));
        }
    }
    lstBinairy->show();
    FInputControl = lstBinairy;
    PlaceUnitLabel(entry, lstBinairy);
}

void TfrmParsValueEdit::lstBinairyClickCheck()
{
    const int toggled = lstBinairy->GetItemIndex();
    const int count = lstBinairy->ShownCount();
    // The "none" row is known by its mask of 0 and has to be the first row; without it the boxes
    // are independent of each other.
    const bool noneFirst = count > 0 && lstBinairy->ItemData(0) == 0;
    if (toggled == 0 && noneFirst && count >= 2) {
        // Checking the none item clears every bit; unchecking it sets them all.
        const bool others = !lstBinairy->Checked(0);
        for (int i = 1; i < count; ++i)
            lstBinairy->SetChecked(i, others);
    } else if (toggled > 0 && noneFirst && lstBinairy->Checked(toggled)) {
        lstBinairy->SetChecked(0, false);
    }
}

void TfrmParsValueEdit::cboValueChange()
{
    const int index = cboValue->GetItemIndex();
    if (index < 0)
        return;
    // An item that only shows the current value goes once another is chosen.
    const std::int32_t chosen = ChoiceObject(cboValue, index);
    // Runs from the end, because a deletion shifts the rows behind it. A negative row that was
    // itself chosen stays.
    for (int i = cboValue->Items().Count() - 1; i >= 0; --i) {
        const std::int32_t object = ChoiceObject(cboValue, i);
        if (object < 0 && object != chosen)
            cboValue->Items().Delete(i);
    }
    // The deletions may have moved the chosen row, so it is found again by its object and not by
    // the old index.
    for (int i = 0; i < cboValue->Items().Count(); ++i)
        if (ChoiceObject(cboValue, i) == chosen) {
            cboValue->SetItemIndex(i);
            break;
        }
}

void TfrmParsValueEdit::cboValueDropDown()
{
    if (FDropDownMeasured)
        return;
    // The list is measured once while this flag stands; rows added later do not widen it. The
    // width starts from DropDownWidth, so a preset width can grow but not shrink.
    FDropDownMeasured = true;
    const QFontMetrics metrics(cboValue->font());
    int widest = cboValue->DropDownWidth;
    for (int i = 0; i < cboValue->Items().Count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(cboValue->Items()[i]) + 10);
    cboValue->DropDownWidth = widest;
    cboValue->SetDroppedWidth(widest);
}

void TfrmParsValueEdit::RelTimeChoiceClick()
{
    const int index = cboValue->GetItemIndex();
    if (index >= 0) {
        // Setting the texts runs the change handler of the duration fields, so this has to come
        // before the choice is written to FValue.
        for (QLineEdit* field : {txtValue, txtValueHours, txtValueMinutes, txtValueSeconds})
            field->setText(QStringLiteral("0"));
        cboValue->SetItemIndex(index); // the fields' check clears the selection
        const std::int32_t code = ChoiceObject(cboValue, index);
        // The list counts codes down from HighestNanCode: code 0 stores HighestNanCode itself and
        // code 5 stores five less. The min keeps a larger code from making the difference
        // negative; it ends at 0.
        if (code != -1)
            TParValue3::set_nan(&FValue, static_cast<std::uint32_t>(HighestNanCode - std::min(code, HighestNanCode)),
                                TParValue3::KeepStamp, &FValue);
    }
    const int last = cboValue->Items().Count() - 1;
    const int selected = cboValue->GetItemIndex();
    // A last row with object -1 carries no code to store, and it is removed as soon as another row
    // is selected.
    if (last >= 0 && ChoiceObject(cboValue, last) == -1 && selected != last) {
        cboValue->Items().Delete(last);
        cboValue->SetItemIndex(selected); // the list's refill forgets it
    }
}

void TfrmParsValueEdit::VariantChoiceClick()
{
    const int index = cboValue->GetItemIndex();
    if (index < 0)
        return;
    const std::int32_t object = ChoiceObject(cboValue, index);
    // Codes go the way of the number editor; only rows from the base up create an enumeration
    // value.
    if (object < EnumItemBase) {
        NumberChoiceChange();
    } else {
        const unsigned type = TParValue3::type_of(&FValue);
        // The quantity is carried over only from a value that has one and is neither binary nor an
        // enumeration item; otherwise the new value gets quantity 0.
        const bool quantityKept = (FValue.flags & bkv::parvalue::pvf_aux) && type != bkv::parvalue::pvst_binary &&
                                  type != bkv::parvalue::pvst_enum;
        TParValue3::create_variant(quantityKept ? FValue.aux : 0, bkv::parvalue::CurrentParStamp(), &FValue,
                                   object - EnumItemBase);
    }
    // The value now comes from the list, so the text field must not count as edited by hand.
    txtValue->setModified(false);
}

// An itemCount of -1 takes enumerations of any size; another number takes only those with exactly
// that many items.
void TfrmParsValueEdit::FillEnumChoice(std::int32_t itemCount)
{
    cboEnums->Items().Clear();
    TTableEnums* enums = Enums();
    if (!enums)
        return;
    for (int i = 0; i < enums->Count(); ++i) {
        const auto* enumeration = dynamic_cast<const TEnumRecord*>(static_cast<rtl::TObject*>(enums->Get(i)));
        // FEnumName and FindByName work by name, so an enumeration without one could not be found
        // again after it was chosen.
        if (!enumeration || enumeration->Name.isEmpty() ||
            (itemCount != -1 && enumeration->Items.Count() != itemCount))
            continue;
        QString text;
        int counted = 0;
        int added = 0;
        for (int k = 0; k < enumeration->Items.Count(); ++k) {
            const QString& name = enumeration->Item(k)->Text;
            // Two places per name are counted for the separator. Three names of ten characters
            // count 12, 24 and 36, so the third is left out and the text ends in "...". A first
            // name of 28 characters or more leaves the dots alone.
            counted += static_cast<int>(name.size()) + 2;
            if (counted >= EnumTextLimit)
                break;
            text += (k > 0 ? QStringLiteral(", ") : QString()) + name;
            ++added;
        }
        if (added < enumeration->Items.Count())
            text += QStringLiteral("...");
        cboEnums->Items().AddObject(text, ChoiceNumber(enumeration->ID));
    }
}

void TfrmParsValueEdit::cboEnumsClick()
{
    const int index = cboEnums->GetItemIndex();
    if (index >= 0) {
        if (const TEnumRecord* enumeration = EnumByID(ChoiceObject(cboEnums, index))) {
            // Choosing the name already in use does not mark the meta-data as changed.
            if (enumeration->Name != FEnumName)
                FMetaDataChanged = true;
            FEnumName = enumeration->Name;
        }
    }
    // Runs after FEnumName is set, as the value list is refilled from that name.
    UpdateEnumChoice();
    cboEnums->hide();
}

void TfrmParsValueEdit::UpdateEnumChoice()
{
    const int selected = cboQuantities->GetItemIndex();
    if (selected < 0)
        return;
    std::int32_t quantity = 0;
    std::int32_t kind = 0;
    SplitQuantityChoice(ChoiceObject(cboQuantities, selected), quantity, kind);
    const bool enumMode = quantity == EnumQuantity && kind != 0;
    const int count = cboValue->Items().Count();
    // FillVariantChoices puts the enumeration items first and the codes last, so the first row
    // tells whether there are items and the last row whether there are codes.
    const bool heldItems = count > 0 && ChoiceObject(cboValue, 0) >= EnumItemBase;
    const bool codesOffered = count > 0 && ChoiceObject(cboValue, count - 1) < EnumItemBase;
    cboValue->setVisible(codesOffered || enumMode);
    txtValue->setVisible(!enumMode);
    // isVisibleTo looks at the box's own state within the panel, so the answer is right even while
    // the frame is not on screen. The text field has its own frame only when no box is shown with
    // it.
    txtValue->setFrame(!cboValue->isVisibleTo(panValue));

    auto selectObject = [this](std::int32_t object) {
        for (int i = 0; i < cboValue->Items().Count(); ++i)
            if (ChoiceObject(cboValue, i) == object) {
                cboValue->SetItemIndex(i);
                return true;
            }
        cboValue->SetItemIndex(-1);
        return false;
    };
    if (heldItems) {
        const int index = cboValue->GetItemIndex();
        // Read before the refill, which empties the list and with it the selection.
        const std::int32_t previous = index >= 0 ? ChoiceObject(cboValue, index) : -1;
        if (enumMode) {
            FillVariantChoices(FEnumName);
            selectObject(previous);
        } else {
            FillVariantChoices(QString());
            // On leaving the enumeration the item's number moves to the text field, so 65539
            // becomes "3", but text that is already there is kept.
            if (txtValue->text().isEmpty() && previous >= EnumItemBase)
                txtValue->setText(QString::number(previous - EnumItemBase));
        }
    } else if (enumMode) {
        bool whole = false;
        const int number = txtValue->text().trimmed().toInt(&whole);
        FillVariantChoices(FEnumName);
        // A typed "3" looks for object 65539. Text that is no whole number looks for 65535, which
        // lies below the items. The click handler is called here because selecting a row from code
        // is not a choice by the user.
        if (selectObject(EnumItemBase + (whole ? number : -1)))
            VariantChoiceClick();
    }
}

void TfrmParsValueEdit::FillVariantChoices(const QString& enumName)
{
    cboValue->Items().Clear();
    TTableEnums* enums = Enums();
    if (const TEnumRecord* enumeration = !enumName.isEmpty() && enums ? enums->FindByName(enumName) : nullptr)
        for (int i = 0; i < enumeration->Items.Count(); ++i)
            cboValue->Items().AddObject(enumeration->Item(i)->Text, ChoiceNumber(EnumItemBase + enumeration->Item(i)->ID));
    // The codes must be added after the items; UpdateEnumChoice reads the kinds of content from
    // the two ends of the list.
    if (FParameters && FParameters->Count() > 0 && FParameters->GetItem(0).Parameter)
        AddEnabledParCodes(cboValue, FParameters->GetItem(0).Parameter->EnumSelection, 1000);
}

void TfrmParsValueEdit::VariantQuantitiesClick()
{
    // Needs a filled FParameters, as the first entry is taken without asking for the count.
    const TParameterInfo& entry = FParameters->GetItem(0);
    if (!entry.Parameter)
        return;
    const int index = cboQuantities->GetItemIndex();
    if (index < 0)
        return;
    std::int32_t quantity = 0;
    std::int32_t kind = 0;
    SplitQuantityChoice(ChoiceObject(cboQuantities, index), quantity, kind);
    // FQuantity is set before anything else, because the limits and the display format further
    // down are asked for this quantity.
    FQuantity = static_cast<std::uint16_t>(quantity);
    TParValue3::set_quantity(&FValue, FQuantity, &FValue);
    if (quantity == EnumQuantity) {
        if (kind != FUnitType)
            FMetaDataChanged = true;
        FUnitType = kind;
    } else {
        // The kind has a meaning for the enumeration quantity only; at 0 the chooser below stays
        // closed.
        kind = 0;
    }
    if (FSession && FSession->GetEffectiveUserLevel() >= EnumChoiceLevel) {
        if (kind == 1 || kind == 2) {
            // Kind 1 offers enumerations of exactly two items, kind 2 those of any size.
            FillEnumChoice(kind == 1 ? 2 : -1);
            // The chooser lies on top of the quantity box. The boxes have different parents, but
            // panValue is created at the corner of panEditor, so the coordinates of one serve in
            // the other.
            cboEnums->setGeometry(cboQuantities->x(), cboQuantities->y(), cboQuantities->width(), cboEnums->height());
            cboEnums->show();
            cboEnums->raise();
            cboEnums->SetItemIndex(0);
            TTableEnums* enums = Enums();
            if (const TEnumRecord* named = enums ? enums->FindByName(FEnumName) : nullptr) {
                int at = -1;
                for (int i = 0; i < cboEnums->Items().Count(); ++i)
                    if (ChoiceObject(cboEnums, i) == named->ID)
                        at = i;
                // When the current enumeration is not offered, for instance because it has three
                // items under kind 1, no row is selected.
                cboEnums->SetItemIndex(at);
            }
            if (cboEnums->isVisible())
                cboEnums->SetDroppedDown(true);
        } else {
            UpdateEnumChoice();
        }
    }
    FMinimum = FSession ? FSession->GetParLevelLimit(0, entry.Group.get(), FQuantity, entry.Parameter) : -1.0;
    FMaximum = FSession ? FSession->GetParLevelLimit(1, entry.Group.get(), FQuantity, entry.Parameter) : -1.0;
    TValueDisplayFormat format;
    entry.Parameter->GetDisplayFormatForUnit(FQuantity, format);
    // Limits come in the parameter's own unit and are converted to the shown one, in which the
    // text is typed.
    FMinimum = format.ToView(FMinimum);
    FMaximum = format.ToView(FMaximum);
    if (txtValue->isVisibleTo(panValue)) {
        // The text did not change but its quantity and limits did, so the check is run by hand and
        // the field is marked as edited.
        txtValueChange();
        txtValue->setModified(true);
    }
}
