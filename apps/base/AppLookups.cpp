#include "apps/base/AppLookups.h"

#include "app/core/CoreGlobals.h"
#include "app/core/VuskCore.h"
#include "apps/base/ScadaAppBase.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"
#include "controls/BrakvelImage.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiUtils.h"
#include "gfx/SharedFonts.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "client/BaseDeviceData.h"
#include "client/ClientAlarmsEx.h"
#include "client/ExBaseDevice.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ObjectsPerFormList.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupImpl.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "client/TerminalDeviceData.h"
#include "localdb/DefUnit.h"
#include "localdb/EnumRecords.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/TimeUtils.h"
#include "localdb/DefParameter.h"
#include "model/ParValueText.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/sys/MainForm.h"
#include "views/editor/ShowParsValueEditor.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <limits>

using bkv::parvalue::TParValue3;

namespace {

constexpr unsigned WM_SHOW_TERMINAL_ALARMS = sys::WM_APP + 411;
constexpr std::uint8_t RealGroupKind = 1;
constexpr std::uint8_t HiddenAlarmKind = 3;
constexpr std::uint8_t CheckClearFlag = 0x40;
constexpr std::uint32_t WeekendDays = 65;
constexpr std::uint16_t ReferenceClass = 13;
constexpr unsigned WM_CURRENT_SOURCE = sys::WM_APP + 410;
constexpr rtl::TColor HeaderColour = 0x1FC092;
constexpr rtl::TColor HeaderLineColour = 0xC0C0C0;
constexpr std::uint32_t InterpolatedOption = 0x02;

// Only the session class itself answers the lookups that test for it.
bool IsExactlySession(TVuskClient* session)
{
    return session && typeid(*session) == typeid(TVuskClient);
}

TBaseDeviceData* TerminalData(TVuskClient* session, std::uint32_t terminalId)
{
    if (!session || !session->Terminals)
        return nullptr;
    TExTerminalDevice* entry = session->Terminals->FindByID(terminalId);
    return entry ? entry->GetData() : nullptr;
}

std::int32_t LevelAtLeast(TVuskClient* session, std::int32_t level)
{
    return session && !session->IsInaccessible() && session->GetEffectiveUserLevel() >= level;
}

// The terminal's alarms per kind, counted from the replica's items: its summary counts are
// recomputed only after the replica's observers ran, so an observer would read the last round's.
std::array<std::int32_t, 9> KindCounts(TVuskClient* session, std::uint32_t terminalId)
{
    std::array<std::int32_t, 9> counts{};
    if (!session || !session->AlarmsClient)
        return counts;
    const TScadaClientAlarms& alarms = *session->AlarmsClient;
    for (int i = 0; i < alarms.Count(); ++i)
        if (const TAlarmItem* alarm = alarms.AlarmAt(i); alarm && alarm->TerminalID == terminalId && alarm->Level <= 8)
            ++counts[alarm->Level];
    return counts;
}

} // namespace

TGroupRef::TGroupRef(TScadaGroupImpl* implementation) : Group(implementation ? implementation->GetGroup() : nullptr) {}

TImplScadaGroupItem* GroupOf(TScadaAppBaseTR*, TGroupRef obj)
{
    return obj.Group;
}

TImplScadaGroupItem* FindTerminalGroup(TScadaAppBaseTR*, TVuskClient* session, std::uint32_t terminalId,
                                       std::int32_t instance, std::uint32_t groupDefID)
{
    if (!session || !session->ParametersClient || instance < 0)
        return nullptr;
    return session->ParametersClient->FindGroupByDefinition(terminalId, groupDefID,
                                                            static_cast<std::uint16_t>(instance));
}

TImplScadaGroupItem* FindRelatedGroup(TScadaAppBaseTR*, TGroupRef obj, std::uint32_t groupDefID, std::int32_t instance)
{
    TImplScadaGroupItem* group = obj.Group;
    if (!group)
        return nullptr;
    TImplScadaGroupsList* list = group->GetOwnerList();
    if (group->GroupDefID == groupDefID || !list)
        return group;
    if (instance == 0)
        return nullptr;
    for (std::int32_t i = 0; i < list->Count(); ++i) {
        TImplScadaGroupItem* other = list->GetGroup(i);
        if (other && other->GroupDefID == groupDefID && other->Kind == RealGroupKind && other->InstanceNumber == instance)
            return other;
    }
    return nullptr;
}

std::int32_t FindInstanceByParValue(TScadaAppBaseTR*, TGroupRef obj, std::uint32_t groupDefID, std::int64_t value,
                                    std::uint32_t pn)
{
    TImplScadaGroupsList* list = obj.Group ? obj.Group->GetOwnerList() : nullptr;
    if (!list)
        return -1;
    for (std::int32_t i = 0; i < list->Count(); ++i) {
        TImplScadaGroupItem* other = list->GetGroup(i);
        if (!other || other->GroupDefID != groupDefID || other->Kind != RealGroupKind)
            continue;
        const TParValue3 v = other->GetParValue(pn);
        if (TParValue3::as_int64(&v) == value)
            return other->InstanceNumber;
    }
    return -1;
}

void GetGroupCaption(TScadaAppBaseTR*, TGroupRef obj, QString& text)
{
    if (obj.Group)
        text = obj.Group->GetCaption();
}

std::vector<TImplScadaGroupItem*> GetTerminalGroupsOfDefinition(TScadaAppBaseTR*, TVuskClient* session,
                                                                std::uint32_t terminalId, std::uint32_t groupDefID)
{
    std::vector<TImplScadaGroupItem*> groups;
    TImplScadaGroupsList* list = session && session->ParametersClient
                                     ? session->ParametersClient->TServerHandlerParameters::GetTerminalGroups(terminalId)
                                     : nullptr;
    for (std::int32_t i = 0; list && i < list->Count(); ++i)
        if (TImplScadaGroupItem* group = list->GetGroup(i); group->GroupDefID == groupDefID && group->Kind == RealGroupKind)
            groups.push_back(group);
    return groups;
}

std::vector<TImplScadaGroupItem*> GetGroupsOfDefinition(TScadaAppBaseTR*, TGroupRef obj, std::uint32_t groupDefID,
                                                        std::uint32_t flags)
{
    std::vector<TImplScadaGroupItem*> groups;
    TImplScadaGroupsList* list = obj.Group ? obj.Group->GetOwnerList() : nullptr;
    for (std::int32_t i = 0; list && i < list->Count(); ++i)
        if (TImplScadaGroupItem* group = list->GetGroup(i);
            group->GroupDefID == groupDefID && ((flags & 2) != 0 || group->Kind == RealGroupKind))
            groups.push_back(group);
    return groups;
}

std::int32_t GetGroupInstance(TScadaAppBaseTR*, TGroupRef obj)
{
    return obj.Group ? obj.Group->InstanceNumber : -1;
}

std::int32_t GetGroupScadaID(TScadaAppBaseTR*, TGroupRef obj)
{
    return obj.Group ? static_cast<std::int32_t>(obj.Group->GroupID()) : -1;
}

bool GetGroupParValue(TScadaAppBaseTR*, TGroupRef obj, std::uint32_t pn, double& time, TParValue3& value)
{
    TScadaParDataItem* item = obj.Group && obj.Group->Values ? obj.Group->Values->FindItem(pn) : nullptr;
    if (!item)
        return false;
    value = item->Value;
    time = item->LastUniversalTime;
    return item->State == 0;
}

bool GetTerminalGroupParValue(TScadaAppBaseTR* app, TVuskClient* session, std::uint32_t terminalId, double& time,
                              TParValue3& value, std::uint32_t pn, std::int32_t instance, std::uint32_t groupDefID)
{
    TImplScadaGroupItem* group = FindTerminalGroup(app, session, terminalId, instance, groupDefID);
    return group && GetGroupParValue(app, group, pn, time, value);
}

TParValue3 GetRelatedGroupParValue(TScadaAppBaseTR* app, TGroupRef obj, std::uint32_t groupDefID, std::uint32_t pn,
                                   std::int32_t instance)
{
    TImplScadaGroupItem* group = FindRelatedGroup(app, obj, groupDefID, instance);
    return group ? group->GetParValue(pn) : TParValue3{};
}

void FormatGroupParValue(TScadaAppBaseTR*, TGroupRef obj, const TDefParameter* definition, QString& text,
                         bool withUnit, const TParValue3& value)
{
    text.clear();
    if (!obj.Group || !definition)
        return;
    // A value that carries its quantity shows in that quantity's unit; others in the definition's.
    const std::uint16_t quantity = bkv::parvalue::QuantityOf(&value);
    TValueDisplayFormat format;
    definition->GetDisplayFormatForUnit(quantity, format);
    text = withUnit ? bkv::parvalue::FormatParValueWithUnit(&value, format)
                    : bkv::parvalue::FormatParValue(&value, format);
}

void FormatRelatedGroupParText(TScadaAppBaseTR* app, TGroupRef impl, std::uint32_t groupDefID, QString& text,
                               std::uint32_t p, std::int32_t instance)
{
    text.clear();
    TImplScadaGroupItem* group = impl.Group;
    if (group && group->GroupDefID != groupDefID)
        group = FindRelatedGroup(app, group, groupDefID, instance);
    const TDefParameter* definition = group && group->DefParameters ? group->DefParameters->FindByParID(p) : nullptr;
    if (definition)
        FormatGroupParValue(app, group, definition, text, true, group->GetParValue(p));
}

const TDefParameter* FindDefParameterOrNull(TScadaAppBaseTR*, std::uint32_t groupDefID, std::uint32_t parID)
{
    const TDefinitionsServices* services = DefinitionsServices();
    if (!services)
        return nullptr;
    std::int32_t count = 0;
    const TDefParameter* found = services->FindDefParameter(groupDefID, parID, count);
    return found == services->UnknownParameter() ? nullptr : found;
}

const TDefParameter* GetGroupDefParameter(TScadaAppBaseTR*, TGroupRef group, std::uint32_t parID)
{
    if (!group.Group)
        return nullptr;
    const TDefParameter* found = group.Group->GetDefParameter(parID);
    const TDefinitionsServices* services = DefinitionsServices();
    return services && found == services->UnknownParameter() ? nullptr : found;
}

void GetDefCaption(TScadaAppBaseTR*, const TDefParameter* definition, QString& text)
{
    if (definition)
        text = const_cast<TDefParameter*>(definition)->GetCaption();
}

double GetDefMaximum(TScadaAppBaseTR*, const TDefParameter* definition)
{
    if (!definition)
        return std::numeric_limits<double>::max();
    const TEnumRecord* items = definition->HasEnum() ? definition->FindEnum() : nullptr;
    return items && items->Items.Count() > 0 ? std::min(definition->DefUserMax, double(items->GetMaxItemID()))
                                             : definition->DefUserMax;
}

double GetDefMinimum(TScadaAppBaseTR*, const TDefParameter* definition)
{
    if (!definition)
        return -std::numeric_limits<double>::max();
    const TEnumRecord* items = definition->HasEnum() ? definition->FindEnum() : nullptr;
    return items && items->Items.Count() > 0 ? std::max(definition->DefUserMin, double(items->GetMinItemID()))
                                             : definition->DefUserMin;
}

std::int32_t GetDefTypedefClass(TScadaAppBaseTR*, const TDefParameter* definition)
{
    return definition ? definition->TypeClass() : -1;
}

std::int32_t GetDefReferredGroupDef(TScadaAppBaseTR*, const TDefParameter* definition)
{
    return definition && definition->TypeClass() == ReferenceClass ? definition->FK_EnumID : -1;
}

std::int16_t DecimalsFromFormat(const QString& format)
{
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    std::int16_t decimals = 0;
    for (qsizetype i = point + 1; i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')); ++i)
        ++decimals;
    return decimals;
}

std::int16_t GetDefDecimals(TScadaAppBaseTR*, const TDefParameter* definition)
{
    if (!definition)
        return 0;
    switch (definition->TypeClass()) {
    case 0:
        if (!definition->Format.isEmpty())
            return DecimalsFromFormat(definition->Format);
        return definition->SystemUnit ? DecimalsFromFormat(definition->SystemUnit->Format) : 0;
    case 5:
    case 10:
        return 1;
    case 17:
        return 2;
    default:
        return 0;
    }
}

bool IsInterpolated(TScadaAppBaseTR*, const TDefParameter* definition)
{
    return !definition || (definition->Options & InterpolatedOption) != 0;
}

std::int32_t GetDefUnitID(TScadaAppBaseTR*, const TDefParameter* definition)
{
    return definition && definition->SystemUnit ? static_cast<std::int32_t>(definition->SystemUnit->ID) : -1;
}

std::int32_t GetDefQuantityID(TScadaAppBaseTR*, const TDefParameter* definition)
{
    return definition && definition->SystemUnit ? definition->SystemUnit->FK_QuantityID : -1;
}

std::int32_t GetSessionID(TScadaAppBaseTR*, TVuskClient* session)
{
    return session ? session->ServerID() : 0;
}

bool IsSessionReady(TScadaAppBaseTR*, TVuskClient* session)
{
    return IsExactlySession(session) && session->IsReady();
}

bool IsTerminalOnline(TScadaAppBaseTR* app, TVuskClient* session, std::uint32_t terminalId)
{
    if (!IsSessionReady(app, session))
        return false;
    const TBaseDeviceData* data = TerminalData(session, terminalId);
    return data && data->Online;
}

bool IsTerminalAllowed(TScadaAppBaseTR*, TVuskClient* session, std::uint32_t terminalId)
{
    return session && session->Terminals && session->Terminals->IsTerminalAllowed(terminalId);
}

std::int32_t GetTerminalSiteID(TScadaAppBaseTR*, TVuskClient* session, std::uint32_t terminalId)
{
    if (!IsExactlySession(session) || !TerminalData(session, terminalId))
        return 0;
    return static_cast<std::int32_t>(session->Terminals->GetTerminalSiteID(terminalId));
}

void GetTerminalName(TScadaAppBaseTR*, TVuskClient* session, std::uint32_t terminalId, QString& text)
{
    if (!IsExactlySession(session))
        return;
    if (const TBaseDeviceData* data = TerminalData(session, terminalId))
        text = data->ShortName.isEmpty() ? data->Name : data->ShortName;
}

std::vector<std::uint32_t> GetTerminalsOfDeviceType(TScadaAppBaseTR*, TVuskClient* session, std::uint16_t deviceType)
{
    std::vector<std::uint32_t> terminals;
    TVuskClientCanTerminals* replica = session ? TVuskClientCanTerminals::Of(session) : nullptr;
    for (int i = 0; replica && i < replica->Count(); ++i) {
        const TTerminalDeviceData* terminal = replica->TerminalAt(i);
        if (terminal && terminal->DeviceType == deviceType && session->Terminals &&
            session->Terminals->IsTerminalAllowed(terminal->TerminalID))
            terminals.push_back(terminal->TerminalID);
    }
    return terminals;
}

bool CanWriteGroupPar(TScadaAppBaseTR*, TVuskClient* session, TGroupRef obj, bool level50Passes,
                      const TDefParameter* definition)
{
    if (!obj.Group || !definition || !session || session->IsInaccessible())
        return false;
    return session->CanWritePar(obj.Group, definition, level50Passes);
}

bool HasUserLevel10(TScadaAppBaseTR*, TVuskClient* session)
{
    return LevelAtLeast(session, 10);
}

bool HasUserLevel20(TScadaAppBaseTR*, TVuskClient* session)
{
    return LevelAtLeast(session, 20);
}

bool HasUserLevel30(TScadaAppBaseTR*, TVuskClient* session)
{
    return LevelAtLeast(session, 30);
}

std::uint32_t GetWeekendDays(TScadaAppBaseTR*, TVuskClient*)
{
    return WeekendDays;
}

TTerminalAlarmCounts GetTerminalAlarmCounts(TScadaAppBaseTR*, TVuskClient* session, std::uint32_t terminalId)
{
    TTerminalAlarmCounts counts;
    const std::array<std::int32_t, 9> kind = KindCounts(session, terminalId);
    counts.C4 = kind[5];
    if (session && session->Session && session->GetEffectiveUserLevel() >= 20)
        counts.C4 += kind[3] + kind[4];
    counts.C3 = kind[0] + kind[1];
    counts.C5 = kind[6] + kind[7] + kind[8];
    counts.NoKind5 = kind[5] == 0;
    return counts;
}

bool TerminalHasAlarms(TScadaAppBaseTR*, TVuskClient* session, std::uint32_t terminalId)
{
    const std::array<std::int32_t, 9> kind = KindCounts(session, terminalId);
    return kind[6] + kind[7] + kind[8] != 0;
}

std::vector<TAlarmItem*> CollectTerminalAlarms(TScadaAppBaseTR* app, const std::vector<TVuskClient*>& sessions,
                                               const std::vector<std::uint32_t>& terminalIds)
{
    std::vector<TAlarmItem*> list;
    if (sessions.size() != terminalIds.size())
        return list;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        TVuskClient* session = sessions[i];
        // A terminal with several chambers is named once per chamber: its alarms are listed once.
        bool named = false;
        for (std::size_t k = 0; k < i && !named; ++k)
            named = sessions[k] == session && terminalIds[k] == terminalIds[i];
        if (named || !IsSessionReady(app, session) || !IsTerminalAllowed(app, session, terminalIds[i]) ||
            !session->AlarmsClient)
            continue;
        TScadaClientAlarms& alarms = *session->AlarmsClient;
        for (int a = 0; a < alarms.Count(); ++a) {
            TAlarmItem* alarm = alarms.AlarmAt(a);
            if (alarm && alarm->TerminalID == terminalIds[i] && alarm->Level != HiddenAlarmKind)
                list.push_back(alarm);
        }
    }
    std::sort(list.begin(), list.end(), [](const TAlarmItem* a, const TAlarmItem* b) { return a->StartTime > b->StartTime; });
    return list;
}

bool TerminalsKnownWithoutAlarms(TScadaAppBaseTR* app, const std::vector<TVuskClient*>& sessions,
                                 const std::vector<std::uint32_t>& terminalIds)
{
    if (sessions.empty() || sessions.size() != terminalIds.size())
        return false;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        TVuskClient* session = sessions[i];
        if (!IsSessionReady(app, session) || !IsTerminalAllowed(app, session, terminalIds[i]) ||
            !session->AlarmsClient)
            return false;
        TScadaClientAlarms& alarms = *session->AlarmsClient;
        // The server's own word on the terminal counts too: active alarms or a list too long to
        // send whole may be reported while none of them is in the list.
        if (const TTerminalAlarmDataItem* reported = alarms.FindTerminalAlarms(terminalIds[i]);
            reported && (reported->HasAlarms || reported->Overflow))
            return false;
        for (int a = 0; a < alarms.Count(); ++a)
            if (const TAlarmItem* alarm = alarms.AlarmAt(a); alarm && alarm->TerminalID == terminalIds[i])
                return false;
    }
    return true;
}

bool GetAlarmRowFields(TScadaAppBaseTR*, const std::vector<TVuskClient*>& sessions, const TAlarmItem* alarm,
                       TAlarmRowFields& fields)
{
    fields = {};
    if (!alarm)
        return false;
    for (TVuskClient* session : sessions) {
        if (!session || !session->AlarmsClient || session->AlarmsClient->FindAlarm(alarm->AlarmID()) != alarm)
            continue;
        if (const TBaseDeviceData* data = TerminalData(session, alarm->TerminalID))
            fields.Terminal = data->Name.isEmpty() ? data->ShortName : data->Name;
        if (const auto* described = dynamic_cast<const TAlarmExItem*>(alarm))
            fields.Text = described->AlarmText;
        fields.Time = rtl::TimeToStr(alarm->StartTime);
        fields.Checked = (alarm->Flags & CheckClearFlag) == 0;
        return true;
    }
    return false;
}

void FormatAlarmRow(TScadaAppBaseTR* app, const std::vector<TVuskClient*>& sessions, const TAlarmItem* alarm,
                    QString& text)
{
    TAlarmRowFields fields;
    if (!GetAlarmRowFields(app, sessions, alarm, fields))
        return;
    const QChar separator(QLatin1Char(';'));
    text = fields.Terminal + separator + fields.Text + separator + fields.Time + separator +
           (fields.Checked ? QLatin1Char('1') : QLatin1Char('0')) + separator;
}

void ShowTerminalAlarms(TScadaAppBaseTR*, TVuskClient* session, std::int32_t terminalId, std::int32_t flag)
{
    struct {
        std::int32_t TerminalID;
        std::int32_t Flag;
    } record{terminalId, flag};
    if (sys::MessageTarget* main = sys::MainFormTarget())
        main->SendMessage(WM_SHOW_TERMINAL_ALARMS, reinterpret_cast<sys::WParam>(session),
                          reinterpret_cast<sys::LParam>(&record));
}

void GetSettingText(TScadaAppBaseTR*, TVuskClient* session, std::uint16_t objectNo, QString& text,
                    const QString& name)
{
    if (name.isEmpty() || !session || !session->ServerSettings)
        return;
    if (const TObjectPerFormRecord* object = session->ServerSettings->GetObject(objectNo, false))
        text = object->Properties.Values(name);
}

double GetSettingNumber(TScadaAppBaseTR*, TVuskClient* session, std::uint16_t objectNo, const QString& name)
{
    double value = 0;
    if (!IsExactlySession(session) || name.isEmpty())
        return 0;
    return session->GetServerSettingFloat(objectNo, name, value) ? value : 0;
}

bool SetSettingText(TScadaAppBaseTR* app, TVuskClient* session, std::uint16_t objectNo, const QString& value,
                    const QString& name)
{
    // The server refuses writes below level 10: nothing goes out that it would turn down.
    if (name.isEmpty() || !session || !session->ServerSettings || !HasUserLevel10(app, session))
        return false;
    TObjectsPerFormList& list = *session->ServerSettings;
    TObjectPerFormRecord* object = list.GetObject(objectNo, true);
    if (object && list.GetObject(objectNo, false) != object) {
        // The server did not take the new object: it belongs to no list.
        object->Release();
        return false;
    }
    if (!object)
        return false;
    if (value.isEmpty())
        return list.RemoveRecordProperty(object->ID, name);
    return list.SendPropertiesChanged(object->ID, {name + QLatin1Char('=') + value});
}

bool SetSettingNumber(TScadaAppBaseTR* app, TVuskClient* session, std::uint16_t objectNo, double number,
                      const QString& name)
{
    if (!IsExactlySession(session))
        return false;
    return SetSettingText(app, session, objectNo, rtl::FloatToStr(number, rtl::DefaultFormatSettings()), name);
}

void RegisterSessionNotify(TScadaAppBaseTR*, TVuskClient* session, int which,
                           const rtl::TMethod<void(TNotificationList*)>& callback)
{
    if (!session)
        return;
    if (which == 0 && session->AlarmsClient)
        session->AlarmsClient->RegisterNotify(callback);
    else if (which == 1 && session->ServerSettings)
        session->ServerSettings->RegisterNotify(callback);
}

void UnregisterSessionNotify(TScadaAppBaseTR*, TVuskClient* session, int which,
                             const rtl::TMethod<void(TNotificationList*)>& callback)
{
    if (!session)
        return;
    if (which == 0 && session->AlarmsClient)
        session->AlarmsClient->UnregisterNotify(callback);
    else if (which == 1 && session->ServerSettings)
        session->ServerSettings->UnregisterNotify(callback);
}

namespace {

void ArrivedHandler(TScadaAppBaseTR* app, TRemoteGdiImageObject* object)
{
    object->OnChange = [app, object](TRemoteBlobObject*) { ImageArrived(app, object); };
}

void AddPending(TScadaAppBaseTR* app, bkv::controls::TBrakvelImage* target, TRemoteGdiImageObject* object,
                std::function<void(TRemoteBlobObject*)> onLoaded)
{
    auto record = std::make_unique<TPendingImage>();
    record->Target = target;
    record->Source = object;
    record->SavedHandler = std::move(onLoaded);
    app->PendingImages.push_back(std::move(record));
}

} // namespace

TRemoteGdiImageObject* RequestRemoteImage(TScadaAppBaseTR* app, TVuskClient* session, std::uint32_t blobID,
                                          std::function<void(TRemoteBlobObject*)> onLoaded,
                                          bkv::controls::TBrakvelImage* target)
{
    if (!app || !session)
        return nullptr;
    auto* object = new TRemoteGdiImageObject(session);
    AddPending(app, target, object, std::move(onLoaded));
    ArrivedHandler(app, object);
    object->SetBlobID(0, blobID);
    return object;
}

TRemoteGdiImageObject* UploadRemoteImage(TScadaAppBaseTR* app, TVuskClient* session, const QString& fileName,
                                         std::function<void(TRemoteBlobObject*)> onLoaded,
                                         TRemoteGdiImageObject* object, bkv::controls::TBrakvelImage* target,
                                         std::uint32_t& blobID)
{
    // The server refuses uploads below level 10: nothing goes out that it would turn down.
    if (!app || !session || fileName.isEmpty() || !HasUserLevel10(app, session))
        return object;
    if (!object)
        object = new TRemoteGdiImageObject(session);
    if (blobID > 0)
        object->SetBlobID(0, blobID);
    ArrivedHandler(app, object);
    AddPending(app, target, object, std::move(onLoaded));
    if (object->LoadFromFile(fileName))
        blobID = object->BlobID;
    return object;
}

void ImageArrived(TScadaAppBaseTR* app, TRemoteGdiImageObject* object)
{
    if (!app)
        return;
    for (auto record = app->PendingImages.rbegin(); record != app->PendingImages.rend(); ++record) {
        if ((*record)->Source != object)
            continue;
        if ((*record)->Target) {
            (*record)->Target->ImageNotOwned = true;
            (*record)->Target->SetImage(&object->Image);
        }
        object->OnChange = (*record)->SavedHandler;
        app->PendingImages.erase(std::next(record).base());
        break;
    }
    app->ReloadSettings();
}

void FreeRemoteObject(TScadaAppBaseTR* app, TRemoteGdiImageObject* object)
{
    if (app)
        std::erase_if(app->PendingImages, [object](const auto& record) { return record->Source == object; });
    delete object;
}

void OpenGroupInDesktop(TScadaAppBaseTR* app, TVuskClient* session, TGroupRef impl)
{
    sys::MessageTarget* main = sys::MainFormTarget();
    if (!app || !session || !impl.Group || !app->Host || !main)
        return;
    main->SendMessage(WM_CURRENT_SOURCE, reinterpret_cast<sys::WParam>(session), 0);
    QObject* host = app->Host->GetUIHost();
    app->GroupDragObject = std::make_unique<TScadaGroupDragObject>(host);
    app->GroupDragObject->Groups.emplace_back(static_cast<TScadaGroupItem*>(impl.Group));
    app->GroupDragObject->Session = session;
    main->SendMessage(TScadaGroupDragObject::ShowGroupsMessage, reinterpret_cast<sys::WParam>(app->GroupDragObject.get()),
                      TScadaGroupDragObject::ParameterTableView);
}

void PaintAppHeader(TScadaAppBaseTR* app, QPainter& g, std::int32_t width, TVuskClient* session, TGroupRef obj,
                    std::int32_t height)
{
    g.save();
    g.fillRect(QRect(0, 0, width, height), QColor::fromRgba(GdipColorFromTColor(HeaderColour, 255)));
    g.setPen(Qt::white);
    if (G_Font8)
        g.setFont(*G_Font8);
    if (session)
        g.drawText(QPointF(5, 1 + g.fontMetrics().ascent()), QLatin1Char('[') + session->ServerInfo.ConnectionName + QLatin1Char(']'));
    QString caption;
    GetGroupCaption(app, obj, caption);
    const QRectF band(0, 0, width, 20);
    g.drawText(band, Qt::AlignHCenter | Qt::AlignTop, caption + QLatin1Char(' ') + rtl::DateToStr(rtl::Now()));
    g.drawText(band, Qt::AlignRight | Qt::AlignTop, VersionText);
    g.setPen(QColor::fromRgb(GdipColorFromTColor(HeaderLineColour, 255)));
    g.drawLine(QPointF(0, 20), QPointF(width, 20));
    g.restore();
}

void GetAppText(TScadaAppBaseTR*, std::int32_t textID, QString& text)
{
    if (VuskCore)
        text = VuskCore->GetText(textID);
}

void EditGroupParameter(TScadaAppBaseTR* app, TVuskClient* session, TGroupRef obj, std::uint32_t parID)
{
    if (!session || !obj.Group)
        return;
    TParameterInfoList selection;
    selection.Add(obj.Group, GetGroupDefParameter(app, obj, parID));
    ShowParsValueEditor(session, selection);
}
