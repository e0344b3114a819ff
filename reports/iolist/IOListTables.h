#pragma once
#include "reports/iolist/IOListRecords.h"

#include <cstdint>

class TImplScadaGroupsList;
namespace bkv::output {
class StreamWriter;
}

// Cells in front of "PrintOrder" of the three tables.
constexpr std::int32_t InputLeadingColumns = 19;
constexpr std::int32_t OutputLeadingColumns = 20;
constexpr std::int32_t DoubtLeadingColumns = 7;

// What the continuation rows need: the padding up to "PrintOrder" and the groups that the links
// name.
struct IOListLinkContext {
    std::int32_t LeadingColumns;
    const TImplScadaGroupsList& Groups;
};

// "connection.board.channel"; the board left out when it is 255 (no board) or beyond.
QString IOListAddressText(std::int32_t connection, std::int32_t board, std::int32_t channel);

void WriteInputHeader(bkv::output::StreamWriter& writer);
void WriteOutputHeader(bkv::output::StreamWriter& writer);
void WriteDoubtHeader(bkv::output::StreamWriter& writer);

// The main row's cells in front of "PrintOrder".
void WriteInputRow(const IOListRecordEx& record, bkv::output::StreamWriter& writer);
void WriteOutputRow(const IOListRecord& record, bkv::output::StreamWriter& writer);
void WriteDoubtRow(const IOListDoubtRecord& record, bkv::output::StreamWriter& writer);

// One whole row per further link of the record, numbered by its place among the links.
void WriteInputLinkRows(const IOListLinkContext& context, const IOListRecordEx& record, std::int32_t printOrder,
    bkv::output::StreamWriter& writer);
void WriteOutputLinkRows(const IOListLinkContext& context, const IOListRecord& record, std::int32_t printOrder,
    bkv::output::StreamWriter& writer);
void WriteDoubtLinkRows(const IOListLinkContext& context, const IOListDoubtRecord& record, std::int32_t printOrder,
    bkv::output::StreamWriter& writer);

// A record that stands for a free channel of a board (and is the channel lookup's search key).
template <typename Record>
Record MakePlaceholderRecord(std::int32_t deviceType, std::int32_t connection, std::int32_t board,
    std::int32_t kind, std::int32_t channel, const QString& description, const QString& parameterCaption,
    IOListLink link)
{
    Record r;
    r.DeviceType = deviceType;
    r.Connection = connection;
    r.Board = board;
    r.Channel = channel;
    r.Flags.assign(Record::FlagCount, FlagNotAvailable);
    r.Enums.assign(Record::EnumCount, IOListEnum{});
    r.Enums[Record::KindElement].first = kind;
    r.Numbers.assign(Record::NumberCount, 0);
    r.ValueTexts.assign(Record::ValueTextCount, IOListValueText{});
    r.Description = description;
    r.ParameterCaption = parameterCaption;
    r.Links = {link};
    return r;
}

void WritePlaceholderRow(const IOListRecordEx& placeholder, bkv::output::StreamWriter& writer,
    const IOListBoardType& boardType);
void WritePlaceholderRow(const IOListRecord& placeholder, bkv::output::StreamWriter& writer,
    const IOListBoardType& boardType);
