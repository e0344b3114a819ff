#include "client/ZuzudEdirConventional.h"

#include "client/ClientCore.h"
#include "client/GroupImplRegistry.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ParMetaDataList.h"
#include "client/ParameterInfoList.h"
#include "client/ParsValueEditHook.h"
#include "client/ServerHandlerParameters.h"
#include "client/VuskSessionServices.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {
constexpr std::int32_t NotAllowedText = 2422;
const QString UnitTypeProperty = QStringLiteral("UnitType");
const QString EnumNameProperty = QStringLiteral("EnumName");

// The quantity a value carries: its auxiliary word when that holds a quantity, else 0.
std::int32_t QuantityCode(const TParValue3& value)
{
    return bkv::parvalue::QuantityOf(&value);
}

bool IsVariant(const TParValue3& value)
{
    return (value.flags & bkv::parvalue::pvf_variant) != 0;
}

std::int32_t ParIdOf(const TDefParameter* def)
{
    return def ? static_cast<std::int32_t>(DefParameterFields(*def).ParID) : -1;
}

// A definition of the group's bound list; the database's record for an unknown parameter counts
// as none.
const TDefParameter* KnownDefinition(const TImplScadaGroupItem& group, std::int32_t parId)
{
    if (parId < 0 || !group.DefParameters)
        return nullptr;
    const TDefParameter* def = group.DefParameters->FindByParID(static_cast<std::uint32_t>(parId));
    const TDefinitionsServices* services = DefinitionsServices();
    return def && (!services || def != services->UnknownParameter()) ? def : nullptr;
}

// Towards zero, in the low 16 bits; NaN and values out of range give 0.
std::uint16_t TruncatedWord(double x)
{
    if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
        return 0;
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(x));
}

TScadaGroupImpl* MakeInput(TScadaConnection* connection, TImplScadaGroupItem* group)
{
    return new TZuzudEdirConventionalIOin(connection, group);
}

TScadaGroupImpl* MakeOutput(TScadaConnection* connection, TImplScadaGroupItem* group)
{
    return new TZuzudEdirConventionalIOout(connection, group);
}
} // namespace

TScadaGroupImplEx::TScadaGroupImplEx(TScadaConnection* connection, TImplScadaGroupItem* group)
    : TScadaGroupImpl(connection, group)
{
}

void TScadaGroupImplEx::Configure(std::int32_t lowParId, std::int32_t highParId, std::int32_t linkParId)
{
    LowParID = lowParId;
    HighParID = highParId;
    SetLinkParameter(linkParId);
}

void TScadaGroupImplEx::SetLinkParameter(std::int32_t parId)
{
    LinkParID = parId;
    const TDefParameter* def = GetGroup() ? KnownDefinition(*GetGroup(), parId) : nullptr;
    if (!def)
        return;
    LinkedGroupDefId = DefParameterFields(*def).EnumID;
    if (LinkedGroupDefId == static_cast<std::int32_t>(GenericMeasure))
        LinkedDisplayParID = 7;
    else if (LinkedGroupDefId == static_cast<std::int32_t>(GenericControl))
        LinkedDisplayParID = 11;
}

std::int32_t TScadaGroupImplEx::CheckMultiEdit(TParameterInfoList& selection)
{
    if (selection.Count() == 0)
        return EditNoOpinion;
    IVuskSessionServices* session = SessionServicesOf(Connection());
    const std::uint16_t ownSegment = GetGroup() ? GetGroup()->SegmentFunction() : 0;
    std::int32_t first = -1;
    std::int32_t count = 0;
    bool same = true;
    for (std::int32_t i = 0; i < selection.Count(); ++i) {
        const TParameterInfo& entry = selection.GetItem(i);
        if (!session || !session->CanWritePar(entry.Group.get(), entry.Parameter, true)) {
            if (first == -1)
                return EditNoOpinion;
            break; // fewer pair parameters than entries: refused below
        }
        const std::int32_t parId = ParIdOf(entry.Parameter);
        if (parId == LowParID || parId == HighParID) {
            if (first == -1)
                first = parId;
            if (parId == first)
                ++count;
        }
        if (!entry.Group || entry.Group->SegmentFunction() != ownSegment)
            same = false;
    }
    if (first == -1)
        return EditNoOpinion;
    return same && count == selection.Count() ? EditTogether : EditRefused;
}

std::int32_t TScadaGroupImplEx::RunEditor(TParValue3& value, TParameterInfoList& selection)
{
    const TParsValueEditResult result = ExecuteParsValueEdit(value, selection, Connection(), TParsValueEditOptions{});
    if (result.Refusal != 0) {
        ShowClientPopup(ClientText(NotAllowedText), IClientCore::PopupError);
        return 0;
    }
    return result.Applied;
}

bool TScadaGroupImplEx::EditParameters(TParameterInfoList& selection)
{
    if (selection.Count() == 0)
        return false;
    TParValue3 value{};
    std::int32_t oldQuantity = 0;
    const std::int32_t edited = ParIdOf(selection.GetItem(0).Parameter);
    if ((edited == LowParID || edited == HighParID) && GetGroup()) {
        value = GetGroup()->GetParValue(static_cast<std::uint32_t>(edited));
        if (value.content_type != 0 && IsVariant(value))
            oldQuantity = QuantityCode(value);
    }
    const std::int32_t applied = RunEditor(value, selection);
    const std::int32_t newQuantity = QuantityCode(value);
    if (!IsVariant(value) || (applied != 2 && newQuantity == oldQuantity))
        return true;
    const std::int32_t target = edited == LowParID ? HighParID : edited == HighParID ? LowParID : -1;
    if (target == -1)
        return true;
    const std::int32_t bound = applied == 2 ? SyncLinkedUnits(selection, target, newQuantity) : -1;
    if (bound != -1 || newQuantity != oldQuantity)
        SendSyncQuantity(selection, target, bound, newQuantity);
    return true;
}

void TScadaGroupImplEx::SetUnitMetaData(std::uint32_t terminal, std::uint32_t groupDefId, const QString& unitType,
                                        const QString& enumName, std::uint16_t instance, std::int32_t parId)
{
    IVuskSessionServices* session = SessionServicesOf(Connection());
    TParMetaDataList* meta = session ? session->GetParMetaData() : nullptr;
    if (!meta)
        return;
    const auto key = static_cast<std::uint32_t>(parId);
    meta->SetProperty(terminal, groupDefId, key, instance, UnitTypeProperty, unitType);
    meta->SetProperty(terminal, groupDefId, key, instance, EnumNameProperty, enumName);
}

std::int32_t TScadaGroupImplEx::SyncLinkedUnits(TParameterInfoList& selection, std::int32_t target,
                                                std::int32_t newQuantity)
{
    IVuskSessionServices* session = SessionServicesOf(Connection());
    TParMetaDataList* meta = session ? session->GetParMetaData() : nullptr;
    if (!Connection() || newQuantity != EnumQuantity || !meta || selection.Count() == 0)
        return -1;
    QString enumName;
    QString unitType;
    if (const TParameterInfo& first = selection.GetItem(0); first.Group && first.Parameter) {
        const auto parId = static_cast<std::uint32_t>(ParIdOf(first.Parameter));
        enumName = meta->GetProperty(first.Group->Terminal, first.Group->GroupDefID, parId,
                                     first.Group->InstanceNumber, EnumNameProperty);
        unitType = meta->GetProperty(first.Group->Terminal, first.Group->GroupDefID, parId,
                                     first.Group->InstanceNumber, UnitTypeProperty);
    }
    std::int32_t bound = -1;
    const TDefinitionsServices* services = DefinitionsServices();
    if (const TEnumRecord* record = !enumName.isEmpty() && services ? services->FindEnumByName(enumName) : nullptr)
        bound = static_cast<std::uint16_t>(target == HighParID ? services->EnumMaxItemID(*record)
                                                               : services->EnumMinItemID(*record));

    TImplScadaGroupsList* ownList = GetGroup() ? GetGroup()->GetOwnerList() : nullptr;
    for (std::int32_t i = 0; i < selection.Count(); ++i) {
        TImplScadaGroupItem* group = selection.GetItem(i).Group.get();
        if (!group)
            continue;
        SetUnitMetaData(group->Terminal, group->GroupDefID, unitType, enumName, group->InstanceNumber, target);
        if (LinkParID < 0)
            continue;
        const TParValue3 link = group->GetParValue(static_cast<std::uint32_t>(LinkParID));
        const auto instance = static_cast<std::uint16_t>(TParValue3::as_int64(&link));
        if (!TParValue3::is_valid(&link) || instance == 0 || !ownList)
            continue;
        const TImplScadaGroupItem* linked =
            ownList->FindGroupByDefinition(static_cast<std::uint32_t>(LinkedGroupDefId), instance);
        if (linked && LinkedDisplayParID != -1)
            SetUnitMetaData(linked->Terminal, linked->GroupDefID, unitType, enumName, linked->InstanceNumber,
                            LinkedDisplayParID);
    }
    return bound;
}

void TScadaGroupImplEx::SendSyncQuantity(TParameterInfoList& selection, std::int32_t target, std::int32_t bound,
                                         std::int32_t newQuantity)
{
    IVuskSessionServices* session = SessionServicesOf(Connection());
    auto* handler = session ? dynamic_cast<TServerHandlerParameters*>(session->GetParameterClient()) : nullptr;
    if (!handler || target < 0 || selection.Count() == 0)
        return;
    const auto targetId = static_cast<std::uint32_t>(target);
    const auto quantity = static_cast<std::uint16_t>(newQuantity);
    bool started = false;
    for (std::int32_t i = 0; i < selection.Count(); ++i) {
        TImplScadaGroupItem* group = selection.GetItem(i).Group.get();
        if (!group)
            continue;
        QString comment = QStringLiteral("Sync Quantity");
        TParValue3 value = group->GetParValue(targetId);
        if (value.content_type == 0 || !IsVariant(value))
            continue;
        const TDefParameter* def = KnownDefinition(*group, target);
        if (!def)
            continue;
        const TDefParameterFields fields = DefParameterFields(*def);
        bool convert;
        if (bound != -1)
            convert = true;
        else if ((value.flags & bkv::parvalue::pvf_aux) && bkv::parvalue::AuxIsQuantity(value.content_type))
            convert = value.aux != quantity;
        else
            convert = newQuantity != 0;
        if (convert) {
            const double x = bound == -1 ? TParValue3::as_double(&value) : double(bound);
            const unsigned type = DefParameterContentType(*def);
            TParValue3 converted{};
            // A reference of this model keeps the bare number; the segment function it would
            // name has no place in it.
            if (type == bkv::parvalue::pvst_reference)
                TParValue3::create_reference(TruncatedWord(x), value.stamp, &converted, true);
            else
                TParValue3::create_from_double(type, quantity, fields.EnumID, &converted, value.stamp, fields.Factor,
                                               x);
            value = converted;
            if (bound != -1)
                comment = QStringLiteral("Sync Quantity + set min/max");
        }
        if (!started) {
            if (!handler->BeginParChanges())
                return;
            handler->SetChangeComment(comment);
            started = true;
        }
        handler->AddParChange(group, targetId, 0, value);
    }
    if (started)
        handler->SendParChanges();
}

TZuzudEdirConventionalIOin::TZuzudEdirConventionalIOin(TScadaConnection* connection, TImplScadaGroupItem* group)
    : TScadaGroupImplEx(connection, group)
{
    Configure(12, 13, 17);
}

TZuzudEdirConventionalIOout::TZuzudEdirConventionalIOout(TScadaConnection* connection, TImplScadaGroupItem* group)
    : TScadaGroupImplEx(connection, group)
{
    Configure(9, 11, 15);
}

void RegisterConventionalImpls()
{
    RegisterGroupImpl(1051, 0x007F0000, &MakeInput);
    RegisterGroupImpl(1053, 0x00810000, &MakeOutput);
}
