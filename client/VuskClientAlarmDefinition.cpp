/*
 * Turns an alarm code reported by a device into its definition and the application that definition
 * belongs to. The client method checks the device, its data and the definitions database, then
 * hands them to a lookup object made for one search. That object first applies corrections by
 * application type, then tries the application group the location names, and last searches the
 * whole application. The steps pass results on through the object's location, code, version and
 * application, which they rewrite, so their order matters.
 */
#include "client/VuskClient.h"

#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ScadaClientParameters.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"

#include <algorithm>
#include <array>

namespace {

// Version in the high half, build in the low half, so a plain integer comparison orders by version
// first: 133.1 becomes 0x00850001, above 133.0 and below 134.0.
constexpr std::uint32_t VersionWord(std::uint16_t version, std::uint16_t build)
{
    return (std::uint32_t(version) << 16) | build;
}

// Application types the lookups single out.
constexpr std::uint16_t KernelAlarms = 1018;
constexpr std::uint16_t OldControllerAlarms = 1015;
constexpr std::uint16_t ModuleAlarms = 1017;
constexpr std::uint16_t ControllerApplication = 10;
constexpr std::uint16_t BoardDeviceType = 18;
// Codes of application type 41 that its modules report.
constexpr std::array<std::uint16_t, 8> ModuleCodes{151, 155, 180, 181, 182, 190, 191, 192};

// The alarm location: the group index word in the low half, the segment-function number in the
// high half, whose top byte is also the source kind.
std::uint16_t IndexWordOf(std::uint32_t location)
{
    return static_cast<std::uint16_t>(location & 0xFFFF);
}
std::uint16_t SegmentFunctionOf(std::uint32_t location)
{
    return static_cast<std::uint16_t>(location >> 16);
}
std::uint8_t SourceKindOf(std::uint32_t location)
{
    // For location 0x01020003 the index word is 3, the segment-function number 0x0102 and the
    // source kind 1. A non-zero source kind therefore implies a non-zero segment-function number.
    return static_cast<std::uint8_t>(location >> 24);
}

// The state of one lookup: the device, its data, where it stands and what it found so far.
class TAlarmDefinitionLookup {
public:
    TAlarmDefinitionLookup(const TDefinitionsServices& db, TScadaClientParameters* parameters, TExBaseDevice& device,
                           const TBaseDeviceData& data, std::uint32_t location, std::uint16_t code)
        : db(db), parameters(parameters), device(device), data(data), location(location), code(code),
          version(data.Version)
    {
    }

    // Good for one call per object: the search changes location, code and version in place. The
    // application is copied out after the search because the steps may still replace it until
    // then.
    const TDefAlarm* Find(const TDefApplication*& found)
    {
        const TDefAlarm* alarm = FindAlarm();
        found = application;
        return alarm;
    }

private:
    const TDefAlarm* FindAlarm()
    {
        // A settled application must skip the group search, which assigns `application` on each of
        // its paths.
        if (ApplyTypeCorrections())
            return ByApplication();
        const std::uint32_t kernel = data.FirmwareVersion;
        // Source kind 1 means kernel alarms at once for any address but the terminal's, and for
        // firmware before 427.0. A terminal with newer firmware goes on to the group search.
        // Kernel definitions are looked up by firmware version, not application version.
        if (SourceKindOf(location) == 1 && (kernel < VersionWord(427, 0) || data.Address != TerminalAddress)) {
            application = db.FindApplicationByAT(KernelAlarms);
            version = kernel;
            return ByApplication();
        }
        const std::uint16_t segmentFunction = SegmentFunctionOf(location);
        if (segmentFunction != 0 && data.Address == TerminalAddress) {
            // At the terminal address this replaces a version the type corrections may have set.
            // Without parameters it is 0; an answer of 100.0 gives way to the device's own
            // version.
            version = parameters ? parameters->GetSegmentFunctionVersion(data.TerminalID, segmentFunction) : 0;
            if (version == VersionWord(100, 0))
                version = data.Version;
        }
        if (const TDefAlarm* alarm = ByApplicationGroup())
            return alarm;
        // The group search has left its application here although it found no alarm; three types
        // take their alarms from application type 10 instead.
        if (application) {
            const std::uint16_t type = db.ApplicationType(*application);
            if (type == 23 || type == 26 || type == 34)
                application = db.FindApplicationByAT(ControllerApplication);
        }
        return ByApplication();
    }

    // Corrections for applications whose alarms live elsewhere; true when the application is
    // settled.
    bool ApplyTypeCorrections()
    {
        const std::uint32_t appVersion = data.Version;
        const bool segmentFunction = SegmentFunctionOf(location) != 0;
        switch (data.Word2) {
        case 9:
            if (segmentFunction) {
                version = appVersion < VersionWord(133, 1) ? VersionWord(110, 0) : appVersion;
                return false;
            }
            // Only the top two bits count: 0x8005 qualifies, 0xC005 does not.
            if ((code & 0xC000) == 0x8000) {
                application = db.FindApplicationByAT(KernelAlarms);
                version = data.FirmwareVersion;
            } else if (data.DeviceType == BoardDeviceType) {
                application = db.FindApplicationByAT(5);
            } else {
                application = db.FindApplicationByAT(OldControllerAlarms);
                // Up to version 117.0 the codes 0 to 9 are moved up by 700, so 5 becomes 705. The
                // test ignores the top two bits, but the sum keeps them.
                if (appVersion <= VersionWord(117, 0) && (code & 0x3FFF) < 10)
                    code = static_cast<std::uint16_t>(code + 700);
            }
            return true;
        case 10:
            // Replaces the reported location by index word 1900 without a segment function, so the
            // group search looks for that index and the source kind becomes 0.
            if (code == 10 && appVersion <= VersionWord(710, 0))
                location = 1900;
            return false;
        case 35:
            version = appVersion < VersionWord(125, 1) ? VersionWord(128, 0) : appVersion;
            return false;
        case 41:
            if (segmentFunction || std::find(ModuleCodes.begin(), ModuleCodes.end(), code) == ModuleCodes.end())
                return false;
            application = db.FindApplicationByAT(ModuleAlarms);
            return true;
        default:
            return false;
        }
    }

    // The segment-function entry of the device's application groups; none for number 0.
    const TBaseListItem* SegmentFunctionGroup() const
    {
        const std::uint16_t number = SegmentFunctionOf(location);
        return number != 0 && device.AppGroups ? device.AppGroups->FindAppGroup(0, number) : nullptr;
    }

    // The application group the location names: the terminal's group at that index word, else
    // the segment function; none at location 0, and none for a group without definition.
    const TBaseListItem* LocatedGroup()
    {
        if (location == 0)
            return nullptr;
        if (IndexWordOf(location) == 0)
            return SegmentFunctionGroup();
        // With a segment function present the index word is lowered by one: 0x01020003 becomes
        // 0x01020002. Index word 0 has already returned above, so nothing is borrowed from the
        // high half.
        if (SegmentFunctionOf(location) != 0)
            location = (location & 0xFFFF0000u) | static_cast<std::uint16_t>(IndexWordOf(location) - 1);
        if (TImplScadaGroupItem* group = parameters ? parameters->FindGroupByIndex(data.TerminalID, location) : nullptr)
            return group->AppGroup;
        return SegmentFunctionGroup();
    }

    // The group's own alarm when it has one; also settles the application for the fallback.
    const TDefAlarm* ByApplicationGroup()
    {
        const TBaseListItem* group = LocatedGroup();
        if (!group) {
            const std::uint8_t source = SourceKindOf(location);
            // Source kind 1 gets this far only from a terminal with firmware 427.0 or later;
            // FindAlarm has dealt with the others.
            application = source == 1 || source == 2 ? db.FindApplicationByAT(KernelAlarms) : device.Application;
            return nullptr;
        }
        std::int32_t groupID = 0;
        const TDefApplication* groupApplication = nullptr;
        if (!db.AppGroupDefinition(*group, groupID, groupApplication)) {
            application = device.Application;
            return nullptr;
        }
        application = groupApplication;
        const TDefAlarm* alarm = db.FindAlarmDefForGroup(groupID, code, version);
        // The database's fallback alarm counts as not found here, so that the application-wide
        // search still gets its turn.
        return alarm != db.FallbackAlarm() ? alarm : nullptr;
    }

    const TDefAlarm* ByApplication() const
    {
        // The result is passed on as it is, the fallback alarm included. Application ID 0 stands
        // in when no application was found.
        return db.FindAlarmDefForApp(application ? db.ApplicationID(*application) : 0, code, version, location == 0);
    }

    const TDefinitionsServices& db;
    TScadaClientParameters* const parameters;
    TExBaseDevice& device;
    const TBaseDeviceData& data;
    // Working copies that the steps rewrite; the references above are borrowed and must outlive
    // the lookup.
    std::uint32_t location;
    std::uint16_t code;
    std::uint32_t version;
    const TDefApplication* application = nullptr;
};

} // namespace

void TVuskClient::FindAlarmDefinition(IDeviceEntry* entry, std::uint32_t location, std::uint16_t code,
                                      const TDefAlarm*& alarm, const TDefApplication*& application)
{
    // Both results are cleared first, so they stay null when the entry is null or of another
    // class, has no data, or no definitions are loaded.
    alarm = nullptr;
    application = nullptr;
    auto* device = dynamic_cast<TExBaseDevice*>(entry);
    const TBaseDeviceData* data = device ? device->GetData() : nullptr;
    const TDefinitionsServices* db = DefinitionsServices();
    if (!data || !db)
        return;
    alarm = TAlarmDefinitionLookup(*db, ParametersClient.get(), *device, *data, location, code).Find(application);
}
