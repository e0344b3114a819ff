#pragma once
#include "reports/iolist/IOListRecords.h"

#include <cstdint>
#include <vector>

class TDefParameter;

// IO units of parameter definitions: they declare a parameter a link to an input or output.
enum IOUnit : std::uint16_t { UnitAnalogInput = 156, UnitDigitalInput = 157, UnitAnalogOutput = 158, UnitDigitalOutput = 159 };

constexpr bool IsIOUnit(std::uint16_t unit)
{
    return unit >= UnitAnalogInput && unit <= UnitDigitalOutput;
}

// The item's text: searched in the definition's enum selection when it has one, else among all
// items of the enum; empty when there is none.
QString EnumItemCaption(const TDefParameter& definition, std::uint16_t enumId, std::int32_t item);
// "Ana Inp", "Dig Inp", "Ana Out", "Dig Out" for kinds 1 to 4; empty for any other.
QString IOKindText(std::uint16_t kind);
IOListEnum IOKindFromUnitID(std::uint16_t unitId);

template <typename Record>
Record MakePointRecord(std::int32_t deviceType, std::int32_t connection, std::int32_t board, std::int32_t channel,
    const std::vector<std::int32_t>& flags, const std::vector<IOListEnum>& enums,
    const std::vector<std::int32_t>& numbers, const std::vector<IOListValueText>& valueTexts,
    const QString& description, const QString& parameterCaption, std::int32_t groupIndex, std::int32_t parNumber)
{
    Record r;
    r.DeviceType = deviceType;
    r.Connection = connection;
    r.Board = board;
    r.Channel = channel;
    r.Flags = flags;
    r.Enums = enums;
    r.Numbers = numbers;
    r.ValueTexts = valueTexts;
    r.Description = description;
    r.ParameterCaption = parameterCaption;
    r.Links = {{groupIndex, parNumber}};
    return r;
}

IOListDoubtRecord MakeDoubtRecord(std::int32_t deviceType, std::int32_t connection, std::int32_t board,
    std::int32_t channel, std::int32_t unitId, const QString& description, const QString& parameterCaption,
    std::int32_t groupIndex, std::int32_t parNumber);

// The class a further reference is matched by. It is not the class the record is listed under:
// only the type items that are digital on every board (input 4, output 2) count as digital, and
// type item 0 (or one beyond the enumeration) leaves it to the record's IO kind. So a digital
// reference to a counter or pulse input is not attached here but left to the gathering.
bool IsDigitalForLink(const IOListRecordEx& record);
bool IsDigitalForLink(const IOListRecord& record);

// Attaches a further reference to the first record of the point and of the reference's class;
// false when no record takes it or the record already holds it.
bool AddInputLink(std::vector<IOListRecordEx>& records, std::int32_t deviceType, std::int32_t connection,
    std::int32_t board, std::int32_t channel, std::int32_t kind, std::int32_t groupIndex, std::int32_t parNumber);
bool AddOutputLink(std::vector<IOListRecord>& records, std::int32_t deviceType, std::int32_t connection,
    std::int32_t board, std::int32_t channel, std::int32_t kind, std::int32_t groupIndex, std::int32_t parNumber);

// The circuit-board types with their channel counts, by ascending device type.
std::vector<IOListBoardType> MakeBoardTypeTable();
