/*
 * Frees a request item; its payload and stream go with it through their owning pointers.
 */
#include "protocol/ScadaRequestItem.h"

void FreeRequestItem(TScadaRequestItem* item)
{
    delete item;
}
