#include "demo/plant/DemoBus.h"

#include "demo/plant/DemoPhytotron.h"

#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"
#include "demo/server/FakeFrames.h"

#include <cstring>

namespace fake {

namespace {

constexpr std::uint8_t OnlineFlag = 0x01;
constexpr std::uint8_t ConfigFlag = 0x04;
constexpr int ShortRecordSize = 43;
constexpr int ShortNameSize = 31;
// The tables of a controller's peripherals that a tool walks entry by entry until one refuses:
// its fans (0x1501xxxx) and its MP-Bus devices of families 1 to 5 (0x1901xxxx to 0x1905xxxx).
bool PeripheralTable(std::uint32_t property)
{
    const std::uint32_t table = property >> 16;
    return table == 0x1501 || (table >= 0x1901 && table <= 0x1905);
}

std::uint16_t AddressWord(const DemoBus::Device& d)
{
    return static_cast<std::uint16_t>(d.address | (d.subAddress << 8));
}

std::uint8_t Flags(const DemoBus::Device& d)
{
    return static_cast<std::uint8_t>((d.present ? OnlineFlag : 0) | (d.configInvalid ? ConfigFlag : 0));
}

// The model words: a kernel from 4.00 on goes first with the revision second; older boards give
// only their revision.
void PutModel(std::uint8_t* at, const DemoBus::Device& d)
{
    PutU16(at, d.kernel >= 400 ? d.kernel : d.hardware);
    PutU16(at + 2, d.hardware);
}

DemoBus::Device Board(std::uint8_t address, std::uint8_t type, std::uint16_t hardware, std::uint16_t kernel,
                      std::uint16_t application, std::uint32_t appVersion, std::uint32_t serial, const char* name)
{
    return {address, DemoBus::NoSubAddress, type, hardware, kernel, application, appVersion, serial,
            QString::fromUtf8(name)};
}

DemoBus::Device Sub(DemoBus::Device board, std::uint8_t subAddress, std::uint32_t serial, const char* name)
{
    board.subAddress = subAddress;
    board.serial = serial;
    board.name = QString::fromUtf8(name);
    board.configInvalid = false;
    return board;
}

} // namespace

DemoBus::DemoBus()
{
    Device io = Board(12, 22, 100, 420, 100, 0x00710005, 1200345, "Klimaat IO cel 1");
    io.configInvalid = true;
    const Device sensor = Board(12, 23, 100, 410, 0, 0, 0, "");
    terminals[1].devices = {io,
                            Sub(sensor, 1, 2300101, "Sensor kas 1 noord"),
                            Sub(sensor, 2, 2300102, "Sensor kas 1 zuid"),
                            Board(13, 28, 110, 400, 0, 0, 2800013, ""),
                            Board(21, 31, 100, 405, 200, 0x00640000, 3100021, "Relais luchting")};
    terminals[2].devices = {Board(12, 22, 100, 420, 100, 0x00640000, 1200346, "Klimaat IO kas 2"),
                            Board(14, 23, 100, 410, 0, 0, 2300140, "Sensor kas 2")};
    terminals[3].devices = {Board(10, 28, 110, 400, 200, 0x00640000, 2800010, "Motor luchting zuid")};
    terminals[4].devices = {Board(11, 31, 100, 405, 300, 0x006E0000, 3100011, "Relais ketel")};
    // Climate chamber F202's terminals answer for their buses, with no boards on them.
    for (const std::uint16_t t : {phytotron::ChamberTerminal, phytotron::TankTerminal, phytotron::MeteoTerminal})
        terminals[t].devices = {};
    // The IO cabinet: IO boards addressed as connection (address) and board (sub-address); the
    // boards at 3 and 5 have no sub-address, and type 22 has no IO channels of its own.
    const Device ioBoard = Board(1, 4, 100, 300, 0, 0, 0, "");
    terminals[6].devices = {Sub(ioBoard, 1, 400101, "IO kast links"),
                            Sub(Board(1, 21, 100, 300, 0, 0, 0, ""), 2, 2100102, "IO kast rechts"),
                            Sub(Board(2, 13, 100, 300, 0, 0, 0, ""), 1, 1300201, "Meteo"),
                            Board(3, 12, 100, 300, 0, 0, 1200003, "Analoog niveau"),
                            Board(5, 14, 100, 300, 0, 0, 1400005, "Kleppen"),
                            Sub(Board(4, 22, 100, 420, 0, 0, 0, ""), 1, 2200401, "Signalering")};
    AddControllers();
}

void DemoBus::AddControllers()
{
    using C = DemoController;
    Device a = Board(ControllerA, 4, 100, 423, 100, 0x006F0000, 400020, "Regelaar A");
    Device b = Board(ControllerB, 2, 23, 419, 100, 0x006D0000, 200021, "Regelaar B");
    terminals[ControllerTerminal].devices = {a, b};
    controllers.push_back(std::make_unique<C>(
        C::Identity{ControllerTerminal, ControllerA, 100, 423, C::Measurements::Registers, 8},
        std::vector<C::FunctionRow>{{282, 1, 0, 0, 100}, {5378, 0, 4, 0, 117}, {6400, 0, 0, 0, 124},
                                    {6401, 0, 0, 0, 100}}));
    controllers.push_back(std::make_unique<C>(
        C::Identity{ControllerTerminal, ControllerB, 23, 419, C::Measurements::Properties, 3},
        std::vector<C::FunctionRow>{}));
}

DemoController* DemoBus::Controller(std::uint16_t terminal, std::uint8_t address) const
{
    for (const auto& c : controllers)
        if (c->Id().terminal == terminal && c->Id().address == address)
            return c.get();
    return nullptr;
}

bool DemoBus::AnswerBusRequest(const QByteArray& payload, std::optional<QByteArray>& answer) const
{
    const std::optional<DemoBusRequest> request = DecodeBusRequest(payload);
    if (!request)
        return false;
    DemoController* controller = Controller(request->terminal, request->address);
    if (!controller || request->extra != controller->Id().controllerByte)
        return false;
    {
        // A silenced controller hears the request and never answers it.
        std::lock_guard lock(guard);
        if (silent.count({request->terminal, request->address}))
            return true;
    }
    answer = controller->Answer(request->write, request->property, request->index, request->value);
    return true;
}

void DemoBus::ApplyDeviceCommand(const QByteArray& payload)
{
    constexpr std::uint32_t ConfigValidRegister = 0x01030007;
    const std::optional<DemoBusRequest> request = DecodeBusRequest(payload);
    if (!request || !request->write || request->property != ConfigValidRegister || request->value != 1)
        return;
    std::lock_guard lock(guard);
    const auto it = terminals.find(request->terminal);
    if (it == terminals.end())
        return;
    for (Device& d : it->second.devices)
        if (d.address == request->address && d.type == request->extra)
            d.configInvalid = false;
}

bool DemoBus::WriteBootblock(std::uint16_t terminal, std::uint16_t address, std::uint32_t mask, std::uint16_t type,
                             std::uint32_t serial, std::uint16_t hardware, std::uint8_t newAddress)
{
    std::lock_guard lock(guard);
    const auto it = terminals.find(terminal);
    if (it == terminals.end())
        return false;
    for (Device& d : it->second.devices) {
        if (d.address != (address & 0xFF) || d.subAddress != (address >> 8))
            continue;
        if (mask & 1)
            d.type = static_cast<std::uint8_t>(type);
        if (mask & 2)
            d.serial = serial;
        if (mask & 4)
            d.hardware = hardware;
        if (mask & 8)
            (d.subAddress != NoSubAddress ? d.subAddress : d.address) = newAddress;
        return true;
    }
    return false;
}

QByteArray DemoBus::AnswerRegister(const QByteArray& payload)
{
    QByteArray answer = Message('B', 12, QByteArray(17, 0));
    const std::optional<DemoBusRequest> request = DecodeBusRequest(payload);
    if (!request) {
        answer[12] = 1;
        return answer;
    }
    std::lock_guard lock(guard);
    if (busyReplies > 0 || silent.count({request->terminal, request->address})) {
        QByteArray refused = Message('B', 11, QByteArray(17, 0));
        if (busyReplies > 0) {
            --busyReplies;
            refused[11] = 122;
            refused[15] = 16;
        }
        return refused;
    }
    const RegisterKey key{request->terminal, request->address, request->property, request->index};
    if (request->write)
        registers[key] = request->value;
    const auto found = registers.find(key);
    // Registers read 1 until written, but a board holds no peripherals it was not given: their
    // tables' entries refuse, so a tool's walk through them ends.
    if (found == registers.end() && PeripheralTable(request->property) && !request->write)
        return Message('B', 11, QByteArray(17, 0));
    const std::uint16_t value = found == registers.end() ? 1 : found->second;
    answer[11] = static_cast<char>(value >> 8);
    answer[12] = static_cast<char>(value & 0xFF);
    return answer;
}

void DemoBus::SetBusyReplies(int count)
{
    std::lock_guard lock(guard);
    busyReplies = count;
}

void DemoBus::SetSilent(std::uint16_t terminal, std::uint8_t address, bool on)
{
    std::lock_guard lock(guard);
    if (on)
        silent.insert({terminal, address});
    else
        silent.erase({terminal, address});
}

std::optional<std::uint16_t> DemoBus::Register(std::uint16_t terminal, std::uint8_t address, std::uint32_t property,
                                               std::uint16_t index) const
{
    std::lock_guard lock(guard);
    const auto found = registers.find({terminal, address, property, index});
    return found == registers.end() ? std::nullopt : std::optional<std::uint16_t>(found->second);
}

bool DemoBus::Knows(std::uint16_t terminal) const
{
    std::lock_guard lock(guard);
    return terminals.count(terminal) != 0;
}

std::vector<DemoBus::Device> DemoBus::Devices(std::uint16_t terminal) const
{
    std::lock_guard lock(guard);
    const auto it = terminals.find(terminal);
    return it == terminals.end() ? std::vector<Device>{} : it->second.devices;
}

void DemoBus::SetOnline(std::uint16_t terminal, bool online)
{
    std::lock_guard lock(guard);
    terminals[terminal].online = online;
}

bool DemoBus::Online(std::uint16_t terminal) const
{
    std::lock_guard lock(guard);
    const auto it = terminals.find(terminal);
    return it != terminals.end() && it->second.online;
}

void DemoBus::SetDevices(std::uint16_t terminal, std::vector<Device> devices)
{
    std::lock_guard lock(guard);
    terminals[terminal].devices = std::move(devices);
}

QByteArray DemoBus::TreeList(std::uint16_t terminal) const
{
    TKPTObject tree;
    std::uint8_t head[10] = {};
    PutU16(head, terminal);
    TKPTNode* list = tree.AddData(1, head, sizeof head);
    if (Online(terminal))
        for (const Device& d : Devices(terminal)) {
            std::uint8_t record[20] = {};
            PutU16(record, AddressWord(d));
            record[2] = d.type;
            record[3] = Flags(d);
            PutModel(record + 4, d);
            PutU16(record + 10, d.application);
            PutU32(record + 12, d.appVersion);
            PutU32(record + 16, d.serial);
            TKPTNode* node = list->AddData(2, record, sizeof record);
            if (!d.name.isEmpty())
                node->AddString(3, d.name);
        }
    return tree.SaveToBytes();
}

QByteArray DemoBus::ShortList(std::uint16_t terminal) const
{
    const std::vector<Device> devices = Online(terminal) ? Devices(terminal) : std::vector<Device>{};
    QByteArray p = Message('B', 4, QByteArray(14, 0));
    p.replace(6, 2, U16(terminal));
    p.replace(12, 2, U16(static_cast<std::uint16_t>(devices.size())));
    for (const Device& d : devices) {
        std::uint8_t record[ShortRecordSize] = {};
        PutU16(record, AddressWord(d));
        record[2] = d.type;
        record[3] = Flags(d);
        PutModel(record + 4, d);
        PutU16(record + 8, d.application);
        PutU16(record + 10, static_cast<std::uint16_t>(d.appVersion >> 16));
        const QByteArray name = d.name.toLatin1().left(ShortNameSize - 1);
        std::memcpy(record + 12, name.constData(), static_cast<std::size_t>(name.size()));
        p.append(reinterpret_cast<const char*>(record), ShortRecordSize);
    }
    return p;
}

QByteArray DemoBus::MemoryPool(std::uint16_t terminal) const
{
    constexpr std::uint32_t Used = 1u << 31;
    constexpr std::uint32_t Marked = 1u << 30;
    const std::uint32_t blocks[] = {Used | 2400, 600, Used | 1200, 3000, Used | Marked | 800, 2000};
    TKPTObject tree;
    tree.AddInt16(1, static_cast<std::int16_t>(terminal));
    std::uint8_t summary[16] = {};
    PutU16(summary, 3);
    PutU16(summary + 2, 3);
    PutU32(summary + 4, 4400);
    PutU32(summary + 8, 5600);
    PutU32(summary + 12, 10000);
    TKPTNode* list = tree.AddData(10, summary, sizeof summary);
    list->Type = 1;
    for (std::uint32_t block : blocks)
        list->AddInt32(2, static_cast<std::int32_t>(block));
    return tree.SaveToBytes();
}

} // namespace fake
