/*
 * Runs OnFree before deleting Groups, so the callback can still read them.
 */
#include "views/table/TableSubGrid.h"

#include "views/table/GridRowInfo.h"

TTableSubGrid::~TTableSubGrid()
{
    if (OnFree)
        OnFree(this);
    delete Groups;
}
