#pragma once
#include "client/ListItemRef.h"
#include "platform/sys/DragObject.h"
#include "platform/sys/MessageTarget.h"

#include <vector>

class QObject;
class TScadaGroupItem;
class TVuskClient;

// Groups of one session carried from one place of the user interface to another: dragged onto
// a table view, a synoptic view or the desktop, or handed to the main form to open a parameter
// table view of them. It holds the groups by counted reference (a group the session drops from
// its list meanwhile stays alive but is skipped by receivers); the session does not belong to it.
class TScadaGroupDragObject : public sys::TDragObject {
public:
    // Asks the main form for a parameter table view of the carried groups: wParam the object,
    // lParam `ParameterTableView` (plus `ParameterTableVariant` for its variant).
    static constexpr unsigned ShowGroupsMessage = sys::WM_APP + 536;
    static constexpr sys::LParam ParameterTableView = 202;
    static constexpr sys::LParam ParameterTableVariant = 65536;

    // `control` is the control the drag starts from.
    explicit TScadaGroupDragObject(QObject* control);
    ~TScadaGroupDragObject() override;

    QObject* const Control;
    // In the order the source added them.
    std::vector<TListItemRef<TScadaGroupItem>> Groups;
    TVuskClient* Session = nullptr;
    // The group under the pointer where a parameter table view started the drag.
    TScadaGroupItem* StartGroup = nullptr;
};

// The object when it is exactly a group drag object; receivers ignore derived kinds.
TScadaGroupDragObject* AsScadaGroupDragObject(sys::TDragObject* object);
