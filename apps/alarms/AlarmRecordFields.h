#pragma once
#include "client/AlarmsList.h"

#include <cstdint>

// The fields of a record of the server's alarms table by their meaning; the table names its words
// by place only, so every reader goes through here.
struct TAlarmRecordFields {
    const TAlarmRecord& Record;

    std::uint16_t Level() const { return Record.State; }
    std::uint16_t Code() const { return Record.Word2; }
    std::uint16_t Info() const { return Record.Word3; }
    // 0xFFFF: the alarm belongs to no device.
    std::uint16_t DeviceWord() const { return Record.Word4; }
    std::uint8_t DeviceAddress() const { return static_cast<std::uint8_t>(Record.Word4 & 0xFF); }
    std::uint8_t SubAddress() const { return static_cast<std::uint8_t>(Record.Word4 >> 8); }
    double StartTime() const { return Record.Time1; }
    double EndTime() const { return Record.Time2; }
    double ResetTime() const { return Record.Time3; }
    std::uint32_t ResetUserID() const { return Record.UserID; }
    std::uint32_t ParListID() const { return Record.PackedNumber; }
};
