/*
 * Recognises drag contents by their dynamic type, exactly through typeid or including derived
 * classes through dynamic_cast.
 */
#include "client/ParameterDragObject.h"

#include <typeinfo>

TParameterDragObject* AsParameterDragObject(sys::TDragObject* object)
{
    // Null is tested first because typeid of a dereferenced null pointer throws.
    if (!object || typeid(*object) != typeid(TParameterDragObject))
        return nullptr;
    return static_cast<TParameterDragObject*>(object);
}

const TParameterInfoList* CarriedParameters(const sys::TDragObject* content)
{
    if (const auto* list = dynamic_cast<const TParameterInfoList*>(content))
        return list;
    if (const auto* parameters = dynamic_cast<const TParameterDragObject*>(content))
        return &parameters->Parameters;
    return nullptr;
}
