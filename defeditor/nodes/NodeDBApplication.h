#pragma once
#include "app/explorer/ExplorerNode.h"

#include <cstdint>
#include <memory>

class QAction;
class TDefApplication;
class TListAppGroups;
class TNodeDBAlarms;
struct TVersionEntry;

// One application of the definitions: its name and selected version, its groups, folders and
// sub-application links in the application's stored order (its node structure), and its alarms.
class TNodeDBApplication : public TBaseNode {
public:
    explicit TNodeDBApplication(TBaseNode* parent);
    ~TNodeDBApplication() override;

    void SetApplication(TDefApplication* app);
    // Selects a version entry of the application (null: nothing changes).
    void SetVersion(TVersionEntry* entry);
    void RebuildGroupNodes();
    // Stores the order of the groups, folders and links below (pre-order, not into links).
    void StoreNodeStructure();
    void UpdateCaption();
    // The editor's sibling order: folders, groups, then the alarms node.
    void SortChildren();

    TDefApplication* Application() const { return application; }
    TVersionEntry* SelectedVersion() const { return version; }
    TListAppGroups* GroupsView() const { return groups.get(); }
    TNodeDBAlarms* AlarmsNode() const { return alarms; }

    void DeleteApplication(TBaseNode* node, bool& deleted);
    bool CreateNew() override;
    std::int32_t Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction) override;
    bool CanAcceptChild(TBaseNode* dragged) override;
    void AdjustAccept(TBaseNode* dragged, bool& accept) override;

    void ExportClick(QAction* sender);

    // The application-group grid row last selected while this node was shown; selected again
    // when the node is shown next.
    std::int32_t LastAppGroupRow = 0;
    void ExportState(QAction* action);

private:
    void UpdateAlarmsNode();
    // The application's versions may have been read again (an import) or deleted since the
    // entry was chosen: an entry it no longer lists gives way to its newest one.
    void ForgetUnlistedVersion();

    TDefApplication* application = nullptr; // counted
    std::unique_ptr<TListAppGroups> groups;
    TVersionEntry* version = nullptr;
    TNodeDBAlarms* alarms = nullptr; // a child, owned by the tree
};
