// Confirmation and apply: the editor panel as a modal dialog, then one new value per selected
// parameter, sent as one change set with the chosen user and the reason.
#include "views/editor/FrameParsValueEdit.h"

#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParMetaDataList.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientParameters.h"
#include "client/VuskClient.h"
#include "controls/VuskComboBox.h"
#include "foundation/DefinitionsServices.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "platform/rtl/FormatSettings.h"
#include "views/editor/ValueEntryHelpers.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <exception>

using bkv::parvalue::TParValue3;

namespace {
constexpr std::int32_t TopUserLevel = 50;
constexpr std::int32_t SaveFailedTextID = 2421;
const QString UnitTypeName = QStringLiteral("UnitType");
const QString EnumNameName = QStringLiteral("EnumName");

bool IsNumericPathClass(std::uint8_t typedefClass)
{
    return typedefClass == 0 || typedefClass == 5 || typedefClass == 7 || typedefClass == 10 || typedefClass > 18;
}

// One new value for each selected parameter, built before anything goes to the server.
struct TBuiltValue {
    std::int32_t Index = 0;
    TParValue3 Value{};
};
} // namespace

std::int32_t TfrmParsValueEdit::ConfirmAndApply()
{
    int modalResult = mrCancel;
    {
        TfrmModal host(this, panEditor, ClientText(1117), ClientText(10111));
        FModalHost = &host;
        QString caption = ClientText(2413);
        const TDefParameter* first = FParameters && FParameters->Count() > 0 ? FParameters->GetItem(0).Parameter
                                                                            : nullptr;
        if (FParameters && AllSameDefinition() && first)
            caption += QStringLiteral("    -    ") + DefParameterCaption(*first);
        host.setWindowTitle(caption);
        host.FFocusControl = FInputControl;
        modalResult = ShowDialogModal(host);
        FModalHost = nullptr;
    } // the host gives the editor panel back, hidden
    return modalResult == TfrmModal::mrOk ? ApplyEnteredValue(txtValue->text()) : 0;
}

bool TfrmParsValueEdit::MustClampToLimits() const
{
    return !FSession || FSession->GetEffectiveUserLevel() != TopUserLevel;
}

void TfrmParsValueEdit::SetMetaDataUnitAndEnum(TImplScadaGroupItem* group, const TDefParameter* definition)
{
    TParMetaDataList* meta = FSession ? FSession->ParMetaData.get() : nullptr;
    if (!group || !definition || !meta)
        return;
    const QString unitType = QString::number(FUnitType);
    const bool unitStored = meta->SetProperty(group->Terminal, group->GroupDefID, definition->ParID,
                                              group->InstanceNumber, UnitTypeName, unitType);
    const bool enumStored = meta->SetProperty(group->Terminal, group->GroupDefID, definition->ParID,
                                              group->InstanceNumber, EnumNameName, FEnumName);
    // Clearing a name that was never stored is no refusal.
    if (!unitStored || (!enumStored && !FEnumName.isEmpty()))
        ShowClientPopup(ClientText(SaveFailedTextID), IClientCore::PopupError);
}

std::uint32_t TfrmParsValueEdit::ChosenUserID() const
{
    const int index = cboUsers->GetItemIndex();
    if (!panUserSelector->isVisibleTo(panEditor) || index < 0 || index >= static_cast<int>(FUserIDs.size()))
        return 0;
    return FUserIDs[static_cast<std::size_t>(index)];
}

std::int32_t TfrmParsValueEdit::ApplyEnteredValue(const QString& valueText)
{
    // Every value is built before the set is opened: an entry that cannot be read, a case that
    // builds nothing, or a group that left its list while the dialog showed, leaves the whole set
    // unsent, so the server never gets part of what the operator asked for.
    std::vector<TBuiltValue> built;
    std::int32_t notWritten = 0;
    const std::int32_t count = FParameters ? FParameters->Count() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        TParValue3 value{};
        TPass pass = TPass::Failed;
        if (GroupStillListed(i)) {
            try {
                pass = BuildNewValue(i, FParameters->GetItem(i), valueText, value);
            } catch (const std::exception&) {
                pass = TPass::Failed;
            }
        }
        if (pass == TPass::Stopped)
            return 0;
        if (pass == TPass::StoppedSilently) {
            notWritten = count;
            break;
        }
        if (pass == TPass::Failed)
            ++notWritten;
        else if (pass == TPass::Built)
            built.push_back({i, value});
    }
    if (notWritten > 0) {
        ShowClientPopup(ClientText(NotWrittenTextID).arg(notWritten), IClientCore::PopupError);
        return 0;
    }

    const std::uint32_t user = ChosenUserID();
    if (FGivenValue && !built.empty())
        *FGivenValue = built.back().Value;
    if (!FSendChanges)
        return 0;
    if (count == 0)
        return FMetaDataChanged ? 2 : 1;
    TServerHandlerParameters* handler = FSession ? FSession->ParametersClient.get() : nullptr;
    if (!handler)
        return 0;
    std::int32_t added = 0;
    try {
        for (const TBuiltValue& entry : built) {
            const TParameterInfo& info = FParameters->GetItem(entry.Index);
            handler->BeginParChanges();
            if (!txtReason->toPlainText().isEmpty())
                handler->SetChangeComment(txtReason->toPlainText());
            if (handler->AddParChange(info.Group.get(), info.Parameter->ParID, user, entry.Value))
                ++added;
            else
                ShowClientPopup(ClientText(SaveFailedTextID), IClientCore::PopupError);
        }
    } catch (...) {
        handler->CancelParChanges();
        throw;
    }
    if (added == 0)
        return 0;
    if (!handler->SendParChanges()) {
        ShowClientPopup(ClientText(SaveFailedTextID), IClientCore::PopupError);
        return 0;
    }
    return FMetaDataChanged ? 2 : 1;
}

TfrmParsValueEdit::TPass TfrmParsValueEdit::BuildNewValue(std::int32_t index, const TParameterInfo& entry,
                                                         const QString& valueText, TParValue3& value)
{
    if (!entry.Group || !entry.Parameter)
        return TPass::Failed;
    const auto typedefClass = static_cast<std::uint8_t>(entry.Parameter->Typedef >> 8);
    // The value cases of the other classes are not part of this frame yet: they build nothing.
    if (!IsNumericPathClass(typedefClass))
        return TPass::Failed;
    return BuildNumericValue(index, entry, valueText, value);
}

TfrmParsValueEdit::TPass TfrmParsValueEdit::BuildNumericValue(std::int32_t index, const TParameterInfo& entry,
                                                             const QString& valueText, TParValue3& value)
{
    const TDefParameter* def = entry.Parameter;
    const bool incrementEdited = txtIncr->isVisibleTo(panValue) && txtIncr->isModified();
    if (!txtValue->isModified() && !incrementEdited) {
        value = FValue;
        return TPass::Built;
    }
    std::int32_t increment = 0;
    if (txtIncr->isVisibleTo(panValue)) {
        const std::optional<std::int32_t> read = ReadWholeNumber(txtIncr->text());
        if (!read)
            return TPass::Failed;
        increment = *read;
    }
    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    const unsigned contentType = def->GetContentType();
    const ParStamp stamp = bkv::parvalue::CurrentParStamp();
    if (bkv::parvalue::ContentTypeIsIntegral(contentType) && bkv::parvalue::ContentTypeBitWidth(contentType) > 32) {
        // Read as an integer, so every digit of a 64-bit number counts; no increment, unit or limits.
        if (bkv::parvalue::ContentTypeIsSigned(contentType)) {
            const std::optional<std::int64_t> number = ReadEnteredInt64(valueText, fs);
            if (!number)
                return TPass::Failed;
            TParValue3::create_int64(contentType, stamp, &value, *number);
        } else {
            const std::optional<std::uint64_t> number = ReadEnteredUInt64(valueText, fs);
            if (!number)
                return TPass::Failed;
            TParValue3::create_uint64(contentType, stamp, &value, *number);
        }
        return TPass::Built;
    }
    const std::optional<double> read = ReadEnteredNumber(valueText, fs);
    if (!read)
        return TPass::Failed;
    double number = *read + static_cast<double>(index) * increment;
    number = ConvertUnitValue(FUnit, def->SystemUnit, def->IsRelTemperature(), number);
    if (MustClampToLimits())
        number = ClampToRange(FMinimum, number, FMaximum);
    TParValue3::create_numeric(contentType, def->ResolveUnitID(0), stamp, &value, def->Factor, number);
    return TPass::Built;
}
