// The new values of CAN addresses, links, references and variants. An address part typed beyond
// its field is not cut to fit (that would name another target): that parameter is dropped.
#include "views/editor/FrameParsValueEdit.h"

#include "client/BaseDeviceData.h"
#include "client/ClientCore.h"
#include "client/ParameterInfoList.h"
#include "controls/VuskComboBox.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/FormatSettings.h"
#include "views/editor/ChoiceListItems.h"
#include "views/editor/ValueEntryHelpers.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {
constexpr double NoCanAddress = 65535;
constexpr std::int64_t ByteField = 0xFF;
constexpr std::int64_t WordField = 0xFFFF;
constexpr std::int32_t NoValueChosenTextID = 2470;
constexpr std::int32_t QuantityUnknownTextID = 2465;
constexpr std::int32_t FirstNumberObject = 65536;

// A whole number of an address field: its default when the text is none, nothing when it does not
// fit the field.
std::optional<std::int64_t> ReadField(const QString& text, std::int64_t fallback, std::int64_t highest)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    const std::optional<std::int32_t> read = ReadWholeNumber(text);
    if (!read)
        return digits.match(text).hasMatch() ? std::nullopt : std::optional<std::int64_t>(fallback);
    if (*read < 0 || *read > highest)
        return std::nullopt;
    return *read;
}
} // namespace

TfrmParsValueEdit::TPass TfrmParsValueEdit::BuildCanAddressValue(const TParameterInfo& entry, TParValue3& value)
{
    const TDefParameter* def = entry.Parameter;
    const int index = cboIOBoard01->GetItemIndex();
    const auto* board = index > 0 ? dynamic_cast<const TBaseDeviceData*>(cboIOBoard01->Items().Objects(index)) : nullptr;
    const double number = board ? board->Address : NoCanAddress;
    TParValue3::create_numeric(def->GetContentType(), def->ResolveUnitID(0), bkv::parvalue::CurrentParStamp(), &value,
                               def->Factor, number);
    return TPass::Built;
}

TfrmParsValueEdit::TPass TfrmParsValueEdit::BuildLinkValue(const TParameterInfo& entry, TParValue3& value)
{
    const TDefParameter* def = entry.Parameter;
    const auto kind = static_cast<std::uint8_t>((def->Typedef >> 1) & 7);
    const ParStamp stamp = bkv::parvalue::CurrentParStamp();
    std::optional<std::int64_t> pn = ReadField(txtPN->text(), 0, WordField);
    if (!pn)
        return TPass::Failed;
    if (kind == 0) {
        TParValue3::create_numeric(def->GetContentType(), def->ResolveUnitID(0), stamp, &value, def->Factor,
                                   static_cast<double>(*pn));
        return TPass::Built;
    }
    if (kind != 4 && kind != 5)
        return TPass::Failed;
    std::optional<std::int64_t> segment = ReadField(txtSegment->text(), 0, ByteField);
    std::optional<std::int64_t> function = ReadField(txtFunction->text(), 0, ByteField);
    std::optional<std::int64_t> index = ReadField(txtIOIndex->text(), 1, WordField);
    if (!segment || !function || !index)
        return TPass::Failed;
    std::uint8_t node = 255;
    std::uint8_t subAddress = 255;
    if (kind == 5 && FSelectedBoard) {
        node = static_cast<std::uint8_t>(FSelectedBoard->Address & 0xFF);
        subAddress = static_cast<std::uint8_t>(FSelectedBoard->Address >> 8);
    }
    // A link without segment and function names a plain parameter number of the terminal.
    if (*segment == 0 && *function == 0 && *pn != 0) {
        segment = PlainParameterSegment;
        function = PlainParameterFunction;
        index = *pn >> 8;
        pn = *pn & 0xFF;
    }
    value = TParValue3{};
    TParValue3::set_link_parts(&value, def->GetContentType(), static_cast<std::uint8_t>(*segment),
                               static_cast<std::uint8_t>(*function), static_cast<std::uint16_t>(*index),
                               static_cast<std::uint16_t>(*pn), node, subAddress, stamp);
    return TPass::Built;
}

TfrmParsValueEdit::TPass TfrmParsValueEdit::BuildReferenceValue(std::int32_t position, const TParameterInfo& entry,
                                                                TParValue3& value)
{
    const TDefParameter* def = entry.Parameter;
    const auto kind = static_cast<std::uint8_t>((def->Typedef >> 1) & 7);
    const ParStamp stamp = bkv::parvalue::CurrentParStamp();
    value = TParValue3{};
    if (kind == 1) {
        const std::optional<std::int64_t> segment = ReadField(txtSegment->text(), 0, ByteField);
        const std::optional<std::int64_t> function = ReadField(txtFunction->text(), 0, ByteField);
        const std::optional<std::int64_t> index = ReadField(txtIOIndex->text(), 0, WordField);
        if (!segment || !function || !index)
            return TPass::Failed;
        TParValue3::set_reference_parts(&value, def->GetContentType(), static_cast<std::uint8_t>(*segment),
                                        static_cast<std::uint8_t>(*function), static_cast<std::uint16_t>(*index), 255,
                                        255, stamp);
        return TPass::Built;
    }
    // Another kind has no value form: the parameter is dropped, never sent empty.
    if (kind != 0)
        return TPass::Failed;
    std::int64_t increment = 0;
    if ((def->Typedef >> 8) == 13 && txtIncr->isVisibleTo(panValue))
        increment = ReadWholeNumber(txtIncr->text()).value_or(0);
    const std::optional<std::int32_t> first = ReadWholeNumber(txtIOIndex->text());
    if (!first)
        return TPass::Failed;
    const std::int64_t number = *first + position * increment;
    if (number < 0 || number > WordField)
        return TPass::Failed;
    // The reference's number alone: segment, function and a remote reference's address all 0.
    TParValue3::set_reference_parts(&value, def->GetContentType(), 0, 0, static_cast<std::uint16_t>(number), 0, 0,
                                    stamp);
    return TPass::Built;
}

TfrmParsValueEdit::TPass TfrmParsValueEdit::BuildVariantValue(const TParameterInfo& entry, const QString& valueText,
                                                              TParValue3& value)
{
    const TDefParameter* def = entry.Parameter;
    if (FMetaDataChanged)
        SetMetaDataUnitAndEnum(entry.Group.get(), def);
    if (cboValue->isVisibleTo(panValue) && !txtValue->isModified()) {
        if (cboValue->GetItemIndex() >= 0) {
            value = FValue;
            return TPass::Built;
        }
        const int count = cboValue->Items().Count();
        if (count > 0 && ChoiceObject(cboValue, 0) >= FirstNumberObject) {
            ShowClientPopup(ClientText(NoValueChosenTextID), IClientCore::PopupError);
            return TPass::Stopped;
        }
        for (int i = 0; i < count; ++i)
            if (cboValue->Items()[i].compare(valueText, Qt::CaseInsensitive) == 0) {
                value = FValue;
                return TPass::Built;
            }
    }
    const std::optional<double> number = ReadEnteredNumber(valueText, rtl::DefaultFormatSettings());
    if (!number)
        return TPass::Failed;
    std::uint16_t quantity = FQuantity;
    std::int32_t exponent = 0;
    if (const int chosen = cboQuantities->GetItemIndex(); chosen >= 0) {
        TQuantityChoice choice;
        DecodeQuantityChoice(static_cast<std::uint32_t>(ChoiceObject(cboQuantities, chosen)), choice);
        quantity = static_cast<std::uint16_t>(QuantityOfChoice(choice));
        exponent = QuantityChoiceExponent(choice);
    }
    if (quantity == 0) {
        ShowClientPopup(ClientText(QuantityUnknownTextID), IClientCore::PopupError);
        return TPass::Stopped;
    }
    const double scaled = *number * std::pow(10.0, exponent);
    TValueDisplayFormat format;
    def->GetDisplayFormatForUnit(def->ResolveUnitID(quantity), format);
    TParValue3::create_variant(quantity, bkv::parvalue::CurrentParStamp(), &value, format.FromView(scaled));
    return TPass::Built;
}
