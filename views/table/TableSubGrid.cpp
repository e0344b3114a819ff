#include "views/table/TableSubGrid.h"

#include "views/table/GridRowInfo.h"

TTableSubGrid::~TTableSubGrid()
{
    delete Groups;
}
