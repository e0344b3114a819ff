#pragma once
#include "client/ParameterInfoList.h"
#include "platform/sys/DragObject.h"

class QObject;
class TVuskClient;

// Parameters of one session carried from a view or the parameter selector to another view, or
// handed to the desktop to open as a table or graph of their own. The drag manager owns the
// object while the drag runs; the object owns its list, not the session.
class TParameterDragObject : public sys::TDragObject {
public:
    // `control` is the control the drag starts from.
    explicit TParameterDragObject(QObject* control) : Control(control) {}

    QObject* const Control;
    // Set by the drag source; null when it leaves it unset.
    TVuskClient* Client = nullptr;
    TParameterInfoList Parameters;
};

// The object when it is exactly a parameter drag object; receivers refuse derived kinds.
TParameterDragObject* AsParameterDragObject(sys::TDragObject* object);

// The parameters a content object carries: a plain list itself or a parameter drag object's
// list; null for anything else.
const TParameterInfoList* CarriedParameters(const sys::TDragObject* content);
