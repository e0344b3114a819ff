/*
 * Keeps one group list per terminal, ordered by terminal number, and ties the groups in them to
 * their definitions. The lookups first find the terminal's list and then ask that list for the
 * group, so an unknown terminal ends in null, zero or false. Binding chooses an application
 * version for the terminal, gives its groups their parameter definitions from a cache shared by
 * the lists, and then creates the implementation objects. Connection events reset the activation
 * state or mark the data invalid. The terminal search passes its key through a member, so lookups
 * on one object must not overlap.
 */
#include "client/ServerHandlerParameters.h"

#include "client/DefinitionVersionRule.h"
#include "client/GroupImplRegistry.h"
#include "client/ScadaGroupImpl.h"
#include "client/VuskClientCanTerminals.h"
#include "foundation/CompareOrdered.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/GarbageCollector.h"
#include "model/KPTObject.h"
#include "platform/sys/Timers.h"
#include "protocol/ScadaConnection.h"

namespace {
// The application and version that terminals without an application type are bound to.
constexpr std::uint16_t NeutralApplication = 1011;
} // namespace

TServerHandlerParameters::TServerHandlerParameters(TScadaConnection* connection) : Connection(connection)
{
    SetValid(false);
    // A null connection is accepted: the object then gets no connection events, and the destructor
    // skips the matching removal.
    if (Connection) {
        Connection->RegisterInstance(this);
        Connection->AddConnectionListener(&TServerHandlerParameters::ConnectionListener, this);
    }
}

TServerHandlerParameters::~TServerHandlerParameters()
{
    // The timers go first, so that no retry is still pending while the rest is taken down.
    for (const std::uint32_t timer : RetryTimers)
        sys::KillTimer(timer);
    // Undoes both registrations of the constructor, so the connection must still exist when this
    // object is destroyed.
    if (Connection) {
        Connection->UnregisterInstance(this);
        Connection->RemoveConnectionListener(&TServerHandlerParameters::ConnectionListener, this);
        Activated = false;
        ValuesReceived = false;
        RemoveHandlers();
    }
    // The groups point into the lists that DefinitionCache owns, so they are cleared before the
    // cache.
    Clear();
    DefinitionCache.clear();
}

void TServerHandlerParameters::ConnectionListener(void* object, TScadaConnection* connection, std::int32_t code,
                                                  std::intptr_t /*value*/)
{
    // The listener is static, so the instance travels as the pointer given at registration. It
    // must be the same type there and here, as the cast is unchecked.
    auto* self = static_cast<TServerHandlerParameters*>(object);
    if (connection == self->Connection)
        self->OnConnectionEvent(code);
}

void TServerHandlerParameters::OnConnectionEvent(std::int32_t code)
{
    // Code 4 drops the handlers and clears Activated, which lets the next ActivateOnce run
    // Activate again. Code 3 only marks the data invalid and leaves handlers and flags alone. The
    // group lists stay in both cases.
    if (code == 4) {
        Activated = false;
        ValuesReceived = false;
        RemoveHandlers();
    } else if (code == 3) {
        SetValid(false);
    }
}

void TServerHandlerParameters::RemoveHandlers()
{
    // Connection is not checked here, so callers must make sure that it is set.
    Connection->UnregisterThreadHandlers(this);
    Connection->UnregisterMessageHandlers(this);
}

std::int32_t TServerHandlerParameters::CompareItems(void* a, void* b)
{
    // A null entry stands for the terminal being searched. With SearchTerminalId 7, comparing null
    // with the list of terminal 9 compares 7 with 9, so no dummy list is needed as a key.
    const auto terminalOf = [this](void* entry) {
        return entry ? static_cast<TImplScadaGroupsList*>(static_cast<rtl::TObject*>(entry))->Terminal
                     : SearchTerminalId;
    };
    // Terminal numbers span the whole unsigned range.
    return CompareOrdered(terminalOf(a), terminalOf(b));
}

const TDefParameter* TServerHandlerParameters::GetDefParameter(TImplScadaGroupItem* group, std::uint32_t parId)
{
    return group ? group->GetDefParameter(parId) : nullptr;
}

TImplScadaGroupsList* TServerHandlerParameters::CreateGroupsList()
{
    return new TImplScadaGroupsList(this);
}

bool TServerHandlerParameters::LegacyChangeEntry(TImplScadaGroupItem*, const std::uint8_t*, std::uint8_t*,
                                                 std::uint16_t&)
{
    return false;
}

void TServerHandlerParameters::ActivateOnce()
{
    if (Activated)
        return;
    // Set before the call, so that a nested ActivateOnce from within Activate returns at once.
    Activated = true;
    Activate();
}

// ---- lookups ----

TImplScadaGroupsList* TServerHandlerParameters::GetTerminalGroups(std::uint32_t terminal)
{
    // Must be set before Find, because CompareItems reads it in place of the null key. Each lookup
    // overwrites it.
    SearchTerminalId = terminal;
    return static_cast<TImplScadaGroupsList*>(static_cast<rtl::TObject*>(Find(nullptr, 0)));
}

TImplScadaGroupsList* TServerHandlerParameters::GetOrCreateTerminalGroups(std::uint32_t terminal)
{
    if (TImplScadaGroupsList* list = GetTerminalGroups(terminal))
        return list;
    TImplScadaGroupsList* list = CreateGroupsList();
    if (!list)
        return nullptr;
    // The terminal number decides the sort position, so it has to be set before the insertion.
    // Changing it later would break the order that the search relies on.
    list->Terminal = terminal;
    // Passed as rtl::TObject*, the type that CompareItems and the lookups cast entries back from.
    InsertSorted(static_cast<rtl::TObject*>(list));
    return list;
}

TImplScadaGroupItem* TServerHandlerParameters::FindGroup(std::uint32_t terminal, std::uint32_t groupId)
{
    TImplScadaGroupsList* list = GetTerminalGroups(terminal);
    return list ? list->FindGroup(groupId) : nullptr;
}

TImplScadaGroupItem* TServerHandlerParameters::FindGroupByIndex(std::uint32_t terminal, std::uint32_t indexWord)
{
    TImplScadaGroupsList* list = GetTerminalGroups(terminal);
    return list ? list->FindGroupByIndex(indexWord) : nullptr;
}

TImplScadaGroupItem* TServerHandlerParameters::FindGroupByDefinition(std::uint32_t terminal, std::uint32_t groupDefId,
                                                                     std::uint32_t instance)
{
    TImplScadaGroupsList* list = GetTerminalGroups(terminal);
    // Only the low 16 bits of the instance take part in the search: 65537 looks for instance 1.
    return list ? list->FindGroupByDefinition(groupDefId, static_cast<std::uint16_t>(instance)) : nullptr;
}

TScadaGroupImpl* TServerHandlerParameters::FindGroupImpl(std::uint32_t terminal, std::uint32_t groupDefId,
                                                         std::uint32_t instance)
{
    const TImplScadaGroupItem* group = FindGroupByDefinition(terminal, groupDefId, instance);
    return group ? group->Implementation : nullptr;
}

TImplScadaGroupItem* TServerHandlerParameters::FindGroupByParOffset(std::uint32_t terminal, std::uint16_t offset)
{
    TImplScadaGroupsList* list = GetTerminalGroups(terminal);
    return list ? list->FindGroupByParOffset(offset) : nullptr;
}

std::uint32_t TServerHandlerParameters::GetSegmentFunctionVersion(std::uint32_t terminal, std::uint16_t number)
{
    TImplScadaGroupsList* list = GetTerminalGroups(terminal);
    const TParMgr_SF* entry = list ? list->SegmentFunctions.FindNumber(number) : nullptr;
    // The version goes into the high half of the word: version 3 gives 0x00030000. Zero is
    // returned both for a missing entry and for version 0.
    return entry ? std::uint32_t(entry->DefinitionVersion) << 16 : 0;
}

bool TServerHandlerParameters::HasSegmentFunction(std::uint32_t terminal, std::uint16_t number)
{
    TImplScadaGroupsList* list = GetTerminalGroups(terminal);
    return list && list->HasSegmentFunction(number);
}

IParameterList* TServerHandlerParameters::GetDefinitionParameters(std::uint32_t groupDefId, std::uint32_t versionWord)
{
    const auto key = std::make_pair(groupDefId, versionWord);
    // A cached list is returned as it was first read, without another refresh. The cache keeps
    // ownership, so callers must not delete the result.
    if (const auto it = DefinitionCache.find(key); it != DefinitionCache.end())
        return it->second.get();
    std::unique_ptr<IParameterList> list = CreateListParameters();
    // A failed creation is not cached, so the next call for the same key tries again.
    if (!list)
        return nullptr;
    // The filter must be in place before Refresh, which loads the list by it.
    list->SetFilter(groupDefId, versionWord);
    list->Refresh();
    return DefinitionCache.emplace(key, std::move(list)).first->second.get();
}

// ---- definition binding ----

void TServerHandlerParameters::BindDefinitions(TImplScadaGroupsList* list)
{
    TVuskClientCanTerminals* replica = TVuskClientCanTerminals::Of(Connection);
    TTerminalDeviceData* terminal = replica ? replica->FindTerminal(list->Terminal) : nullptr;
    // For an unknown terminal the version binding is skipped, but children are still linked and
    // implementations still created from the ids the groups already carry.
    if (terminal) {
        // Without even a fallback version entry nothing is bound and nothing is made.
        if (!BindToApplication(*list, *terminal))
            return;
        // Runs before the implementations are looked up, because BindGroup may replace the
        // GroupDefID that the lookup uses.
        for (int i = 0; i < list->Count(); ++i)
            BindGroup(*list, *list->GetGroup(i), terminal->Word2, terminal->Version);
    }
    list->LinkChildren();
    for (int i = 0; i < list->Count(); ++i) {
        TImplScadaGroupItem* group = list->GetGroup(i);
        // Groups that already have an implementation are passed over, so binding a list again does
        // not create a second one.
        if (group->Kind != 1 || group->Implementation)
            continue;
        // The leading :: selects the registry function, which the member of the same name would
        // otherwise hide.
        const TDefScadaGroupImplItem* entry = ::FindGroupImpl(group->GroupDefID);
        if (!entry || !entry->Factory)
            continue;
        group->Implementation = entry->Factory(Connection, group);
        // The group holds its own reference to the implementation; a factory that returns null
        // leaves the group without one, and a later binding tries again.
        if (group->Implementation)
            GarbageAddRef(group->Implementation);
    }
}

bool TServerHandlerParameters::BindToApplication(TImplScadaGroupsList& list, const TTerminalDeviceData& terminal)
{
    // The name is taken over even when no version is found and the binding then fails.
    list.TerminalName = terminal.Name;
    const TDefApplication* application = FindApplicationByType(terminal.Word2);
    const TDefAppVersion* version = application ? FindAppVersion(*application, terminal.Version) : nullptr;
    if (!version)
        return false;
    IAppGroupList* view = list.AppGroups.get();
    // A list without a view still counts as bound: its groups get definitions, only without an
    // application group.
    if (!view)
        return true;
    const TDefApplication* bound = view->Application();
    const TDefAppVersion* boundVersion = view->VersionEntry();
    const bool same = bound && boundVersion && ApplicationType(*bound) == terminal.Word2 &&
                      AppVersionWord(*boundVersion) == AppVersionWord(*version);
    // An unchanged non-zero application type and version keeps the view as it is and spares the
    // refresh.
    if (same && terminal.Word2 != 0)
        return true;
    if (same) {
        application = FindApplicationByType(NeutralApplication);
        version = application ? FindAppVersion(*application, VersionWord(100)) : nullptr;
    }
    view->SetApplication(application);
    view->SetVersionEntry(version);
    view->Refresh();
    return true;
}

void TServerHandlerParameters::BindGroup(TImplScadaGroupsList& list, TImplScadaGroupItem& group,
                                         std::uint16_t applicationType, std::uint32_t applicationVersion)
{
    const std::uint16_t sf = group.SegmentFunction();
    // Looked up with the id the group has on entry, before the application group may replace it
    // below.
    TBaseListItem* appGroup = list.AppGroups ? list.AppGroups->FindAppGroup(group.GroupDefID, sf) : nullptr;
    group.SetAppGroup(appGroup);
    // The version from the segment function table is taken only for a group that has a segment
    // function but no definition id yet.
    if (group.GroupDefID == 0 && sf != 0)
        if (const TParMgr_SF* entry = list.SegmentFunctions.FindNumber(sf))
            group.SFVersion = entry->DefinitionVersion;

    TDefinitionVersionInput in;
    in.SegmentFunction = sf;
    in.SFVersion = group.SFVersion;
    in.ApplicationType = applicationType;
    in.ApplicationVersion = applicationVersion;
    if (group.AppGroup) {
        const TDefAppGroupFields fields = AppGroupFields(*group.AppGroup);
        in.HasAppGroup = true;
        in.AppGroupVersion = fields.GroupVersion;
        // With a segment function the application group decides the definition id. This must come
        // before the id is copied into the version input and used as the cache key.
        if (sf != 0)
            group.GroupDefID = fields.FK_GroupID;
    }
    in.GroupDefinitionID = group.GroupDefID;
    // DefParameters points to a list owned by the cache, so groups with the same definition id and
    // chosen version share one list.
    group.DefParameters = GetDefinitionParameters(group.GroupDefID, ChooseDefinitionVersion(in));
}
