#pragma once
#include "controls/VuskColumn.h"

#include <cstdint>
#include <vector>

class QWidget;
class TVuskDrawGrid;

// The designed column sets of the editor window's grids.
namespace appsetupcolumns {

enum TColumnFlag : unsigned { Sorts = 1, RightAligned = 2, Hidden = 4 };
// What a grid allows beyond lines, editing and tabs.
enum TGridOption : unsigned { RangeSelect = 1, ColumnSizing = 2, RowMoving = 4 };

struct TColumnSpec {
    int ID;
    const char* Caption;
    std::int32_t TextID;
    int Width;
    unsigned Flags = 0;
    TColumnEditControl Editor = cecText;
    int MaxLength = 0;
};
using TColumnSet = std::vector<TColumnSpec>;

// An owner-data editing grid with the editor's look: the unnamed indicator column first, then
// the given columns; captions of columns with a text id are that text. `gridOptions` holds
// TGridOption flags.
TVuskDrawGrid* MakeEditorGrid(QWidget* parent, const char* name, const TColumnSet& columns, int fixedCols,
                              unsigned gridOptions);

TColumnSet ParameterColumns();
TColumnSet UnitColumns();
TColumnSet ApplicationColumns();
TColumnSet AppGroupColumns();
TColumnSet AlarmColumns();
TColumnSet DeviceColumns();
TColumnSet FlashBankColumns();
TColumnSet ManPageColumns();
TColumnSet EnumItemColumns();
TColumnSet EnumUsageColumns();
TColumnSet ParEnumItemColumns();
TColumnSet ColorValueColumns();
TColumnSet NamedRefColumns();
TColumnSet QuantityColumns();
TColumnSet ParCodeColumns();
TColumnSet GroupSelectorColumns();
TColumnSet QuantitySelectorColumns();

} // namespace appsetupcolumns
