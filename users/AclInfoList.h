#pragma once
#include "controls/VuskDrawGridList.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TAclRecord;
class TAclsList;
class TExTerminalDevice;
class TNodesList;
class TNotificationList;
class TUserGroupsList;
class TUsersList;
class TVuskClient;

// One subject of an object's access list: the object's own entry for it (none when the row only
// shows what the objects above give), and the rights inherited and shown.
struct TAclInfoItem {
    TAclRecord* Entry = nullptr; // counted, except while it is the list's edit copy
    QString Name;
    char Kind = 0;
    std::uint32_t Subject = 0;
    std::uint32_t InheritedAllow = 0;
    std::uint32_t InheritedDeny = 0;
    std::uint32_t ShownAllow = 0;
    std::uint32_t ShownDeny = 0;
};

// The rows of the access grid for one protected object (a CAN terminal, a node, a site or a
// reports host): one per subject, with the rights inherited along the object's ancestor chain
// merged with the object's own entries. Rebuilt whenever the Acls table changes; the grid's row
// operations become Acls table writes.
class TAclInfoList : public TVuskDrawGridList {
public:
    static constexpr std::uint32_t TerminalKind = 1;
    static constexpr std::uint32_t NodeKind = 2;
    static constexpr std::uint32_t SiteKind = 3;
    static constexpr std::uint32_t HostKind = 4;
    static constexpr std::uint32_t UnknownSiteTerminalsAcl = 2000000000u;
    static constexpr std::uint32_t DefaultSiteAcl = 2000000001u;
    static constexpr std::uint32_t ReadRight = 1;
    static constexpr std::uint32_t WriteRight = 2;

    TAclInfoList();
    ~TAclInfoList() override;

    std::int64_t FAclID = -1; // -1 until an object arrives
    std::vector<std::uint32_t> FAncestors;
    std::uint32_t FObjectKind = 0;
    TVuskClient* FSession = nullptr;
    bool FRefreshEnabled = true;
    TAclRecord* FSavedEntry = nullptr;
    TAclsList* FAcls = nullptr;
    std::uint32_t FObjectID = 0;
    TNodesList* FNodes = nullptr;
    bool FShowOEM = false;
    TExTerminalDevice* FDevice = nullptr;
    std::unique_ptr<TAclRecord> FEditCopy;
    TUsersList* FUsers = nullptr;
    TUserGroupsList* FGroups = nullptr;
    // Told before a row is freed, and after the rows were rebuilt.
    std::function<void(TAclInfoItem*)> OnRowFreed;
    std::function<void()> OnRebuilt;

    // The current ACL number; 0 while the object has none of its own.
    std::uint32_t AclID() const { return FAclID > 0 ? static_cast<std::uint32_t>(FAclID) : 0; }
    TAclInfoItem* GetRow(int index) const { return static_cast<TAclInfoItem*>(Get(index)); }
    // Whether the operator may act on the subject: a user only within his reach by the one rule
    // for acting on users, a group or a level always; says why not when told.
    bool SubjectInReach(char kind, std::uint32_t subject, bool report = false) const;

    void OnAclsChanged(TNotificationList* list);
    void Rebuild();
    void SetAclId(std::uint32_t number);
    void StoreAclIdOnObject();
    QString SubjectText(char kind, std::uint32_t subject) const;
    bool HasInheritedEntry(std::uint32_t subject) const;
    // Levels, then groups, then users, each by name without case.
    static int CompareItems(const TAclInfoItem& a, const TAclInfoItem& b);

    void CancelItem(void* item) override;
    bool DeleteItem(void* item) override;
    bool NewItem(bool append, int index) override;
    bool PostItem(void* item) override;
    bool EditItem(void* item) override;
    void Sort() override;

protected:
    void Notify(void* item, rtl::TListNotification action) override;

private:
    int CompareRows(void* a, void* b);
    void BuildAncestors();
    void MergeInherited();
    void BuildDeviceRows();
    // Finds a row while the rows are rebuilt.
    TAclInfoItem* FindRow(char kind, std::uint32_t subject) const;
    static std::uint64_t RowKey(char kind, std::uint32_t subject);
    TAclInfoItem* AddInheritedRow(const TAclRecord& entry);
    // The ACL number of a host of that type; 0 for a type without one.
    static std::uint32_t HostTypeAcl(std::uint32_t hostType);
    // The site's own ACL number, 0 when it has none or is not found.
    std::uint32_t SiteAcl(std::uint32_t siteID) const;

    std::unordered_map<std::uint64_t, TAclInfoItem*> rowIndex;
};
