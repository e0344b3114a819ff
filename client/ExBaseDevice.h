#pragma once
#include "foundation/BaseListItem.h"
#include "client/VuskSessionServices.h"
#include "foundation/NotificationList.h"

#include <QString>
#include <bitset>
#include <cstdint>
#include <memory>
#include <utility>

class IAppGroupList;
class TBaseDeviceData;
class TDefAppVersion;
class TDefApplication;
class TDeviceRecord;
class TDeviceVersionRecord;
class TExDevicesList;

// The session's view of one CAN device (a terminal or a device on one): its live data in the
// terminal replica, the application definitions for what it reports, the glyph that shows its
// state, and the entries of the devices below it.
class TExBaseDevice : public TBaseListItem, public IVuskSessionServices::IDeviceEntry {
public:
    // `Problems` bits.
    static constexpr int UnknownApplication = 0;
    static constexpr int NoApplicationType = 1;
    static constexpr int NoApplicationVersion = 2;
    static constexpr int UnknownAppVersion = 3;
    // Glyph offsets.
    static constexpr std::int32_t OffsetOnline = 0;
    static constexpr std::int32_t OffsetOffline = 48;
    static constexpr std::int32_t OffsetProblem = 96;
    static constexpr std::int32_t OffsetBoard = 192;
    static constexpr std::uint32_t DefaultAppVersion = 0x00640000;
    static constexpr std::uint16_t TerminalAddress = 0xFFFF;

    TExBaseDevice(TExBaseDevice* parent, TBaseDeviceData* data);
    ~TExBaseDevice() override;

    std::unique_ptr<IAppGroupList> AppGroups;
    const TDefApplication* Application = nullptr;
    const TDefAppVersion* AppVersion = nullptr;
    std::unique_ptr<TExDevicesList> SubDevices;
    // The name of the glyph resource; drawn at 48 x 48.
    QString Glyph;
    std::int32_t GlyphOffset = 0;
    QString Note;
    TExBaseDevice* Parent = nullptr;
    std::bitset<256> Problems;
    // The definitions of its device type and version: the fallbacks until resolved, none without a
    // definitions database.
    const TDeviceRecord* DeviceRecord = nullptr;
    const TDeviceVersionRecord* DeviceVersion = nullptr;

    TBaseDeviceData* GetData() const { return Data; }
    void SetData(TBaseDeviceData* data);
    // The replica dropped the data: forget it and the entries below, which point into it.
    void DetachData();
    TExBaseDevice* GetSubDevice(int index) const;
    TExBaseDevice* FindByAddress(std::uint16_t address) const;
    TExBaseDevice* FindByAddress(std::uint16_t address) override { return std::as_const(*this).FindByAddress(address); }
    // The device data's type word; 255 (not reported) without data.
    std::uint16_t DeviceType() const override;
    // Builds or updates the sub-tree from a terminal's flat device list; the items it takes are
    // set to null in `flat`, which is packed afterwards.
    void SyncSubDevices(rtl::TList& flat);

    virtual void UpdateDefinitions();
    // Points the application groups at the application and version, then tells the owning list.
    void DefinitionsChanged();
    void SetApplication(const TDefApplication* application);
    void SetAppVersion(const TDefAppVersion* entry);
    QString GetApplicationName() const;
    // The device type's name; empty without a definitions database.
    QString GetTypeName() const;
    std::uint32_t AppVersionWord() const;

protected:
    TBaseDeviceData* Data = nullptr;

private:
    void MarkApplication(std::uint16_t type);
    void ResolveDeviceRecords();
};

// A device on a terminal's bus or on a device board's own bus.
class TExDevice : public TExBaseDevice {
public:
    TExDevice(TExBaseDevice* parent, TBaseDeviceData* data);
};

// A terminal; its glyph follows its state and its problems.
class TExTerminalDevice : public TExBaseDevice {
public:
    explicit TExTerminalDevice(TBaseDeviceData* data);
    void UpdateDefinitions() override;
};

// The entries below a device.
class TExDevicesList : public TNotificationList {
};
