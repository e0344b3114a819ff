#include "client/ParameterDragObject.h"

#include <typeinfo>

TParameterDragObject* AsParameterDragObject(sys::TDragObject* object)
{
    if (!object || typeid(*object) != typeid(TParameterDragObject))
        return nullptr;
    return static_cast<TParameterDragObject*>(object);
}
