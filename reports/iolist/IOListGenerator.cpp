/*
 * Goes through the groups and makes three lists, each with its boards: input points, output points
 * and references to IO addresses whose unit is not an IO unit. References are collected from the
 * groups' values, given the device type found at their address and merged by a sorted set of point
 * keys. Inputs and outputs share GatherPoints, with PointKind supplying the differences. It reads
 * the IO groups before the references, so that a reference to a configured point becomes a link on
 * that point's record. The three gatherings do not use each other's results.
 */
#include "reports/iolist/IOListGenerator.h"

#include "client/ImplScadaGroupsList.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "model/ParValue3.h"
#include "model/ParValueText.h"
#include "reports/iolist/IOListGathering.h"

#include <algorithm>
#include <optional>
#include <tuple>

using bkv::parvalue::TParValue3;

namespace {

// Class and group number form the value compared with SegmentFunction: 31 << 8 | 0 is 7936 for the
// input groups, 7937 for the output groups and 7938 for the third kind.
constexpr std::uint8_t IOGroupClass = 31;
constexpr std::uint8_t InputGroup = 0, OutputGroup = 1, ThirdIOGroup = 2;

// Units that on the board types below name something other than an IO point of the terminal.
bool IsExemptFromDoubts(std::int32_t deviceType, std::int32_t unit)
{
    static constexpr std::int32_t types[] = {13, 18, 19, 20, 23, 28, 31};
    // Both conditions must hold: unit 283 is exempt on device type 13 but not on type 4.
    return unit >= 282 && unit <= 285 && std::find(std::begin(types), std::end(types), deviceType) != std::end(types);
}

struct IOWord {
    std::int32_t Connection = 0;
    std::int32_t Board = 0;
    std::int32_t Channel = 0;
};

IOWord ReadIOWord(const TParValue3& v)
{
    // The masks keep the connection within 0 to 255, which MakeBoardKey needs to pack it below the
    // board without overlap, and the channel within 0 to 65535.
    return {static_cast<std::int32_t>(TParValue3::io_high16(&v) & 0xFF),
        static_cast<std::int32_t>(TParValue3::io_high8(&v)),
        static_cast<std::int32_t>(TParValue3::io_word(&v) & 0xFFFF)};
}

// The point a reference names; none for a value that is not valid or names address 0.0.
std::optional<IOWord> ReferencedPoint(const TImplScadaGroupItem& group, std::int32_t parNumber)
{
    const TParValue3 v = group.Values->GetValue(static_cast<std::uint32_t>(parNumber));
    if (!TParValue3::is_valid(&v))
        return std::nullopt;
    // The channel plays no part here: address 0.0 is dropped even with channel 5, while connection
    // 0 with board 3 is a point.
    const IOWord word = ReadIOWord(v);
    if (word.Connection == 0 && word.Board == 0)
        return std::nullopt;
    return word;
}

using IOPointKey = std::tuple<std::int32_t, std::int32_t, bool, std::int32_t>;
using BoardKey = std::pair<std::uint16_t, std::uint16_t>; // bus address, device type

// Where a parameter of an IO group is stored in its record.
enum class Slot { Flag, Enum, Number, ValueText };
// One row of the slot tables: the parameter number, the buffer that takes its value and the
// element within that buffer.
struct ParSlot {
    std::uint32_t Par;
    Slot Kind;
    int Index;
};

// ReadGroupValue uses Index unchecked, so it must stay below the record's count for that buffer.
// The rows need no order, as FindSlot searches them one by one. Parameter 3 has no row because
// GatherPoints reads it itself as the address.
constexpr ParSlot InputSlots[] = {{1, Slot::Flag, 0}, {2, Slot::Flag, 1}, {7, Slot::Flag, 2}, {5, Slot::Enum, 0},
    {6, Slot::Enum, 1}, {10, Slot::Number, 0}, {11, Slot::Number, 1}, {15, Slot::Number, 2}, {16, Slot::Number, 3},
    {8, Slot::Number, 4}, {9, Slot::Number, 5}, {18, Slot::Number, 6}, {17, Slot::Number, 7},
    {12, Slot::ValueText, 0}, {13, Slot::ValueText, 1}};
// The same parameter number can mean another slot than for inputs: 7 is the third flag there and
// the first number here.
constexpr ParSlot OutputSlots[] = {{1, Slot::Flag, 0}, {2, Slot::Flag, 1}, {6, Slot::Enum, 0}, {7, Slot::Number, 0},
    {21, Slot::Number, 1}, {8, Slot::Number, 2}, {20, Slot::Number, 3}, {13, Slot::Number, 4}, {14, Slot::Number, 5},
    {15, Slot::Number, 6}, {16, Slot::Number, 7}, {17, Slot::Number, 8}, {18, Slot::Number, 9},
    {19, Slot::Number, 10}, {9, Slot::ValueText, 0}, {11, Slot::ValueText, 1}};

// What differs between the input and the output gathering.
template <typename Record>
struct PointKind;

// TypePar must be the parameter stored in enum element 0, because IsDigitalForLink reads the type
// item from there. A change to one of them needs the same change in the slot table.
template <>
struct PointKind<IOListRecordEx> {
    static constexpr std::uint8_t Low = InputGroup;
    static constexpr std::uint16_t AnalogUnit = UnitAnalogInput, DigitalUnit = UnitDigitalInput;
    static constexpr bool Durations = true;
    static constexpr std::uint32_t TypePar = 5;
    // Items 1, 2, 3 and 5 give kind 1, "Ana Inp". The others, 0 included, give kind 2, "Dig Inp".
    static std::int32_t KindOfType(std::int32_t item) { return item == 1 || item == 2 || item == 3 || item == 5 ? 1 : 2; }
    static constexpr const ParSlot* Slots = InputSlots;
    static constexpr std::size_t SlotCount = std::size(InputSlots);
    static constexpr auto AddLink = AddInputLink;
};

template <>
struct PointKind<IOListRecord> {
    static constexpr std::uint8_t Low = OutputGroup;
    static constexpr std::uint16_t AnalogUnit = UnitAnalogOutput, DigitalUnit = UnitDigitalOutput;
    static constexpr bool Durations = false;
    static constexpr std::uint32_t TypePar = 6;
    // Item 1 gives kind 3, "Ana Out", and the others give kind 4, "Dig Out".
    static std::int32_t KindOfType(std::int32_t item) { return item == 1 ? 3 : 4; }
    static constexpr const ParSlot* Slots = OutputSlots;
    static constexpr std::size_t SlotCount = std::size(OutputSlots);
    static constexpr auto AddLink = AddOutputLink;
};

template <typename Record>
const ParSlot* FindSlot(std::uint32_t p)
{
    const ParSlot* end = PointKind<Record>::Slots + PointKind<Record>::SlotCount;
    const ParSlot* slot = std::find_if(PointKind<Record>::Slots, end, [p](const ParSlot& s) { return s.Par == p; });
    // Null tells GatherPoints that the parameter is not part of the record, and its value is
    // skipped.
    return slot == end ? nullptr : slot;
}

// The record's settings while one group is read.
template <typename Record>
struct ValueBuffers {
    // The vectors have their full length from the start, so that slots can be written by index,
    // and a parameter the group lacks leaves its default in place.
    std::vector<std::int32_t> Flags = std::vector<std::int32_t>(Record::FlagCount, 0);
    std::vector<IOListEnum> Enums = std::vector<IOListEnum>(Record::EnumCount);
    std::vector<std::int32_t> Numbers = std::vector<std::int32_t>(Record::NumberCount, 0);
    std::vector<IOListValueText> ValueTexts = std::vector<IOListValueText>(Record::ValueTextCount);
};

QString ParameterCaption(const TDefParameter* definition)
{
    return definition ? const_cast<TDefParameter*>(definition)->GetCaption() : QString();
}

std::uint16_t UnitOf(const TDefParameter* definition)
{
    // Without a definition the unit is 0, which is no IO unit: GatherPoints then skips the
    // reference, while GatherDoubts goes on with it.
    return definition ? static_cast<std::uint16_t>(definition->SystemUnitID) : 0;
}

template <typename Record>
void ReadGroupValue(const TImplScadaGroupItem& group, const ParSlot& slot, const TParValue3& v,
    ValueBuffers<Record>& buffers)
{
    using bkv::parvalue::ContentTypeIsRelativeTime;
    using bkv::parvalue::IsEnumType;
    switch (slot.Kind) {
    case Slot::Flag:
        buffers.Flags[slot.Index] = TParValue3::as_int64(&v) != 0 ? FlagYes : FlagNo;
        break;
    case Slot::Enum: {
        // A value of another type leaves the element at its default.
        if (!IsEnumType(v.content_type))
            break;
        const std::int32_t item = TParValue3::enum_item(&v);
        const TDefParameter* definition = group.GetDefParameter(slot.Par);
        // The item number is kept even when no caption is found, as the class is worked out from
        // the number.
        const QString text = definition ? EnumItemCaption(*definition, TParValue3::enum_definition(&v), item) : QString();
        buffers.Enums[slot.Index] = {item, text};
        // The type parameter fills two elements: item 4 of an input is stored in its own slot and
        // also puts kind 2, "Dig Inp", in the kind element.
        if (slot.Par == PointKind<Record>::TypePar) {
            const std::int32_t kind = PointKind<Record>::KindOfType(item);
            buffers.Enums[Record::KindElement] = {kind, IOKindText(static_cast<std::uint16_t>(kind))};
        }
        break;
    }
    case Slot::Number:
        // Relative times are read as durations for inputs only. Other numbers lose their fraction,
        // so 2.9 becomes 2.
        buffers.Numbers[slot.Index] = PointKind<Record>::Durations && ContentTypeIsRelativeTime(v.content_type)
            ? TParValue3::duration_seconds(&v)
            : static_cast<std::int32_t>(TParValue3::as_double(&v));
        break;
    case Slot::ValueText: {
        const TDefParameter* definition = group.GetDefParameter(slot.Par);
        // The display format comes from the definition, so without one the value and unit texts
        // stay empty.
        if (!definition)
            break;
        TValueDisplayFormat format;
        definition->GetDisplayFormatForUnit(bkv::parvalue::QuantityOf(&v), format);
        const bkv::parvalue::ParValueParts parts = bkv::parvalue::FormatParValueParts(&v, format);
        buffers.ValueTexts[slot.Index] = {parts.Value, parts.Unit};
        break;
    }
    }
}

std::vector<IOListBoardEntry> MakeBoardList(std::vector<BoardKey> keys)
{
    std::vector<IOListBoardEntry> boards;
    if (keys.empty())
        return boards;
    const std::vector<IOListBoardType> table = MakeBoardTypeTable();
    // Sorts by device type, then connection (the low byte), then board (the high byte). For one
    // type, 0x0201 with connection 1 and board 2 comes before 0x0102 with connection 2 and board
    // 1, although it is the greater number.
    const auto order = [](const BoardKey& a, const BoardKey& b) {
        return std::make_tuple(a.second, a.first & 0xFF, a.first >> 8)
            < std::make_tuple(b.second, b.first & 0xFF, b.first >> 8);
    };
    // A board has a key for each record on it. Sorting brings equal keys together, which
    // std::unique needs to reduce them to one entry.
    std::stable_sort(keys.begin(), keys.end(), order);
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    boards.reserve(keys.size());
    for (const BoardKey& key : keys) {
        const auto row = std::lower_bound(table.begin(), table.end(), key.second,
            [](const IOListBoardType& t, std::int32_t type) { return t.DeviceType < type; });
        IOListBoardEntry entry;
        entry.Address = key.first;
        // The search gives the next greater type when the wanted one is absent, hence the
        // comparison. A board of a type outside the table is still listed, with its address and a
        // default Type.
        if (row != table.end() && row->DeviceType == key.second)
            entry.Type = *row;
        boards.push_back(entry);
    }
    return boards;
}

BoardKey MakeBoardKey(const IOWord& w, std::int32_t deviceType)
{
    // Connection 3 on board 2 gives 3 + 512 = 515, which MakeBoardList takes apart again with &
    // 0xFF and >> 8.
    return {static_cast<std::uint16_t>(w.Connection + 256 * w.Board), static_cast<std::uint16_t>(deviceType)};
}

// Inserts the key in the sorted set; false when it was there already.
bool InsertKey(std::vector<IOPointKey>& keys, const IOPointKey& key)
{
    // One search gives both the answer and the place to insert, which keeps the vector sorted. It
    // must be sorted before the first call, or present keys would be missed.
    const auto place = std::lower_bound(keys.begin(), keys.end(), key);
    if (place != keys.end() && *place == key)
        return false;
    keys.insert(place, key);
    return true;
}

} // namespace

IOListGenerator::IOListGenerator(const TImplScadaGroupsList& groups, DeviceList devices)
    : Groups(groups), Devices(std::move(devices))
{
    // The order by connection and then board must be the one FindDeviceType searches by. Being
    // stable, the sort leaves the device listed first in front when two share an address, and that
    // is the one found.
    std::stable_sort(Devices.begin(), Devices.end(), [](const auto& a, const auto& b) {
        return std::make_pair(a.first & 0xFF, a.first >> 8) < std::make_pair(b.first & 0xFF, b.first >> 8);
    });
}

void IOListGenerator::Build()
{
    GatherInputs();
    GatherOutputs();
    GatherDoubts();
}

std::int32_t IOListGenerator::FindDeviceType(std::int32_t connection, std::int32_t board) const
{
    const auto key = std::make_pair(connection & 0xFF, board & 0xFF);
    const auto place = std::lower_bound(Devices.begin(), Devices.end(), key,
        [](const auto& d, const auto& k) { return std::make_pair(d.first & 0xFF, d.first >> 8) < k; });
    // Result 0 stands for no device at the address. The gatherings make no record from a reference
    // to such an address, but keep a configured IO group there.
    if (place == Devices.end() || (place->first & 0xFF) != key.first || (place->first >> 8) != key.second)
        return 0;
    return place->second;
}

std::vector<std::int32_t> IOListGenerator::CollectIOGroupIndexes(std::uint8_t high, std::uint8_t low) const
{
    const std::uint16_t function = static_cast<std::uint16_t>(high << 8 | low);
    std::vector<std::int32_t> indexes;
    indexes.reserve(static_cast<std::size_t>(Groups.Count()));
    for (std::int32_t i = 0; i < Groups.Count(); ++i) {
        if (Groups.GetGroup(i)->SegmentFunction() == function)
            indexes.push_back(i);
    }
    return indexes;
}

std::vector<IOListLink> IOListGenerator::CollectIOReferences(std::uint8_t high, std::uint8_t low) const
{
    const std::uint16_t function = static_cast<std::uint16_t>(high << 8 | low);
    std::vector<IOListLink> references;
    for (std::int32_t i = 0; i < Groups.Count(); ++i) {
        const TImplScadaGroupItem* group = Groups.GetGroup(i);
        // Groups of the wanted function describe the points themselves, so their own address is
        // not a reference. Groups of other functions stay in, output groups too while inputs are
        // gathered; the caller sorts them out by unit.
        if (group->SegmentFunction() == function || !group->Values)
            continue;
        for (int e = 0; e < group->Values->Count(); ++e) {
            const TScadaParDataItem* item = group->Values->GetItem(e);
            // Only the content type is tested here; whether the value is valid and names a point
            // is left to ReferencedPoint.
            if (bkv::parvalue::IsIOType(item->Value.content_type))
                references.emplace_back(i, item->ID);
        }
    }
    return references;
}

void IOListGenerator::GatherInputs()
{
    GatherPoints(Inputs, InputBoards);
}

void IOListGenerator::GatherOutputs()
{
    GatherPoints(Outputs, OutputBoards);
}

template <typename Record>
void IOListGenerator::GatherPoints(std::vector<Record>& records, std::vector<IOListBoardEntry>& boards)
{
    using Kind = PointKind<Record>;
    const std::vector<std::int32_t> ioGroups = CollectIOGroupIndexes(IOGroupClass, Kind::Low);
    const std::vector<IOListLink> references = CollectIOReferences(IOGroupClass, Kind::Low);
    boards.clear();
    records.clear();
    // An upper bound, since a group or a reference adds at most one record.
    records.reserve(ioGroups.size() + references.size());
    std::vector<IOPointKey> keys;
    std::vector<BoardKey> boardKeys;

    for (std::int32_t g : ioGroups) {
        const TImplScadaGroupItem& group = *Groups.GetGroup(g);
        // Made anew for each group, so that a setting missing in one does not show the value of
        // the group before. The last number carries the group index.
        ValueBuffers<Record> buffers;
        buffers.Numbers.back() = g;
        if (!group.Values || group.Values->Count() == 0)
            continue;
        std::optional<IOWord> word;
        for (int e = 0; e < group.Values->Count(); ++e) {
            const TScadaParDataItem* item = group.Values->GetItem(e);
            const TParValue3& v = item->Value;
            const std::uint32_t p = static_cast<std::uint32_t>(item->ID);
            if (!TParValue3::is_valid(&v))
                continue;
            // Parameter 3 is the address of the point. A group without a valid one of an IO type
            // makes no record, whatever its other settings.
            if (p == 3) {
                if (bkv::parvalue::IsIOType(v.content_type))
                    word = ReadIOWord(v);
            } else if (const ParSlot* slot = FindSlot<Record>(p)) {
                ReadGroupValue<Record>(group, *slot, v, buffers);
            }
        }
        if (!word)
            continue;
        const std::int32_t deviceType = FindDeviceType(word->Connection, word->Board);
        // The link pairs the group index with parameter number -1, because the record stems from
        // the group itself and not from a parameter that refers to it.
        records.push_back(MakePointRecord<Record>(deviceType, word->Connection, word->Board, word->Channel,
            buffers.Flags, buffers.Enums, buffers.Numbers, buffers.ValueTexts, group.GetCaption(), QString(), g, -1));
        boardKeys.push_back(MakeBoardKey(*word, deviceType));
    }

    // The points of the IO groups are entered as known before references are read. The analog flag
    // is part of the key, so analog channel 1 and digital channel 1 of one board are two points.
    // InsertKey needs the sorted order made here.
    for (const Record& r : records)
        keys.emplace_back(r.Connection, r.Board, IsAnalogIOPoint(r), r.Channel);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    // Shared by the records made from references: the first flag is set, the last number is -1 as
    // there is no IO group, and only the kind element changes from one reference to the next.
    ValueBuffers<Record> buffers;
    buffers.Flags[0] = FlagYes;
    buffers.Numbers.back() = -1;
    for (const auto& [g, p] : references) {
        TImplScadaGroupItem& group = *Groups.GetGroup(g);
        const TDefParameter* definition = group.GetDefParameter(static_cast<std::uint32_t>(p));
        const std::uint16_t unit = UnitOf(definition);
        // Keeps the references of this direction: unit 158, an analog output, is passed over while
        // inputs are gathered.
        if (unit != Kind::AnalogUnit && unit != Kind::DigitalUnit)
            continue;
        const std::optional<IOWord> point = ReferencedPoint(group, p);
        if (!point)
            continue;
        const IOWord& word = *point;
        const std::int32_t deviceType = FindDeviceType(word.Connection, word.Board);
        const IOListEnum kind = IOKindFromUnitID(unit);
        // The key is entered even when no device is found, and the reference is then dropped. A
        // later reference to that point takes the other branch and is dropped by its device type
        // test.
        if (InsertKey(keys, {word.Connection, word.Board, unit == Kind::AnalogUnit, word.Channel})) {
            if (deviceType == 0)
                continue;
            buffers.Enums[Record::KindElement] = kind;
            records.push_back(MakePointRecord<Record>(deviceType, word.Connection, word.Board, word.Channel,
                buffers.Flags, buffers.Enums, buffers.Numbers, buffers.ValueTexts, group.GetCaption(),
                ParameterCaption(definition), g, p));
            boardKeys.push_back(MakeBoardKey(word, deviceType));
        } else if (deviceType != 0) {
            // The point is known, so the reference becomes a link on its record. AddLink judges
            // the record's class by its own rule and may find no match; the reference then adds
            // nothing.
            Kind::AddLink(records, deviceType, word.Connection, word.Board, word.Channel, kind.first, g, p);
        }
    }

    boards = MakeBoardList(std::move(boardKeys));
}

void IOListGenerator::GatherDoubts()
{
    const std::vector<IOListLink> references = CollectIOReferences(IOGroupClass, ThirdIOGroup);
    DoubtBoards.clear();
    Doubts.clear();
    Doubts.reserve(references.size());
    std::vector<IOPointKey> keys;
    std::vector<BoardKey> boardKeys;

    for (const auto& [g, p] : references) {
        TImplScadaGroupItem& group = *Groups.GetGroup(g);
        const TDefParameter* definition = group.GetDefParameter(static_cast<std::uint32_t>(p));
        const std::uint16_t unit = UnitOf(definition);
        // IO units belong to the input and output lists. What remains are values of an IO type
        // whose definition has another unit or is missing.
        if (IsIOUnit(unit))
            continue;
        const std::uint16_t function = group.SegmentFunction();
        // The collection left out only the groups of the third kind, so the input and output
        // groups, whose own addresses are no doubts, are dropped here.
        if (function == (IOGroupClass << 8 | InputGroup) || function == (IOGroupClass << 8 | OutputGroup))
            continue;
        const std::optional<IOWord> point = ReferencedPoint(group, p);
        if (!point)
            continue;
        const IOWord& word = *point;
        const std::int32_t deviceType = FindDeviceType(word.Connection, word.Board);
        const std::int32_t unitId = definition ? definition->SystemUnitID : 0;
        if (IsExemptFromDoubts(deviceType, unitId))
            continue;
        // The analog flag is fixed at true because doubts have no such class: one record stands
        // for a channel, whatever units refer to it.
        if (InsertKey(keys, {word.Connection, word.Board, true, word.Channel})) {
            if (deviceType == 0)
                continue;
            Doubts.push_back(MakeDoubtRecord(deviceType, word.Connection, word.Board, word.Channel, unitId,
                group.GetCaption(), ParameterCaption(definition), g, p));
            boardKeys.push_back(MakeBoardKey(word, deviceType));
        } else if (deviceType != 0) {
            // The class is not compared here either, so the first record with the same address and
            // channel takes the link, unless it already holds it.
            const auto record = std::find_if(Doubts.begin(), Doubts.end(), [&](const IOListDoubtRecord& r) {
                return r.DeviceType == deviceType && r.Connection == word.Connection && r.Board == word.Board
                    && r.Channel == word.Channel;
            });
            const IOListLink link{g, p};
            if (record != Doubts.end() && std::find(record->Links.begin(), record->Links.end(), link) == record->Links.end())
                record->Links.push_back(link);
        }
    }

    // Done last, when the keys are complete; they are moved out and not used again.
    DoubtBoards = MakeBoardList(std::move(boardKeys));
}
