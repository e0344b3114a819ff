#pragma once
#include "client/ScadaGroupImpl.h"

#include <QString>

namespace bkv::parvalue {
struct TParValue3;
}

// A group with a pair of parameters that describe one quantity (a lower and an upper one) and a
// link parameter to the generic measuring or control group that shows its value. When the value
// editor changes the quantity of one parameter of the pair, the other follows in every selected
// group, and for an enumerated quantity the meta-data follows too.
class TScadaGroupImplEx : public TScadaGroupImpl {
public:
    static constexpr std::int32_t EnumQuantity = 59;
    static constexpr std::uint32_t GenericMeasure = 807;
    static constexpr std::uint32_t GenericControl = 781;

    TScadaGroupImplEx(TScadaConnection* connection, TImplScadaGroupItem* group);

    std::int32_t LinkParID = -1;
    std::int32_t LinkedGroupDefId = -1;
    std::int32_t LinkedDisplayParID = -1;
    std::int32_t LowParID = -1;
    std::int32_t HighParID = -1;

    std::int32_t CheckMultiEdit(TParameterInfoList& selection) override;
    bool EditParameters(TParameterInfoList& selection) override;

    // Takes the link parameter and, when the group's definitions know it, the group definition it
    // refers to and that group's display parameter.
    void SetLinkParameter(std::int32_t parId);
    void SetUnitMetaData(std::uint32_t terminal, std::uint32_t groupDefId, const QString& unitType,
                         const QString& enumName, std::uint16_t instance, std::int32_t parId);
    // Copies the first selected parameter's unit type and enumeration name to the target parameter
    // of every selected group and to the display parameter of its linked group. The enumeration's
    // bound for the target (its last item for the upper parameter, else its first), or -1.
    std::int32_t SyncLinkedUnits(TParameterInfoList& selection, std::int32_t target, std::int32_t newQuantity);
    // One change set that brings the target parameter of every selected group to the new quantity
    // (to `bound` when it is not -1).
    void SendSyncQuantity(TParameterInfoList& selection, std::int32_t target, std::int32_t bound,
                          std::int32_t newQuantity);

protected:
    void Configure(std::int32_t lowParId, std::int32_t highParId, std::int32_t linkParId);
    // Runs the value editor for `value`; a frame that cannot be prepared is reported and counts as
    // nothing applied.
    std::int32_t RunEditor(bkv::parvalue::TParValue3& value, TParameterInfoList& selection);
};

// Conventional analogue inputs (group definition 1051).
class TZuzudEdirConventionalIOin : public TScadaGroupImplEx {
public:
    TZuzudEdirConventionalIOin(TScadaConnection* connection, TImplScadaGroupItem* group);
};

// Conventional analogue outputs (group definition 1053).
class TZuzudEdirConventionalIOout : public TScadaGroupImplEx {
public:
    TZuzudEdirConventionalIOout(TScadaConnection* connection, TImplScadaGroupItem* group);
};

// Registers the input and output implementations; called once at start-up.
void RegisterConventionalImpls();
