#pragma once
#include "client/ListItemRef.h"
#include "client/ImplScadaGroupItem.h"
#include "platform/sys/DragObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class TDefParameter;

// One carried parameter: its group, its definition (as the group's definition list holds it) and
// its position in the drag or selection, counted from 0. The group is held by a counted
// reference, so an entry never points at a freed group; a group the session dropped from its list
// meanwhile is skipped by the receivers (`GroupListed`).
struct TParameterInfo {
    TListItemRef<TImplScadaGroupItem> Group;
    const TDefParameter* Parameter = nullptr;
    std::int32_t Order = 0;

    // The group still stands in its terminal's list.
    bool GroupListed() const;
};

// The parameters a drag, a value edit or another operation on selected parameters works on, in
// the order they were added. Owns its entries; the caller owns the list. A plain list also travels
// as the content of a request to open a view, beside the drag objects, so receivers must be able
// to tell it from them.
class TParameterInfoList : public sys::TDragObject {
public:
    TParameterInfo& Add(TImplScadaGroupItem* group, const TDefParameter* parameter, std::int32_t order = 0);
    std::int32_t Count() const { return static_cast<std::int32_t>(entries.size()); }
    // Raises the list's index error outside 0..Count()-1.
    TParameterInfo& GetItem(std::int32_t index) const;

private:
    std::vector<std::unique_ptr<TParameterInfo>> entries;
};

// Whether a group someone holds still stands in the list that owns it.
bool IsGroupListed(const TImplScadaGroupItem* group);
