#pragma once
#include "app/explorer/ExplorerNode.h"

#include <cstdint>

class TNodeRecord;
class TPendingRecords;
class TVuskClient;

// A section of a server's content (System Forms, user forms, Saved Forms, Reports, the unplaced
// entries). Its data word is its host number. It hands the record nodes below it their session,
// decides which kinds may be created below it, and keeps the order of what it holds in the
// "Structure" property of its own Nodes record, so every station shows the same order.
class TNodeHost : public TBaseNode {
public:
    static constexpr std::int32_t NodeKind = 9;
    static constexpr std::int32_t SystemForms = 80;
    static constexpr std::int32_t UserForms = 100;
    static constexpr std::int32_t SavedForms = 105;
    static constexpr std::int32_t Reports = 120;
    static constexpr std::int32_t Unplaced = 999;

    explicit TNodeHost(TBaseNode* parent);
    ~TNodeHost() override;

    void UpdateImage() override;
    bool CanDo(std::int32_t action) override;
    void AdjustAccept(TBaseNode* dragged, bool& accept) override;
    std::int32_t ShowAclId() override;
    bool IsVisible() override;
    void SetID(std::int32_t id) override;
    void ExpandedChanged() override;
    std::int32_t Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction) override;

    void SetHostNumber(std::int32_t number);
    std::int32_t HostNumber() const { return static_cast<std::int32_t>(Data); }
    // The host's own record, made when missing; null for hosts that keep none.
    TNodeRecord* EnsureRecord();
    void SaveStructure();
    // Takes its own record and the records its structure names out of `pending` and places them.
    void LoadStructure(TPendingRecords& pending);
    // Frees an empty Saved Forms or unplaced-entries host.
    static void RemoveIfEmpty(TNodeHost* host);
    // The server session above, found on first use.
    TVuskClient* Session();
    // The host's own record in the session's Nodes list, or null.
    TNodeRecord* FindHostRecord();
    void ShowProperties();

    std::uint32_t HighestStructureID = 0;
    std::uint32_t LowestStructureID = 0;
    std::int32_t HostRecordID = 0;
    // Where LoadStructure puts the next node below this host.
    int InsertPosition = 0;

private:
    void ApplyRights();
    void SetGlyph(const char* name, std::int32_t state, int size);
    TVuskClient* session = nullptr;
};

// A local folder without a server record (the device tools' "Interfaces" folder).
class TNodeFolder : public TBaseNode {
public:
    static constexpr std::int32_t NodeKind = 5;

    explicit TNodeFolder(TBaseNode* parent);

    void UpdateImage() override;
    void ExpandedChanged() override { UpdateImage(); }
    std::int32_t Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction) override;
};
