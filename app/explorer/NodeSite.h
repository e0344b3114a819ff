#pragma once
#include "app/explorer/ExplorerNode.h"

#include <cstdint>

class QAction;
class TNotificationList;
class TSiteRecord;
class TVuskClient;

// The explorer node of one site of a server that divides its installation into two or more sites
// (kind 8). It stands between the server node and the site's host groups and terminals. Its ID is
// the site number; its data word holds the count of the site's active alarms, shown as a badge.
class TNodeSite : public TBaseNode {
public:
    static constexpr std::int32_t NodeKind = 8;
    static constexpr std::int32_t SystemSetupCommand = 15;

    explicit TNodeSite(TBaseNode* parent);
    ~TNodeSite() override;

    bool CanDo(std::int32_t action) override;
    std::int32_t ShowAclId() override;
    bool IsVisible() override;
    void DrawExtras(QPainter& canvas, QRect& glyph, QRect& row) override;
    std::int32_t Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction) override;

    std::int32_t GetSiteID() const { return ID; }
    // The site's record in the session's Sites list, or null.
    TSiteRecord* SiteRecord() const;
    std::int32_t ActiveAlarms() const { return static_cast<std::int32_t>(Data); }

    // Observer of the session's alarms.
    void AlarmsChanged(TNotificationList* list);
    void UpdateSystemSetup(QAction* item);
    void ExecuteSystemSetup(QAction* sender);
    void ShowProperties();

    // The badge's number and colour: the site's alarms in red, else its terminals' summaries.
    std::int32_t BadgeCount(bool& red) const;

    TVuskClient* const Session;
    bool ExpandPending = true;
};
