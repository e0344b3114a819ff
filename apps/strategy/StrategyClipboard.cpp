/*
 * Carries a strategy through the clipboard as a tree of nodes, and back. Writing puts out a header
 * node with the target parameter's keys and the settings, then one node per point. Pasting reads
 * the header, looks for the first strategy it fits, may ask about differing settings, and then
 * replaces that strategy's points. Settings have to be taken over before the points are read,
 * because the target's type decides how a point is added.
 */
#include "apps/strategy/StrategyClipboard.h"

#include "app/core/MessageDialogs.h"
#include "apps/strategy/Strategy.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "foundation/DefinitionsServices.h"
#include "model/KPTObject.h"

#include <cstring>

using bkv::parvalue::TParValue3;

namespace {

// These numbers are stored in the tree and used by both directions, so renumbering them makes
// trees already on the clipboard unreadable. Child ids count per node: 1 is the version inside a
// header and the minutes inside a point.
enum : std::uint16_t { HeaderNode = 1, PointNode = 2 };
enum : std::uint16_t { HeaderVersion = 1, HeaderFK, HeaderParID, HeaderValueType, HeaderType, HeaderClock, HeaderDays, HeaderRunMode };
enum : std::uint16_t { PointMinutes = 1, PointKind, PointInteger, PointDayFrom, PointDayTo, PointValue };

// 2 for a value made from an integer, 3 for a variant, else 1.
std::int16_t ValueKind(const TParValue3& value)
{
    // The integer flag is tested first, so a value with both flags set counts as 2.
    if (value.flags & bkv::parvalue::pvf_set_integer)
        return 2;
    if (value.flags & bkv::parvalue::pvf_variant)
        return 3;
    return 1;
}

// A setting written as 16 bits; unchanged when the node is missing.
void ReadWord(const TKPTNode& node, std::uint16_t id, std::int32_t& value)
{
    std::int16_t v = 0;
    // Widening goes through the unsigned type: 40000 is stored as -25536 and comes back as 40000,
    // not as a negative number.
    if (node.GetChildInt16(id, v))
        value = static_cast<std::uint16_t>(v);
}

} // namespace

void WriteStrategyTree(const TStrategy& strategy, const TDefParameterFields* parameter, TKPTObject& tree)
{
    if (!parameter)
        return;
    TKPTNode* header = tree.AddChild(HeaderNode);
    header->AddInt16(HeaderVersion, 0);
    header->AddDouble(HeaderFK, parameter->GroupKey);
    header->AddDouble(HeaderParID, parameter->ParID);
    header->AddInt16(HeaderValueType, static_cast<std::int16_t>(strategy.ParDataType));
    header->AddInt16(HeaderType, static_cast<std::int16_t>(strategy.Type));
    header->AddInt16(HeaderClock, static_cast<std::int16_t>(strategy.ClockIdx));
    header->AddInt16(HeaderDays, static_cast<std::int16_t>(strategy.DayCount));
    header->AddInt16(HeaderRunMode, static_cast<std::int16_t>(strategy.RunMode));
    for (int i = 0; i < strategy.GetPointCount(); ++i) {
        const TStrategyPoint& p = *strategy.GetPoint(i);
        TKPTNode* node = tree.AddChild(PointNode);
        node->AddInt32(PointMinutes, p.Minutes);
        node->AddInt16(PointKind, ValueKind(p.Value));
        // A value without a content type is written as 0 and not converted.
        const std::int64_t whole = p.Value.content_type ? TParValue3::as_int64(&p.Value) : 0;
        node->AddInt64(PointInteger, whole);
        // The value travels as its raw bytes, so the layout of TParValue3 is part of the format.
        node->AddData(PointValue, &p.Value, sizeof p.Value);
        node->AddInt16(PointDayFrom, static_cast<std::int16_t>(p.DayFrom));
        node->AddInt16(PointDayTo, static_cast<std::int16_t>(p.DayTo));
    }
}

bool ReadStrategyTreeHeader(const TKPTObject& tree, TStrategyTreeHeader& header)
{
    const TKPTNode* node = tree.FindChild(HeaderNode);
    std::int16_t valueType = 0;
    // The chain stops at the first missing child, so on false the header may already hold the
    // fields read before it.
    if (!node || !node->GetChildInt16(HeaderVersion, header.Version) || !node->GetChildDouble(HeaderFK, header.FK) ||
        !node->GetChildDouble(HeaderParID, header.ParID) || !node->GetChildInt16(HeaderValueType, valueType))
        return false;
    header.ParDataType = static_cast<std::uint16_t>(valueType);
    ReadWord(*node, HeaderType, header.Type);
    ReadWord(*node, HeaderClock, header.ClockIdx);
    ReadWord(*node, HeaderDays, header.Days);
    ReadWord(*node, HeaderRunMode, header.RunMode);
    return true;
}

bool StrategyTreeFits(const TStrategyTreeHeader& header, const TDefParameterFields& parameter,
                      std::uint16_t parDataType)
{
    // Exact comparison of doubles works here because both sides are converted from the same kind
    // of key.
    return header.Version == 0 && header.FK == double(parameter.GroupKey) && header.ParID == double(parameter.ParID) &&
           header.ParDataType == parDataType;
}

void ReadStrategyTreePoints(const TKPTObject& tree, TStrategy& target)
{
    // The old points go first, so a tree with no usable point nodes leaves the target empty.
    target.ClearPoints();
    for (const TKPTNode* node : tree.Children()) {
        if (node->ID != PointNode)
            continue;
        const TKPTNode* valueNode = node->FindChild(PointValue);
        // The size has to match exactly, since the copy below takes sizeof(TParValue3) bytes
        // whatever the node holds.
        if (!valueNode || valueNode->Size() != sizeof(TParValue3))
            continue;
        TParValue3 value{};
        std::memcpy(&value, valueNode->Data(), sizeof value);
        std::int32_t minutes = 0;
        std::int16_t from = 0;
        std::int16_t to = 0;
        node->GetChildInt32(PointMinutes, minutes);
        node->GetChildInt16(PointDayFrom, from);
        node->GetChildInt16(PointDayTo, to);
        const auto word = static_cast<std::uint16_t>(minutes);
        // A one-day strategy drops the stored day range; other types pass it on.
        if (target.Type == TStrategy::OneDay)
            target.AddPoint(word, value);
        else
            target.AddPointWithDays(static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(to), false, value, word);
    }
}

namespace {
// The question whether a pasted strategy's settings are taken over too.
constexpr std::int16_t ConfirmCaption = 27;
constexpr std::int32_t SettingsDifferText = 3491;

bool SettingsDiffer(const TStrategyTreeHeader& header, const TStrategy& target)
{
    return header.Type != target.Type || header.ClockIdx != target.ClockIdx || header.Days != target.DayCount ||
           header.RunMode != target.RunMode;
}

void TakeSettings(const TStrategyTreeHeader& header, TStrategy& target)
{
    target.Type = header.Type;
    target.ClockIdx = header.ClockIdx;
    target.DayCount = static_cast<std::uint16_t>(header.Days);
    target.RunMode = header.RunMode;
    // The group behind the strategy holds its own copy of these settings, so both are written to
    // keep them equal.
    if (TZuzudEdirStrategy* group = target.Implementation) {
        group->Type = header.Type;
        group->ClockIdx = static_cast<std::uint16_t>(header.ClockIdx);
        group->DayCount = static_cast<std::uint16_t>(header.Days);
        group->RunMode = static_cast<std::uint16_t>(header.RunMode);
    }
}
} // namespace

TStrategyPaste PasteStrategyTree(const TKPTObject& tree, const std::vector<TStrategy*>& strategies,
                                 const std::function<const TDefParameterFields*(const TStrategy&)>& parameterOf)
{
    TStrategyPaste paste;
    TStrategyTreeHeader header;
    if (!ReadStrategyTreeHeader(tree, header))
        return paste;
    for (TStrategy* strategy : strategies) {
        const TDefParameterFields* parameter = strategy ? parameterOf(*strategy) : nullptr;
        if (!parameter)
            continue;
        if (StrategyTreeFits(header, *parameter, strategy->ParDataType)) {
            paste.Target = strategy;
            break;
        }
    }
    if (!paste.Target)
        return paste;
    // Read before the question, so settings the tree lacks stay the target's.
    TStrategyTreeHeader settings;
    settings.Type = paste.Target->Type;
    settings.ClockIdx = paste.Target->ClockIdx;
    settings.Days = paste.Target->DayCount;
    settings.RunMode = paste.Target->RunMode;
    // This cannot fail, as the same tree was read with success above. It overwrites just the
    // settings the tree has.
    ReadStrategyTreeHeader(tree, settings);
    // The question appears only when something differs; any answer but yes keeps the target's
    // settings.
    if (SettingsDiffer(settings, *paste.Target) && AskYesNoText(ConfirmCaption, SettingsDifferText) == mrYes) {
        TakeSettings(settings, *paste.Target);
        paste.SettingsTaken = true;
    }
    // Runs after TakeSettings, so the points are added according to the type the target has from
    // now on.
    ReadStrategyTreePoints(tree, *paste.Target);
    paste.Target->Modified = 1;
    return paste;
}
