/*
 * Keeps a table of terminal names by connection and board, and tells whether a board channel is
 * taken by a record. The constructor fills and seals the names; FindChannel then moves one
 * position forward through the index and never back, so channels must be asked for in ascending
 * RecordOrder. The records and the index are held by reference and must outlive the object.
 */
#include "reports/iolist/BoardChannelIndex.h"

#include "client/ImplScadaGroupsList.h"
#include "reports/iolist/IOListTables.h"

#include <algorithm>

void ConnectionNames::Add(std::int32_t connection, std::int32_t board, const QString& name)
{
    if (name.isEmpty())
        return;
    table.emplace_back(static_cast<std::uint8_t>(connection), static_cast<std::uint8_t>(board), name);
    if (defaultName.isEmpty())
        defaultName = name;
}

void ConnectionNames::Seal()
{
    std::stable_sort(table.begin(), table.end());
    table.erase(std::unique(table.begin(), table.end()), table.end());
}

QString ConnectionNames::Find(std::uint8_t connection, std::uint8_t board) const
{
    // Entries compare by connection, board and then name. The empty name sorts before the others,
    // so the search lands on the board's first name in sort order.
    const auto place = std::lower_bound(table.begin(), table.end(), Entry{connection, board, QString()});
    if (place != table.end() && std::get<0>(*place) == connection && std::get<1>(*place) == board)
        return std::get<2>(*place);
    return defaultName;
}

template <typename Record>
BoardChannelIndex<Record>::BoardChannelIndex(const std::vector<Record>& records,
    const std::vector<std::uint32_t>& index, const TImplScadaGroupsList& groups)
    : records(records), index(index)
{
    for (const Record& r : records) {
        const std::int32_t g = r.GroupIndex();
        if (g >= 0 && g < groups.Count())
            names.Add(r.Connection, r.Board, groups.GetGroup(g)->GetOwnerList()->TerminalName);
    }
    names.Seal();
}

template <typename Record>
bool BoardChannelIndex<Record>::FindChannel(std::uint16_t deviceType, std::uint8_t connection, std::uint8_t board,
    std::int32_t kind, std::int32_t channel)
{
    const Record key =
        MakePlaceholderRecord<Record>(deviceType, connection, board, kind, channel, QString(), QString(), {-1, -1});
    // A match does not advance the position, so Current can return it; a later, greater key steps
    // past it.
    for (; position < index.size(); ++position) {
        const Record& r = records[index[position]];
        if (RecordOrder(r, key))
            continue;
        if (RecordOrder(key, r))
            return false;
        return IsAnalogIOPoint(r) == IsAnalogIOPoint(key);
    }
    return false;
}

// The template bodies are in this source file, so other sources can link only the record types
// instantiated here.
template class BoardChannelIndex<IOListRecordEx>;
template class BoardChannelIndex<IOListRecord>;
