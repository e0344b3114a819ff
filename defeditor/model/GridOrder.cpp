#include "defeditor/model/GridOrder.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/LanguageTexts.h"

int SortColumnID(const TVuskDrawGrid* grid)
{
    return grid && grid->SortColumn() ? grid->SortColumn()->ColumnID : 0;
}

int CompareTextNoCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

int CompareNewestFirst(double a, double b)
{
    return CompareNumbers(b, a);
}

int AscendingWhateverDirection(const TVuskDrawGrid* grid, int result)
{
    return grid && grid->Sorted() == bkv::controls::grids::csmDescending ? -result : result;
}

int TextColumnSlot(int columnID)
{
    const int slot = columnID - 2000;
    return slot >= 0 && slot < 100 && slot < TLanguageTexts::Slots ? slot : -1;
}
