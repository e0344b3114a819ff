#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyClipboard.h"
#include "model/KPTClipboard.h"
#include "model/KPTObject.h"

#include <cstdlib>

// A strategy pasted from the clipboard: the block (under the strategy's name) read into a tree, its
// header read, and its points read into a one-day and a week strategy. Whatever the input, nothing
// crashes, and a strategy never takes more points than the tree holds point nodes.
namespace {

int PointNodes(const TKPTObject& tree)
{
    int count = 0;
    for (const TKPTNode* node : tree.Children())
        count += node->ID == 2 ? 1 : 0;
    return count;
}

void ReadPointsInto(const TKPTObject& tree, std::int32_t type)
{
    TStrategy strategy;
    strategy.Type = type;
    ReadStrategyTreePoints(tree, strategy);
    if (strategy.GetPointCount() > PointNodes(tree))
        std::abort();
}

} // namespace

int FuzzStrategyTree(const std::uint8_t* data, std::size_t size)
{
    const QByteArray block(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TKPTObject tree;
    try {
        if (!ReadKPTClipboardBlock(block, StrategyClipboardName, tree))
            return 0;
    } catch (const EKPTError&) {
        return 0;
    }
    TStrategyTreeHeader header;
    ReadStrategyTreeHeader(tree, header);
    ReadPointsInto(tree, TStrategy::OneDay);
    ReadPointsInto(tree, TStrategy::Week);
    return 0;
}
