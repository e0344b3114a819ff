/*
 * Offers two tasks that each fill the controller's register groups from a fixed map. A click
 * checks the right to write, builds the map and hands it to `WriteMap`, which sends the entries
 * one after another through `WriteRegister`. That method finds the register's group, or has the
 * server create it, and posts seven values as one change set. Because the server is waited for on
 * the way, this object can be gone when a call returns, so a life token is tested before any
 * member is used again.
 */
#include "devices/tools/ToolSubApp_QVBus.h"

#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/ScadaClientParameters.h"
#include "client/VuskClient.h"
#include "controls/TaskItems.h"
#include "devices/SetupOutcome.h"
#include "devices/tools/ToolApp_Tarn.h"

namespace {

constexpr std::int32_t TaskGroupText = 5400;
constexpr std::int32_t VKOText = 98150;
constexpr std::int32_t VKRText = 98151;
constexpr std::int32_t SkippedText = 98152;
constexpr std::int32_t FailedText = 98153;
// The controller's own parameters are reached through this link (high word).
constexpr std::uint32_t LocalLinkHigh = 290;
constexpr int RegisterBase = 100;
constexpr int RegisterGroups = 400;

// Consecutive registers get consecutive parameter numbers: (122, 28010, 4) maps registers 122 to
// 125 to 28010 to 28013.
void AddRun(std::vector<TQVRegisterEntry>& map, std::uint16_t firstRegister, std::uint16_t firstPn, int count,
            bool writable = true, std::uint32_t link = 0)
{
    for (int k = 0; k < count; ++k)
        map.push_back({static_cast<std::uint16_t>(firstRegister + k), writable,
                       static_cast<std::uint16_t>(firstPn + k), link});
}

// Consecutive registers get the listed numbers in list order, so inserting a number moves all
// later ones of the call: (118, {12302, 12303, ...}) puts 12302 at 118 and 12303 at 119.
void AddEach(std::vector<TQVRegisterEntry>& map, std::uint16_t firstRegister,
             std::initializer_list<std::uint16_t> pns, bool writable = true, std::uint32_t link = 0)
{
    std::uint16_t reg = firstRegister;
    for (const std::uint16_t pn : pns)
        map.push_back({reg++, writable, pn, link});
}
} // namespace

TToolSubApp_QVBus::TToolSubApp_QVBus(TToolApp_Tarn* tool, TDeviceInterfaceItem* item) : TBaseToolSubApp(tool, item)
{
    auto group = std::make_unique<TTaskGroup>(TaskGroupID);
    group->Tag = TaskGroupText;
    group->SetCaption(CoreText(TaskGroupText));
    // The handler is bound to this object, so the group must not outlive it; the destructor takes
    // it out of the tool's list for that reason.
    group->OnExecute = rtl::TNotifyEvent(this, &TToolSubApp_QVBus::TaskClick);
    for (const auto& [task, text] : {std::pair{TaskVKO, VKOText}, std::pair{TaskVKR, VKRText}}) {
        TTaskItem* item = group->AddTask(task);
        item->Tag = text;
        item->SetCaption(CoreText(text));
    }
    // From here the pointer is only a reference when there is a tool, whose list frees the group.
    // Without a tool this object stays the owner and deletes it itself.
    TaskGroup = group.release();
    if (ToolApp)
        ToolApp->TaskGroups.Add(static_cast<rtl::TObject*>(TaskGroup));
}

TToolSubApp_QVBus::~TToolSubApp_QVBus()
{
    if (ToolApp)
        ToolApp->TaskGroups.Remove(static_cast<rtl::TObject*>(TaskGroup)); // which frees it
    else
        delete TaskGroup;
}

// Ignores senders that are not one of the two tasks. The right to write is asked once, before the
// map is begun, not per register.
void TToolSubApp_QVBus::TaskClick(rtl::TObject* sender)
{
    const auto* task = dynamic_cast<const TBaseTaskItem*>(sender);
    if (!task || !ToolApp || (task->ID() != TaskVKO && task->ID() != TaskVKR))
        return;
    if (!ToolApp->MayWrite()) {
        ToolApp->TellWriteRefused();
        return;
    }
    if (task->ID() == TaskVKO)
        WriteMapVKO();
    else
        WriteMapVKR();
}

// Register 101 gives 0x01290001 (297 is 0x129). Registers 100 and 500 both give 0x01290000 and so
// share a group.
std::uint32_t TToolSubApp_QVBus::GroupIndexWord(std::uint16_t reg)
{
    // The remainder keeps the sign of the dividend, taken as 16 bits.
    const int remainder = (int(reg) - RegisterBase) % RegisterGroups;
    return (std::uint32_t(RegisterSegmentFunction) << 16) | static_cast<std::uint16_t>(remainder);
}

bool TToolSubApp_QVBus::WriteMap(const std::vector<TQVRegisterEntry>& map)
{
    // Taken before the first write and held weakly, so it does not keep the object alive but tells
    // when it has gone.
    const std::weak_ptr<bool> life = Life();
    int skipped = 0;
    for (const TQVRegisterEntry& entry : map) {
        const TWriteResult result = WriteRegister(entry);
        // Each register waits on the server: the tool may have dropped this sub-application.
        if (life.expired())
            return false;
        // A skipped register does not stop the map, it is only counted for the message at the end.
        // A failed one stops it at once, and the registers written before it stay written.
        if (result == TWriteResult::Skipped)
            ++skipped;
        if (result == TWriteResult::Failed) {
            TellSetupBox(ToolApp->HostContainer, CoreText(FailedText).arg(entry.Register), TSetupBox::Message);
            return false;
        }
    }
    if (skipped > 0)
        TellSetupBox(ToolApp->HostContainer, CoreText(SkippedText).arg(skipped).arg(map.size()), TSetupBox::Message);
    return skipped == 0;
}

TToolSubApp_QVBus::TWriteResult TToolSubApp_QVBus::WriteRegister(const TQVRegisterEntry& entry)
{
    TVuskClient* session = ToolApp ? ToolApp->Connection : nullptr;
    TScadaClientParameters* handler = session ? session->ParametersClient.get() : nullptr;
    // Without a session, handler, device or group list nothing can be sent; that counts as
    // skipped, not as failed.
    if (!handler || !ToolApp->Device)
        return TWriteResult::Skipped;
    TScadaGroupsList* groups = handler->GetTerminalGroups(ToolApp->Device->GetTerminalID());
    if (!groups)
        return TWriteResult::Skipped;
    // Not wrapped, unlike the key: register 500 has group index 0 but offset 400, which tells it
    // from register 100 in the same group.
    const int offset = int(entry.Register) - RegisterBase;
    const std::uint32_t key = GroupIndexWord(entry.Register);
    TImplScadaGroupItem* group = groups->FindGroupByIndex(key);
    if (!group) {
        TImplScadaGroupItem* made = groups->AddGroupFromDefinition(0, RegisterGroupDefinition);
        if (!made)
            return TWriteResult::Skipped;
        // The server is asked for the register's own index.
        made->IndexWord = key;
        // Waiting here can reload the list and free `made`, so the group is looked up again by its
        // key instead of using the pointer.
        const bool sent = groups->CreatePendingGroups();
        // The answer numbers the group, or a reload of the list while it was awaited brought the
        // server's; a group the server did not take leaves the list.
        group = groups->FindGroupByIndex(key);
        // The order of the tests matters: `made` may be dereferenced only after `IndexOf` has
        // found it still in the list.
        if (!sent && groups->IndexOf(static_cast<rtl::TObject*>(made)) >= 0 && made->GroupID() == 0)
            groups->Remove(static_cast<rtl::TObject*>(made));
        if (!group || group->GroupID() == 0)
            return TWriteResult::Skipped;
    }
    std::uint32_t link = entry.Link;
    std::uint16_t pn = entry.ParameterNumber;
    // A parameter of the controller itself has its number split: 16608 is 0x40E0, so the link
    // becomes 0x01220040 and the number 0xE0, that is 224.
    if (link == 0) {
        link = (LocalLinkHigh << 16) | std::uint32_t(pn >> 8);
        pn &= 0xFF;
    }
    // The link goes out in three parts, low word, third byte and top byte: 0x2D010000 gives 0, 1
    // and 45.
    const std::pair<std::uint32_t, std::int32_t> values[] = {
        {1, 1},
        {7, offset},
        {2, static_cast<std::int32_t>(link & 0xFFFF)},
        {3, static_cast<std::int32_t>((link >> 16) & 0xFF)},
        {4, static_cast<std::int32_t>(link >> 24)},
        {5, pn},
        {8, entry.Writable ? 1 : 0},
    };
    // Opens a change set that must be closed on every way out, by cancelling it or by posting it.
    handler->BeginParChanges();
    for (const auto& [index, value] : values)
        if (!handler->AddParChangeInt(group, index, 0, value)) {
            // Half a register would mark it in use without its link: nothing of it goes out.
            handler->CancelParChanges();
            return TWriteResult::Failed;
        }
    // The map does not wait for the server: each register is a set of its own, taken whole or not.
    return handler->PostParChanges() ? TWriteResult::Written : TWriteResult::Failed;
}

// Covers register 500 and registers from 101 to 297. The runs must not overlap: two entries for
// one register would find the same group, and the later one would overwrite the earlier.
std::vector<TQVRegisterEntry> TToolSubApp_QVBus::MapVKO()
{
    std::vector<TQVRegisterEntry> map;
    map.push_back({500, true, 16609, 0});
    AddEach(map, 101, {16608, 16648, 16649});
    AddEach(map, 104, {23003, 23001, 23008, 23009, 23006, 23007, 23012, 23013, 23010, 23011, 23037});
    AddEach(map, 115, {22524, 22520, 22521});
    AddEach(map, 118, {12302, 12303, 12301, 12300});
    AddRun(map, 122, 28010, 4);
    AddEach(map, 126, {28003, 19008, 28042, 12303, 12304});
    AddEach(map, 131, {28210, 28202, 1, 1, 1, 1});
    AddEach(map, 137, {28260, 28252, 1, 1, 1, 1, 1});
    AddEach(map, 144, {28310, 28302, 1});
    AddEach(map, 147, {15820, 15821});
    AddRun(map, 149, 15800, 13);
    AddEach(map, 162, {15850, 15520, 15521});
    AddRun(map, 165, 15500, 11);
    AddEach(map, 176, {15550, 15620, 15621});
    AddRun(map, 179, 15600, 11);
    AddEach(map, 190, {15650});
    AddEach(map, 191, {2, 61, 71, 10, 84, 11, 5}, true, 0x2D010000);
    AddEach(map, 198, {12, 13}, true, 0x0A050000);
    AddEach(map, 200, {12, 13}, true, 0x0A050001);
    static constexpr std::uint16_t UnitPns[] = {37, 5, 4, 9, 8, 23, 20, 67, 38, 30, 35};
    // Eight units of eleven registers each: unit 0 fills 202 to 212, unit 7 fills 279 to 289. The
    // unit number is the low word of the link.
    for (std::uint32_t u = 0; u < 8; ++u)
        for (std::uint16_t k = 0; k < 11; ++k)
            map.push_back({static_cast<std::uint16_t>(202 + 11 * u + k), true, UnitPns[k], 0x2D020000 + u});
    AddEach(map, 291, {9451, 9453, 9450, 9452, 15951}, false);
    map.push_back({296, true, 25502, 0});
    map.push_back({297, false, 25508, 0});
    return map;
}

// Six units of six registers; unit 1 starts at 106 and unit 5 at 130. All these groups but those
// of register 100's index also occur in the other map under the same register, and that index is
// shared through 500, so running one task after the other overwrites the common groups and leaves
// the rest of the longer map in place.
std::vector<TQVRegisterEntry> TToolSubApp_QVBus::MapVKR()
{
    std::vector<TQVRegisterEntry> map;
    for (std::uint32_t u = 0; u < 6; ++u) {
        const std::uint32_t a = 0x29090000 + u;
        const std::uint32_t b = 0x29020000 + u;
        const auto at = [u](int k) { return static_cast<std::uint16_t>(100 + 6 * u + k); };
        // Unit 0 starts at register 500 instead of 100; both have group index 0.
        map.push_back({u == 0 ? std::uint16_t(500) : at(0), false, 1, a});
        map.push_back({at(1), false, 2, a});
        map.push_back({at(2), false, 3, a});
        map.push_back({at(3), true, 11, b});
        map.push_back({at(4), true, 9, b});
        // The last register of unit 5, 135, takes parameter 6 of the first link where the other
        // units take 12 of the second.
        if (u == 5)
            map.push_back({135, true, 6, a});
        else
            map.push_back({at(5), true, 12, b});
    }
    return map;
}
