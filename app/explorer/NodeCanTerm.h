#pragma once
#include "app/explorer/ExplorerNode.h"

#include <cstdint>

class TExBaseDevice;
class TExTerminalDevice;
class TNotificationList;
class TVuskClient;

// The explorer node of one CAN terminal of a server (kind 50): online or not, its name, its
// active alarms as a badge, a blinking indicator and the flame of a terminal that is heating. The
// nodes of its devices follow the terminal's device list.
class TNodeCanTerm : public TBaseNode {
public:
    static constexpr std::int32_t NodeKind = 50;
    // Status flags of the terminal.
    static constexpr std::uint8_t FlameFlag = 0x10;
    static constexpr std::uint8_t AlarmIconFlag = 0x40;
    static constexpr std::int32_t BusyState = 4;

    explicit TNodeCanTerm(TBaseNode* parent);
    ~TNodeCanTerm() override;

    // Set by the creator after `Session`; none before the node is freed.
    void SetTerminal(TExTerminalDevice* entry);

    void UpdateImage() override;
    bool CanDo(std::int32_t action) override;
    std::int32_t ShowAclId() override;
    bool IsVisible() override;
    void AnimationTick(std::int32_t position) override;
    bool IsAnimating() override;
    bool HasChangeOutOfView() override;
    void DrawExtras(QPainter& canvas, QRect& glyph, QRect& row) override;

    void OnDevicesChanged(TNotificationList* list);
    void OnAlarmsChanged(TNotificationList* list);
    void ShowProperties();

    std::int32_t ActiveAlarms() const { return static_cast<std::int32_t>(Data); }

    bool BlinkFlag = false;
    bool IndicatorShown = false;
    // Set the flags and tell the tree: the node ticks out of view while its indicator has still to
    // follow its blink flag, and the indicator shown rings the alarms tab's bell.
    void SetBlinkFlag(bool blink);
    void SetIndicatorShown(bool shown);
    TExTerminalDevice* TerminalEntry = nullptr;
    std::int32_t FlameFrame = -1;
    std::int32_t TickCount = 0;
    TVuskClient* Session = nullptr;

private:
    std::uint8_t StatusFlags() const;
    bool Online() const;
    void StopObserving();
};

// The explorer node of one device or sub-device on a terminal's bus (kind 51). Its ID is the
// device's address word: bus address in the low byte, sub-address (255 for a main device) in the
// high byte. Its data word is its terminal node.
class TNodeDevice : public TBaseNode {
public:
    static constexpr std::int32_t NodeKind = 51;

    explicit TNodeDevice(TBaseNode* parent);

    void SetDeviceEntry(TExBaseDevice* entry);
    void UpdateImage() override;
    // The delete handler: the terminal is asked to remove the device; refused keeps the node.
    void RemoveDevice(TBaseNode* node, bool& allow);

    TNodeCanTerm* TerminalNode() const { return reinterpret_cast<TNodeCanTerm*>(Data); }

    TExBaseDevice* DeviceEntry = nullptr;
};
