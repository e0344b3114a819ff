#pragma once
#include "platform/rtl/Rect.h"

#include <QString>

#include <vector>

class TParChangeRecord;

// One entry of a parameter's change history as the history box shows it: the change, its text and
// where the rebuild measured text and reason, in box coordinates before scrolling.
struct TParChangesItem {
    const TParChangeRecord* Record = nullptr; // owned by the change list
    rtl::TRect Background;
    QString Text;
    rtl::TRect TextRect;
    rtl::TRect ReasonRect; // all zero without a reason
};

// The entries in display order; emptying it frees every entry with its text.
using TParChangesItemsList = std::vector<TParChangesItem>;
