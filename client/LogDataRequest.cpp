#include "client/LogDataRequest.h"

void TLogBlockResult::RebuildValidIndex()
{
    ValidIndex.clear();
    for (std::size_t i = 0; i < Values.size(); ++i)
        if (bkv::parvalue::TParValue3::is_valid(&Values[i]))
            ValidIndex.push_back(static_cast<std::int32_t>(i));
}

TLogDataRequest TLogDataRequest::FreshCopy() const
{
    TLogDataRequest copy;
    copy.RequestWord = RequestWord;
    copy.LimitWord = LimitWord;
    copy.TimeRanges = TimeRanges;
    copy.OverallStart = OverallStart;
    copy.OverallEnd = OverallEnd;
    copy.Parameters = Parameters;
    copy.DefaultItem = DefaultItem;
    copy.DefaultBlock.Block.Numbers[0] = 1.0;
    return copy;
}

std::int32_t TLogDataRequest::LastBlockIndex() const
{
    if (Results.empty())
        return 0;
    return (static_cast<std::int32_t>(Results.size()) - 1) * RangeCount() +
           static_cast<std::int32_t>(Results.back().size()) - 1;
}

TLogBlockPosition TLogDataRequest::LastBlockPosition() const
{
    if (Results.empty())
        return {0, 0};
    return {static_cast<std::int32_t>(Results.size()) - 1, static_cast<std::int32_t>(Results.back().size()) - 1};
}

TLogBlockPosition TLogDataRequest::NextBlockPosition() const
{
    if (RangeCount() * ParameterCount() == 0 || Results.empty())
        return {0, 0};
    const auto k = static_cast<std::int32_t>(Results.back().size());
    const auto size = static_cast<std::int32_t>(Results.size());
    const std::int32_t p = k < RangeCount() ? size - 1 : size;
    const std::int32_t r = k >= RangeCount() && size < ParameterCount() ? 0 : k;
    return {p, r};
}

bool TLogDataRequest::AppendBlock(const TLogBlock& block)
{
    if (ParameterCount() == 0 || RangeCount() == 0 || AllBlocksSent())
        return false;
    if (Results.empty() || static_cast<std::int32_t>(Results.back().size()) >= RangeCount())
        Results.emplace_back();
    TLogBlockResult result;
    result.Block = block;
    Results.back().push_back(std::move(result));
    return true;
}

bool TLogDataRequest::AllBlocksSent() const
{
    return static_cast<std::int32_t>(Results.size()) >= ParameterCount() && !Results.empty() &&
           static_cast<std::int32_t>(Results.back().size()) >= RangeCount();
}

bool TLogDataRequest::StoreBlockResult(TLogBlockPosition position, std::int32_t mark,
                                       std::vector<bkv::parvalue::TParValue3> values)
{
    const auto [p, r] = position;
    if (p < 0 || r < 0 || p >= static_cast<std::int32_t>(Results.size()) ||
        r >= static_cast<std::int32_t>(Results[p].size()))
        return false;
    TLogBlockResult& result = Results[p][r];
    result.Mark = mark;
    if (result.Values.empty())
        result.Values = std::move(values);
    else
        result.Values.insert(result.Values.end(), values.begin(), values.end());
    result.RebuildValidIndex();
    return true;
}

const TLogBlockResult& TLogDataRequest::BlockAt(TLogBlockPosition position) const
{
    const auto [p, r] = position;
    if (p < 0 || r < 0 || p >= static_cast<std::int32_t>(Results.size()) ||
        r >= static_cast<std::int32_t>(Results[p].size()))
        return DefaultBlock;
    return Results[p][r];
}

TLogBlock TLogDataRequest::BuildBlock(std::int32_t p, std::int32_t r) const
{
    const bool useDefault = p >= ParameterCount() || TimeRanges.empty() || Parameters[p].empty();
    const TLogParItem& item = useDefault ? DefaultItem : Parameters[p].front();
    TLogBlock block;
    block.RequestWord = RequestWord;
    block.LimitWord = LimitWord;
    block.Terminal = item.Terminal;
    block.Words[0] = item.Words[0];
    block.Words[1] = item.Words[1];
    block.ScadaGroupID = item.ScadaGroupID;
    block.ParID = item.ParID;
    block.Flag = item.Flag;
    block.Bytes[0] = item.Bytes[0];
    block.Bytes[1] = item.Bytes[1];
    for (int i = 0; i < 3; ++i)
        block.Numbers[i] = item.Numbers[i];
    if (r < RangeCount()) {
        block.Start = TimeRanges[r].Start;
        block.End = TimeRanges[r].End;
    }
    return block;
}
