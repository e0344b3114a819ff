#pragma once
#include "foundation/BaseListItem.h"
#include "foundation/OrderedIDList.h"

#include <QString>
#include <cstdint>

class TVuskClientCanTerminals;

// The key of a device record in the terminal replica: terminal number * 65536 + bus address
// (0xFFFF for the terminal itself), as the 32-bit ID of its list item.
constexpr std::int32_t DeviceKey(std::uint32_t terminal, std::uint16_t address)
{
    return static_cast<std::int32_t>(((terminal & 0xFFFFu) << 16) | address);
}

constexpr std::uint16_t TerminalAddress = 0xFFFF;

// What the replica knows of one device on a CAN terminal's bus, or of the terminal itself.
// Setters store and report a change to the owning list only when the value differs.
class TBaseDeviceData : public TBaseListItem {
public:
    std::uint16_t Address = 0;
    std::uint16_t TerminalID = 0;
    std::uint32_t Tag6Value = 0;
    std::uint32_t Tag8Value = 1;
    std::uint16_t Word1 = 0;
    std::uint16_t Word2 = 0;
    std::uint32_t Version = 0;  // packed: major in the high half
    std::uint32_t Version2 = 0; // packed, major only
    std::uint16_t Word3 = 0;
    QString Name;
    std::uint16_t Model = 0;
    std::uint16_t DeviceType = 255;
    std::uint32_t FirmwareVersion = 0; // the high half is the firmware generation
    std::uint32_t Word4 = 0;
    QString ShortName;
    bool FlagHigh = false;
    bool Online = false;
    bool FlagBit2 = false;
    // The replica that sends this record's commands (not the list that holds the record).
    TVuskClientCanTerminals* Owner = nullptr;

    std::uint16_t GetTerminalID() const { return TerminalID; }
    // The firmware generation: the high half of `FirmwareVersion`.
    std::uint16_t FirmwareGeneration() const { return static_cast<std::uint16_t>(FirmwareVersion >> 16); }

    void SetWord1(std::uint16_t value) { Assign(Word1, value); }
    void SetWord2(std::uint16_t value) { Assign(Word2, value); }
    void SetVersion(std::uint32_t value) { Assign(Version, value); }
    void SetVersion2(std::uint32_t value) { Assign(Version2, value); }
    void SetWord3(std::uint16_t value) { Assign(Word3, value); }
    void SetName(const QString& value) { Assign(Name, value); }
    void SetModel(std::uint16_t value) { Assign(Model, value); }
    void SetDeviceType(std::uint16_t value) { Assign(DeviceType, value); }
    void SetFirmwareVersion(std::uint32_t value) { Assign(FirmwareVersion, value); }
    void SetWord4(std::uint32_t value) { Assign(Word4, value); }
    void SetOnline(bool value) { Assign(Online, value); }
    // Bit 0 `Online`, bit 2 `FlagBit2`, bit 7 `FlagHigh`; one change report for all three.
    void SetDeviceFlags(std::uint8_t flags);

protected:
    template <typename T>
    void Assign(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Changed();
    }
};

// A device on a terminal's bus.
class TDeviceData : public TBaseDeviceData {
};

// The devices of one terminal, ordered by key; not valid until a device list has arrived.
class TDevicesList : public TOrderedIDList {
public:
    TDevicesList();
    TDeviceData* DeviceAt(int index) const { return static_cast<TDeviceData*>(static_cast<rtl::TObject*>(Get(index))); }
};
