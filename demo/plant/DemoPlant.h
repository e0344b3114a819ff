#pragma once
#include "demo/server/FakeTables.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace fake {

// The small greenhouse plant of the demo installation: two sites, four CAN terminals of the
// sample definitions set's device types, their parameter groups and the values that move on
// them. Values are a pure function of the time stamp (so live and logged values agree), unless
// a write fixed one. Thread-safe: the server thread and a test may use it at once.
class DemoPlant {
public:
    struct Site {
        std::uint32_t id;
        QString name;
    };
    struct Terminal {
        std::uint16_t number;
        QString name;
        std::uint32_t site;
        std::uint16_t deviceType;     // Devices.DeviceType of the sample set
        std::uint16_t deviceVersion;  // DeviceVersions.Version of that type
        std::uint16_t application;    // Applications.AT
        QString shortName = {};       // "T" + the number until one is stored
    };
    struct Group {
        std::uint16_t terminal;
        std::uint32_t id;          // the server's group number on that terminal
        std::uint32_t definition;  // Groups.GroupID of the sample set
        std::uint32_t offset;      // its parameter list offset; a segment function's number in the
                                   // high half and the group's index in the low half
        QString label;
        std::uint32_t parent = 0;  // the group it is a sub-group of, 0 for none
        std::uint8_t kind = 1;     // 1: a group the terminal keeps (every group of the plant)
    };
    struct Parameter {
        std::uint32_t parID;       // Pars.ParID of the group's definition
        std::uint8_t writeLevel;   // the lowest user level that may change it
    };
    static constexpr std::uint32_t EveryRight = 0x1F;
    struct User {
        QString login;
        QString fullName;
        std::uint32_t id;
        std::uint8_t level;
        std::uint8_t maxLevel = level;
        // The rights his record holds and his login grants: every right for a seeded user.
        std::uint32_t rights = EveryRight;
    };

    static constexpr std::uint32_t GeneralGroup = 269;  // "ALGEMEEN", 34 parameters
    static constexpr std::uint32_t SettingsGroup = 270; // "INSTELLINGEN", 4 parameters
    // The climate chambers of the greenhouse terminals with their lighting and irrigation.
    static constexpr std::uint32_t ChamberGroup = 462;
    static constexpr std::uint32_t LightGroup = 941;
    static constexpr std::uint32_t WaterGroup = 471;
    static constexpr std::uint32_t ChamberParOffset = 1000; // 60 parameters an instance
    static constexpr std::uint32_t LightParOffset = 2000;
    static constexpr std::uint32_t WaterParOffset = 3000;
    // What the chamber's graph pages read besides: the climate mode and humidity control of the
    // first chamber, the water circuits (also the floor map's compartments, each with its area and
    // drippers) with their pumps and water strategy on terminal 1, and the dosing computer
    // (terminal 5, device type 41) with its chambers, setting and channels.
    static constexpr std::uint32_t ClimateModeGroup = 2295;
    static constexpr std::uint32_t HumidityGroup = 268;
    static constexpr std::uint32_t CircuitGroup = 615;
    static constexpr std::uint32_t PumpGroup = 2007;
    static constexpr std::uint32_t WaterStrategyGroup = 619;
    static constexpr std::uint32_t DosingChamberGroup = 499;
    static constexpr std::uint32_t DosingSettingGroup = 611;
    static constexpr std::uint32_t DosingChannelGroup = 613;
    static constexpr std::uint16_t DosingDeviceType = 41;
    // The day strategy of the lights on terminal 1, its chain of points groups, its user group and
    // the alternative clock, each a segment function of the climate application.
    static constexpr std::uint32_t ClockGroup = 257;
    static constexpr std::uint32_t StrategyGroup = 258;
    static constexpr std::uint32_t PointsGroup = 259;
    static constexpr std::uint32_t UserStrategyGroup = 762;
    // Three more strategies on terminal 1 keep 16-bit points in chains of point lists: heating
    // fills three lists and links a fourth, irrigation shares heating's third list, and the
    // screens' chain links back into itself; a seventh 16-bit list and a 32-bit list stand unused.
    static constexpr std::uint32_t PointList16Group = 725;
    static constexpr std::uint32_t PointList32Group = 798;
    // The installation of the flow report on terminal 1: the installation names its flow
    // direction group and its wells by instance (the general groups 1 and 2, which the terminal's
    // application does not have, so its two well groups serve); the flow group, the well
    // selector and the permit stand beside it.
    static constexpr std::uint32_t InstallationGroup = 133;
    static constexpr std::uint32_t FlowGroup = 51;
    static constexpr std::uint32_t FlowDirectionGroup = 60;
    static constexpr std::uint32_t WellSelectorGroup = 410;
    static constexpr std::uint32_t PermitGroup = 936;
    static constexpr std::uint32_t WellGroup = 921;
    // Whether a group's logged series follow a request's interval and miss the morning of each
    // month's 15th: the flow report's groups.
    static bool LogsAtAskedInterval(const Group& group);
    static bool InLoggingGap(double time);
    // The IO cabinet (terminal 6): its input and output groups (segment functions 31.0 and 31.1),
    // the references to its IO points and the service group that keeps a terminal in service mode.
    static constexpr std::uint16_t IOTerminal = 6;
    static constexpr std::uint32_t IOInputGroup = 3101;
    static constexpr std::uint32_t IOOutputGroup = 3102;
    static constexpr std::uint32_t IOReferenceGroup = 3103;
    static constexpr std::uint32_t ServiceGroup = 709;
    // The kWh meters of terminal 1, which its standard energy reports read beside the
    // installation (the energy source); a second installation of terminal 1 without a flow
    // direction group of its own (a meter without companion), and the heat pump of the boiler
    // house (terminal 4) with its green-label figures.
    static constexpr std::uint32_t EnergyMeterGroup = 446;
    static constexpr std::uint32_t GreenLabelGroup = 472;
    static constexpr std::uint32_t InstallationOffset = 5000; // 60 parameters an instance
    // The Modbus slave map of the controllers' terminal (5): QV register groups of segment
    // function 297, one per register, the first four in place (indexes 0 to 3, ids 20 to 23).
    static constexpr std::uint32_t QVRegisterGroup = 761;
    static constexpr std::uint16_t QVRegisterFunction = 297;
    static constexpr std::uint32_t FirstQVGroupID = 20;
    static constexpr int QVGroupCount = 4;
    struct SegmentFunction {
        std::uint16_t number;
        std::uint16_t version; // times 100
        std::uint16_t flags = 3; // 1: may be listed for adding; 2: its groups may be deleted
    };

    DemoPlant();

    const std::vector<Site>& Sites() const { return sites; }
    const std::vector<Terminal>& Terminals() const { return terminals; }
    // Stores a terminal's name or short name as the station sends them; false for an unknown one.
    bool RenameTerminal(std::uint16_t number, const QString& name, bool shortName);
    const std::vector<Group>& Groups() const { return groups; }
    // The users the plant starts with; the users table holds who the users are now.
    const std::vector<User>& Users() const { return users; }
    // The tables stations change (`StationTables`), one set for every station the plant serves:
    // a site one station deletes is gone for the next, and what a station's user manager writes
    // to the users (4), user groups (17) and access lists (18) is who logs in and who may be reset
    // and disabled.
    const std::shared_ptr<FakeTableStore>& SharedTables() const { return sharedTables; }
    // The user of the users table with that ID or login name, or none.
    std::optional<User> UserWithID(std::uint32_t userID) const;
    std::optional<User> UserNamed(const QString& login) const;
    // The segment functions the terminal reports with its groups.
    static std::vector<SegmentFunction> SegmentFunctionsOf(const Terminal& terminal);
    const Group* FindGroup(std::uint16_t terminal, std::uint32_t id) const;
    // Adds a group (a sub-group, say) before a session reads the plant; the plant serves it with
    // the others.
    void AddGroup(const Group& group) { groups.push_back(group); }
    // The parameters of a group definition, in the definition's order.
    static const std::vector<Parameter>& ParametersOf(std::uint32_t definition);
    static const Parameter* FindParameter(std::uint32_t definition, std::uint32_t parID);
    // Parameters served over all groups.
    std::size_t ParameterCount() const;

    // The value as the wire carries it, the controller's word times the definition's factor
    // (21.0 for a set temperature of 210 tenths), at `time` (days since 1899-12-30, local time),
    // or the value a write fixed.
    double Value(const Group& group, std::uint32_t parID, double time) const;
    // The value the server logged at `universal` (universal time), whose local time is `local`:
    // the value at the local time, but in the hour the clock reads a second time when summer time
    // ends the plant's curves run on the time elapsed since midnight, an hour ahead of the clock,
    // so the two hours have values of their own.
    double LoggedValue(const Group& group, std::uint32_t parID, double universal, double local) const;
    // The quantity a value is sent with (as a variant word); none for a plain number. The IO
    // cabinet's inputs measure each their own quantity, its outputs follow each their own.
    static std::optional<std::uint16_t> IOQuantity(const Group& group, std::uint32_t parID);
    // Fixes a value as the wire carries it; it stays until the plant is made again.
    void Write(const Group& group, std::uint32_t parID, double value);
    // The factor of the sample definitions that turns the controller's word into the value: the
    // plant's controllers count some values in tenths or thousandths.
    static double ControllerFactor(std::uint32_t definition, std::uint32_t parID);

    // The passwords of the users the plant starts with are their login names until set; a user
    // a station adds has none until one is set. Nothing for a login name the users table lacks.
    void SetPassword(const QString& login, const QString& password);
    void SetPasswordOf(std::uint32_t userID, const QString& password);
    // The user whose password this is, or none; none for a disabled user.
    std::optional<User> Check(const QString& login, const QString& password) const;
    // Marks the user disabled (locked) in the users table, or enabled; false for an unknown user.
    bool SetDisabled(std::uint32_t userID, bool disabled);
    // Lock codes (the pincode that opens a locked station) are "0000" until set.
    void SetLockCode(const QString& login, const QString& code);
    // Whether the text is the password or the lock code of the user with that ID.
    bool Verify(std::uint32_t userID, const QString& text) const;
    // What the account page keeps per user and each login answers: the minutes before the
    // station acts and its two automatic actions, in the order the requests carry them.
    struct Account {
        std::uint32_t minutes = 30;
        std::uint8_t autoLogoff = 0;
        std::uint8_t autoLock = 0;
    };
    Account AccountOf(std::uint32_t userID) const;
    // Stores the account and, when not empty, the new lock code of the user with that ID; false
    // for an unknown user.
    bool SaveAccount(std::uint32_t userID, const Account& account, const QString& lockCode);
    // Stores a new lock code of the user with that ID (none when empty); false for an unknown user.
    bool SaveLockCode(std::uint32_t userID, const QString& lockCode);

private:
    // A user of the users table and whether he is disabled; none for a record too short to be
    // one, or marked deleted.
    struct TableUser {
        User user;
        bool locked = false;
    };
    static std::optional<TableUser> ReadUserRecord(const TreeNode& record);
    // The first user of the users table `match` takes.
    std::optional<TableUser> FindUser(const std::function<bool(const User& user)>& match) const;
    // The controller's word.
    double Moving(const Group& group, std::uint32_t parID, double time) const;
    double ChamberValue(const Group& group, std::uint32_t parID, double time, double curve, double shift) const;
    // The wanted temperature the chambers' temperature strategy gives at a local time, from its
    // points as they stand (a user may have changed them).
    double StrategyTemperature(double time) const;
    static double PageValue(const Group& group, std::uint32_t parID, double curve);
    static double FlowReportValue(const Group& group, std::uint32_t parID, double time, double curve);
    // What the energy reports read: the installations' flows, energies and temperatures, their
    // companions' totals, the kWh meters and the heat pump's figures; none for other parameters.
    static std::optional<double> EnergyFigure(const Group& group, std::uint32_t parID, double time);
    // The IO cabinet's settings and measured values: they stay as they are.
    static double IOValue(const Group& group, std::uint32_t parID);

    std::vector<Site> sites;
    std::vector<Terminal> terminals;
    std::vector<Group> groups;
    std::vector<User> users;
    std::shared_ptr<FakeTableStore> sharedTables;
    mutable std::mutex guard;
    // By user ID, so a user renamed in the users table keeps them.
    std::map<std::uint32_t, QString> passwords;
    std::map<std::uint32_t, QString> lockCodes;
    std::map<std::uint32_t, Account> accounts;
    std::map<std::tuple<std::uint16_t, std::uint32_t, std::uint32_t>, double> written;
};

} // namespace fake
