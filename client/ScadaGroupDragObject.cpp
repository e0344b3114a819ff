#include "client/ScadaGroupDragObject.h"

#include "client/ScadaGroupsList.h"

#include <typeinfo>

TScadaGroupDragObject::TScadaGroupDragObject(QObject* control) : Control(control) {}

TScadaGroupDragObject::~TScadaGroupDragObject() = default;

TScadaGroupDragObject* AsScadaGroupDragObject(sys::TDragObject* object)
{
    if (!object || typeid(*object) != typeid(TScadaGroupDragObject))
        return nullptr;
    return static_cast<TScadaGroupDragObject*>(object);
}
