#pragma once
#include <cstdint>
#include <functional>
#include <vector>

class TKPTObject;
class TStrategy;
struct TDefParameterFields;

// The tree a strategy travels in through the clipboard (type name "BrkStrategy"): a header with
// the parameter the strategy drives and its settings, then one node per point. The strategy
// control puts it on the clipboard and takes it off again.
inline constexpr char StrategyClipboardName[] = "BrkStrategy";

struct TStrategyTreeHeader {
    std::int16_t Version = 0;
    double FK = 0;
    double ParID = 0;
    std::uint16_t ParDataType = 0;
    std::int32_t Type = 0;
    std::int32_t ClockIdx = 0;
    std::int32_t Days = 0;
    std::int32_t RunMode = 0;
};

// The header, when the strategy's parameter is known, and the points in list order; without a
// parameter the tree stays empty.
void WriteStrategyTree(const TStrategy& strategy, const TDefParameterFields* parameter, TKPTObject& tree);

// The header of a tree. False when there is none or it lacks one of version, FK, ParID and value
// type; missing settings keep the values `header` came with (the target's).
bool ReadStrategyTreeHeader(const TKPTObject& tree, TStrategyTreeHeader& header);

// Whether the header names this parameter and value type, and is of the version this program writes.
bool StrategyTreeFits(const TStrategyTreeHeader& header, const TDefParameterFields& parameter,
                      std::uint16_t parDataType);

// Replaces the target's points by the tree's, not as loaded: a one-day target takes them on day 0,
// a point without its 16-byte value is left out.
void ReadStrategyTreePoints(const TKPTObject& tree, TStrategy& target);

struct TStrategyPaste {
    TStrategy* Target = nullptr; // null: nothing was pasted
    bool SettingsTaken = false;  // the tree's type, clock, days and end behaviour were taken over
};

// Pastes a tree into the first of `strategies` whose parameter (`parameterOf`; none skips the
// strategy) and value type it names. When the tree's settings differ from the target's, the user
// is asked whether to take them over too; the points are replaced either way.
TStrategyPaste PasteStrategyTree(const TKPTObject& tree, const std::vector<TStrategy*>& strategies,
                                 const std::function<const TDefParameterFields*(const TStrategy&)>& parameterOf);
