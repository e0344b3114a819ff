#pragma once
#include "localdb/BaseVersionedItem.h"

#include <QString>

#include <cstdint>
#include <vector>

class TDefGroup;
class TDefQuantity;
class TDefUnit;

// The view unit and limits of a variant parameter for one quantity.
struct TQuantitySetting {
    std::uint16_t QuantityID = 0;
    std::int32_t ViewUnitID = 0;
    double LowerLimit = 0.0;
    double UpperLimit = 0.0;
};

// One parameter definition (table "Pars"). ID = the row ID; the version range is the range of
// group versions it exists in.
class TDefParameter : public TBaseVersionedItem {
public:
    ~TDefParameter() override;

    TDefGroup* Group = nullptr;       // counted
    double Max = 65535.0;
    double Min = 0.0;
    TDefUnit* SystemUnit = nullptr;   // counted
    TDefUnit* ViewUnit = nullptr;     // counted
    QString Caption;
    TDefQuantity* Quantity = nullptr; // counted
    std::int32_t FK = 0;
    std::uint16_t Mask = 0;
    std::uint16_t PN = 0;
    std::uint32_t ParID = 0;
    std::int32_t SortOrder = 0;
    std::uint16_t Typedef = 0;
    std::int32_t SystemUnitID = 0;
    std::int32_t ViewUnitID = 0;
    std::uint16_t Class = 0;
    std::vector<std::uint32_t> RefGroupIDs;
    std::uint32_t Options = 0;
    std::vector<TQuantitySetting> QuantitySettings;
    std::uint16_t AuxByte = 0;
    std::int32_t FK_TextID = 0;
    QString InternalName;
    std::uint16_t UserPrivilege = 0;
    double Factor = 0.0;
    double Increment = 0.0;
    std::int32_t FK_MemoID = 0;
    std::int32_t FK_EnumID = 0;
    std::int32_t RefGroupDefID = 0;
    std::vector<std::uint16_t> EnumSelection;
    QString Format;
    double DefUserMin = 0.0;
    double DefUserMax = 0.0;
    rtl::TDateTime DefStamp = 0.0;
    bool Typed = false;
    bool CaptionCurrent = false;

    void SetGroup(TDefGroup* group);
    void SetSystemUnit(TDefUnit* unit);
    void SetViewUnit(TDefUnit* unit);
    void SetQuantity(TDefQuantity* quantity);

    bool NamesText(std::int32_t id) const override { return id != 0 && FK_TextID == id; }
    bool NamesMemo(std::int32_t id) const override { return id != 0 && FK_MemoID == id; }
};

// The parameter of a group definition with this ParID (any version): the first of its group's
// parameter view in ParID order, with the number of parameters of that ParID in `count`; the
// unknown-parameter fallback (count 0) when none, or when the group is unknown (count untouched).
TDefParameter* FindDefParameter(std::int32_t groupID, std::uint32_t parID, std::int32_t* count = nullptr);
