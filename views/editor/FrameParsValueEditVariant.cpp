// The variant editor: a number that carries its own quantity, typed in the quantity's units with
// their decimal prefixes, or for quantity 59 picked from an enumeration; special values as codes.
#include "views/editor/FrameParsValueEdit.h"

#include "app/core/ValueUtilities.h"
#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParameterInfoList.h"
#include "client/VuskClient.h"
#include "controls/VuskComboBox.h"
#include "foundation/DecimalWords.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"
#include "model/ParValueText.h"
#include "views/editor/ChoiceListItems.h"

#include <QLabel>
#include <QLineEdit>

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {
constexpr std::uint16_t EnumerationQuantity = 59;
// In a parameter's EnumSelection this number stands for all visible quantities, not for a quantity
// of its own.
constexpr std::uint16_t EveryVisibleQuantity = 255;
// Entries of the enumeration are found by this base plus their number: 3 is looked up as 65539.
constexpr std::int32_t ChoiceBase = 65536;
constexpr std::int32_t ParCodeEntries = 1000;
// Both this user level and the server feature below are needed before all three enumeration
// representations are offered.
constexpr int AllRepresentationsLevel = 30;
constexpr int FullVersionFeature = 1003;
constexpr std::int32_t PlainNumberTextID = 2497;
constexpr std::int32_t TwoItemsTextID = 2468;
constexpr std::int32_t AnyEnumerationTextID = 2469;
// Used with the quantity's number in brackets when neither a unit nor a fallback name gives a
// text.
constexpr std::int32_t QuantityTextID = 5000;
const QString UnitTypeProperty = QStringLiteral("UnitType");
const QString EnumNameProperty = QStringLiteral("EnumName");
const QString BooleanEnumeration = QStringLiteral("PE_BOOL_T");

// The fields of a packed variant word: quantity in bits 25-31, a signed 5-bit exponent in bits
// 20-24 (16 marks a special value), a signed 20-bit mantissa.
struct TVariantFields {
    std::uint16_t Quantity = 0;
    std::int32_t ExponentField = 0;
    double Number = 0;
    // Number is computed for a special value as well but has no meaning there, so test this before
    // using it.
    bool IsNumber() const { return ExponentField != 16; }
};

// An exponent field of 31 and a mantissa of 205 give 205 * 10^-1 = 20.5.
TVariantFields SplitVariantWord(std::uint32_t word)
{
    TVariantFields fields;
    fields.Quantity = static_cast<std::uint16_t>(word >> 25);
    fields.ExponentField = static_cast<std::int32_t>((word >> 20) & 0x1F);
    // Field values from 16 up are negative in five-bit two's complement: 31 stands for -1.
    const std::int32_t exponent = fields.ExponentField >= 16 ? fields.ExponentField - 32 : fields.ExponentField;
    std::int32_t mantissa = static_cast<std::int32_t>(word & 0xFFFFF);
    // Bit 19 is the sign of the mantissa: 0xFFFFF becomes -1.
    if (mantissa & 0x80000)
        mantissa -= 0x100000;
    fields.Number = mantissa * std::pow(10.0, exponent);
    return fields;
}
} // namespace

// Splits the value into quantity and number, fills the choice, lays out the boxes, and then fills
// the text and the quantity box. The choice has to be filled before the layout, which depends on
// whether it has entries. entry.Parameter must not be null.
void TfrmParsValueEdit::SetupVariantEditor(const TParameterInfo& entry)
{
    const TDefParameter* def = entry.Parameter;
    labWaarde->show();
    txtValue->setGeometry(txtValue->x(), labWaarde->y() - 3, txtValue->width() + cboQuantities->width() + 1,
                          txtValue->height() + 2);
    txtValue->show();
    const TVariantFields word = SplitVariantWord(TVariant32::Clamp(TParValue3::as_variant_word(&FValue)));
    FQuantity = word.Quantity;
    // Set before the boxes are filled: it decides whether the enumeration is loaded, and
    // AddQuantityItems marks the entry of this kind as the value's own.
    FUnitType = GetMetaDataInt(&entry, UnitTypeProperty, 1);
    FEnumName = BooleanEnumeration;
    if (FUnitType == 1 || FUnitType == 2) {
        FEnumName = GetMetaDataText(&entry, EnumNameProperty, BooleanEnumeration);
        if (FQuantity == EnumerationQuantity)
            FillVariantChoices(FEnumName);
    }
    // The special values are offered only when no enumeration entries were filled in.
    if (cboValue->Items().Count() == 0 && !def->EnumSelection.empty())
        AddEnabledParCodes(cboValue, def->EnumSelection, ParCodeEntries);
    FValueChoiceChange = [this] { VariantChoiceClick(); };

    // Taken before the value box is narrowed, so the quantity box is placed by the full width.
    int x = txtValue->x() + txtValue->width();
    const int y = txtValue->y();
    if (cboValue->Items().Count() > 0) {
        // The value box lies in the choice's edit area: one box whose text can be typed.
        cboValue->setGeometry(txtValue->x(), txtValue->y(), txtValue->width() + 3, txtValue->height());
        cboValue->show();
        cboQuantities->resize(cboQuantities->width(), cboValue->height() + 2);
        // With a box at 100 that is 200 wide, the choice box ends at 303 and the text runs from
        // 103 to 283. That leaves the arrow free, and x becomes 303, so the quantity box follows
        // directly.
        txtValue->setGeometry(txtValue->x() + 3, txtValue->y() + 3, txtValue->width() - 20, txtValue->height() - 3);
        txtValue->setFrame(false);
        txtValue->raise();
        x += 3;
        if (FQuantity == EnumerationQuantity && FUnitType != 0) {
            // An enumeration value is picked and not typed, so the text box goes. A special value
            // has no entry number, and the selection is then not set here.
            txtValue->hide();
            if (word.IsNumber())
                cboValue->SetItemIndex(cboValue->Items().IndexOfObject(
                    ChoiceNumber(ChoiceBase + static_cast<std::int32_t>(std::trunc(word.Number)))));
        }
    }
    FQuantitiesClick = [this] { VariantQuantitiesClick(); };
    cboQuantities->move(x, y);
    cboQuantities->show();
    labMessage->setText(QString());
    labMessage->show();
    FMinimum = FSession ? FSession->GetParLevelLimit(0, entry.Group.get(), 0, def) : def->Min;
    FMaximum = FSession ? FSession->GetParLevelLimit(1, entry.Group.get(), 0, def) : def->Max;

    const unsigned type = TParValue3::type_of(&FValue);
    // The aux field is used as a quantity only when its flag is set and the value is neither
    // binary nor an enumeration; otherwise the format is asked for with 0.
    const bool keyed = (FValue.flags & bkv::parvalue::pvf_aux) && type != bkv::parvalue::pvst_binary &&
                       type != bkv::parvalue::pvst_enum;
    TValueDisplayFormat format;
    def->GetDisplayFormatForUnit(keyed ? FValue.aux : 0, format);
    const bkv::parvalue::ParValueParts parts = bkv::parvalue::FormatParValueParts(&FValue, format);
    QString unitText = parts.Unit;
    // A number formatted without a unit gets the system unit of its quantity, so that
    // FillQuantities has a text to search for. The parameter's own unit is used only if it belongs
    // to that quantity.
    if (word.IsNumber() && unitText.isEmpty()) {
        const TDefUnit* unit = def->SystemUnit && def->SystemUnit->FK_QuantityID == FQuantity
                                   ? def->SystemUnit
                                   : GetQuantitySystemUnit(FQuantity);
        if (unit)
            unitText = unit->Unit;
    }
    if (txtValue->isVisibleTo(panValue))
        txtValue->setText(parts.Value);
    FillQuantities(entry, unitText);
    if (cboQuantities->Items().Count() == 0)
        cboQuantities->hide();
    FInputControl = txtValue;
}

// Lists the value's own quantity first and then the ones the parameter offers. FQuantity and
// FUnitType must be set before.
void TfrmParsValueEdit::FillQuantities(const TParameterInfo& entry, const QString& unitText)
{
    cboQuantities->Items().Clear();
    const TTableQuantities* quantities = SysDB ? SysDB->Quantities.get() : nullptr;
    if (!quantities)
        return;
    int chosen = AddQuantityItems(FQuantity);
    const std::uint16_t highest = quantities->MaxQuantityID;
    for (const std::uint16_t offered : entry.Parameter->EnumSelection) {
        if (offered == EveryVisibleQuantity) {
            for (int i = 0; i < quantities->Count(); ++i) {
                const auto* quantity = dynamic_cast<const TDefQuantity*>(static_cast<rtl::TObject*>(quantities->Get(i)));
                // The value's own quantity is skipped because its entries are already in the list.
                if (quantity && quantity->Visible && quantity->ID != FQuantity && quantity->ID <= highest)
                    AddQuantityItems(static_cast<std::uint16_t>(quantity->ID));
            }
        } else if (offered != FQuantity && offered <= highest) {
            AddQuantityItems(offered);
        }
    }
    // The value's own unit, without prefix, is the entry shown first.
    const QString unit = unitText.trimmed();
    for (int i = 0; i < cboQuantities->Items().Count(); ++i)
        if (cboQuantities->Items()[i] == unit) {
            // An exact match with the unit text replaces the choice made by AddQuantityItems, and
            // the first match counts. Without a match the earlier choice stays, which may be -1.
            chosen = i;
            break;
        }
    cboQuantities->SetItemIndex(cboQuantities->Items().Count() > 0 ? chosen : -1);
}

// Adds the entries of one quantity and returns the index to select. That is known here only for
// the enumeration; for other quantities it returns -1 and FillQuantities searches by unit text.
int TfrmParsValueEdit::AddQuantityItems(std::uint16_t quantity)
{
    if (quantity == EveryVisibleQuantity)
        return -1;
    const TDefUnit* unit = SysDB && SysDB->Units ? GetQuantityViewUnit(quantity) : nullptr;
    QString text = unit ? unit->Unit : QString();
    // The entry's number starts from the quantity times 10000, so enumeration kinds 0 to 2 become
    // 590000 to 590002.
    const std::int32_t base = quantity * 10000;
    if (quantity == EnumerationQuantity && unit) {
        // Every representation for those who may change it on a server that stores it; else only
        // the parameter's own.
        const bool all = FSession && FSession->ServerSupports(FullVersionFeature) &&
                         FSession->GetEffectiveUserLevel() >= AllRepresentationsLevel;
        const std::int32_t texts[] = {PlainNumberTextID, TwoItemsTextID, AnyEnumerationTextID};
        int own = -1;
        for (int kind = 0; kind < 3; ++kind) {
            // The kind is also the index into texts, so the order of that array must match the
            // values of FUnitType.
            if (!all && kind != FUnitType)
                continue;
            const int at = cboQuantities->Items().AddObject(ClientText(texts[kind]), ChoiceNumber(base + kind));
            if (kind == FUnitType)
                own = at;
        }
        return own;
    }
    if (text.isEmpty())
        text = GetQuantityFallbackName(quantity);
    if (text.isEmpty())
        text = ClientText(QuantityTextID) + QStringLiteral(" (%1)").arg(quantity);
    // A quantity without a unit has no prefixes to offer and gets a single entry with the bare
    // base number.
    if (!unit) {
        cboQuantities->Items().AddObject(text, ChoiceNumber(base));
        return -1;
    }
    const TDefQuantity* record = FindQuantity(quantity);
    // Adds the dimension times 10 and, per entry, the prefix position times 100. Quantity 7 with
    // dimension 1 and position 20 gives 70000 + 5000 + 10 + 2000 = 77010.
    const std::int32_t prefixed = base + 5000 + (record ? record->Dimension : 0) * 10;
    for (int position = 10; position < 32; ++position) {
        // A bit in Prefixes and the character at the same index in UnitPrefixText belong together,
        // so both must keep the same order. Bits below 10 are not offered.
        if (!(unit->Prefixes & (1u << position)))
            continue;
        const QChar prefix = UnitPrefixText.at(position);
        // A blank in the prefix text means no prefix; that entry is the plain unit, which
        // FillQuantities can match with the value's unit.
        cboQuantities->Items().AddObject((prefix == QLatin1Char(' ') ? QString() : QString(prefix)) + text,
                                         ChoiceNumber(prefixed + position * 100));
    }
    return -1;
}
