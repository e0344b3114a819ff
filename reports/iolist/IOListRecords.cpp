/*
 * Decides whether a point counts as analog or digital and builds the strict orderings of the
 * records on that decision, so sorting and classification cannot drift apart.
 */
#include "reports/iolist/IOListRecords.h"

#include <tuple>

namespace {

bool KindIsAnalog(const IOListPointRecord& record, int kindElement)
{
    const std::int32_t kind = record.Enums.at(kindElement).first;
    return kind == 1 || kind == 3;
}

template <typename Record>
auto OrderKey(const Record& r)
{
    // False sorts before true, so the negation puts analog first: analog channel 8 precedes
    // digital channel 1 of the same board.
    return std::make_tuple(r.DeviceType, r.Connection, r.Board, !IsAnalogIOPoint(r), r.Channel);
}

} // namespace

bool IsAnalogIOPoint(const IOListRecordEx& record)
{
    switch (record.Enums.at(0).first) {
    case 1:
    case 2:
    case 3:
    case 5:
        return true;
    case 4:
    case 6:
    case 7:
        return false;
    default:
        // A placeholder's first setting is 0 and lands here; kind 1 then gives analog, kind 2
        // digital.
        return KindIsAnalog(record, IOListRecordEx::KindElement);
    }
}

bool IsAnalogIOPoint(const IOListRecord& record)
{
    switch (record.Enums.at(0).first) {
    case 1:
        return true;
    case 2:
    case 3:
        return false;
    default:
        return KindIsAnalog(record, IOListRecord::KindElement);
    }
}

bool InputRecordOrder(const IOListRecordEx& a, const IOListRecordEx& b)
{
    return OrderKey(a) < OrderKey(b);
}

bool OutputRecordOrder(const IOListRecord& a, const IOListRecord& b)
{
    return OrderKey(a) < OrderKey(b);
}

bool DoubtRecordOrder(const IOListDoubtRecord& a, const IOListDoubtRecord& b)
{
    return std::tie(a.DeviceType, a.Connection, a.Board, a.Channel)
        < std::tie(b.DeviceType, b.Connection, b.Board, b.Channel);
}
