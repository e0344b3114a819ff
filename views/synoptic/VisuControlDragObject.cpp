/*
 * Compares the exact dynamic type; null is tested first, because typeid of a dereferenced null
 * pointer throws.
 */
#include "views/synoptic/VisuControlDragObject.h"

#include <typeinfo>

TVisuControlDragObject* AsVisuControlDragObject(sys::TDragObject* object)
{
    return object && typeid(*object) == typeid(TVisuControlDragObject) ? static_cast<TVisuControlDragObject*>(object)
                                                                        : nullptr;
}
