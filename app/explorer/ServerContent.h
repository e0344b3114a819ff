#pragma once
#include "app/explorer/NodeServer.h"

#include <cstdint>

// The program's builder of what the explorer shows below a server node: site nodes when the
// server has two or more sites, the host groups with the server's records placed in their stored
// order, the terminals under their sites, the lamp application's forms and the records the user
// keeps expanded. Installed once by the program's start-up (`SetServerContentBuilder`).
class TServerContentBuilder : public IServerContentBuilder {
public:
    // Sites, host groups and record nodes from the session's Sites and Nodes lists, in one update
    // bracket of the tree.
    void RebuildContent(TNodeServer& server) override;
    // Terminal nodes from the session's terminal list, each below its site when sites are shown.
    void SyncTerminalNodes(TNodeServer& server) override;
    void BuildLampApplication(TNodeServer& server, std::uint32_t terminal) override;
    void RecordExpansionChanged(TNodeServer& server, std::int32_t code, TBaseNode* node) override;

    // Site nodes from the Sites list: one per site while there are two or more, none otherwise.
    static void SyncSiteNodes(TNodeServer& server);
    // Takes the user's expanded records of this server from the registry, once per server node.
    static void LoadExpandedNodes(TNodeServer& server);
    // The host groups open or shut as the user left their records, once their rows are placed.
    static void OpenHostGroupsAsLeft(TNodeServer& server);
    // The site nodes open or shut as the user left them.
    static void OpenSitesAsLeft(TNodeServer& server);
};
