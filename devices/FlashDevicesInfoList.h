#pragma once
#include "controls/VuskDrawGridList.h"

#include <QString>
#include <cstdint>

class TExBaseDevice;
class TVuskClient;

// One destination of a firmware upload.
struct TFlashDeviceItem {
    static constexpr int StatusChecksumOk = 8;
    static constexpr int StatusReset = 9;
    static constexpr int StatusError = 10;
    static constexpr int StatusTimeout = 11;

    TExBaseDevice* Device = nullptr; // counted reference
    QString Text;
    int Status = 0;

    bool Finished() const { return Status == StatusChecksumOk || Status == StatusReset; }
};

// The destinations of the flash page in the order they were dropped, one grid row each. One upload
// goes through one session to one terminal, for one device type and one flash bank table: a device
// that would break that is refused with the reason.
class TFlashDevicesInfoList : public TVuskDrawGridList {
public:
    enum class TRefusal { None, AlreadyListed, NoDevice, OtherSession, OtherTerminal, OtherType, OtherBanks, Full };

    TFlashDevicesInfoList() = default;
    ~TFlashDevicesInfoList() override;

    TRefusal AddDevice(TExBaseDevice* device, TVuskClient* client);
    TFlashDeviceItem* GetItem(int index) const { return static_cast<TFlashDeviceItem*>(Get(index)); }
    // The first item whose device has that bus address, or -1.
    int IndexOfAddress(std::uint16_t address) const;
    // Drops the destinations whose board has left the bus (their entries lost their data).
    void DropVanished();

    TVuskClient* FClient = nullptr;
    std::uint16_t FTerminalID = 0;

protected:
    void Notify(void* item, rtl::TListNotification action) override;
};

// A bus address as "address:sub-address", both decimal (0xFF0C gives 12:255).
QString FormatBusAddress(std::uint16_t address);
