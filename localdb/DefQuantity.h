#pragma once
#include "localdb/BaseRecordItem.h"

#include <QString>

#include <cstdint>

class TDefUnit;

// A physical quantity: its system unit, preferred view unit (-1 = none) and standard range.
// ID = QuantityID; 39 is pressure, 43 temperature.
class TDefQuantity : public TBaseRecordItem {
public:
    std::int32_t FK_MemoID = 0;
    std::int32_t FK_TextID = 0;
    std::int32_t FK_UnitID = 0;
    std::int32_t FK_ViewUnitID = 0;
    std::uint8_t Dimension = 0;
    double StdMax = 0.0;
    double StdMin = 0.0;
    bool Visible = false;
    QString Name;
    QString MemoText;
    QString Text;

    // The unit FK_UnitID, or the fallback unit.
    TDefUnit* GetSystemUnit() const;
    // The unit FK_ViewUnitID; the absolute temperature unit for quantity 43 without a view unit;
    // else the fallback unit when absent.
    TDefUnit* GetViewUnit() const;

    void AssignTo(rtl::TObject* destination) const override;
    bool NamesText(std::int32_t id) const override { return id != 0 && FK_TextID == id; }
    bool NamesMemo(std::int32_t id) const override { return id != 0 && FK_MemoID == id; }
};

// The loaded quantity of this id, or null.
TDefQuantity* FindQuantity(std::int32_t quantityID);
// The view unit a quantity names; -1 on temperature is the user's absolute (or, for differences,
// relative) temperature unit; an unknown id gives the fallback unit.
TDefUnit* QuantityViewUnit(const TDefQuantity& quantity, bool relative);

// Unit lookups of the database object.
// The unit with this id, or the fallback unit.
TDefUnit* FindUnit(std::int32_t unitID);
// The first unit (in id order) whose text equals `text` exactly; null when none.
TDefUnit* FindUnitByName(const QString& text);
// Null when the quantity is absent, else its system or view unit.
TDefUnit* GetQuantitySystemUnit(std::int32_t quantityID);
TDefUnit* GetQuantityViewUnit(std::int32_t quantityID);
