#pragma once
#include "localdb/BaseVersionedItem.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace bkv::parvalue {
struct TParValue3;
}
struct TRawValueFormat;
struct TValueDisplayFormat;
class TDefGroup;
class TEnumRecord;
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
    TEnumRecord* FindEnum() const;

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

    // The type class of parameters whose values carry their own quantity.
    static constexpr std::uint16_t VariantClass = 17;
    std::uint16_t TypeClass() const { return Typedef >> 8; }
    std::uint16_t SizeCode() const { return (Typedef >> 1) & 7; }

    // TypedefToContentType of the Typedef for a record read from a table, else 22 (double).
    std::uint8_t GetContentType() const;
    // Factor for classes 0, 5 and 10, else 1.0.
    double GetFactor() const;
    bool HasEnum() const;
    // The enumeration list the parameter names (its item texts show values of any class); 0 for
    // the classes whose FK_EnumID names something else: the group of a group reference (13), a
    // named reference (19, 21).
    std::int32_t EnumListID() const
    {
        const std::uint16_t typeClass = TypeClass();
        return typeClass == 13 || typeClass == 19 || typeClass == 21 ? 0 : FK_EnumID;
    }
    bool IsRelTemperature() const { return TypeClass() == 10; }
    bool IsScalar() const;
    bool IsStrategyParameter() const { return (Class | 0x20) == 0xA2; }
    bool IsStrategyGroupParameter() const { return RefGroupDefID == 258; }
    bool IsStrategyUserGroupParameter() const { return RefGroupDefID == 762; }

    // Min and Max, for enum-like classes kept within the enumeration's item ids.
    double GetMinimum() const;
    double GetMaximum() const;
    // The limits; both 0 stored means the quantity's standard range within the type's range.
    void GetMinMax(double& lower, double& upper) const;
    void GetLimitsForQuantity(std::uint16_t quantityID, double& lower, double& upper) const;

    // The caption in the loaded language, else in the fallback languages; looked up once.
    QString GetCaption();
    QString GetMemoText() const;
    std::vector<std::uint16_t> GetEnumSelection() const { return EnumSelection; }
    // The item's name in the parameter's enumeration; empty when there is none.
    QString GetEnumItemText(std::uint16_t item) const;
    // The bits whose enumeration item is the inverted form (id 0x8000 + bit number).
    std::uint16_t GetInvertedBitsMask() const;

    // The unit to show values in: the explicit view unit, the user's pressure unit, the
    // temperature units, the quantity's view unit; none without a unit of a quantity.
    TDefUnit* GetViewUnit() const;
    TDefUnit* GetViewUnitForQuantity(std::uint16_t quantityID) const;
    bool GetQuantityEntry(std::uint16_t quantityID, TDefUnit** unit, double* lower, double* upper) const;
    std::uint16_t ResolveUnitID(std::uint16_t quantityID) const;
    // The value in the view unit with the parameter's format.
    QString FormatValue(double value) const;

    void GetDisplayFormatForUnit(std::uint16_t quantityID, TValueDisplayFormat& format) const;
    void GetViewDisplayFormat(TValueDisplayFormat& format) const;
    void GetDefaultDisplayFormat(TRawValueFormat& format) const;

    // The raw register word of a value; an invalid value gives its NaN code's word.
    std::uint64_t ValueToRaw(const bkv::parvalue::TParValue3& value) const;
    struct TRawResult {
        std::int32_t Kind = 0; // -3 unsupported width, -2 NaN, -1 number, 0..127 variant quantity
        double Value = 0.0;
    };
    void RawToValue(std::uint64_t raw, TRawResult& result) const;

    // Copies into another parameter (limits as GetMinimum/GetMaximum give them, the view unit as
    // GetViewUnit does, the caption as GetCaption does); the quantity link is not copied.
    void AssignTo(rtl::TObject* destination) const override;

    // Brings the record in line with the rules of its type class (stamps, address limits,
    // unscaled times, temperatures in hundredths of a degree, option bit 1, the enumeration's
    // kind, strategy groups); true when a stored field changed.
    bool Normalize();
    // Temperatures: factor 0.01 (limits rescaled), system unit 6 and the temperature units,
    // upper limit at most 327.32; true when the factor changed.
    bool ApplyTemperatureDefaults();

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
