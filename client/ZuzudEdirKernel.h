#pragma once
#include "client/ZuzudEdirConventional.h"

// A register group of a peripheral bus (group definitions 761, 2508, 2033): its configuration
// becomes a by-value link of the group's ParID 7 to the register's target parameter, rewritten
// after every batch of the group's values.
class TZuzudEdirQVRegister : public TScadaGroupImpl {
public:
    static constexpr std::uint32_t LinkedParID = 7;
    // The address high word that marks a link within the terminal.
    static constexpr std::uint16_t LocalLinkMarker = 290;

    TZuzudEdirQVRegister(TScadaConnection* connection, TImplScadaGroupItem* group);

    void ValuesChanged() override;
};

// The alarm configuration's command for a group: writes 1 to register 81 of the group's segment
// function over the CAN bus. No registration makes it; the command itself works on any
// implementation's connection and group.
class TZuzudEdirAlarmCfg : public TScadaGroupImpl {
public:
    using TScadaGroupImpl::TScadaGroupImpl;

    // True when the terminal acknowledged the write.
    static bool SendRegisterCommand(const TScadaGroupImpl& implementation);
};

// A paired-quantity configuration (lower ParID 3, upper 4, link 6) that no registration makes.
class TZuzudEdirKernel_1_51 : public TScadaGroupImplEx {
public:
    TZuzudEdirKernel_1_51(TScadaConnection* connection, TImplScadaGroupItem* group);
};

// Registers the register-group implementation; called once at start-up.
void RegisterKernelImpls();
