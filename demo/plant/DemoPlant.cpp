#include "demo/plant/DemoPlant.h"

#include "demo/plant/DemoPhytotron.h"
#include "demo/plant/DemoPlantTables.h"
#include "foundation/TimeUtils.h"

#include "platform/rtl/DateTime.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

namespace fake {

namespace {

// Write levels: set-points for operators, settings for service engineers, measured and
// counted values for nobody below the administrator.
constexpr std::uint8_t Operator = 20;
constexpr std::uint8_t Service = 30;
constexpr std::uint8_t Admin = 40;

std::vector<DemoPlant::Parameter> GeneralParameters()
{
    std::vector<DemoPlant::Parameter> list;
    for (std::uint32_t id = 1; id <= 34; ++id) {
        const bool setPoint = id == 1 || id == 6 || id == 12 || id == 14 || id == 29 || id == 30;
        list.push_back({id, setPoint ? Operator : Admin});
    }
    return list;
}

// The segment functions of the strategy groups on terminal 1, all of function version 4.26.
constexpr std::uint32_t ClockFunction = 285; // the segment function of alternative clocks
constexpr std::uint32_t StrategyFunction = 286;
constexpr std::uint32_t PointsFunction = 287;
constexpr std::uint32_t UserFunction = 289;
// The users tables and the offsets in a record of the users table.
constexpr std::uint16_t UsersTableID = 4;
constexpr std::uint16_t UserGroupsTableID = 17;
constexpr std::uint16_t AclsTableID = 18;
constexpr int LevelAt = 12;
constexpr int MaxLevelAt = 14;
constexpr int LockedAt = 16;
constexpr int DeletedAt = 17;
constexpr int RightsAt = 26;
constexpr int UserRecordSize = 30;

// A user as the users table carries him: ID, levels, not locked, no last valid date and his
// rights, with his login and full name and no e-mail address.
TreeNode UserRecord(const DemoPlant::User& user)
{
    QByteArray payload = U32(user.id) + U32(0) + U32(0) + U16(user.level) + U16(user.maxLevel);
    payload += QByteArray(RightsAt - payload.size(), 0) + U32(user.rights);
    payload += QByteArray(UserRecordSize - payload.size(), 0);
    return TreeNode{1, payload,
                    {TreeNode{1, user.login.toUtf8(), {}}, TreeNode{2, user.fullName.toUtf8(), {}}, TreeNode{4, {}, {}}}};
}

QString ChildText(const TreeNode& record, std::uint16_t id)
{
    for (const TreeNode& child : record.children)
        if (child.id == id)
            return QString::fromUtf8(child.payload);
    return {};
}
constexpr std::uint16_t StrategyFunctionVersion = 426;
constexpr std::uint32_t PointList16Function = 288;
constexpr std::uint32_t PointList32Function = 300;

// The strategies whose points are 16-bit words, by index: (points, first list); their point
// lists' successors by index (list number = index + 1, 0 ends a chain).
struct DemoListStrategy {
    std::uint16_t index;
    int points;
    int firstList;
};
constexpr DemoListStrategy ListStrategies[] = {{5, 10, 1}, {6, 3, 3}, {7, 8, 5}};
constexpr int NextPointList16[] = {2, 3, 4, 0, 6, 5, 0};
constexpr double Uint16PointType = 5; // content type 6, a 16-bit word

std::vector<DemoPlant::Parameter> ParametersWithIds(std::initializer_list<std::uint32_t> ids)
{
    std::vector<DemoPlant::Parameter> list;
    for (std::uint32_t id : ids)
        list.push_back({id, Service});
    return list;
}

std::vector<DemoPlant::Parameter> StrategyParameters()
{
    std::vector<DemoPlant::Parameter> list = ParametersWithIds({1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 40, 90, 91, 92});
    for (DemoPlant::Parameter& p : list)
        if (p.parID <= 7 || p.parID == 40 || p.parID == 92)
            p.writeLevel = Operator;
    return list;
}

std::vector<DemoPlant::Parameter> PointsParameters()
{
    std::vector<DemoPlant::Parameter> list;
    for (std::uint32_t id = 1; id <= 17; ++id)
        list.push_back({id, Operator});
    return list;
}

// The lights' week strategy: (stored DayFrom, DayTo, minutes word, value), Monday to Friday
// stored as 2 to 6. Sun-bound words: top bit, bits 12-14 the reference (1 sunset), bit 11 before.
struct DemoPoint {
    double from, to, minutes, value;
};
constexpr DemoPoint LightPoints[] = {
    {2, 6, 360, 80},                      // 06:00 on, working days
    {2, 6, 0x8000 + 120, 40},              // sunrise + 2:00
    {2, 6, 0x9000 + 0x0800 + 30, 80},      // sunset - 0:30
    {2, 6, 1320, 0},                       // 22:00 off
    {7, 7, 480, 60},                       // Saturday 08:00
    {7, 7, 1200, 0},                       // Saturday 20:00
};
constexpr int LightPointCount = 6;

// The chambers' temperature day strategy, in degrees: one points group of its own (the third).
constexpr DemoPoint TemperaturePoints[] = {
    {0, 0, 360, 18}, // 06:00
    {0, 0, 600, 22}, // 10:00
    {0, 0, 1080, 20}, // 18:00
    {0, 0, 1320, 17}, // 22:00
};
constexpr int TemperaturePointCount = 4;
constexpr std::uint16_t TemperaturePointsIndex = 2;
// The groups of the temperature strategy and its points on terminal 1.
constexpr std::uint32_t TemperatureStrategyID = 25;
constexpr std::uint32_t TemperaturePointsID = 26;

double ListStrategyValue(std::uint16_t index, std::uint32_t parID)
{
    for (const DemoListStrategy& s : ListStrategies) {
        if (s.index != index)
            continue;
        switch (parID) {
        case 1: return 1;                // on
        case 3: return s.points;
        case 6: return 1;                // clock 1
        case 7: return s.firstList;
        case 13: return Uint16PointType;
        case 14: return 0xFFFF;
        case 17: return index + 1;       // strategy number
        default: return 0;
        }
    }
    return 0;
}

double PointListValue(std::uint32_t definition, std::uint16_t index, std::uint32_t parID)
{
    if (parID != 1)
        return 0;
    if (definition == DemoPlant::PointList32Group || index >= std::size(NextPointList16))
        return 0;
    return NextPointList16[index];
}

double PointsValue(std::uint16_t index, std::uint32_t parID)
{
    if (parID == 1)
        return index == 0 ? 2 : 0; // the lights' chain: group 1, then group 2
    const bool temperature = index == TemperaturePointsIndex;
    const int k = (temperature ? 0 : index * 4) + static_cast<int>(parID - 2) / 4;
    if (k >= (temperature ? TemperaturePointCount : LightPointCount))
        return 0;
    const DemoPoint& p = temperature ? TemperaturePoints[k] : LightPoints[k];
    switch ((parID - 2) % 4) {
    case 0: return p.from;
    case 1: return p.to;
    case 2: return p.minutes;
    default: return p.value;
    }
}

// The second strategy: one day, its four points in the third points group, driving the first
// chamber's wanted temperature.
double TemperatureStrategyValue(std::uint32_t parID)
{
    switch (parID) {
    case 1: return 1;                              // on
    case 3: return TemperaturePointCount;
    case 6: return 1;                              // clock 1
    case 7: return TemperaturePointsIndex + 1;     // its points group
    case 13: return 21;                            // values are doubles
    case 14: return 0xFFFF;
    case 17: return 2;                             // strategy number
    case 40: return 1;
    case 90: return DemoPlant::ChamberParOffset + 113;
    default: return 0;                             // a day strategy, output by link
    }
}

// The first parameter list offset of the graph pages' groups in the sample set; 0 for others.
std::uint32_t PageOffset(std::uint32_t definition)
{
    switch (definition) {
    case DemoPlant::ClimateModeGroup: return 4000;
    case DemoPlant::HumidityGroup: return 4100;
    case DemoPlant::CircuitGroup: return 4200;
    case DemoPlant::PumpGroup: return 4300;
    case DemoPlant::WaterStrategyGroup: return 4400;
    case DemoPlant::DosingChamberGroup: return 4500;
    case DemoPlant::DosingSettingGroup: return 4600;
    case DemoPlant::DosingChannelGroup: return 4700;
    default: return 0;
    }
}

// The IO cabinet's points: connection (bus address), board (sub-address, 255 for none), channel.
struct IOPointRow {
    std::uint32_t id;
    const char* label;
    std::uint32_t connection, board, channel;
    std::uint32_t type; // an item of the input or output type enumeration
    // Inputs: the raw signal's range. Outputs: the range of the value the output follows.
    double minimum, maximum, intervalSeconds, value;
    bool online; // its board answers on the cabinet's bus
    // Inputs: the range the raw signal is scaled to. Outputs: the raw range driven on the board.
    double outputMinimum = 0, outputMaximum = 0;
    // Of what an input measures or an output follows (0 for a plain number).
    std::uint16_t quantity = 0;
};
constexpr std::uint16_t IOInputFunction = 0x1F00;
constexpr std::uint16_t IOOutputFunction = 0x1F01;
constexpr std::uint16_t TemperatureQuantity = 43, PercentageQuantity = 1, SpeedQuantity = 60, LengthQuantity = 61;
// Input type 6 (a counter) is a digital point; so is output type 3 (pulse width). The reserve
// input names a board the cabinet does not hold.
constexpr IOPointRow IOInputs[] = {
    {50, "Buitentemperatuur", 1, 1, 1, 3, -400, 600, 30, 12.5, true, -40, 60, TemperatureQuantity},
    {51, "Kasluchttemperatuur", 1, 1, 2, 5, -100, 500, 10, 21.25, true, -10, 50, TemperatureQuantity},
    {52, "Regensensor", 1, 1, 1, 4, 0, 1, 90, 1, true, 0, 1, 0},
    {53, "Windmeter", 1, 1, 3, 6, 0, 999, 0, 4.5, true, 0, 40, SpeedQuantity},
    {54, "Deurcontact", 2, 1, 1, 4, 0, 1, 5, 0, true, 0, 1, 0},
    {55, "Waterniveau", 3, 255, 2, 2, 0, 250, 60, 42, true, 0, 250, LengthQuantity},
    {56, "Reserve ingang", 9, 1, 1, 1, 0, 100, 0, 0, false, 0, 100, PercentageQuantity},
};
// Outputs are addressed in 16 bits: connection and channel of a board without sub-address. A
// valve on 0-10 V in hundredths of a volt, a vent on an 8-bit PWM, relays on or off.
constexpr IOPointRow IOOutputs[] = {
    {60, "Verwarmingsklep", 5, 255, 1, 1, 0, 100, 10, 55, true, 0, 1000, PercentageQuantity},
    {61, "Pomp", 3, 255, 2, 2, 0, 1, 0, 1, true, 0, 1, 0},
    {62, "Luchtraam", 5, 255, 3, 3, 0, 100, 30, 30, true, 0, 255, PercentageQuantity},
    {63, "Alarmlamp", 3, 255, 5, 2, 0, 1, 0, 0, true, 0, 1, 0},
};
constexpr std::uint32_t IOReferencesGroup = 70; // a second one (71) names one point again
constexpr std::uint32_t ServiceGroupID = 80;

constexpr double IOPoint(std::uint32_t connection, std::uint32_t board, std::uint32_t channel)
{
    return static_cast<double>(board << 24 | connection << 16 | channel);
}

// Analog and digital inputs, an analog and a digital output, and IO-typed values of other units:
// the doubts (on the meteo board 282 is its own and left out).
double IOReferenceValue(std::uint32_t groupID, std::uint32_t parID)
{
    if (groupID != IOReferencesGroup)
        return parID == 1 ? IOPoint(1, 1, 2) : 0;
    switch (parID) {
    case 1: return IOPoint(1, 1, 2);
    case 2: return IOPoint(2, 1, 1);
    case 3: return IOPoint(5, 255, 2);
    case 4: return IOPoint(3, 255, 5);
    case 5: return IOPoint(2, 1, 3);
    case 6: return IOPoint(2, 1, 4);
    case 7: return IOPoint(1, 2, 2);
    case 8: return IOPoint(1, 2, 3);
    default: return 0;
    }
}

double DayFraction(double time)
{
    return time - std::floor(time);
}

// A smooth day curve: lowest at 05:00, highest at 15:00.
double DayCurve(double time)
{
    return -std::cos(2 * std::numbers::pi * (DayFraction(time) - 5.0 / 24));
}

} // namespace

DemoPlant::DemoPlant()
{
    sites = {{2, QStringLiteral("Noord")}, {3, QStringLiteral("Zuid")}};
    terminals = {
        {1, QStringLiteral("Kas 1 klimaat"), 2, 1, 2, 100},
        {2, QStringLiteral("Kas 2 klimaat"), 2, 1, 1, 100},
        {3, QStringLiteral("Ventilatie zuid"), 3, 2, 2, 200},
        {4, QStringLiteral("Ketelhuis"), 3, 3, 3, 100},
        {5, QStringLiteral("Dosering"), 2, DosingDeviceType, 1, 100},
        {IOTerminal, QStringLiteral("IO kast"), 2, 1, 2, 100},
    };
    for (const Terminal& t : terminals) {
        if (t.deviceType == DosingDeviceType || t.number == IOTerminal)
            continue; // the dosing computer and the IO cabinet keep only groups of their own
        groups.push_back({t.number, 1, GeneralGroup, 0, QStringLiteral("Afdeling A")});
        if (t.application == 100 && t.deviceType == 1)
            groups.push_back({t.number, 2, GeneralGroup, 34, QStringLiteral("Afdeling B")});
        if (t.application == 100)
            groups.push_back({t.number, 3, SettingsGroup, 0, QStringLiteral("Instellingen")});
    }
    // Two chambers on the first greenhouse terminal, the first with its lamps and irrigation, and
    // one on the second, switched off.
    groups.push_back({1, 10, ChamberGroup, ChamberParOffset, QStringLiteral("Cel 1")});
    groups.push_back({1, 11, ChamberGroup, ChamberParOffset + 60, QStringLiteral("Cel 2")});
    groups.push_back({1, 12, LightGroup, LightParOffset, QStringLiteral("Belichting")});
    groups.push_back({1, 13, WaterGroup, WaterParOffset, QStringLiteral("Watergift")});
    groups.push_back({2, 10, ChamberGroup, ChamberParOffset, QStringLiteral("Cel 3")});
    // A second irrigation of the first chamber.
    groups.push_back({1, 38, WaterGroup, WaterParOffset + 150, QStringLiteral("Watergift 2")});
    groups.push_back({1, 20, StrategyGroup, StrategyFunction << 16, QStringLiteral("Belichting")});
    groups.push_back({1, 21, PointsGroup, PointsFunction << 16, QStringLiteral("Belichting punten 1-4")});
    groups.push_back({1, 22, PointsGroup, (PointsFunction << 16) | 1, QStringLiteral("Belichting punten 5-8")});
    groups.push_back({1, 23, UserStrategyGroup, UserFunction << 16, QStringLiteral("Belichting gebruiker"), 20});
    groups.push_back({1, 24, ClockGroup, ClockFunction << 16, QStringLiteral("Teeltklok")});
    groups.push_back({1, TemperatureStrategyID, StrategyGroup, (StrategyFunction << 16) | 1, QStringLiteral("Temperatuur")});
    groups.push_back({1, TemperaturePointsID, PointsGroup, (PointsFunction << 16) | TemperaturePointsIndex,
                      QStringLiteral("Temperatuur punten")});
    const QString listNames[] = {QStringLiteral("Verwarming"), QStringLiteral("Bevloeiing"), QStringLiteral("Schermen")};
    const std::uint32_t listStrategyIds[] = {4, 5, 6};
    for (std::size_t k = 0; k < std::size(ListStrategies); ++k)
        groups.push_back({1, listStrategyIds[k], StrategyGroup, (StrategyFunction << 16) | ListStrategies[k].index,
                          listNames[k]});
    const std::uint32_t listIds[] = {14, 15, 16, 17, 18, 19, 7};
    for (std::uint32_t k = 0; k < std::size(listIds); ++k)
        groups.push_back({1, listIds[k], PointList16Group, (PointList16Function << 16) | k,
                          QStringLiteral("Puntenlijst %1").arg(k + 1)});
    groups.push_back({1, 8, PointList32Group, PointList32Function << 16, QStringLiteral("Puntenlijst 32-bits")});
    // Offsets: the definition's first offset in the sample set (PageOffset) plus 60 a further
    // instance.
    groups.push_back({1, 30, ClimateModeGroup, 4000, QStringLiteral("Klimaatregeling cel 1")});
    groups.push_back({1, 31, HumidityGroup, 4100, QStringLiteral("Vochtregeling cel 1")});
    groups.push_back({1, 32, CircuitGroup, 4200, QStringLiteral("Kring 1")});
    groups.push_back({1, 33, CircuitGroup, 4260, QStringLiteral("Kring 2")});
    groups.push_back({1, 34, CircuitGroup, 4320, QStringLiteral("Kring 3 (leeg)")});
    groups.push_back({1, 35, PumpGroup, 4300, QStringLiteral("Pompen A")});
    groups.push_back({1, 36, PumpGroup, 4360, QStringLiteral("Pompen B")});
    groups.push_back({1, 37, WaterStrategyGroup, 4400, QStringLiteral("Waterstrategie 1")});
    groups.push_back({1, 39, InstallationGroup, InstallationOffset + 60, QStringLiteral("Installatie 2")});
    groups.push_back({1, 40, InstallationGroup, InstallationOffset, QStringLiteral("Installatie")});
    groups.push_back({1, 41, FlowGroup, 5100, QStringLiteral("Debiet")});
    groups.push_back({1, 42, FlowDirectionGroup, 5200, QStringLiteral("Stroming")});
    groups.push_back({1, 43, WellSelectorGroup, 5300, QStringLiteral("Bronkeuze")});
    groups.push_back({1, 44, PermitGroup, 5400, QStringLiteral("Vergunning")});
    groups.push_back({1, 45, WellGroup, 5500, QStringLiteral("Bron 1")});
    groups.push_back({1, 46, WellGroup, 5560, QStringLiteral("Bron 2")});
    groups.push_back({1, 47, EnergyMeterGroup, 4900, QStringLiteral("Energiemeters")});
    groups.push_back({4, 50, GreenLabelGroup, 5700, QStringLiteral("Warmtepomp")});
    groups.push_back({5, 10, DosingChamberGroup, 4500, QStringLiteral("Doseren cel 1")});
    groups.push_back({5, 11, DosingChamberGroup, 4560, QStringLiteral("Doseren cel 2")});
    groups.push_back({5, 12, DosingSettingGroup, 4600, QStringLiteral("Doseerinstelling")});
    groups.push_back({5, 13, DosingChannelGroup, 4700, QStringLiteral("Zuur")});
    groups.push_back({5, 14, DosingChannelGroup, 4760, QStringLiteral("Voeding")});
    for (int i = 0; i < QVGroupCount; ++i)
        groups.push_back({5, FirstQVGroupID + i, QVRegisterGroup, std::uint32_t{QVRegisterFunction} << 16 | i,
                          QStringLiteral("QV register %1").arg(i)});
    std::uint32_t index = 0;
    for (const IOPointRow& row : IOInputs)
        groups.push_back({IOTerminal, row.id, IOInputGroup, std::uint32_t{IOInputFunction} << 16 | index++,
                          QString::fromUtf8(row.label)});
    index = 0;
    for (const IOPointRow& row : IOOutputs)
        groups.push_back({IOTerminal, row.id, IOOutputGroup, std::uint32_t{IOOutputFunction} << 16 | index++,
                          QString::fromUtf8(row.label)});
    groups.push_back({IOTerminal, IOReferencesGroup, IOReferenceGroup, 6500, QStringLiteral("Koppelingen")});
    groups.push_back({IOTerminal, IOReferencesGroup + 1, IOReferenceGroup, 6520, QStringLiteral("Koppelingen 2")});
    groups.push_back({IOTerminal, ServiceGroupID, ServiceGroup, 6600, QStringLiteral("Service")});
    for (const Terminal& t : phytotron::Terminals())
        terminals.push_back(t);
    for (const Group& g : phytotron::Groups())
        groups.push_back(g);
    // A full name is shown as the server holds it, in every language of the station: the
    // engineer's is a person's name, as an installation keeps it, not a role's word in English.
    users = {{QStringLiteral("operator"), QStringLiteral("Operator"), 11, 20},
             {QStringLiteral("service"), QStringLiteral("Ruud Verbeek"), 12, 30},
             {QStringLiteral("admin"), QStringLiteral("Administrator"), 13, 40}};
    for (const User& user : users)
        passwords[user.id] = user.login;
    sharedTables = std::make_shared<FakeTableStore>(StationTables());
    sharedTables->Edit(UsersTableID, [this](std::vector<TreeNode>& records) {
        for (const User& user : users)
            records.push_back(UserRecord(user));
    });
    // One user group, "Kasbeheer" (1), that holds the operator.
    sharedTables->Edit(UserGroupsTableID, [](std::vector<TreeNode>& records) {
        records.push_back(TreeNode{1, U32(1) + U32(0) + QByteArray(1, 0),
                                   {TreeNode{1, QByteArrayLiteral("Kasbeheer"), {}}, TreeNode{2, {}, {}},
                                    TreeNode{3, QByteArrayLiteral("\"UserGroups=U11,\""), {}}}});
    });
}

std::optional<DemoPlant::TableUser> DemoPlant::ReadUserRecord(const TreeNode& record)
{
    const QByteArray& p = record.payload;
    if (p.size() < LockedAt || (p.size() > DeletedAt && p[DeletedAt] != 0))
        return std::nullopt;
    const auto level = [&p](int at) { return static_cast<std::uint8_t>(std::min<std::uint16_t>(U16At(p, at), 255)); };
    // A record too short to hold rights grants none.
    const std::uint32_t rights = p.size() >= RightsAt + 4 ? U32At(p, RightsAt) : 0;
    TableUser stored{{ChildText(record, 1), ChildText(record, 2), U32At(p, 0), level(LevelAt), level(MaxLevelAt), rights},
                     p.size() > LockedAt && p[LockedAt] != 0};
    return stored;
}

const DemoPlant::Group* DemoPlant::FindGroup(std::uint16_t terminal, std::uint32_t id) const
{
    const auto found = std::find_if(groups.begin(), groups.end(),
                                    [&](const Group& g) { return g.terminal == terminal && g.id == id; });
    return found == groups.end() ? nullptr : &*found;
}

const std::vector<DemoPlant::Parameter>& DemoPlant::ParametersOf(std::uint32_t definition)
{
    static const std::vector<Parameter> general = GeneralParameters();
    static const std::vector<Parameter> settings = {{1, Service}, {2, Service}, {3, Service}, {4, Service}};
    static const std::vector<Parameter> chamber = {{0, Admin},   {1, Operator},   {3, Admin},      {11, Admin},
                                                   {12, Admin},  {20, Admin},     {30, Admin},     {51, Admin},
                                                   {95, Admin},  {113, Operator}, {114, Operator}, {120, Admin}};
    // The lamps' 25 names the day strategy that switches them (whoever may write it edits that
    // strategy, and the grower does), 26 and 27 the irrigations they light;
    // the irrigation's 143 to 146 name its clock, its strategy, the irrigation that follows it and
    // the lamps' level it links to.
    static const std::vector<Parameter> light = {{0, Admin},  {1, Operator}, {8, Admin},
                                                 {24, Admin}, {25, Operator}, {26, Admin}, {27, Admin}};
    static const std::vector<Parameter> water = {{45, Admin},  {135, Operator}, {140, Operator}, {142, Operator},
                                                 {143, Admin}, {144, Admin},    {145, Admin},    {146, Admin}};
    // Both also serve the phytotron's climate control and measuring boxes.
    static const std::vector<Parameter> climateMode = {{3, Admin},  {4, Admin},  {5, Admin},  {6, Admin},
                                                       {7, Admin},  {10, Admin}, {11, Admin}, {12, Admin},
                                                       {16, Operator}, {19, Admin}, {27, Admin}, {55, Admin},
                                                       {34, Admin}, {45, Admin}, {50, Admin}, {51, Admin}};
    static const std::vector<Parameter> humidity = {{21, Admin}, {23, Admin}, {1, Admin},  {2, Admin},
                                                    {16, Admin}, {3, Admin},  {25, Admin}};
    static const std::vector<Parameter> circuit = {{2, Service}, {3, Service}, {4, Service}, {29, Service}, {36, Admin}, {38, Admin}};
    static const std::vector<Parameter> pump = ParametersWithIds({1, 2, 19, 20, 21, 22, 23, 24, 25});
    static const std::vector<Parameter> waterStrategy = ParametersWithIds({38});
    static const std::vector<Parameter> dosingChamber = ParametersWithIds({1, 30});
    static const std::vector<Parameter> dosingSetting = ParametersWithIds({26, 27});
    static const std::vector<Parameter> dosingChannel = {{6, Admin}};
    // The grower sets the lights' strategy: its state, cycle, points and chain are the operator's.
    static const std::vector<Parameter> strategy = StrategyParameters();
    static const std::vector<Parameter> points = PointsParameters();
    static const std::vector<Parameter> user = ParametersWithIds({1, 2, 4, 11});
    static const std::vector<Parameter> clock = ParametersWithIds({1, 2, 3, 9, 10, 11, 12, 13});
    // The installation's flows, energies and temperatures (both layouts), then its links.
    static const std::vector<Parameter> installation = {
        {0, Admin},   {14, Admin},  {28, Admin},  {42, Admin},  {56, Admin},  {63, Admin},
        {70, Admin},  {77, Admin},  {84, Admin},  {91, Admin},  {98, Admin},  {130, Admin},
        {137, Admin}, {144, Admin}, {151, Admin}, {158, Admin}, {165, Admin}, {110, Service},
        {111, Service}, {112, Service}};
    static const std::vector<Parameter> flow = {{2, Admin}, {3, Admin}, {4, Admin}};
    static const std::vector<Parameter> flowDirection = {{5, Admin}, {12, Admin}, {13, Admin}, {17, Admin}, {240, Admin}};
    static const std::vector<Parameter> energyMeter = {{20, Admin}};
    static const std::vector<Parameter> greenLabel = {{1, Admin},  {8, Admin},  {15, Admin}, {22, Admin},
                                                      {29, Admin}, {36, Admin}, {43, Admin}};
    static const std::vector<Parameter> wellSelector = {{4, Service}};
    static const std::vector<Parameter> permit = {{1, Service}};
    static const std::vector<Parameter> well = {{15, Admin}, {19, Admin}};
    static const std::vector<Parameter> ioInput = ParametersWithIds({1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16});
    static const std::vector<Parameter> ioOutput = ParametersWithIds({1, 2, 3, 6, 7, 8, 9, 11, 13, 14});
    static const std::vector<Parameter> ioReference = ParametersWithIds({1, 2, 3, 4, 5, 6, 7, 8});
    static const std::vector<Parameter> service = ParametersWithIds({16});
    static const std::vector<Parameter> qvRegister = ParametersWithIds({1, 2, 3, 4, 5, 7, 8});
    static const std::vector<Parameter> none;
    if (const std::vector<Parameter>* chamber = phytotron::ParametersOf(definition))
        return *chamber;
    switch (definition) {
    case IOInputGroup: return ioInput;
    case IOOutputGroup: return ioOutput;
    case IOReferenceGroup: return ioReference;
    case ServiceGroup: return service;
    case QVRegisterGroup: return qvRegister;
    case GeneralGroup: return general;
    case SettingsGroup: return settings;
    case ChamberGroup: return chamber;
    case LightGroup: return light;
    case WaterGroup: return water;
    case StrategyGroup: return strategy;
    case PointsGroup:
    case PointList16Group:
    case PointList32Group: return points;
    case UserStrategyGroup: return user;
    case ClockGroup: return clock;
    case ClimateModeGroup: return climateMode;
    case HumidityGroup: return humidity;
    case CircuitGroup: return circuit;
    case PumpGroup: return pump;
    case WaterStrategyGroup: return waterStrategy;
    case DosingChamberGroup: return dosingChamber;
    case DosingSettingGroup: return dosingSetting;
    case DosingChannelGroup: return dosingChannel;
    case InstallationGroup: return installation;
    case FlowGroup: return flow;
    case FlowDirectionGroup: return flowDirection;
    case WellSelectorGroup: return wellSelector;
    case PermitGroup: return permit;
    case WellGroup: return well;
    case EnergyMeterGroup: return energyMeter;
    case GreenLabelGroup: return greenLabel;
    default: return none;
    }
}

std::vector<DemoPlant::SegmentFunction> DemoPlant::SegmentFunctionsOf(const Terminal& terminal)
{
    if (terminal.number == IOTerminal)
        return {{IOInputFunction, 100}, {IOOutputFunction, 100}};
    if (terminal.deviceType == DosingDeviceType)
        return {{QVRegisterFunction, 100}};
    if (terminal.number != 1)
        return {};
    return {{ClockFunction, StrategyFunctionVersion},
            {StrategyFunction, StrategyFunctionVersion},
            {PointsFunction, StrategyFunctionVersion},
            {UserFunction, StrategyFunctionVersion},
            // An IO function of the terminal's own segment, listed for adding but kept from
            // deletion, and one that is not listed.
            {0x0203, 100, 1},
            {0x0204, 100, 2}};
}

const DemoPlant::Parameter* DemoPlant::FindParameter(std::uint32_t definition, std::uint32_t parID)
{
    const std::vector<Parameter>& list = ParametersOf(definition);
    const auto found = std::find_if(list.begin(), list.end(), [&](const Parameter& p) { return p.parID == parID; });
    return found == list.end() ? nullptr : &*found;
}

std::size_t DemoPlant::ParameterCount() const
{
    std::size_t count = 0;
    for (const Group& group : groups)
        count += ParametersOf(group.definition).size();
    return count;
}

double DemoPlant::Value(const Group& group, std::uint32_t parID, double time) const
{
    {
        std::lock_guard lock(guard);
        const auto found = written.find({group.terminal, group.id, parID});
        if (found != written.end())
            return found->second;
    }
    return Moving(group, parID, time) * ControllerFactor(group.definition, parID);
}

double DemoPlant::LoggedValue(const Group& group, std::uint32_t parID, double universal, double local) const
{
    constexpr double Hour = 1.0 / 24;
    // An hour before, the clock read the same hour: it was put back.
    const bool secondReading = UniversalToLocalTime(universal - Hour) > local - Hour / 2;
    return Value(group, parID, secondReading ? local + Hour : local);
}

void DemoPlant::Write(const Group& group, std::uint32_t parID, double value)
{
    std::lock_guard lock(guard);
    written[{group.terminal, group.id, parID}] = value;
}

double DemoPlant::ControllerFactor(std::uint32_t definition, std::uint32_t parID)
{
    if (definition == GeneralGroup) {
        switch (parID) {
        case 1: return 0.1;    // day set temperature
        case 31: return 0.001; // supply pressure
        case 33: return 0.1;   // valve position
        default: return 1.0;
        }
    }
    if (definition == SettingsGroup && (parID == 1 || parID == 2))
        return 0.1;
    return 1.0;
}

// Controller words: integers before the definition's factor (day set temperature and valve
// position in tenths, supply pressure in thousandths, ControllerFactor), temperatures (room
// temperature, hysteresis) already in degrees.
double DemoPlant::Moving(const Group& group, std::uint32_t parID, double time) const
{
    const double shift = group.terminal * 0.4 + group.id * 0.3; // each compartment its own climate
    const double curve = DayCurve(time);
    const double minutes = std::floor(time * 24 * 60);
    if (group.terminal == IOTerminal)
        return IOValue(group, parID);
    if (phytotron::IsChamberTerminal(group.terminal))
        return phytotron::Value(group, parID, time);
    if (group.definition == ChamberGroup || group.definition == LightGroup || group.definition == WaterGroup)
        return ChamberValue(group, parID, time, curve, shift);
    if (PageOffset(group.definition) != 0)
        return PageValue(group, parID, curve);
    if (const std::optional<double> figure = EnergyFigure(group, parID, time))
        return *figure;
    if (LogsAtAskedInterval(group) || group.definition == InstallationGroup || group.definition == PermitGroup ||
        group.definition == WellGroup)
        return FlowReportValue(group, parID, time, curve);
    if (group.definition == QVRegisterGroup) {
        // In use, at its register (500 for index 0), writable; the value's address left to the map.
        const auto index = static_cast<std::uint16_t>(group.offset);
        return parID == 1 || parID == 8 ? 1 : parID == 7 ? (index == 0 ? 400 : index) : 0;
    }
    switch (group.definition) {
    case StrategyGroup:
        if ((group.offset & 0xFFFF) == 1)
            return TemperatureStrategyValue(parID);
        if ((group.offset & 0xFFFF) >= ListStrategies[0].index)
            return ListStrategyValue(static_cast<std::uint16_t>(group.offset), parID);
        switch (parID) {
        case 1: return 1;          // on
        case 2: return 1;          // a week strategy
        case 3: return LightPointCount;
        case 6: return 1;          // clock 1
        case 7: return 1;          // first points group
        case 13: return 21;        // values are doubles
        case 14: return 0xFFFF;
        case 17: return 1;         // strategy number
        case 40: return 7;
        case 90: return LightParOffset + 1; // drives the lamps' level, linked by its number
        default: return 0;         // output by link (91 = 0), run mode 0
        }
    case PointsGroup:
        return PointsValue(static_cast<std::uint16_t>(group.offset), parID);
    case PointList16Group:
    case PointList32Group:
        return PointListValue(group.definition, static_cast<std::uint16_t>(group.offset), parID);
    case UserStrategyGroup:
        return parID == 2 || parID == 4 ? 1 : 0; // the strategy it follows, its own number
    case ClockGroup:
        switch (parID) {
        case 9: return 24;
        case 10: return 60;
        case 11: return 1440;
        case 13: return minutes; // one count a minute since 1899
        default: return 0;
        }
    default:
        break;
    }
    if (group.definition == SettingsGroup) {
        switch (parID) {
        case 1: return 30;  // night setback 3.0
        case 2: return 15;
        case 3: return 1;   // frost protection on
        case 4: return 1;
        default: return 0;
        }
    }
    switch (parID) {
    case 1: return 200 + 10 * group.id;                                   // day set temperature
    case 2: return std::floor(time * 24) - 1050000 + 977 * group.terminal; // operating hours
    case 3: return std::round((12.5 + 3 * curve + shift) * 100) / 100;     // flow rate
    case 4: return std::floor(time * 24 * 60 * 2.5) - 150000000;          // energy counter
    case 5: return static_cast<std::int64_t>(minutes / 7) % 2;             // input 1
    case 6: return Moving(group, 9, time) < Value(group, 1, time) ? 1 : 0; // pump on when cold
    case 9: return std::round(1950 + 450 * curve + 60 * std::sin(time * 24 * 6 + shift) + 100 * shift) / 100; // room
    case 10: return static_cast<std::int64_t>(minutes / 11) % 9 == 0 ? 1 : 0; // alarm bits
    case 11: return std::round(500 + 200 * curve);
    case 12: return static_cast<std::int64_t>(minutes / 60) % 5 == 4 ? 1 : 0; // operating mode
    case 13: return group.terminal;                                        // CAN address
    case 14: return 0.5;                                                   // hysteresis
    case 31: return std::round(2500 + 150 * curve + 40 * std::sin(time * 24 * 12 + shift)); // supply pressure
    case 33: return std::round(std::clamp(450 - 420 * curve + 30 * shift, 0.0, 1000.0));     // valve
    default: return 0;
    }
}

double DemoPlant::StrategyTemperature(double time) const
{
    const Group* strategy = FindGroup(1, TemperatureStrategyID);
    const Group* points = FindGroup(1, TemperaturePointsID);
    if (!strategy || !points)
        return 0;
    // A points group holds four points: (day from, day to, minute, value) from ParID 2 on. A point
    // bound to the sun has no fixed minute; the chambers' strategy has none.
    constexpr int PointsPerGroup = 4;
    std::vector<std::pair<double, double>> day; // (minute, value)
    const int count = std::clamp(static_cast<int>(Value(*strategy, 3, time)), 0, PointsPerGroup);
    for (int k = 0; k < count; ++k) {
        const auto first = static_cast<std::uint32_t>(2 + 4 * k);
        const double minute = Value(*points, first + 2, time);
        if (minute >= 0 && minute < 1440)
            day.emplace_back(minute, Value(*points, first + 3, time));
    }
    if (day.empty())
        return 0;
    std::sort(day.begin(), day.end());
    // Under value mode 0 (the output options, ParID 8, of a strategy of function version 4.26) in a
    // straight line from the point before to the next one, around midnight too; under the others
    // the point before holds until the next.
    const double now = DayFraction(time) * 1440;
    const auto next = std::upper_bound(day.begin(), day.end(), now,
                                       [](double minute, const auto& point) { return minute < point.first; });
    const auto& [toMinute, to] = next == day.end() ? day.front() : *next;
    const auto& [fromMinute, from] = next == day.begin() ? day.back() : *(next - 1);
    const double mode = Value(*strategy, 8, time);
    if (mode >= 1 && mode <= 2)
        return from;
    const double span = std::fmod(toMinute - fromMinute + 1440, 1440);
    const double passed = std::fmod(now - fromMinute + 1440, 1440);
    return span > 0 ? from + (to - from) * passed / span : from;
}

// The chambers' link number is their instance: the lamps and the irrigation serve the first.
// The temperature strategy sets the first chamber's wanted temperature, which the chamber keeps
// within half a degree; the others keep their own.
double DemoPlant::ChamberValue(const Group& group, std::uint32_t parID, double time, double curve, double shift) const
{
    const double instance = group.definition == ChamberGroup ? (group.offset - ChamberParOffset) / 60 + 1 : 1;
    if (group.definition == LightGroup) {
        switch (parID) {
        case 1: return std::round(std::clamp(55 + 45 * curve, 0.0, 100.0)); // light level, percent
        case 24: return 1;
        case 27: return 2;                                                  // the second irrigation
        default: return 1;                                                  // lamps on, lamp groups, strategy,
                                                                            // the first irrigation
        }
    }
    // The irrigation keeps its clock and the temperature strategy, the first follows itself, and
    // each links itself to the lamps' level.
    if (group.definition == WaterGroup && parID >= 143 && parID <= 146) {
        switch (parID) {
        case 143: return 1;
        case 144: return 2;
        case 145: return group.offset == WaterParOffset ? 1 : 0;
        default: return LightParOffset + 1;
        }
    }
    if (group.definition == WaterGroup) {
        switch (parID) {
        case 45: return 1;
        case 135: return std::round(std::clamp(400 + 400 * curve, 0.0, 800.0)); // lamp power
        case 140: return 12000;                                                 // lamp hours
        default: return std::round(350 + 120 * curve);                        // water given today
        }
    }
    const Group* strategy = FindGroup(1, TemperatureStrategyID);
    const bool planned = strategy && group.terminal == strategy->terminal &&
                         group.offset + 113 == Value(*strategy, 90, time);
    switch (parID) {
    case 0: return instance;
    case 95: return 1;                                                     // its humidity control
    case 113: // temperature wanted
        return std::round((planned ? StrategyTemperature(time) : 21 + 2 * curve) * 10) / 10;
    case 114: return 80;                                                   // humidity wanted
    case 120: return group.terminal == 1 && instance == 1 ? 1 : 0;         // the first has a climate mode
    case 1: // chamber temperature
        return std::round((planned ? Value(group, 113, time) + 0.4 * curve : 21.5 + 2 * curve + shift) * 10) / 10;
    case 3: return std::round(78 + 6 * curve);                             // humidity, percent
    case 11: return planned ? 2 : 0;                                       // the temperature strategy
    case 20: return std::round(400 + 150 * curve);                         // CO2, ppm
    case 30: return group.terminal == 2 ? 2 : 0;                           // the second terminal's is off
    case 51: return group.terminal == 2 ? 3 : instance;                    // chamber number
    default: return 0;
    }
}

// The groups of the chamber's graph pages: the first chamber in climate mode 1; circuits 1 and 2
// in use, the third not, each also a compartment of the floor map (areas 100, 100 and 200 m²);
// pump group A serves circuit 1 (by its second circuit number) with both pumps, B serves none;
// the dosing computer doses chamber 1 on channels 1 and 2.
double DemoPlant::PageValue(const Group& group, std::uint32_t parID, double curve)
{
    const std::uint32_t instance = (group.offset - PageOffset(group.definition)) / 60 + 1;
    switch (group.definition) {
    case ClimateModeGroup:
        switch (parID) {
        case 16: return 1;
        case 27: return 0;
        default: return std::round(60 + 10 * parID * 0.1 + 8 * curve);
        }
    case HumidityGroup: return std::round(parID == 21 ? 30 + 20 * curve : 20 - 15 * curve);
    case CircuitGroup:
        switch (parID) {
        case 2: return instance == 3 ? 0 : 1;
        case 4: return instance == 1 ? 1 : 0;
        case 29: return instance == 3 ? 200 : 100; // area, m²
        case 36: return std::round(200 * instance + 80 * curve);
        case 38: return instance == 3 ? 80 : 40;   // drippers
        default: return 1;
        }
    case PumpGroup:
        switch (parID) {
        case 1: return 1;
        case 2: return instance == 1 ? 1 : 0;
        case 19: case 20: return std::round(40 + 10 * curve + parID);
        case 21: return instance == 1 ? 2 : 0;
        case 22: return instance == 1 ? 1 : 0;
        default: return 0;
        }
    case WaterStrategyGroup: return 1; // the lights' day strategy stands in for the water's
    case DosingChamberGroup: return instance;
    case DosingSettingGroup: return parID == 26 ? 1 : 2;
    case DosingChannelGroup: return std::round((instance == 1 ? 5.5 : 1.2 + curve) * 10) / 10;
    default: return 0;
    }
}

namespace {

const IOPointRow* FindIOPoint(const DemoPlant::Group& group)
{
    const bool input = group.definition == DemoPlant::IOInputGroup;
    if (!input && group.definition != DemoPlant::IOOutputGroup)
        return nullptr;
    for (const IOPointRow& r : input ? std::span<const IOPointRow>(IOInputs) : std::span<const IOPointRow>(IOOutputs))
        if (r.id == group.id)
            return &r;
    return nullptr;
}

} // namespace

double DemoPlant::IOValue(const Group& group, std::uint32_t parID)
{
    if (group.definition == IOReferenceGroup)
        return IOReferenceValue(group.id, parID);
    const bool input = group.definition == IOInputGroup;
    const IOPointRow* row = FindIOPoint(group);
    if (!row)
        return 0;
    if (!input) {
        switch (parID) {
        case 1: return 1; // in use
        case 2: return row->online ? 1 : 0;
        case 3: return static_cast<double>(row->connection << 8 | row->channel);
        case 6: return row->type;
        case 7: // what the board drives: the value scaled to the raw range
            return std::round(row->outputMinimum + (row->value - row->minimum) / (row->maximum - row->minimum) *
                                                       (row->outputMaximum - row->outputMinimum));
        case 8: return row->intervalSeconds;
        case 9: return row->minimum;
        case 11: return row->maximum;
        case 13: return row->outputMinimum;
        case 14: return row->outputMaximum;
        default: return 0;
        }
    }
    switch (parID) {
    case 1: return 1; // in use
    case 2: return row->online ? 1 : 0;
    case 3: return IOPoint(row->connection, row->board, row->channel);
    case 5: return row->type;
    case 7: return 0; // no clipping
    case 8: return row->online ? row->value : 0;
    case 9: return row->intervalSeconds;
    case 10:
    case 15: return row->minimum;
    case 11:
    case 16: return row->maximum;
    case 12: return row->outputMinimum;
    case 13: return row->outputMaximum;
    default: return 0; // 6: automatic operation
    }
}

std::optional<std::uint16_t> DemoPlant::IOQuantity(const Group& group, std::uint32_t parID)
{
    const IOPointRow* row = FindIOPoint(group);
    if (!row)
        return std::nullopt;
    const bool variant = group.definition == IOInputGroup ? parID == 8 || parID == 12 || parID == 13
                                                          : parID == 9 || parID == 11;
    if (!variant)
        return std::nullopt;
    return row->quantity;
}

bool DemoPlant::LogsAtAskedInterval(const Group& group)
{
    return group.definition == FlowGroup || group.definition == FlowDirectionGroup ||
           group.definition == WellSelectorGroup;
}

bool DemoPlant::InLoggingGap(double time)
{
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(time, year, month, day);
    const double hour = DayFraction(time) * 24;
    return day == 15 && hour >= 6 && hour < 12;
}

// The installation runs still at night, pumps one way in the morning and the other way in the
// afternoon; the second value of each pair lies above the first.
double DemoPlant::FlowReportValue(const Group& group, std::uint32_t parID, double time, double curve)
{
    const double hour = DayFraction(time) * 24;
    switch (group.definition) {
    case InstallationGroup:
        // The first installation names flow direction group 1 and wells 1 and 2; the second names
        // a flow direction group the terminal does not have, and no wells.
        if (group.offset != InstallationOffset)
            return parID == 110 ? 2 : 0;
        return parID == 110 ? 1 : parID == 111 ? 1 : parID == 112 ? 2 : 0;
    case FlowGroup: return std::round((12 + parID + 2 * curve) * 10) / 10;
    case FlowDirectionGroup:
        switch (parID) {
        case 5: return hour < 6 || hour >= 20 ? 0 : hour < 14 ? 1 : 2;
        case 12: return std::round((2 + 0.5 * curve) * 100) / 100;
        case 13: return std::round((2.6 + 0.5 * curve) * 100) / 100;
        case 17: return std::round(30 + 10 * curve);
        default: return 0;
        }
    case PermitGroup: return 1234;
    case WellGroup: // water out above water in
        return std::round(((parID == 15 ? 14 : 11) + curve + (group.offset - 5500) / 60 * 0.5) * 10) / 10;
    default: return 0; // the selector: pair B's second value is the flow group's third
    }
}

// Warmer summers: the season moves the temperatures, the flows and the heat pump's work. The
// installation pumps to the cold well in the morning and back in the afternoon; its second
// instance moves less water.
std::optional<double> DemoPlant::EnergyFigure(const Group& group, std::uint32_t parID, double time)
{
    const double hour = DayFraction(time) * 24;
    const double season = std::sin((time - rtl::EncodeDate(2000, 4, 1)) / 365.25 * 2 * std::numbers::pi);
    const double share = group.definition == InstallationGroup && group.offset != InstallationOffset ? 0.6 : 1.0;
    const double warmFlow = hour >= 6 && hour < 14 ? share * (20 + 6 * season) : 0;
    const double coldFlow = hour >= 14 && hour < 20 ? share * (18 - 6 * season) : 0;
    const bool running = hour >= 6 && hour < 22;
    switch (group.definition) {
    case InstallationGroup:
        switch (parID) {
        case 0: return warmFlow;
        case 28: return coldFlow;
        case 14: return warmFlow * 4.186 * 8 / 1000;
        case 42: return coldFlow * 4.186 * 8 / 1000;
        case 130: return 16 + season;
        case 137: return 8 + season;
        case 144: return 8.5 - season;
        case 151: return 16.5 - season;
        case 158: return 7 + season + (hour < 12 ? -0.5 : 0.5);
        case 165: return 17 + season + (hour < 12 ? -0.5 : 0.5);
        // The older layout's lowest, highest and mean of the cold and the warm well.
        case 56: case 63: case 70: return 8 + season + (hour < 12 ? -0.5 : 0.5);
        case 77: case 84: case 91: return 16 + season + (hour < 12 ? -0.5 : 0.5);
        case 98: return std::max(warmFlow, coldFlow) * 1.2;
        default: return std::nullopt;
        }
    case FlowDirectionGroup: return parID == 240 ? std::optional<double>(0.15) : std::nullopt;
    case EnergyMeterGroup: return parID == 20 ? std::optional<double>(12 + 4 * season + (hour >= 6 && hour < 14 ? 8 : 0)) : std::nullopt;
    case GreenLabelGroup: {
        // Cooling in summer, heating in winter, both only while the pump runs.
        const double cooling = running ? std::max(0.0, season) * 80 : 0;
        const double heating = running ? std::max(0.0, -season) * 100 + 20 : 0;
        const double coldCop = 4.5 + 0.5 * season, warmCop = 3.8 - 0.3 * season;
        switch (parID) {
        case 1: return cooling + heating;
        case 8: return coldCop;
        case 15: return warmCop;
        case 22: return cooling;
        case 29: return heating;
        case 36: return cooling / coldCop + heating / warmCop;
        case 43: return heating / 8.8;
        default: return std::nullopt;
        }
    }
    default: return std::nullopt;
    }
}

std::optional<DemoPlant::TableUser> DemoPlant::FindUser(const std::function<bool(const User& user)>& match) const
{
    for (const TreeNode& record : sharedTables->Records(UsersTableID))
        if (const std::optional<TableUser> stored = ReadUserRecord(record); stored && match(stored->user))
            return stored;
    return std::nullopt;
}

std::optional<DemoPlant::User> DemoPlant::UserWithID(std::uint32_t userID) const
{
    const auto found = FindUser([userID](const User& user) { return user.id == userID; });
    return found ? std::optional<User>(found->user) : std::nullopt;
}

std::optional<DemoPlant::User> DemoPlant::UserNamed(const QString& login) const
{
    const auto found = FindUser([&login](const User& user) { return user.login == login; });
    return found ? std::optional<User>(found->user) : std::nullopt;
}

void DemoPlant::SetPassword(const QString& login, const QString& password)
{
    if (const std::optional<User> user = UserNamed(login))
        SetPasswordOf(user->id, password);
}

void DemoPlant::SetPasswordOf(std::uint32_t userID, const QString& password)
{
    std::lock_guard lock(guard);
    passwords[userID] = password;
}

std::optional<DemoPlant::User> DemoPlant::Check(const QString& login, const QString& password) const
{
    const auto found = FindUser([&login](const User& user) { return user.login == login; });
    if (!found || found->locked)
        return std::nullopt;
    std::lock_guard lock(guard);
    const auto stored = passwords.find(found->user.id);
    return stored != passwords.end() && stored->second == password ? std::optional<User>(found->user) : std::nullopt;
}

bool DemoPlant::SetDisabled(std::uint32_t userID, bool disabled)
{
    bool found = false;
    sharedTables->Edit(UsersTableID, [&](std::vector<TreeNode>& records) {
        for (TreeNode& record : records)
            if (record.payload.size() > LockedAt && U32At(record.payload, 0) == userID) {
                record.payload[LockedAt] = static_cast<char>(disabled ? 1 : 0);
                found = true;
            }
    });
    return found;
}

void DemoPlant::SetLockCode(const QString& login, const QString& code)
{
    if (const std::optional<User> user = UserNamed(login)) {
        std::lock_guard lock(guard);
        lockCodes[user->id] = code;
    }
}

bool DemoPlant::Verify(std::uint32_t userID, const QString& text) const
{
    if (text.isEmpty() || !UserWithID(userID))
        return false;
    std::lock_guard lock(guard);
    const auto password = passwords.find(userID);
    const auto lockCode = lockCodes.find(userID);
    return (password != passwords.end() && password->second == text) ||
           (lockCode != lockCodes.end() ? lockCode->second : QStringLiteral("0000")) == text;
}

DemoPlant::Account DemoPlant::AccountOf(std::uint32_t userID) const
{
    std::lock_guard lock(guard);
    const auto found = accounts.find(userID);
    return found == accounts.end() ? Account{} : found->second;
}

bool DemoPlant::SaveAccount(std::uint32_t userID, const Account& account, const QString& lockCode)
{
    if (!SaveLockCode(userID, lockCode))
        return false;
    std::lock_guard lock(guard);
    accounts[userID] = account;
    return true;
}

bool DemoPlant::SaveLockCode(std::uint32_t userID, const QString& lockCode)
{
    if (!UserWithID(userID))
        return false;
    std::lock_guard lock(guard);
    if (!lockCode.isEmpty())
        lockCodes[userID] = lockCode;
    return true;
}

bool DemoPlant::RenameTerminal(std::uint16_t number, const QString& name, bool shortName)
{
    for (Terminal& t : terminals)
        if (t.number == number) {
            (shortName ? t.shortName : t.name) = name;
            return true;
        }
    return false;
}

} // namespace fake
