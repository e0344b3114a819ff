#pragma once
#include "reports/iolist/IOListRecords.h"

#include <QString>

#include <cstdint>
#include <tuple>
#include <vector>

class TImplScadaGroupsList;

inline bool RecordOrder(const IOListRecordEx& a, const IOListRecordEx& b)
{
    return InputRecordOrder(a, b);
}

inline bool RecordOrder(const IOListRecord& a, const IOListRecord& b)
{
    return OutputRecordOrder(a, b);
}

// The terminal names of the boards, for the free channels of a circuit-board view.
class ConnectionNames {
public:
    void Add(std::int32_t connection, std::int32_t board, const QString& name);
    // Sorts and drops repeated entries; call once after the last Add.
    void Seal();
    // The name of that board, or the first name added when the board has none.
    QString Find(std::uint8_t connection, std::uint8_t board) const;

private:
    using Entry = std::tuple<std::uint8_t, std::uint8_t, QString>;
    std::vector<Entry> table;
    QString defaultName;
};

// Matches the board channels of a circuit-board view to the records, walking the sorted index
// forward once in step with the boards and channels.
template <typename Record>
class BoardChannelIndex {
public:
    BoardChannelIndex(const std::vector<Record>& records, const std::vector<std::uint32_t>& index,
        const TImplScadaGroupsList& groups);

    // True when the next record in the order sits on exactly that channel with the class of the
    // kind asked; it is then `Current()`.
    bool FindChannel(std::uint16_t deviceType, std::uint8_t connection, std::uint8_t board, std::int32_t kind,
        std::int32_t channel);
    const Record& Current() const { return records[index[position]]; }
    QString ConnectionName(std::uint8_t connection, std::uint8_t board) const { return names.Find(connection, board); }

private:
    std::uint32_t position = 0;
    const std::vector<Record>& records;
    const std::vector<std::uint32_t>& index;
    ConnectionNames names;
};
