#pragma once
#include "foundation/OrderedIDList.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class TBaseToolApp;
class TDeviceInterfaceItem;

// The peripheral interfaces of a tool's controller, found by reading its properties one request
// per step: two fixed MP-Bus interfaces (controller type 19), the short legacy table (types 20,
// 23, 28) or, from firmware 4.22 with function 282, the interface table read until the
// controller refuses the next position. Items are ordered by bus number.
class TTool_InterfacesList : public TOrderedIDList {
public:
    static constexpr std::uint16_t TableFunction = 282;
    // The interface table of function 282: bus number, type, port, hardware type, label.
    static constexpr std::uint32_t TableBusNo = 0x011A0000;
    static constexpr std::uint32_t TableType = 0x011A0001;
    static constexpr std::uint32_t TableHardwareNo = 0x011A0002;
    static constexpr std::uint32_t TableHardwareType = 0x011A0003;
    static constexpr std::uint32_t TableLabel = 0x011A0004;
    // The legacy table: bus number, port, type.
    static constexpr std::uint32_t LegacyBusNo = 0x10000000;
    static constexpr std::uint32_t LegacyHardwareNo = 0x10000001;
    static constexpr std::uint32_t LegacyType = 0x10000002;
    // A port's serial settings: baud code, data bits, parity, stop bits.
    static constexpr std::uint32_t SerialBaud = 0x010A0000;
    static constexpr std::uint32_t SerialDataBits = 0x010A0001;
    static constexpr std::uint32_t SerialParity = 0x010A0002;
    static constexpr std::uint32_t SerialStopBits = 0x010A0003;
    // Before 4.20 the interface number rides in the top three bits of the index.
    static constexpr std::uint16_t LegacyIndexStep = 8192;
    static constexpr std::uint16_t IndexBitsFirmware = 420;
    // From 4.22 the interfaces are read as one table.
    static constexpr std::uint16_t TableFirmware = 422;

    explicit TTool_InterfacesList(TBaseToolApp* owner);
    ~TTool_InterfacesList() override;

    // Back to the start of a pass; the list empties at once, its observers learn of it at the end
    // of the pass.
    void Reset();
    // One read at most; true once the list is complete.
    bool Step();
    TDeviceInterfaceItem* FindInterfaceByListIndex(std::uint16_t index) const;
    TDeviceInterfaceItem* Item(int index) const;

    int Index = 0;
    // Interfaces of the legacy table (1 or 2).
    int LegacyCount = 0;
    int State = 0;
    bool Done = false;
    TBaseToolApp* const Owner;

protected:
    // A pass empties the list inside one bracket, so the observers see the old interfaces until
    // the new ones are complete; the old items stay alive until then, as the observers may still
    // show them.
    virtual void OpenPass();
    virtual void ClosePass();
    // The hardware type a table value stands for (none: 0).
    virtual std::uint16_t HardwareTypeOf(std::uint16_t value) const;
    virtual bool ReadsSerial(const TDeviceInterfaceItem& item) const;

    // The items the current pass delivered, new or found again.
    std::unordered_set<const void*> Delivered;

private:
    int Read(std::uint32_t property, std::uint16_t index, std::uint16_t& value);
    TDeviceInterfaceItem* AddInterface(std::uint32_t busNo);
    // The item of that bus number the list holds, counted as delivered.
    TDeviceInterfaceItem* FindAgain(std::uint32_t busNo);
    TDeviceInterfaceItem* Current() const;
    void StepLegacy(std::uint16_t at);
    void StepTable();
    void StepSerial();
    void StepLabel();
    void Finish();

    bool bracketOpen = false;
    std::vector<TBaseListItem*> previous;
};
