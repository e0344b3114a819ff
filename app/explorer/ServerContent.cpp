#include "app/explorer/ServerContent.h"

#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeCanTerm.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeNodeBase.h"
#include "app/explorer/NodeSite.h"
#include "app/explorer/PendingRecords.h"
#include "app/explorer/RecordNodeIndex.h"
#include "app/explorer/VuskTreeView.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/NodesList.h"
#include "client/SitesList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"

#include <QScrollBar>

#include <algorithm>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr std::int32_t ServerSiteKey = 0;

TNodeSite* SiteNodeOf(TNodeServer& server, std::int32_t siteID)
{
    for (int i = 0; i < server.Children->Count(); ++i)
        if (auto* site = dynamic_cast<TNodeSite*>(server.Children->GetNode(i)); site && site->ID == siteID)
            return site;
    return nullptr;
}

// The collected node for which `match` holds, taken out of the collection; null when none does.
template <typename Match>
TBaseNode* TakeCollected(TNodeList& collected, Match match)
{
    const auto found = std::find_if(collected.begin(), collected.end(), match);
    if (found == collected.end())
        return nullptr;
    TBaseNode* node = *found;
    collected.erase(found);
    return node;
}

// Hands every pending record whose parent is found below the server to that parent's host group,
// pass after pass, so that parents need not come before their children.
void PlaceByParent(TNodeServer& server, TPendingRecords& pending)
{
    bool handedOver = true;
    while (handedOver && !pending.Empty()) {
        handedOver = false;
        for (TNodeRecord* record : pending.Remaining()) {
            TBaseNode* parent = FindRecordNode<TBaseNode>(&server, static_cast<std::int32_t>(record->ParentID));
            TNodeHost* group = dynamic_cast<TNodeHost*>(parent);
            if (auto* family = dynamic_cast<TNodeNodeBase*>(parent))
                group = family->Host();
            if (!group)
                continue;
            TNodeNodeBase::CreateForRecord(group, record);
            pending.Take(record);
            handedOver = true;
        }
    }
}

// Records whose parent is nowhere go to the group of unplaced entries, which is shown only when
// it holds something; an entry whose record found its place since leaves the group.
void PlaceUnplaced(TNodeServer& server, TPendingRecords& pending)
{
    TNodeHost* unplaced = nullptr;
    for (int i = 0; i < server.Children->Count() && !unplaced; ++i)
        if (auto* group = dynamic_cast<TNodeHost*>(server.Children->GetNode(i));
            group && group->HostNumber() == TNodeHost::Unplaced)
            unplaced = group;
    if (unplaced)
        for (int i = unplaced->Children->Count() - 1; i >= 0; --i)
            if (TBaseNode* entry = unplaced->Children->GetNode(i); !pending.Find(entry->ID))
                delete entry;
    if (!pending.Empty()) {
        unplaced = server.GetHostGroup(TNodeHost::Unplaced, ServerSiteKey);
        for (TNodeRecord* record : pending.Remaining())
            TNodeNodeBase::CreateForRecord(unplaced, record, unplaced);
    }
    if (unplaced && unplaced->Children->Count() == 0)
        delete unplaced;
}

// Drops, in every user-forms, reports and saved-forms group, the nodes whose record is gone.
// Pruning one group can take another with it (a group inside it whose record went), so the
// groups are looked up again after each one.
void PruneRecordGroups(TNodeServer& server)
{
    std::unordered_set<TBaseNode*> pruned;
    for (;;) {
        TNodeList groups;
        FindNodesMatching(&server, groups, [](TBaseNode* node) {
            auto* group = dynamic_cast<TNodeHost*>(node);
            return group && (group->HostNumber() == TNodeHost::UserForms ||
                             group->HostNumber() == TNodeHost::Reports || group->HostNumber() == TNodeHost::SavedForms);
        }, true);
        const auto next = std::find_if(groups.begin(), groups.end(), [&](TBaseNode* g) { return !pruned.count(g); });
        if (next == groups.end())
            return;
        pruned.insert(*next);
        server.PruneFormNodes(*next);
    }
}

// The tree's scroll position across a rebuild.
class TScrollKeeper {
public:
    explicit TScrollKeeper(TVuskTreeView* tree) : tree(tree), position(tree ? tree->verticalScrollBar()->value() : 0) {}
    void Restore() const
    {
        if (tree && tree->verticalScrollBar()->value() != position)
            tree->verticalScrollBar()->setValue(position);
    }

private:
    TVuskTreeView* tree;
    int position;
};

} // namespace

TNodeHost* TNodeServer::GetHostGroup(std::int32_t hostNumber, std::int32_t siteKey)
{
    TBaseNode* parent = SiteNodeOf(*this, siteKey);
    if (!parent)
        parent = this;
    for (int i = 0; i < parent->Children->Count(); ++i) {
        TBaseNode* child = parent->Children->GetNode(i);
        if (typeid(*child) == typeid(TNodeHost) && static_cast<TNodeHost*>(child)->HostNumber() == hostNumber)
            return static_cast<TNodeHost*>(child);
    }
    auto* group = new TNodeHost(parent);
    try {
        group->SetHostNumber(hostNumber);
    } catch (...) {
        delete group;
        throw;
    }
    TBaseNode* first = parent->Children->Count() > 0 ? parent->Children->GetNode(0) : nullptr;
    parent->Children->InsertNode(group, hostNumber == TNodeHost::SystemForms ? first : nullptr);
    return group;
}

void TServerContentBuilder::SyncSiteNodes(TNodeServer& server)
{
    TVuskClient* session = server.Session();
    if (!session || !session->Tables || !session->Tables->Sites)
        return;
    const TSitesList& sites = *session->Tables->Sites;
    TNodeList collected;
    FindNodesOfKind(&server, collected, TNodeSite::NodeKind, false);
    if (sites.Count() >= 2) {
        // Groups made while the server had one site would hold the records a second time.
        for (int i = server.Children->Count() - 1; i >= 0; --i)
            if (auto* group = dynamic_cast<TNodeHost*>(server.Children->GetNode(i));
                group && (group->HostNumber() == TNodeHost::UserForms || group->HostNumber() == TNodeHost::Reports))
                delete group;
        for (int i = 0; i < sites.Count(); ++i) {
            const TSiteRecord* site = sites.SiteAt(i);
            auto* node = static_cast<TNodeSite*>(
                TakeCollected(collected, [site](TBaseNode* n) { return n->ID == site->ID; }));
            if (!node) {
                node = new TNodeSite(&server);
                node->SetID(site->ID);
                server.Children->InsertNode(node, nullptr);
                server.GetHostGroup(TNodeHost::UserForms, site->ID);
                server.GetHostGroup(TNodeHost::Reports, site->ID);
                // Numbered only now, the site counts its alarms again.
                node->AlarmsChanged(nullptr);
            }
            node->SetCaption(site->Name);
        }
    }
    for (TBaseNode* gone : collected)
        delete gone;
}

void TServerContentBuilder::RebuildContent(TNodeServer& server)
{
    TVuskClient* session = server.Session();
    if (!session || !session->Tables || !session->Tables->Sites || !session->Tables->Nodes)
        return;
    const TScrollKeeper scroll(server.Tree);
    std::optional<TVuskTreeView::TUpdateBracket> bracket;
    if (server.Tree)
        bracket.emplace(server.Tree);
    const TRecordNodeIndex index(&server);
    SyncSiteNodes(server);
    const bool firstBuild = !server.ExpandedRecordsLoaded;
    if (firstBuild) {
        server.ExpandedRecordsLoaded = true;
        LoadExpandedNodes(server);
    }
    TPendingRecords pending(*session->Tables->Nodes);
    const TSitesList& sites = *session->Tables->Sites;
    for (int i = 0; i < sites.Count(); ++i) {
        server.GetHostGroup(TNodeHost::UserForms, sites.SiteAt(i)->ID)->LoadStructure(pending);
        server.GetHostGroup(TNodeHost::Reports, sites.SiteAt(i)->ID)->LoadStructure(pending);
    }
    server.GetHostGroup(TNodeHost::SavedForms, ServerSiteKey)->LoadStructure(pending);
    PlaceByParent(server, pending);
    PruneRecordGroups(server);
    TNodeHost::RemoveIfEmpty(server.GetHostGroup(TNodeHost::SavedForms, ServerSiteKey));
    PlaceUnplaced(server, pending);
    if (firstBuild) {
        OpenSitesAsLeft(server);
        OpenHostGroupsAsLeft(server);
    }
    scroll.Restore();
}

void TServerContentBuilder::SyncTerminalNodes(TNodeServer& server)
{
    TVuskClient* session = server.Session();
    if (!session || !session->Terminals)
        return;
    SyncSiteNodes(server);
    TNodeList collected;
    FindNodesOfKind(&server, collected, TNodeCanTerm::NodeKind, true);
    // By entry, so that thousands of terminals are matched to their nodes in one pass; the first
    // node bound to an entry is the one kept, as a search in tree order would find.
    std::unordered_map<const TExTerminalDevice*, TNodeCanTerm*> byEntry;
    byEntry.reserve(collected.size());
    for (TBaseNode* n : collected)
        byEntry.try_emplace(static_cast<TNodeCanTerm*>(n)->TerminalEntry, static_cast<TNodeCanTerm*>(n));
    std::unordered_set<const TBaseNode*> kept;
    // The site nodes once: the server's children are mostly terminals, thousands of them.
    std::unordered_map<std::int32_t, TNodeSite*> sites;
    for (int i = 0; i < server.Children->Count(); ++i)
        if (auto* site = dynamic_cast<TNodeSite*>(server.Children->GetNode(i)))
            sites.try_emplace(site->ID, site);
    const TTerminalsList& terminals = *session->Terminals;
    for (int i = 0; i < terminals.Count(); ++i) {
        TExTerminalDevice* entry = terminals.EntryAt(i);
        const TBaseDeviceData* data = entry->GetData();
        const auto site = data ? sites.find(static_cast<std::int32_t>(data->Tag8Value)) : sites.end();
        TBaseNode* parent = site != sites.end() ? static_cast<TBaseNode*>(site->second) : &server;
        TNodeCanTerm* node = nullptr;
        if (const auto found = byEntry.find(entry); found != byEntry.end()) {
            node = found->second;
            byEntry.erase(found);
            kept.insert(node);
        }
        if (node) {
            // A terminal kept from before the server had sites moves under its site.
            if (node->Parent != parent)
                node->MoveNode(parent, TVuskTreeView::amAddChild);
        } else {
            node = new TNodeCanTerm(parent);
            node->Session = session;
            node->SetTerminal(entry);
            parent->Children->InsertNode(node, nullptr);
        }
        node->UpdateImage();
    }
    for (TBaseNode* gone : collected) {
        if (kept.contains(gone))
            continue;
        // The terminal list freed the entry of a terminal it dropped, and with it the entry's device
        // list and that list's observers: the node lets go of it without reaching into it.
        static_cast<TNodeCanTerm*>(gone)->TerminalEntry = nullptr;
        delete gone;
    }
    server.UpdateTerminalAlarmFlags();
}
