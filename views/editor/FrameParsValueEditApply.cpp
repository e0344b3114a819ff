// Confirmation and apply: the editor panel as a modal dialog, then one new value per selected
// parameter, sent as one change set with the chosen user and the reason.
#include "views/editor/FrameParsValueEdit.h"

#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "client/BaseDeviceData.h"
#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParMetaDataList.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientParameters.h"
#include "client/VuskClient.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskComboBox.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "protocol/ScadaUserInfo.h"
#include "platform/rtl/FormatSettings.h"
#include "views/editor/ValueEditConstants.h"
#include "views/editor/ValueEntryHelpers.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <algorithm>
#include <cmath>

#include <exception>

using bkv::parvalue::TParValue3;

namespace {
constexpr std::int32_t TopUserLevel = 50;
constexpr std::int32_t SaveFailedTextID = 2421;
constexpr std::int32_t NotSentOfflineTextID = 139960;
constexpr std::int64_t LastIO16Point = 31;
constexpr std::int64_t LastIO32Point = 65535;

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
        host.OnButtonClick = [this, &host](QObject* sender, int& result) {
            if (sender == host.cmdOK && !ConfirmEntryWithinLimits())
                result = 0;
        };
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
    // The user at the keyboard may have changed while the dialog showed.
    const std::uint32_t chosen = FUserIDs[static_cast<std::size_t>(index)];
    const std::vector<const TScadaUserInfo*> offered = OfferedUsers();
    const bool stillOffered = std::any_of(offered.begin(), offered.end(),
                                          [chosen](const TScadaUserInfo* entry) { return entry->UserID == chosen; });
    return stillOffered ? chosen : 0;
}

std::int32_t TfrmParsValueEdit::ApplyEnteredValue(const QString& valueText)
{
    // Every value is built before the set is opened. A parameter whose entry cannot be read, whose
    // case builds nothing or whose group left its list while the dialog showed is left out and the
    // others are sent; the operator is told how many were left out, never shown a plain success.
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
    if (notWritten > 0)
        ShowClientPopup(ClientText(NotWrittenTextID).arg(notWritten), IClientCore::PopupError);
    if (notWritten > 0 && built.empty())
        return 0;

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
    bool refusedOffline = false;
    try {
        for (const TBuiltValue& entry : built) {
            const TParameterInfo& info = FParameters->GetItem(entry.Index);
            handler->BeginParChanges();
            if (!txtReason->toPlainText().isEmpty())
                handler->SetChangeComment(txtReason->toPlainText());
            if (handler->AddParChange(info.Group.get(), info.Parameter->ParID, user, entry.Value))
                ++added;
            else if (!FSession->IsReady())
                refusedOffline = true; // told once below, for every value the link took
            else
                ShowClientPopup(ClientText(SaveFailedTextID), IClientCore::PopupError);
        }
    } catch (...) {
        handler->CancelParChanges();
        throw;
    }
    // Nothing waits for the link: the operator is told plainly that the value is gone, so that
    // no one expects it to reach the plant once the server is back.
    if (refusedOffline) {
        const QString& name = FSession->ServerInfo.ServerName;
        ShowClientPopup(ClientText(NotSentOfflineTextID).arg(name.isEmpty() ? QString::number(FSession->ServerID()) : name),
                        IClientCore::PopupError);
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
    const TDefParameter* def = entry.Parameter;
    const ParStamp stamp = bkv::parvalue::CurrentParStamp();
    switch (typedefClass) {
    case 1:
        return BuildIOAddressValue(index, entry, value);
    case 2:
    case 8:
        return BuildEnumItemValue(entry, value);
    case 3: {
        const QTime time = txtTime->time();
        TParValue3::create_numeric(def->GetContentType(), def->ResolveUnitID(0), stamp, &value, def->Factor,
                                   time.hour() * 100 + time.minute());
        return TPass::Built;
    }
    case 4:
        TParValue3::create_numeric(def->GetContentType(), def->ResolveUnitID(0), stamp, &value, def->Factor,
                                   std::trunc(FDateTime) - DayZero);
        return TPass::Built;
    case 6:
        return BuildBitListValue(entry, value);
    case 9:
        return BuildCanAddressValue(entry, value);
    case 11:
    case 12:
        return BuildLinkValue(entry, value);
    case 13:
    case 14:
        return BuildReferenceValue(index, entry, value);
    case 17:
        return BuildVariantValue(entry, valueText, value);
    case 15:
    case 16:
        return BuildRelTimeValue(entry, value);
    case 18:
        // An invalid colour (a special value) is left as it stands.
        if (!TParValue3::is_valid(&FChoiceValue))
            return TPass::Skipped;
        value = FChoiceValue;
        return TPass::Built;
    default:
        break;
    }
    return BuildNumericValue(index, entry, valueText, value);
}

TfrmParsValueEdit::TPass TfrmParsValueEdit::BuildIOAddressValue(std::int32_t index, const TParameterInfo& entry,
                                                               TParValue3& value)
{
    const TDefParameter* def = entry.Parameter;
    const unsigned contentType = def->GetContentType();
    std::int64_t number = 0;
    const int board = cboIOBoard01->GetItemIndex();
    const auto* device = board > 0 ? dynamic_cast<const TBaseDeviceData*>(cboIOBoard01->Items().Objects(board)) : nullptr;
    if (device) {
        const std::int64_t io = static_cast<std::int64_t>(index) * ReadWholeNumber(txtIncr->text()).value_or(0) +
                                ReadWholeNumber(txtIOIndex->text()).value_or(0);
        // A point beyond the field would run into the node or board bits and address another
        // board's point: that parameter is dropped.
        const bool wide = ((def->Typedef >> 1) & 0x07) != 0;
        const bool wideField = contentType == bkv::parvalue::pvst_io32;
        if (io < 0 || io > (wideField ? LastIO32Point : LastIO16Point))
            return TPass::Failed;
        number = wide ? io | (static_cast<std::int64_t>(device->Address) << 16)
                      : io | (static_cast<std::int64_t>(device->Address & 0xFF) << 8);
    }
    TParValue3::create_numeric(contentType, def->ResolveUnitID(0), bkv::parvalue::CurrentParStamp(), &value,
                               def->Factor, static_cast<double>(static_cast<std::int32_t>(number)));
    return TPass::Built;
}

TfrmParsValueEdit::TPass TfrmParsValueEdit::BuildEnumItemValue(const TParameterInfo& entry, TParValue3& value)
{
    const int index = cboValue->GetItemIndex();
    if (index < 0 || index >= cboValue->Items().Count())
        return TPass::Skipped; // no item chosen: nothing for this parameter, silently
    const auto item = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(cboValue->Items().Objects(index)));
    if (item < 0)
        return TPass::Stopped;
    const TParValue3 zero{};
    TParValue3::assign_enum(&zero, static_cast<std::uint16_t>(entry.Parameter->FK_EnumID & 0xFFFF),
                            bkv::parvalue::CurrentParStamp(), &value, item & 0xFFFF);
    return TPass::Built;
}

TfrmParsValueEdit::TPass TfrmParsValueEdit::BuildBitListValue(const TParameterInfo& entry, TParValue3& value)
{
    std::uint16_t unshown = 0xFFFF;
    for (int i = 0; i < lstBinairy->ShownCount(); ++i)
        unshown &= static_cast<std::uint16_t>(~lstBinairy->ItemData(i));
    const TParValue3 current = entry.Group->GetParValue(entry.Parameter->ParID);
    std::uint16_t bits = 0;
    if (FGivenValue)
        bits = static_cast<std::uint16_t>(static_cast<std::int64_t>(TParValue3::as_double(FGivenValue)) & unshown);
    else if (TParValue3::is_valid(&current))
        bits = static_cast<std::uint16_t>(static_cast<std::int64_t>(TParValue3::as_double(&current)) & unshown);
    for (int i = 0; i < lstBinairy->ShownCount(); ++i)
        if (lstBinairy->Checked(i))
            bits |= static_cast<std::uint16_t>(lstBinairy->ItemData(i));
    TParValue3::assign_binary(&current, static_cast<std::uint16_t>(entry.Parameter->FK_EnumID & 0xFFFF),
                              bkv::parvalue::CurrentParStamp(), &value, bits);
    return TPass::Built;
}

TfrmParsValueEdit::TPass TfrmParsValueEdit::BuildRelTimeValue(const TParameterInfo& entry, TParValue3& value)
{
    const TDefParameter* def = entry.Parameter;
    const int chosen = cboValue->isVisibleTo(panValue) ? cboValue->GetItemIndex() : -1;
    if (chosen >= 0) {
        // The current-state item leaves the parameter as it is; a code item sends its NaN code.
        if (reinterpret_cast<std::intptr_t>(cboValue->Items().Objects(chosen)) == -1)
            return TPass::Skipped;
        value = FValue;
        return TPass::Built;
    }
    const unsigned contentType = def->GetContentType();
    // The quotient stays a double: the value model rounds 90 seconds to 2 minutes, not 1.
    double number = static_cast<double>(RelTimeTextsToSeconds(txtValue->text(), txtValueHours->text(),
                                                              txtValueMinutes->text(), txtValueSeconds->text()));
    TValueDisplayFormat format;
    def->GetDisplayFormatForUnit(0, format);
    if (contentType == bkv::parvalue::pvst_dtime_min16 || contentType == bkv::parvalue::pvst_dtime_min32 ||
        HasUnitScaling(format))
        number /= 60.0;
    TParValue3::create_numeric(contentType, def->ResolveUnitID(0), bkv::parvalue::CurrentParStamp(), &value,
                               def->Factor, number);
    return TPass::Built;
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
