#pragma once
#include "app/explorer/ExplorerNode.h"

#include <cstdint>

class QAction;
class TFormsRecord;
class TNodeHost;
class TNodeRecord;
class TVuskClient;

// What every node standing for a record of a server's Nodes table shares (node folders, forms,
// reports, export definitions): the record's rights, locking, renaming, storing and deleting it,
// and making the node of a record. Such a node always hangs below a host group, directly or
// through other nodes of this family; its data word is that host group.
class TNodeNodeBase : public TBaseNode {
public:
    // Notification codes of the family and the host groups.
    static constexpr std::int32_t RightsChangedCode = 100;
    static constexpr std::int32_t IsStoredCode = 101;
    static constexpr std::int32_t LockCommandID = 100;
    static constexpr std::int32_t SavedFormsHost = 105;

    explicit TNodeNodeBase(TBaseNode* parent);
    ~TNodeNodeBase() override;

    bool CanDo(std::int32_t action) override;
    void AdjustAccept(TBaseNode* dragged, bool& accept) override;
    void GetCreatableKinds(TKindSet& kinds) override;
    std::int32_t ShowAclId() override;
    bool IsVisible() override;
    void SetID(std::int32_t id) override;
    void SetParent(TBaseNode* parent) override;
    bool CreateNew() override;
    std::int32_t Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction) override;
    void PostChanges() override;

    // Deletes the record without asking; `ok` false keeps the node.
    virtual void Delete(TBaseNode* node, bool& ok);
    virtual void SetLink(std::int32_t value) { LinkValue = value; }
    // Delete and rename follow the session's change right on the record.
    virtual void UpdateHandlers();

    // Makes (or refreshes and re-parents) the node of a record below `start`. Null when the node
    // existed already, when the record has no place below `start`, or for a kind not of this family.
    static TNodeNodeBase* CreateForRecord(TBaseNode* start, TNodeRecord* record, TBaseNode* parent = nullptr);

    TNodeHost* Host() const { return reinterpret_cast<TNodeHost*>(Data); }
    TVuskClient* GetHostSession() const;
    TNodeRecord* FindRecord() const;

    // Handlers.
    void RenameRecord(TBaseNode* node, QString& text);
    void ShowProperties();
    void ToggleLock(QAction* sender);
    void UpdateLockCommand(QAction* item);

    // The node or a node of this family above it is locked.
    bool IsLockedHere() const;
    // A node of this family above the node is locked (its own flag does not count).
    bool IsLockedAbove() const;

    bool Locked = false;
    std::int32_t LinkValue = 0;
    // Forms only: the form's record in the session's Forms list (owned while a new form is made).
    TFormsRecord* FormRecord = nullptr;
    // Where a host's structure load puts the next node below this one.
    int InsertPosition = 0;

protected:
    std::int32_t GlyphSize() const;
    void SetGlyph(const char* name);
    // Right on the node's record; true without host or record.
    bool HasRecordRight(std::uint32_t right);
};
