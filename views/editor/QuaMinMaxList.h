#pragma once
#include "controls/BrakvelColumn.h"
#include "controls/BrakvelCustomGrid.h"
#include "platform/rtl/Color.h"

#include <QRgb>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class TDefParameter;
class TDefQuantity;
class TDefUnit;
class TImplScadaGroupItem;
class TVuskClient;

// One quantity a variant parameter may carry, with the parameter's own limits for it (0 and 0:
// none), in the quantity's system unit.
struct TQuaMinMaxItem {
    const TDefQuantity* Quantity = nullptr;
    const TDefUnit* Unit = nullptr; // the unit the row is shown in
    double MinValue = 0;
    double MaxValue = 0;
    double StdMin = 0;
    double StdMax = 0;
    bool InUse = true;
    bool Modified = false;

    bool HasOwnLimits() const { return MinValue != 0 || MaxValue != 0; }
};

// The rows of the meta-data dialog's quantity grid: one per quantity the variant parameter allows,
// loaded from the definitions and the server's meta-data, changed only by the grid's edit events.
// Owns its rows; `Rows` is the grid's row list.
class TQuaMinMaxList {
public:
    // The grid's columns by ColumnID.
    static constexpr int NameColumn = 0;
    static constexpr int InUseColumn = 1;
    static constexpr int UnitColumn = 2;
    static constexpr int MinColumn = 3;
    static constexpr int MaxColumn = 4;
    static constexpr rtl::TColor ModifiedColor = 0x8080FF;
    static constexpr QRgb UnusedFill = 0xFF808080;
    static constexpr QRgb StandardFill = 0xFF008000;
    static constexpr QRgb StandardSelectedFill = 0xFF90EE90;

    TQuaMinMaxList(TVuskClient* session, const TDefParameter* definition, TImplScadaGroupItem* group);
    ~TQuaMinMaxList();

    std::vector<void*> Rows;

    int Count() const { return static_cast<int>(items.size()); }
    TQuaMinMaxItem& Item(int index) const { return *items[static_cast<std::size_t>(index)]; }

    // A row for every visible quantity of the definitions database, in its list order.
    void AddAllQuantities();
    // A row for the quantity with that id; nothing when the database lacks it.
    void AddQuantity(std::int32_t quantityID);

    // The value columns 3 and 4 show, in the quantity's system unit; false when they stay empty.
    static bool ShownLimits(const TQuaMinMaxItem& item, double& minimum, double& maximum);

    // ---- grid events ----
    void GridGetBoundText(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* row,
                          QString& value, rtl::TColor& cellColor);
    void GridGetBoundEditText(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* row,
                              QString& value, rtl::TColor& cellColor);
    void GridCanEditModify(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* row,
                           bool& allow);
    void GridSetBoundEditText(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* row,
                              const QString& value);
    void GridBoundDrawCell(rtl::TObject* sender, QPainter& g, bkv::controls::grids::TBrakvelColumn* column,
                           void* row, rtl::TRect& rect, QColor& textBrush,
                           bkv::controls::grids::TGridDrawState2 state, bool& defaultDraw);

private:
    void Append(const TDefQuantity& quantity);

    TVuskClient* FSession = nullptr;
    TImplScadaGroupItem* FGroup = nullptr;
    const TDefParameter* FParameter = nullptr;
    std::vector<std::unique_ptr<TQuaMinMaxItem>> items;
};

// The standard limits of a quantity for a parameter (the value type's range, narrowed by the
// quantity's and the parameter's own standard limits) and the unit to show it in.
const TDefUnit* GetQuantityDefaults(const TDefParameter& definition, const TDefQuantity& quantity, double& stdMin,
                                    double& stdMax);
