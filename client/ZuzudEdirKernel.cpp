#include "client/ZuzudEdirKernel.h"

#include "client/GroupImplRegistry.h"
#include "client/ImplScadaGroupsList.h"
#include "client/VuskClientCanTerminals.h"

using bkv::parvalue::TParValue3;

namespace {
constexpr std::int32_t RegisterListCommand = 3490;
constexpr std::uint16_t Unreadable = 0xFFFF;
constexpr std::uint32_t AlarmRegister = 81;

// A register parameter as a 16-bit number; 0xFFFF when absent or not valid.
std::uint16_t RegisterValueWord(const TImplScadaGroupItem& group, std::uint32_t parId)
{
    const TParValue3 value = group.GetParValue(parId);
    if (value.content_type == 0 || !TParValue3::is_valid(&value))
        return Unreadable;
    return static_cast<std::uint16_t>(TParValue3::as_int64(&value));
}

TScadaGroupImpl* MakeRegister(TScadaConnection* connection, TImplScadaGroupItem* group)
{
    return new TZuzudEdirQVRegister(connection, group);
}
} // namespace

TZuzudEdirQVRegister::TZuzudEdirQVRegister(TScadaConnection* connection, TImplScadaGroupItem* group)
    : TScadaGroupImpl(connection, group)
{
    RegisterCommand(RegisterListCommand);
}

void TZuzudEdirQVRegister::ValuesChanged()
{
    TImplScadaGroupItem* group = GetGroup();
    TImplScadaGroupsList* list = group ? group->GetOwnerList() : nullptr;
    if (!list)
        return;
    const std::uint16_t p2 = RegisterValueWord(*group, 2);
    const std::uint16_t p3 = RegisterValueWord(*group, 3);
    const std::uint16_t p4 = RegisterValueWord(*group, 4);
    const std::uint16_t p5 = RegisterValueWord(*group, 5);
    const std::uint16_t p8 = RegisterValueWord(*group, 8);
    const std::uint16_t p10 = RegisterValueWord(*group, 10);
    // An incomplete configuration keeps the link it had.
    for (const std::uint16_t word : {p2, p3, p4, p5, p8, p10})
        if (word == Unreadable)
            return;
    if (p10 == 0) {
        list->RemoveLinkByValue(group->GroupID(), LinkedParID);
        return;
    }
    const auto high = static_cast<std::uint16_t>((p4 << 8) | (p3 & 0xFF));
    std::uint16_t target = p5;
    std::uint32_t address = (std::uint32_t(high) << 16) | p2;
    if (high == LocalLinkMarker) {
        target = static_cast<std::uint16_t>(p5 + (p2 << 8));
        address = 0;
    }
    list->SetLinkByValue(group->GroupID(), LinkedParID, target, address, p8 == 0 ? 1 : 0);
}

bool TZuzudEdirAlarmCfg::SendRegisterCommand(const TScadaGroupImpl& implementation)
{
    const TImplScadaGroupItem* group = implementation.GetGroup();
    TVuskClientCanTerminals* terminals = TVuskClientCanTerminals::Of(implementation.Connection());
    if (!group || !terminals)
        return false;
    const std::uint32_t reg = (std::uint32_t(group->SegmentFunction()) << 16) | AlarmRegister;
    return terminals->SendBusWrite(0, group->Terminal, 1, group->Index(), reg, 255, 255, 17);
}

TZuzudEdirKernel_1_51::TZuzudEdirKernel_1_51(TScadaConnection* connection, TImplScadaGroupItem* group)
    : TScadaGroupImplEx(connection, group)
{
    Configure(3, 4, 6);
}

void RegisterKernelImpls()
{
    RegisterGroupImpl(761, 0x01AC0000, &MakeRegister);
    RegisterGroupImpl(2508, 0x01AC0000, &MakeRegister);
    RegisterGroupImpl(2033, 0x01AB0000, &MakeRegister);
}
