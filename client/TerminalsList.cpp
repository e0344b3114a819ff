/*
 * Mirrors the replica's terminals as a list of entries, each tied to a replica record, and answers
 * who may see which terminal. Changes of the replica arrive in OnTerminalsChanged, which matches
 * entries to records and registers for their device lists; OnDeviceListChanged then brings an
 * entry's sub-devices up to date. Lookups by terminal ID go through a lazily rebuilt index, on
 * which the access checks and the device-data tree rely. The entries point into records the
 * replica owns, so an entry must let go of its record before it is read again once the replica has
 * dropped it.
 */
#include "client/TerminalsList.h"

#include "client/AclsList.h"
#include "client/ClientCore.h"
#include "client/ExBaseDevice.h"
#include "client/ObjectsPerFormList.h"
#include "client/RemoteGraphicObject.h"
#include "client/ScadaClientAlarms.h"
#include "client/ScadaClientParameters.h"
#include "client/SitesList.h"
#include "client/TerminalDeviceData.h"
#include "foundation/OrderedIDList.h"
#include "client/UserGroupsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "client/VuskClientTables.h"
#include "client/VuskSessionHost.h"
#include "model/KPTObject.h"

#include <unordered_map>

#include <unordered_set>

namespace {

// Used in two roles: as the ACL key for objects that have none of their own, and as the built-in
// group asked when no entry decides.
constexpr std::uint32_t DefaultAclKey = 2000000000u;
constexpr std::uint32_t ReadRight = 1;
constexpr int AllRightsLevel = 29;

TTerminalDeviceData* TerminalData(const TExBaseDevice* entry)
{
    // Gives null for an entry without data as well as for data of another kind, so callers test
    // one pointer; the entry itself must not be null.
    return dynamic_cast<TTerminalDeviceData*>(entry->GetData());
}

bool HasAllRights(TVuskClient& session)
{
    // The level must be above 29, so 30 is the first that passes, and an account without flags
    // does not pass at any level.
    return session.Session && session.Session->AccountFlags != 0 && session.GetEffectiveUserLevel() > AllRightsLevel;
}

} // namespace

// Decides in steps: no user means no, full rights mean yes, then the user's own entries, then
// those of the user's groups. The first entry that allows or denies ends the search.
bool HasAclRight(TVuskClient& session, std::uint32_t aclKey, std::uint32_t rights)
{
    TScadaUserInfo* user = session.Session;
    if (!user)
        return false;
    if (HasAllRights(session))
        return true;
    if (aclKey == 0)
        aclKey = DefaultAclKey;
    TVuskClientTables* tables = session.Tables.get();
    if (!tables || !tables->Acls || !tables->UserGroups)
        return false;
    const TAclsList& acls = *tables->Acls;
    const TUserGroupsList& groups = *tables->UserGroups;
    const int level = session.GetEffectiveUserLevel();
    // Deny is tested first, so an entry with the same bit in both masks refuses. An entry that
    // touches none of the asked bits gives no answer and the walk goes on.
    auto decide = [rights](const TAclRecord& entry) -> std::optional<bool> {
        if (entry.DenyMask & rights)
            return false;
        if (entry.AllowMask & rights)
            return true;
        return std::nullopt;
    };
    // User entries first: a user's own deny wins over what a group allows.
    for (int i = 0; i < acls.Count(); ++i) {
        const TAclRecord& entry = *acls.EntryAt(i);
        if (entry.Object == aclKey && entry.SubjectKind == 'U' && entry.Subject == user->UserID)
            if (std::optional<bool> result = decide(entry))
                return *result;
    }
    // Among group entries the list order counts: an allow that comes earlier is taken before a
    // later deny of another group.
    for (int i = 0; i < acls.Count(); ++i) {
        const TAclRecord& entry = *acls.EntryAt(i);
        if (entry.Object != aclKey)
            continue;
        const bool member = (entry.SubjectKind == 'G' && groups.IsUserInGroup(user->UserID, entry.Subject, 0)) ||
                            (entry.SubjectKind == 'L' && groups.IsUserInBuiltInGroup(user->UserID, entry.Subject, level));
        if (member)
            if (std::optional<bool> result = decide(entry))
                return *result;
    }
    // With no deciding entry only plain reading under the default key can still be granted; a key
    // of 0 was mapped to that key above and so comes here too.
    if (aclKey == DefaultAclKey && rights == ReadRight)
        return groups.IsUserInBuiltInGroup(user->UserID, DefaultAclKey, level);
    return false;
}

TTerminalsList::TTerminalsList(TVuskClient* session) : Session(session)
{
    // Makes the first notification take the full pass even if the replica reports no change of its
    // records.
    Valid = false;
    TerminalObjects = std::make_unique<TObjectsPerFormList>(session, 98);
    TerminalObjects->Open();
    DeviceDataBlob = std::make_unique<TRemoteKPTObject>(session);
    DeviceDataBlob->OnChange = [this](TRemoteBlobObject* blob) { OnDeviceDataBlobChanged(blob); };
    if (TVuskClientCanTerminals* replica = TVuskClientCanTerminals::Of(session))
        replica->RegisterNotify(TListNotifyMethod(this, &TTerminalsList::OnTerminalsChanged));
}

// Takes back the registrations while the entries still lead to their device lists, and only then
// clears the list. Clear is called here because ById and this class's own Notify are gone by the
// time the base destructor runs.
TTerminalsList::~TTerminalsList()
{
    Valid = false;
    if (TVuskClientCanTerminals* replica = TVuskClientCanTerminals::Of(Session)) {
        replica->UnregisterNotify(TListNotifyMethod(this, &TTerminalsList::OnTerminalsChanged));
        for (int i = 0; i < Count(); ++i)
            if (TTerminalDeviceData* data = TerminalData(EntryAt(i)); data && data->Devices)
                data->Devices->UnregisterNotify(TListNotifyMethod(this, &TTerminalsList::OnDeviceListChanged));
    }
    DeviceDataBlob.reset();
    TerminalObjects.reset();
    if (ParameterEventsSubscribed)
        if (IClientCore* core = ClientCore())
            core->UnsubscribeEvents(this);
    Clear();
}

TExTerminalDevice* TTerminalsList::EntryAt(int index) const
{
    // Items are stored as TObject pointers, so the way back from void* must pass through TObject;
    // a direct cast could give a wrong address if that base is not at the start of the entry.
    return static_cast<TExTerminalDevice*>(static_cast<rtl::TObject*>(Get(index)));
}

// Keeps the index current for the plain case of an entry with data added at the end. Any other
// action on an item only marks the index stale, so a removal does not read the entry's data here,
// and the next lookup rebuilds it.
void TTerminalsList::Notify(void* item, rtl::TListNotification action)
{
    if (item && !IndexStale) {
        auto* entry = static_cast<TExTerminalDevice*>(static_cast<rtl::TObject*>(item));
        if (action == rtl::lnAdded && entry->GetData() && Count() > 0 && EntryAt(Count() - 1) == entry)
            ById.try_emplace(entry->GetData()->TerminalID, entry); // appended: an earlier entry wins
        else
            IndexStale = true;
    }
    TNotificationList::Notify(item, action);
}

// Walks in list order and keeps the first entry of each terminal ID, the same choice Notify makes
// for appended entries. Entries without data are left out.
void TTerminalsList::RebuildIndex() const
{
    ById.clear();
    for (int i = 0; i < Count(); ++i)
        if (TExTerminalDevice* entry = EntryAt(i); entry->GetData())
            ById.try_emplace(entry->GetData()->TerminalID, entry);
    IndexStale = false;
}

TExTerminalDevice* TTerminalsList::FindByID(std::uint32_t terminal) const
{
    if (IndexStale)
        RebuildIndex();
    const auto found = ById.find(terminal);
    if (found == ById.end())
        return nullptr;
    // The hit is checked against the entry's present data, because SetData can give an entry
    // another record without passing through Notify.
    const TBaseDeviceData* data = found->second->GetData();
    if (data && data->TerminalID == terminal)
        return found->second;
    // The entry's data changed under the index: look again from scratch.
    RebuildIndex();
    const auto again = ById.find(terminal);
    return again == ById.end() ? nullptr : again->second;
}

bool TTerminalsList::AnyAllowedTerminalAlarmed(TScadaClientAlarms* alarms) const
{
    // Without TerminalAlarms the answer is no, whatever alarms the list holds.
    if (!alarms || !alarms->TerminalAlarms)
        return false;
    // The alarm list itself, as the alarm screen and its badges read it: servers differ in
    // whether and when they send the terminals' alarm flags.
    std::unordered_map<std::uint32_t, bool> allowed;
    for (int i = 0; i < alarms->Count(); ++i) {
        const TAlarmItem* alarm = alarms->AlarmAt(i);
        if (!alarm || !alarm->IsActiveAlarm())
            continue;
        // Each terminal is judged once per call, since a rights check may walk the whole ACL: 50
        // alarms of terminal 7 cost one check.
        auto [at, added] = allowed.try_emplace(alarm->TerminalID, false);
        // The lookup is needed besides the rights check, which on older protocols says yes even
        // for a terminal that is not in the list.
        if (added)
            at->second = FindByID(alarm->TerminalID) && IsTerminalAllowed(alarm->TerminalID);
        if (at->second)
            return true;
    }
    return false;
}

TExTerminalDevice* TTerminalsList::FindAllowedByID(std::uint32_t terminal) const
{
    return IsTerminalAllowed(terminal) ? FindByID(terminal) : nullptr;
}

// Goes from the general to the particular: protocol, login, full rights, then the terminal's own
// ACL key, then its site. A terminal without an entry or data is refused once the first three have
// not settled it.
bool TTerminalsList::IsTerminalAllowed(std::uint32_t terminal) const
{
    TVuskClient& session = *Session;
    const TScadaServerInfo& info = session.GetServerInfo();
    if (info.ProtocolVersion < 146)
        return true;
    if (!session.Session)
        return !info.LoginRequired;
    if (HasAllRights(session))
        return true;
    TExTerminalDevice* entry = FindByID(terminal);
    const TTerminalDeviceData* data = entry ? TerminalData(entry) : nullptr;
    if (!data)
        return false;
    // A key of the terminal's own settles the matter; its site is then not looked at.
    if (data->Tag6Value != 0)
        return HasAclRight(session, data->Tag6Value, ReadRight);
    const TSitesList* sites = session.Tables ? session.Tables->Sites.get() : nullptr;
    const TSiteRecord* site =
        data->Tag8Value != 0 && sites ? sites->FindByID(static_cast<std::int32_t>(data->Tag8Value)) : nullptr;
    // No site, or one that is not in the table, falls back to the default ACL through key 0.
    if (!site)
        return HasAclRight(session, 0, ReadRight);
    // Only a nameless session on a server that needs no login gets past this line; for it the
    // local OnlySite setting takes the place of the ACL.
    if (info.LoginRequired || !session.Session->UserName.isEmpty())
        return HasAclRight(session, site->ObjectID, ReadRight);
    IVuskSessionHost* host = VuskSessionHost();
    const QString onlySite =
        host ? host->ReadXmlSetting(QStringLiteral("Server"), QStringLiteral("OnlySite")).trimmed().toLower() : QString();
    // Case does not matter, and an empty setting admits the terminals of every site.
    return onlySite.isEmpty() || site->Name.toLower() == onlySite;
}

std::uint32_t TTerminalsList::GetTerminalSiteID(std::uint32_t terminal) const
{
    TExTerminalDevice* entry = FindByID(terminal);
    const TTerminalDeviceData* data = entry ? TerminalData(entry) : nullptr;
    // An unknown terminal is counted to site 1, whereas a known one without a site gives 0.
    return data ? data->Tag8Value : 1;
}

int TTerminalsList::CountTerminalsOfSite(std::uint32_t siteID) const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        if (const TTerminalDeviceData* data = TerminalData(EntryAt(i)); data && data->Tag8Value == siteID)
            ++count;
    return count;
}

std::optional<std::uint16_t> TTerminalsList::FindDeviceType(std::uint32_t terminal, std::uint16_t address) const
{
    TExTerminalDevice* entry = FindByID(terminal);
    TExBaseDevice* device = entry ? entry->FindByAddress(address) : nullptr;
    // An unknown terminal, an unknown address and a device without data all give no value, which
    // keeps them apart from a device whose type is 0.
    if (!device || !device->GetData())
        return std::nullopt;
    return device->GetData()->DeviceType;
}

// ---- following the replica ----

void TTerminalsList::OnTerminalsChanged(TNotificationList* list)
{
    auto* replica = static_cast<TVuskClientCanTerminals*>(list);
    TScadaClientParameters* parameters = Session->ParametersClient.get();
    if (!parameters)
        return;
    // The full pass is for a changed set of records or a list not yet valid; otherwise the records
    // are the same and only modified ones need their definitions renewed.
    if (replica->Changed || !Valid) {
        // Entries of terminals the replica has dropped must not reach into their freed data.
        std::unordered_set<const void*> present;
        // Records are compared by address as TObject pointers, without reading them, since an
        // entry's record may already be freed.
        present.reserve(static_cast<std::size_t>(replica->Count()));
        for (int i = 0; i < replica->Count(); ++i)
            present.insert(replica->Get(i));
        for (int i = 0; i < Count(); ++i)
            if (TExTerminalDevice* entry = EntryAt(i);
                entry->GetData() && !present.contains(static_cast<rtl::TObject*>(entry->GetData()))) {
                // This must come before the first FindByID below, which reads the terminal ID out
                // of the entry's data; the stale mark keeps the index from leading to a detached
                // entry.
                entry->DetachData();
                IndexStale = true;
            }
        BeginRefresh();
        std::unordered_set<const void*> confirmed;
        for (int i = 0; i < replica->Count(); ++i) {
            auto* data = dynamic_cast<TTerminalDeviceData*>(static_cast<rtl::TObject*>(replica->Get(i)));
            if (!data)
                continue;
            // A detached entry is no longer found here, so a terminal that came back with a new
            // record gets a new entry, and with it a registration on the new device list.
            if (TExTerminalDevice* entry = FindByID(data->TerminalID)) {
                confirmed.insert(static_cast<rtl::TObject*>(entry));
                entry->SetData(data);
                continue;
            }
            auto* entry = new TExTerminalDevice(data);
            Add(static_cast<rtl::TObject*>(entry));
            if (data->Devices) {
                // Remembers the terminal by the list's address, so that a later change of the list
                // leads to its entry without a walk.
                DevicesOwner[data->Devices.get()] = data->TerminalID;
                data->Devices->RegisterNotify(TListNotifyMethod(this, &TTerminalsList::OnDeviceListChanged));
            }
        }
        // One pass over what the refresh holds instead of a search per confirmed entry.
        KeepUnconfirmed(confirmed);
        SubscribeParameterEvents();
        Valid = true;
        EndRefresh();
    } else {
        BeginUpdate();
        for (int i = 0; i < Count(); ++i) {
            TExTerminalDevice* entry = EntryAt(i);
            if (entry->GetData() && entry->GetData()->Modified) {
                entry->UpdateDefinitions();
                entry->DefinitionsChanged();
            }
        }
        EndUpdate();
    }
    // Reached after both kinds of pass, so the entries are up to date before the parameters client
    // is activated.
    parameters->ActivateOnce();
}

// Copies the device pointers into a plain list and hands it to the entry whose record owns the
// changed list, which matches its sub-devices to it. The devices stay the property of their list.
void TTerminalsList::OnDeviceListChanged(TNotificationList* list)
{
    auto* devices = dynamic_cast<TDevicesList*>(list);
    if (!devices)
        return;
    rtl::TList flat;
    for (int i = 0; i < devices->Count(); ++i)
        flat.Add(devices->Get(i));
    auto ownsList = [devices](TExTerminalDevice* entry) {
        const TTerminalDeviceData* data = entry ? TerminalData(entry) : nullptr;
        return data && data->Devices.get() == devices;
    };
    // The terminal the list was registered for, found at once; a walk only when that fails.
    const auto owner = DevicesOwner.find(devices);
    // The remembered ID is only a hint: the entry found must still own this very list, or the walk
    // below looks for the one that does.
    if (TExTerminalDevice* entry = owner != DevicesOwner.end() ? FindByID(owner->second) : nullptr; ownsList(entry)) {
        entry->SyncSubDevices(flat);
    } else {
        for (int i = 0; i < Count(); ++i)
            if (ownsList(EntryAt(i)))
                EntryAt(i)->SyncSubDevices(flat);
    }
    // Sent even when no entry owned the list.
    NotifyClientEvent(static_cast<std::uint32_t>(Session->ServerID()), TVuskClient::SessionChannel, 7, 1);
}

void TTerminalsList::BindChangedTerminals()
{
    TScadaClientParameters* parameters = Session->ParametersClient.get();
    if (!parameters)
        return;
    // An entry is bound only if it is marked modified, still has data and its terminal has
    // parameter groups; the others are passed over.
    for (int i = 0; i < Count(); ++i) {
        TExTerminalDevice* entry = EntryAt(i);
        if (!entry->Modified || !entry->GetData())
            continue;
        if (TImplScadaGroupsList* groups = parameters->GetTerminalGroups(entry->GetData()->TerminalID))
            parameters->BindDefinitions(groups);
    }
}

// ---- device-data tree ----

void TTerminalsList::LoadDeviceDataBlobID()
{
    TObjectPerFormRecord* object = Session->ServerSettings ? Session->ServerSettings->GetObject(1, false) : nullptr;
    if (!object)
        return;
    // Missing or non-numeric text converts to 0, so the blob ID is then set to 0 rather than left
    // at its former value.
    const std::uint32_t id = object->Properties.Values(QStringLiteral("DeviceDataBlobID")).trimmed().toUInt();
    DeviceDataBlob->SetBlobID(0, id);
}

void TTerminalsList::OnDeviceDataBlobChanged(TRemoteBlobObject* blob)
{
    if (blob != DeviceDataBlob.get())
        return;
    // The tree has two levels of 2-byte nodes with ID 1: terminals by number, and below them
    // devices by address. Nodes of another shape, and numbers without an entry, are skipped, so
    // the rest of the tree still takes effect.
    for (TKPTNode* terminalNode : DeviceDataBlob->Tree().Children()) {
        if (terminalNode->ID != 1 || terminalNode->Size() != 2)
            continue;
        // The cast to 16 bits undoes the sign: 40000 is read as -25536 and would otherwise widen
        // to 4294941760, which no terminal matches.
        TExTerminalDevice* entry = FindByID(static_cast<std::uint16_t>(terminalNode->AsInt16()));
        if (!entry)
            continue;
        for (TKPTNode* deviceNode : terminalNode->Children()) {
            if (deviceNode->ID != 1 || deviceNode->Size() != 2)
                continue;
            TExBaseDevice* device = entry->FindByAddress(static_cast<std::uint16_t>(deviceNode->AsInt16()));
            if (!device || !device->GetData())
                continue;
            // Child 1 holds the serial, 2 the name and 3 the note. Each is applied only if
            // present, so a value the tree lacks stays as it was.
            std::int32_t serial = 0;
            if (deviceNode->GetChildInt32(1, serial))
                device->GetData()->SetWord4(static_cast<std::uint32_t>(serial));
            QString text;
            if (deviceNode->GetChildString(2, text))
                device->GetData()->SetName(text);
            // The note is kept on the entry, not in the replica's record as the serial and the
            // name are.
            if (deviceNode->GetChildString(3, text))
                device->Note = text;
        }
    }
}
