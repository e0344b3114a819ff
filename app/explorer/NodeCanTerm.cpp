/*
 * Shows terminals and their devices as explorer nodes that follow the client's lists. SetTerminal
 * registers the terminal node with its device list and, if a session is already set, with the
 * alarm list, so the session has to be assigned first. The device callback matches child nodes to
 * the reported devices, and the alarm callback counts active alarms. Animation ticks only advance
 * the blink and flame state and ask for a repaint; DrawExtras paints from that state. Device nodes
 * point to entries of the client and drop the pointer before they are deleted.
 */
#include "app/explorer/NodeCanTerm.h"

#include "app/core/AclPropertiesDialog.h"
#include "app/core/DeletionQuestion.h"
#include "app/core/VuskCore.h"
#include "app/explorer/NodeGlyphs.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/VuskTreeView.h"
#include "client/ClientAlarmsEx.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "gfx/ResourceImages.h"
#include "platform/rtl/QtRect.h"

#include <QPainter>
#include <QPointer>
#include <QTreeWidgetItem>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t AclPropertiesRight = 4;
constexpr std::uint8_t RemoveDeviceCommand = 26;
constexpr std::int16_t ConfirmCaptionTextID = 10113;
constexpr std::int32_t RemoveDeviceQuestionTextID = 28726;
constexpr sys::WParam TerminalObjectKind = 1;
constexpr int LastFlameFrame = 26;

// A node that is not in a tree yet counts as large, so glyphs set in a constructor may need
// setting again later; UpdateImage does that.
bool LargeItems(const TBaseNode* node)
{
    return !node->Tree || node->Tree->ItemSize() != 0;
}

void SetGlyph(TBaseNode* node, const char* name, std::int32_t state)
{
    const int size = LargeItems(node) ? 20 : 16;
    node->Image = GetResourceImage(QLatin1String(name), size, size);
    node->SetState(state);
}

bool Updating(const TBaseNode* node)
{
    return node->Tree && node->Tree->IsUpdating();
}

// Gathers devices of all levels into one list, each parent before its descendants; the deletion in
// OnDevicesChanged depends on this order.
void CollectDeviceNodes(TBaseNode* node, std::vector<TNodeDevice*>& nodes)
{
    for (int i = 0; i < node->Children->Count(); ++i) {
        TBaseNode* child = node->Children->GetNode(i);
        if (auto* device = dynamic_cast<TNodeDevice*>(child))
            nodes.push_back(device);
        CollectDeviceNodes(child, nodes);
    }
}

// The collected node of that entry, taken out of the collection; null when there is none.
TNodeDevice* TakeNodeOf(std::vector<TNodeDevice*>& nodes, const TExBaseDevice* entry)
{
    // Compares entry pointers, not addresses, so a new entry object for the same device gets a new
    // node.
    const auto found = std::find_if(nodes.begin(), nodes.end(), [entry](TNodeDevice* n) { return n->DeviceEntry == entry; });
    if (found == nodes.end())
        return nullptr;
    TNodeDevice* node = *found;
    nodes.erase(found);
    return node;
}

TNodeDevice* AddDeviceNode(TBaseNode* parent, TNodeCanTerm* terminal, TExBaseDevice* entry)
{
    auto* node = new TNodeDevice(parent);
    // On a device node Data holds the terminal node's pointer; a terminal node uses the same field
    // for its alarm count.
    node->Data = reinterpret_cast<std::intptr_t>(terminal);
    // Set before the insertion, so the node already has its ID, glyph and caption when it joins
    // the list.
    node->SetDeviceEntry(entry);
    parent->Children->InsertNode(node, nullptr);
    return node;
}

// Address 0xFF05 is a main device, 0x0305 is not, and neither is 0xFFFF.
bool IsMainDevice(std::uint16_t address)
{
    return (address >> 8) == 255 && (address & 0xFF) != 255;
}

} // namespace

// ---- terminal ----

TNodeCanTerm::TNodeCanTerm(TBaseNode* parent) : TBaseNode(parent)
{
    Kind = NodeKind;
    OnProperties = TNodeEvent(this, &TNodeCanTerm::ShowProperties);
    SetState(100);
    SetAnimated(true);
    // -1 stands for no flame running.
    FlameFrame = -1;
}

TNodeCanTerm::~TNodeCanTerm()
{
    StopObserving();
}

// Works on the entry held at the moment, so it has to run before TerminalEntry is overwritten.
void TNodeCanTerm::StopObserving()
{
    if (TerminalEntry)
        TerminalEntry->SubDevices->UnregisterNotify(TListNotifyMethod(this, &TNodeCanTerm::OnDevicesChanged));
    if (Session && Session->AlarmsClient)
        Session->AlarmsClient->UnregisterNotify(TListNotifyMethod(this, &TNodeCanTerm::OnAlarmsChanged));
}

void TNodeCanTerm::SetTerminal(TExTerminalDevice* entry)
{
    // A node that leaves its entry stops listening to it, so a freed node is never called.
    if (entry != TerminalEntry)
        StopObserving();
    TerminalEntry = entry;
    if (!entry)
        return;
    // An entry without data leaves the node's ID as it was; IsVisible uses that ID.
    if (const TBaseDeviceData* data = entry->GetData())
        SetID(data->GetTerminalID());
    entry->SubDevices->RegisterNotify(TListNotifyMethod(this, &TNodeCanTerm::OnDevicesChanged));
    if (Session)
        Session->AlarmsClient->RegisterNotify(TListNotifyMethod(this, &TNodeCanTerm::OnAlarmsChanged));
}

// Data of another class than the terminal's counts as no flags, so neither flame nor alarm icon
// appears.
std::uint8_t TNodeCanTerm::StatusFlags() const
{
    const auto* data = TerminalEntry ? dynamic_cast<const TTerminalDeviceData*>(TerminalEntry->GetData()) : nullptr;
    return data ? data->Flags : 0;
}

bool TNodeCanTerm::Online() const
{
    const TBaseDeviceData* data = TerminalEntry ? TerminalEntry->GetData() : nullptr;
    return data && data->Online;
}

void TNodeCanTerm::OnDevicesChanged(TNotificationList*)
{
    if (!TerminalEntry)
        return;
    // Starts with all existing device nodes. Those still reported are taken out and stay the same
    // objects; whatever is left at the end has lost its device and is deleted.
    std::vector<TNodeDevice*> collected;
    CollectDeviceNodes(this, collected);
    for (int i = 0; i < TerminalEntry->SubDevices->Count(); ++i) {
        TExBaseDevice* device = TerminalEntry->GetSubDevice(i);
        // Skipping a main device also skips its sub-devices, so nodes they had stay in the
        // collection and are removed below.
        if (!device->GetData() || !IsMainDevice(device->GetData()->Address))
            continue;
        TNodeDevice* node = TakeNodeOf(collected, device);
        if (!node)
            node = AddDeviceNode(this, this, device);
        node->UpdateImage();
        for (int j = 0; j < device->SubDevices->Count(); ++j) {
            TExBaseDevice* sub = device->GetSubDevice(j);
            TNodeDevice* subNode = TakeNodeOf(collected, sub);
            if (subNode)
                subNode->SetVisible(true);
            else
                subNode = AddDeviceNode(node, this, sub);
            subNode->UpdateImage();
        }
    }
    // Children were collected after their parents: the last goes first, so none is freed twice.
    for (auto left = collected.rbegin(); left != collected.rend(); ++left) {
        (*left)->SetDeviceEntry(nullptr);
        delete *left;
    }
}

void TNodeCanTerm::OnAlarmsChanged(TNotificationList*)
{
    if (!Session || !TerminalEntry || !TerminalEntry->GetData())
        return;
    const std::uint32_t terminal = TerminalEntry->GetData()->GetTerminalID();
    const TScadaClientAlarmsEx& alarms = *Session->AlarmsClient;
    std::int32_t active = 0;
    for (int i = 0; i < alarms.Count(); ++i) {
        const TAlarmItem* alarm = alarms.AlarmAt(i);
        // Levels 5, 6 and 9 in state 2 count as two active alarms. A terminal the user may not see
        // counts none.
        if (alarm->TerminalID == terminal && alarm->Level >= 6 && Session->Terminals->IsTerminalAllowed(terminal) &&
            (alarm->State == 2 || alarm->State == TAlarmItem::StateOldActive))
            ++active;
    }
    // Stored even while the tree is updating; only the repaint is left out then.
    Data = active;
    if (!Updating(this))
        Repaint();
}

void TNodeCanTerm::UpdateImage()
{
    if (!TerminalEntry)
        return;
    if (Online())
        SetGlyph(this, "TREEVIEW_TERMINAL_ON", 80);
    else
        SetGlyph(this, "TREEVIEW_TERMINAL_OFF", 100);
    // Without data the terminal shows as off and keeps its last caption.
    if (const TBaseDeviceData* data = TerminalEntry->GetData())
        SetCaption(data->Name);
}

void TNodeCanTerm::AnimationTick(std::int32_t)
{
    // A node without a session or tree item, or one that is hidden, does not advance its counters.
    if (!Session || !Item || !IsVisible())
        return;
    ++TickCount;
    // The indicator and the flame are painted with the row (DrawExtras); the tick repaints.
    if (TickCount % 2 == 0 && Tree && Tree->AlarmSummaryFlag()) {
        if (BlinkFlag) {
            SetIndicatorShown(true);
            // Repeats on each even tick while the alarm blinks, since the row is painted only when
            // a repaint is asked for.
            Repaint();
        } else if (IndicatorShown && !Updating(this)) {
            // Reached once the blink has ended but the indicator still shows. During a tree update
            // this waits for a later even tick.
            Repaint();
            SetIndicatorShown(false);
        }
    }
    if (StatusFlags() & FlameFlag) {
        // Leaving -1 starts the flame at frame 0.
        FlameFrame = FlameFrame > LastFlameFrame ? 0 : FlameFrame + 1;
        if (!Updating(this) && Tree)
            Tree->RepaintGlyph(Item);
    } else if (FlameFrame != -1) {
        // Resets the frame and repaints once to clear the last flame; the following ticks find -1
        // and do nothing.
        FlameFrame = -1;
        if (!Updating(this))
            Repaint();
    }
}

bool TNodeCanTerm::IsAnimating()
{
    if (!Session || !Item || !IsVisible() || !Tree)
        return false;
    if (!Tree->RowOnScreen(Item))
        return HasChangeOutOfView();
    const bool blinking = Tree->AlarmSummaryFlag() && (BlinkFlag || IndicatorShown);
    // A shown indicator or a frame other than -1 keeps the node animating after its cause has
    // gone, so that a tick can still clear it.
    return blinking || (StatusFlags() & FlameFlag) || FlameFrame != -1;
}

bool TNodeCanTerm::HasChangeOutOfView()
{
    // The flame and the blink are drawn with the row: out of view only an indicator still to
    // switch matters, for the bell it rings. One that shows what its alarm says waits, however
    // many terminals alarm.
    return Session && Item && Tree && Tree->AlarmSummaryFlag() && BlinkFlag != IndicatorShown && IsVisible();
}

void TNodeCanTerm::SetBlinkFlag(bool blink)
{
    // Reports a change only when the value differs from the one before.
    if (std::exchange(BlinkFlag, blink) != blink)
        ShownStateChanged();
}

void TNodeCanTerm::SetIndicatorShown(bool shown)
{
    // Unlike SetBlinkFlag, this passes on each call, so during a blink the tree hears the signal
    // again on each even tick.
    IndicatorShown = shown;
    ShownStateChanged();
    if (Tree)
        Tree->SetSignalling(this, shown);
}

void TNodeCanTerm::DrawExtras(QPainter& canvas, QRect& glyph, QRect& row)
{
    // Online() is true only with an entry that has data, and the unchecked TerminalEntry accesses
    // below rely on that.
    if (!Item || Item->isHidden() || !Tree || Tree->IsUpdating() || !Session || !Session->IsReady() || !Online())
        return;
    const auto* data = dynamic_cast<const TTerminalDeviceData*>(TerminalEntry->GetData());
    const std::uint8_t flags = StatusFlags();
    if (data && data->ConnectionState == BusyState) {
        // Saved and restored around the letter so its font and white pen do not carry over into
        // later painting.
        canvas.save();
        QFont font = Tree->font();
        font.setPointSize(10);
        canvas.setFont(font);
        canvas.setPen(Qt::white);
        canvas.drawText(glyph, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("B"));
        canvas.restore();
    }
    // The flag can be set before the first tick, while the frame is still -1; frame 0 is drawn
    // then.
    if (flags & FlameFlag)
        DrawFlameAnimFrame(canvas, this, std::max(FlameFrame, 0));
    if (!Tree->AlarmSummaryFlag())
        return;
    const bool large = LargeItems(this);
    std::int32_t count = ActiveAlarms();
    bool red = true;
    // The node's own active alarms take precedence and are shown in red; the terminal's summary is
    // looked up only when there are none.
    if (count != 0) {
        if (flags & AlarmIconFlag) {
            DrawAlarmAnimFrame(canvas, this, rtl::ToTRect(row));
            // Makes room for the alarm icon, so the badge is placed to its left. The row is a
            // reference, so the caller sees the narrower rectangle too.
            row.setRight(row.right() - (large ? 26 : 22));
        }
    } else if (const TTerminalAlarmDataItem* summary =
                   Session->AlarmsClient->FindTerminalAlarms(TerminalEntry->GetData()->GetTerminalID())) {
        count = static_cast<std::int32_t>(summary->SubclassCounts.Counts[0]);
        // With subclass counts 3 and 2, a user of level 10 sees 3 and one of level 20 sees 5.
        if (Session->GetEffectiveUserLevel() >= 20)
            count += static_cast<std::int32_t>(summary->SubclassCounts.Counts[1]);
        red = summary->SubclassCounts.Flag;
    }
    // QRect's right edge is the last column inside, so adding 1 gives the edge just past the row.
    DrawCountBadge(canvas, row.right() + 1, count, large ? 16 : 14, red ? rtl::clRed : rtl::clYellow,
                   rtl::ToTRect(CaptionTextRect(this)));
}

bool TNodeCanTerm::CanDo(std::int32_t action)
{
    // A refusal by the base class is final; the right tested below can only restrict further.
    if (!TBaseNode::CanDo(action))
        return false;
    if (action != actProperties && action != actShowAclId)
        return true;
    if (!Session)
        return true;
    const TBaseDeviceData* data = TerminalEntry ? TerminalEntry->GetData() : nullptr;
    // The right is asked for the terminal's own ACL value, the same one ShowAclId returns.
    return HasAclRight(*Session, data ? data->Tag6Value : 0, AclPropertiesRight);
}

std::int32_t TNodeCanTerm::ShowAclId()
{
    const TBaseDeviceData* data = TerminalEntry ? TerminalEntry->GetData() : nullptr;
    return data ? static_cast<std::int32_t>(data->Tag6Value) : 0;
}

bool TNodeCanTerm::IsVisible()
{
    if (!Session)
        return TBaseNode::IsVisible();
    // While the server requires a login, the terminal stays hidden until the client has a session.
    if (Session->ServerInfo.LoginRequired && !Session->Session)
        return false;
    return Session->Terminals->IsTerminalAllowed(static_cast<std::uint32_t>(ID));
}

void TNodeCanTerm::ShowProperties()
{
    ShowAclPropertiesDialog(Session, TerminalObjectKind, TerminalEntry);
}

// ---- device ----

TNodeDevice::TNodeDevice(TBaseNode* parent) : TBaseNode(parent)
{
    Kind = NodeKind;
    SetGlyph(this, "TREEVIEW_BOARD", 240);
    OnDelete = TNodeDeleteEvent(this, &TNodeDevice::RemoveDevice);
}

// Null only drops the pointer and leaves ID, glyph and caption as they are. Setting the same entry
// again does nothing, so a change in its data needs a call of UpdateImage.
void TNodeDevice::SetDeviceEntry(TExBaseDevice* entry)
{
    if (entry == DeviceEntry)
        return;
    DeviceEntry = entry;
    if (!entry)
        return;
    if (const TBaseDeviceData* data = entry->GetData())
        SetID(data->Address);
    UpdateImage();
}

void TNodeDevice::UpdateImage()
{
    const TBaseDeviceData* data = DeviceEntry ? DeviceEntry->GetData() : nullptr;
    if (!data) {
        // Without data only the glyph changes; the node keeps its previous caption.
        SetGlyph(this, "TREEVIEW_BOARDGRAY", 320);
        return;
    }
    // Being offline takes precedence, so FlagBit2 shows only on a device that is online.
    if (!data->Online)
        SetGlyph(this, "TREEVIEW_BOARDGRAY", 320);
    else if (data->FlagBit2)
        SetGlyph(this, "TREEVIEW_BOARDB", 340);
    else
        SetGlyph(this, "TREEVIEW_BOARD", 240);
    // A main device is captioned by its low byte, a sub-device by its high byte: 0xFF05 gives "5"
    // and 0x0305 gives "3", each followed by the type name.
    const int subAddress = data->Address >> 8;
    const int busAddress = data->Address & 0xFF;
    SetCaption(QString::number(subAddress != 255 ? subAddress : busAddress) + QLatin1Char(' ') +
               DeviceEntry->GetTypeName());
}

void TNodeDevice::RemoveDevice(TBaseNode*, bool& allow)
{
    TNodeCanTerm* terminal = TerminalNode();
    const TBaseDeviceData* data = DeviceEntry ? DeviceEntry->GetData() : nullptr;
    // Leaving early, here or when the user declines, keeps the caller's value of allow.
    if (!data || !terminal || !terminal->Session || !terminal->TerminalEntry || !terminal->TerminalEntry->GetData())
        return;
    // The terminal forgets the device for every station: the user confirms it first.
    if (!DeletionConfirmedText(ConfirmCaptionTextID, CoreText(RemoveDeviceQuestionTextID).arg(Caption, terminal->Caption)))
        return;
    // The cast is unchecked and relies on the session's CanTerminals holding an object of this
    // class.
    auto* replica = static_cast<TVuskClientCanTerminals*>(terminal->Session->CanTerminals.get());
    // The outcome of sending the command becomes the answer on whether the node may be deleted.
    allow = replica->SendTerminalCommand(terminal->TerminalEntry->GetData()->GetTerminalID(), RemoveDeviceCommand,
                                         true, data->Address, 0);
}
