#pragma once
#include "app/explorer/ExplorerNode.h"
#include "foundation/BaseListItem.h"

#include <cstdint>
#include <memory>
#include <utility>

class QAction;
class QObject;
class TNodeHost;
class TNotificationList;
class TOrderedIDList;
class TScadaConnection;
class TVuskClient;

// An application type present on a server; the server node builds that application's tree once.
class AppListItem : public TBaseListItem {
public:
    std::int32_t Value = 0;
};

// The explorer node of one configured server connection (kind 1). It owns the connection's
// session, mirrors the connection's state in its glyph, blinks and counts the server's alarms
// beside its caption, and keeps the connection's settings in the registry. Its ID is the server
// number: the number of its registry key in the low 16 bits, bit 16 set for the user's own list.
class TNodeServer : public TBaseNode {
public:
    static constexpr std::int32_t NodeKind = 1;
    static constexpr std::int32_t UserListBit = 0x10000;
    static constexpr std::int32_t FirstLocalFormID = 1000000;

    explicit TNodeServer(TBaseNode* parent);
    ~TNodeServer() override;

    void UpdateImage() override;
    bool CanDo(std::int32_t action) override;
    void Open() override;
    void AdjustAccept(TBaseNode* dragged, bool& accept) override;
    // Takes the number into the session (and its registry root) and, unless the tree is creating
    // the node, loads the connection's settings. Raises rtl::EAbort when the connection is not to
    // be shown: its key is missing, the user removed it, or it could not be read (reported).
    void SetID(std::int32_t id) override;
    void AnimationTick(std::int32_t position) override;
    bool IsAnimating() override;
    bool HasChangeOutOfView() override;
    bool CreateNew() override;
    void DrawExtras(QPainter& canvas, QRect& glyph, QRect& row) override;
    std::int32_t Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction) override;

    // The connection's settings in the registry.
    void LoadSettings();
    void SaveSettings();
    bool IsAlarmBlinking();
    // The glyph and state number the session's state calls for.
    std::pair<const char*, std::int32_t> WantedGlyph() const;
    // Blink flags of the terminal nodes (also those below sites) from the alarm summaries.
    void UpdateTerminalAlarmFlags();
    // Removes below `node` the form, folder and report nodes whose record left the Nodes table.
    void PruneFormNodes(TBaseNode* node);
    // The host group of that number below the site node of `siteKey` (below this node when there
    // is no such site), made when missing: System Forms first, every other group appended.
    TNodeHost* GetHostGroup(std::int32_t hostNumber, std::int32_t siteKey);

    // Handlers of the base.
    void DeleteSettings(TBaseNode* node, bool& allow);
    void RenameConnection(TBaseNode* node, QString& text);
    void ShowProperties();

    // Popup commands.
    void ToggleConnection(QAction* sender);
    void ShowAlarms(QAction* sender);
    void ShowSystemSetup(QAction* sender);
    void ShowUserManager(QAction* sender);
    void ShowHolidays(QAction* sender);
    void ShowExportWizard(QAction* sender);
    void ToggleServerFilter(QAction* sender);
    void SwitchReadOnly(QAction* sender);
    void ShowBackupPage(QAction*) { ShowParameterPage(1); }
    void ShowRestorePage(QAction*) { ShowParameterPage(2); }
    void ShowRegistrationPage(QAction*) { ShowParameterPage(3); }
    void ShowCsvExportPage(QAction*) { ShowParameterPage(4); }
    void ShowParameterPage(std::int32_t page);
    void UpdateCommand(QAction* item);
    void UpdateConnectCommand(QAction* item);
    void UpdateAlarmsCommand(QAction* item);
    void UpdateFilterCommand(QAction* item);
    void UpdateReadOnlyCommand(QAction* item);

    // Observers of the session.
    static void OnConnectionEvent(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t value);
    void OnContentChanged(TNotificationList* list);
    void OnAlarmsChanged(TNotificationList* list);
    static void OnAppEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                           std::intptr_t argument);

    TVuskClient* Session() const { return session.get(); }
    std::int32_t ActiveAlarms() const { return static_cast<std::int32_t>(Data); }

    std::uint8_t TerminalFlags = 0;
    bool BlinkShown = false;
    // Sets blink shown and tells the tree, whose bell on the alarms tab follows it.
    void SetBlinkShown(bool shown);
    bool ExpandedRecordsLoaded = false;
    std::int32_t TickCount = 0;
    std::unique_ptr<TOrderedIDList> Applications;
    std::unique_ptr<TNotificationList> LocalForms;
    std::int32_t NextLocalFormID = FirstLocalFormID;

private:
    void AddCommands();
    // Connects (or logs in anew) on the user's command.
    void StartConnection();
    void RegisterObservers();
    void UnregisterObservers();
    void LoadSettingsFromKeys();
    void OnSessionEvent(std::uint8_t code, std::intptr_t argument);
    void AddApplicationOfTerminal(std::uint32_t terminal);
    std::int32_t GlyphSize() const;
    void SetGlyph(const char* name, std::int32_t state);
    bool LargeItems() const;
    // The badge's count and colour (red unless told otherwise); false for no badge.
    bool BadgeCount(std::int32_t& count, bool& red);
    // Gathers the terminals' alarm flags once the events already come in are handled: a plant-wide
    // fault changes every terminal's alarm state at once, and a walk of all terminals for each of
    // them would take the square of their number.
    void GatherTerminalAlarmFlagsSoon();

    std::unique_ptr<TVuskClient> session;
    // The gathering's context: it goes with the node, and so does a gathering still due.
    std::unique_ptr<QObject> gatheringContext;
    bool gatheringDue = false;
};

// The builder of what the explorer shows below a server from the server's tables (sites, host
// groups, forms, reports, terminals, the lamp application's forms, and which records the user
// expanded). The server node calls it; without one the server node shows no content.
class IServerContentBuilder {
public:
    virtual ~IServerContentBuilder() = default;
    virtual void RebuildContent(TNodeServer& server) = 0;
    virtual void SyncTerminalNodes(TNodeServer& server) = 0;
    // The forms of the lamp application of that terminal's controller.
    virtual void BuildLampApplication(TNodeServer& server, std::uint32_t terminal) = 0;
    // A descendant record node, host group or site collapsed (3) or expanded (4).
    virtual void RecordExpansionChanged(TNodeServer& server, std::int32_t code, TBaseNode* node) = 0;
};
IServerContentBuilder* ServerContentBuilder();
void SetServerContentBuilder(IServerContentBuilder* builder);
