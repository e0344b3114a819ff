#pragma once
#include "controls/VuskDrawGridList.h"

#include <QString>
#include <cstdint>

class TBaseDeviceData;
class TExBaseDevice;
class TVuskClient;

// One destination of a firmware upload.
struct TFlashDeviceItem {
    static constexpr int StatusGoingBootMode = 1;
    static constexpr int StatusInBootMode = 2;
    static constexpr int StatusChecksumFail = 7;
    static constexpr int StatusChecksumOk = 8;
    static constexpr int StatusReset = 9;
    static constexpr int StatusError = 10;
    static constexpr int StatusTimeout = 11;

    TExBaseDevice* Device = nullptr; // counted reference
    QString Text;
    int Status = 0;
    // The board left its application for its boot loader and has not taken an image since.
    bool BootLoader = false;
    // The version the board reported before its last upload: another one read back since means
    // it restarted with another image, whatever this page heard of the upload.
    std::uint32_t VersionBefore = 0;

    bool Finished() const { return Status == StatusChecksumOk || Status == StatusReset; }
    // The board's last word on this upload: done, or failed.
    bool Settled() const { return Status >= StatusChecksumFail; }
    // The board's own word that its upload failed.
    bool Faulted() const { return Status == StatusChecksumFail || Status == StatusError || Status == StatusTimeout; }
    // Whether a board at `current` can report `next` in the same upload: its statuses run in
    // order, "Going Boot Mode" only for a board not yet in its boot loader; an error or time-out
    // may come at any step before the end, a failed checksum at any step once the board is in it.
    static bool Follows(int current, int next);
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
// A bus address as the list shows it: the address alone without a sub-address (12), else with
// it (12.3).
QString BusAddressText(std::uint16_t address);
// The device record's name and the device's own name.
QString DestinationText(const TExBaseDevice& device);
// The application version a board reports, as "1.41".
QString BoardVersionText(const TBaseDeviceData& data);
