#pragma once
#include "foundation/OrderedIDList.h"

#include <cstdint>
#include <memory>

class TBaseToolApp;
class TTool_MPDeviceItem;

// The devices in a controller's five MP device tables (`TTool_MPDeviceItem`, ordered by family
// word x 65536 + table index): a scan reads them value by value, one request per step, until
// each family's table ends at the first index without an interface number. Once through, the list
// rests until it is restarted.
class TTool_MPDevicesList : public TOrderedIDList {
public:
    static constexpr std::uint32_t FirstFamily = 0x19010000;
    static constexpr std::uint32_t LastFamily = 0x19050000;
    static constexpr std::uint32_t FamilyStep = 0x10000;
    // The family without value 16.
    static constexpr std::uint32_t ShortFamily = 0x19020000;
    static constexpr std::uint32_t InterfaceValue = 4;
    static constexpr std::uint32_t Value16 = 16;
    // `ScanState` values besides the reading states 11 to 22.
    static constexpr int StateIdle = 0;
    static constexpr int StateStart = 1;
    static constexpr int StateExists = 10;
    static constexpr int StateLastValue = 22;
    static constexpr int StateStore = 99;

    explicit TTool_MPDevicesList(TBaseToolApp* tool);
    ~TTool_MPDevicesList() override;

    // One read of the scan; the idle flag is the caller's.
    void Step(bool& idle);
    // The next step empties the list and scans again.
    void Restart() { ScanState = StateStart; }
    TTool_MPDeviceItem* Item(int index) const;

    TBaseToolApp* const ToolApp;
    // Collects the values of the device being read.
    std::unique_ptr<TTool_MPDeviceItem> ScanItem;
    int ScanState = StateStart;
    std::uint32_t ScanFamily = FirstFamily;
    std::uint16_t ScanIndex = 0;

private:
    void NextFamily();
    void StoreDevice();
};
