#pragma once
#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// An enumerated setting: item number and the item's text.
using IOListEnum = std::pair<std::int32_t, QString>;
// A setting shown as a formatted value: value text and unit text.
using IOListValueText = std::pair<QString, QString>;
// (group index, parameter number); parameter number -1 for the IO group itself.
using IOListLink = std::pair<std::int32_t, std::int32_t>;

// Yes/no settings are stored as these; 0 also stands for a setting that was not read.
enum IOListFlag : std::int32_t { FlagNotAvailable = 0, FlagNo = 1, FlagYes = 2 };

// An input or output point of a circuit board and the settings of the group that declares it.
struct IOListPointRecord {
    std::int32_t DeviceType = 0;
    std::int32_t Connection = 0;
    std::int32_t Board = 0;
    std::int32_t Channel = 0;
    std::vector<std::int32_t> Flags;
    std::vector<IOListEnum> Enums;
    std::vector<std::int32_t> Numbers; // last element: the IO group's index, -1 for a reference
    std::vector<IOListValueText> ValueTexts;
    QString Description;
    QString ParameterCaption;
    std::vector<IOListLink> Links;

    std::int32_t GroupIndex() const { return Numbers.empty() ? -1 : Numbers.back(); }
};

// An input point.
struct IOListRecordEx : IOListPointRecord {
    static constexpr int FlagCount = 3, EnumCount = 3, NumberCount = 9, ValueTextCount = 2;
    static constexpr int KindElement = 2;
};

// An output point.
struct IOListRecord : IOListPointRecord {
    static constexpr int FlagCount = 2, EnumCount = 2, NumberCount = 12, ValueTextCount = 2;
    static constexpr int KindElement = 1;
};

// A parameter that names an IO point without being declared an input or an output.
struct IOListDoubtRecord {
    std::int32_t DeviceType = 0;
    std::int32_t Connection = 0;
    std::int32_t Board = 0;
    std::int32_t Channel = 0;
    std::int32_t UnitID = 0;
    QString Description;
    QString ParameterCaption;
    std::vector<IOListLink> Links;
};

// The channel counts of one circuit-board type: analog and digital inputs, analog and digital
// outputs, then how many analog input channels (from channel 1) offer current, voltage,
// resistance and temperature.
struct IOListBoardType {
    std::int32_t DeviceType = 0;
    std::int32_t AnalogInputs = 0;
    std::int32_t DigitalInputs = 0;
    std::int32_t AnalogOutputs = 0;
    std::int32_t DigitalOutputs = 0;
    std::int32_t CountI = 0;
    std::int32_t CountV = 0;
    std::int32_t CountR = 0;
    std::int32_t CountT = 0;
};

// A board that carries records, with the row of its type (all zero for a type without one).
struct IOListBoardEntry {
    std::uint16_t Address = 0; // low byte connection, high byte board
    IOListBoardType Type;

    std::uint8_t ConnectionNumber() const { return static_cast<std::uint8_t>(Address & 0xFF); }
    std::uint8_t BoardNumber() const { return static_cast<std::uint8_t>(Address >> 8); }
};

// IO kinds: 1 analog input, 2 digital input, 3 analog output, 4 digital output, 0 none.
constexpr bool IsDigitalIOKind(std::int32_t kind)
{
    return kind == 2 || kind == 4;
}

// One rule of analog and digital serves the point keys, the links, the record orders and the
// circuit-board channels, so a point is listed, linked and shown under the same class.
bool IsAnalogIOPoint(const IOListRecordEx& record);
bool IsAnalogIOPoint(const IOListRecord& record);

// Device type, connection, board, class (analog first), channel.
bool InputRecordOrder(const IOListRecordEx& a, const IOListRecordEx& b);
bool OutputRecordOrder(const IOListRecord& a, const IOListRecord& b);
// Device type, connection, board, channel.
bool DoubtRecordOrder(const IOListDoubtRecord& a, const IOListDoubtRecord& b);
