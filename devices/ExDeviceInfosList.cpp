/*
 * Keeps one record per terminal or device, sorted by the address of its entry, and hands the main
 * task's running turn to the tools of those records. Synchronize walks a session's terminals and
 * their devices, reuses or makes a record for each, and takes out the session's records it did not
 * meet. The sort order carries the binary searches, so new records go in through Make. RunMainTask
 * renews each tool's device data right before polling it, since that data can vanish between two
 * synchronizations.
 */
#include "devices/ExDeviceInfosList.h"

#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeCanTerm.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/VuskTreeView.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "devices/DeviceDataView.h"
#include "devices/ExDeviceInfo.h"
#include "devices/tools/BaseToolApp.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace {

// The explorer nodes of a server's terminals and devices, gathered in one walk so that a long
// terminal list is not searched once per entry.
struct TDeviceNodes {
    std::unordered_map<const TExBaseDevice*, TBaseNode*> terminals;
    std::unordered_map<const TExBaseDevice*, TBaseNode*> devices;

    // Without a server node both maps stay empty and each lookup gives null. If two nodes show the
    // same entry, the first one found stays, as emplace does not overwrite.
    explicit TDeviceNodes(TBaseNode* server)
    {
        if (!server)
            return;
        TNodeList found;
        FindNodesMatching(server, found, [](TBaseNode* n) {
            return n->Kind == TNodeCanTerm::NodeKind || n->Kind == TNodeDevice::NodeKind;
        }, true);
        for (TBaseNode* node : found) {
            if (auto* terminal = dynamic_cast<TNodeCanTerm*>(node); terminal && terminal->TerminalEntry)
                terminals.emplace(static_cast<const TExBaseDevice*>(terminal->TerminalEntry), node);
            else if (auto* device = dynamic_cast<TNodeDevice*>(node); device && device->DeviceEntry)
                devices.emplace(device->DeviceEntry, node);
        }
    }
    static TBaseNode* Find(const std::unordered_map<const TExBaseDevice*, TBaseNode*>& nodes,
                           const TExBaseDevice* entry)
    {
        const auto it = nodes.find(entry);
        return it == nodes.end() ? nullptr : it->second;
    }
};

// Null when there is no root or no server node carries the session. The static cast holds because
// the predicate accepts only nodes that passed the dynamic cast to TNodeServer.
TNodeServer* ServerNodeOf(TBaseNode* root, const TVuskClient* session)
{
    if (!root)
        return nullptr;
    return static_cast<TNodeServer*>(FindNodeMatching(root, [session](TBaseNode* n) {
        const auto* server = dynamic_cast<TNodeServer*>(n);
        return server && server->Session() == session;
    }));
}

bool Before(const TExBaseDevice* a, const TExBaseDevice* b)
{
    // std::less orders pointers to unrelated objects consistently, which the built-in comparison
    // does not promise; the binary searches rest on that.
    return std::less<const TExBaseDevice*>()(a, b);
}

} // namespace

TExDeviceInfosList::TExDeviceInfosList() = default;

TExDeviceInfosList::~TExDeviceInfosList()
{
    // CurrentItem only borrows a record of this list, so it is reset before the records go.
    CurrentItem = nullptr;
    Clear();
}

TExDeviceInfo* TExDeviceInfosList::GetItem(int index) const
{
    // Make inserts records as rtl::TObject pointers, so the way back passes through the same type.
    return static_cast<TExDeviceInfo*>(static_cast<rtl::TObject*>(Get(index)));
}

// Gives the first position whose entry does not come before the device, or Count() when all do.
// With entries at 100, 200 and 300, looking for 200 gives 1 and looking for 250 gives 2.
int TExDeviceInfosList::InsertIndex(const TExBaseDevice* device) const
{
    int low = 0;
    int high = Count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (Before(GetItem(middle)->Device, device))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

TExDeviceInfo* TExDeviceInfosList::FindByDevice(const TExBaseDevice* device) const
{
    const int index = InsertIndex(device);
    // The index can equal Count(), so the bound is tested before the item is read.
    return index < Count() && GetItem(index)->Device == device ? GetItem(index) : nullptr;
}

// The caller must have found no record for the device, since nothing here stops a second one from
// being inserted beside the first.
TExDeviceInfo* TExDeviceInfosList::Make(TExBaseDevice* device, TVuskClient* session)
{
    auto* made = new TExDeviceInfo(device, session);
    Insert(InsertIndex(device), static_cast<rtl::TObject*>(made));
    return made;
}

// Works by marking: the session's present records are noted, those met again in the walk are
// marked, and the rest are removed at the end. Records of other sessions are left alone. Without a
// session or its terminal list nothing changes.
void TExDeviceInfosList::Synchronize(TVuskClient* session, TBaseNode* root)
{
    if (!session || !session->Terminals)
        return;
    BeginUpdate();
    TNodeServer* server = ServerNodeOf(root, session);
    const TDeviceNodes nodes(server);
    std::vector<TExDeviceInfo*> candidates;
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->Session == session)
            candidates.push_back(GetItem(i));
    // Candidates are sorted by address like the list, so a kept record is found by binary search;
    // it is only marked, as taking it out would move all behind it for every record kept.
    std::vector<bool> kept(candidates.size(), false);
    // A record can be found in the list without being a candidate, if it belongs to another
    // session or was made earlier in this same walk; the equality test then leaves the marks as
    // they are.
    const auto drop = [&candidates, &kept](TExDeviceInfo* record) {
        const auto it = std::lower_bound(candidates.begin(), candidates.end(), record,
                                         [](const TExDeviceInfo* a, const TExDeviceInfo* b) { return Before(a->Device, b->Device); });
        if (it != candidates.end() && *it == record)
            kept[static_cast<std::size_t>(it - candidates.begin())] = true;
    };
    // A std::function, because the lambda has to call itself for devices below devices. The parent
    // only decides whether to walk at all: below a terminal without an explorer node no device is
    // visited, so existing candidate records there stay unmarked and are removed.
    const std::function<void(TExBaseDevice*, TBaseNode*)> addSubDevices = [&](TExBaseDevice* entry, TBaseNode* parent) {
        if (!parent)
            return;
        for (int d = 0; d < entry->SubDevices->Count(); ++d) {
            TExBaseDevice* device = entry->GetSubDevice(d);
            TExDeviceInfo* record = FindByDevice(device);
            if (record)
                drop(record);
            else
                record = Make(device, session);
            // The node is set before UpdateToolApp, which passes it on to a tool it makes.
            record->Node = TDeviceNodes::Find(nodes.devices, device);
            record->UpdateToolApp();
            if (device->SubDevices->Count() > 0)
                addSubDevices(device, parent);
        }
    };
    TTerminalsList& terminals = *session->Terminals;
    for (int i = 0; i < terminals.Count(); ++i) {
        TExBaseDevice* terminal = terminals.EntryAt(i);
        TExDeviceInfo* record = FindByDevice(terminal);
        if (record) {
            drop(record);
        } else {
            // Only a terminal that has no record yet is tested. One without data has no number to
            // test, so it is passed over and can be taken by a later call.
            const TBaseDeviceData* data = terminal->GetData();
            if (!data || !terminals.IsTerminalAllowed(TDeviceDataView(*data).TerminalNumber()))
                continue;
            record = Make(terminal, session);
        }
        record->Node = TDeviceNodes::Find(nodes.terminals, terminal);
        record->UpdateToolApp();
        addSubDevices(terminal, record->Node);
    }
    if (server && server->Tree) {
        // The old set is kept to replace just this list's share of the visible kinds. With 1, 2
        // and 5 visible, 2 and 5 saved, and 5 and 7 wanted now, the tree shows 1, 5 and 7.
        // FNodeKinds is renewed even when the explorer does not follow.
        const std::bitset<256> saved = FNodeKinds;
        FNodeKinds.reset();
        for (int i = 0; i < Count(); ++i)
            if (const TBaseToolApp* tool = GetItem(i)->Tool())
                FNodeKinds |= tool->NodeKinds;
        if (!ExplorerFollows || ExplorerFollows())
            server->Tree->SetVisibleKinds((server->Tree->VisibleKinds() & ~saved) | FNodeKinds);
    }
    // Removal waits until the walk is over, because the search in drop reads the Device of the
    // candidates.
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (kept[k])
            continue;
        if (CurrentItem == candidates[k])
            CurrentItem = nullptr;
        Remove(static_cast<rtl::TObject*>(candidates[k]));
    }
    EndUpdate();
}

void TExDeviceInfosList::RemoveServer(std::int32_t serverID)
{
    BeginUpdate();
    // Runs backwards so that a deletion does not shift records still to be visited.
    for (int i = Count() - 1; i >= 0; --i) {
        TExDeviceInfo* record = GetItem(i);
        if (!record->Session || record->Session->ServerID() != serverID)
            continue;
        if (CurrentItem == record)
            CurrentItem = nullptr;
        Delete(i);
    }
    EndUpdate();
}

// A waiting tool of the current record is granted at once, without looking at other grants.
// Otherwise an outstanding grant holds back a new one, and without one the first waiting tool in
// list order gets it.
void TExDeviceInfosList::PickActiveToolApp()
{
    if (CurrentItem) {
        if (TBaseToolApp* tool = CurrentItem->Tool(); tool && tool->Phase == TBaseToolApp::PhaseWaiting) {
            tool->Phase = TBaseToolApp::PhaseGranted;
            return;
        }
    }
    for (int i = 0; i < Count(); ++i)
        if (const TBaseToolApp* tool = GetItem(i)->Tool(); tool && tool->Phase == TBaseToolApp::PhaseGranted)
            return;
    for (int i = 0; i < Count(); ++i)
        if (TBaseToolApp* tool = GetItem(i)->Tool(); tool && tool->Phase == TBaseToolApp::PhaseWaiting) {
            tool->Phase = TBaseToolApp::PhaseGranted;
            return;
        }
}

void TExDeviceInfosList::RunMainTask(int phase, bool& flag)
{
    // The turn is given before the loop, so the chosen tool already sees its grant in this round
    // of polling.
    if (phase == TBaseToolApp::PollStep)
        PickActiveToolApp();
    for (int i = 0; i < Count(); ++i) {
        // Boards leave and come back between two syncs of the records: a tool never steps on a
        // record the replica has freed.
        GetItem(i)->FollowData();
        if (TBaseToolApp* tool = GetItem(i)->Tool())
            tool->Poll(phase, flag);
    }
}
