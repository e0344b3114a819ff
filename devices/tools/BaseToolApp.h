#pragma once
#include "foundation/NotificationList.h"
#include "platform/rtl/Method.h"
#include "platform/rtl/Rect.h"

#include <QObject>
#include <bitset>
#include <cstdint>

namespace ui {
class TCanvas;
}
class QWidget;
class TBaseDeviceData;
class TBaseNode;
class TVuskClient;

// The tool application of one device on a CAN terminal's bus, made through the view registry under
// 2000 + the device's application type and shown by the system set-up window in its device area.
// The window hands it its connection, device and explorer node, drives it through `Poll` and reads
// its view request (`ViewKind` with `ViewList` or `ViewControl`), its task groups and the explorer
// node kinds it needs visible. Device-type tools derive from it.
class TBaseToolApp : public QObject {
public:
    // Row painter of a tool's list: (canvas, item, owner-draw state, rectangle).
    using TDrawViewItemEvent = rtl::TMethod<void(ui::TCanvas& canvas, void* item, unsigned state, const rtl::TRect& rect)>;
    // `Poll` kinds.
    static constexpr int PollStart = 1;
    static constexpr int PollOffline = 2;
    static constexpr int PollStep = 3;
    // `Phase` values: the start-up turn the window grants one tool at a time.
    static constexpr int PhaseIdle = 0;
    static constexpr int PhaseWaiting = 1;
    static constexpr int PhaseGranted = 2;
    // `ViewKind` values.
    static constexpr int ViewNone = 0;
    static constexpr int ViewKindList = 1;
    static constexpr int ViewKindControl = 2;

    explicit TBaseToolApp(QObject* owner);
    ~TBaseToolApp() override;

    virtual void SetConnection(TVuskClient* connection) { Connection = connection; }
    virtual void SetNode(TBaseNode* node) { Node = node; }
    // Makes the tool's view in the container; `Hide` takes it out again.
    virtual void Show(QWidget* container);
    virtual void Hide();
    // One turn of the main task: start (back to the offline state), offline, or a step of the
    // tool's own work; a tool that started a request clears `idle`.
    virtual void Poll(int kind, bool& idle);
    // An item of `ViewList` was clicked in the window's list.
    virtual void ListViewSelect(void* item);
    // An explorer node was selected while the tool is the window's tool.
    virtual void NodeSelected(TBaseNode* node);

    TVuskClient* Connection = nullptr;
    TBaseDeviceData* Device = nullptr;
    TBaseNode* Node = nullptr;
    QWidget* HostContainer = nullptr;
    bool Shown = false;
    int Phase = PhaseIdle;
    int ViewKind = ViewNone;
    QWidget* ViewControl = nullptr;
    TNotificationList* ViewList = nullptr;
    int ViewItemHeight = 0;
    TDrawViewItemEvent OnDrawViewItem;
    // The tool's task groups (`TTaskGroup`, owned by the list); the window moves them into its task
    // box and observes the list.
    TNotificationList TaskGroups;
    std::bitset<256> NodeKinds;
};
