#pragma once
#include "foundation/OrderedIDList.h"

class TBaseListItem;
class TBaseTableList;

// A filtered view over one table list: it holds counted references to records of its source
// and registers itself with the source, which refreshes it after a change.
class TBaseDataSetList : public TOrderedIDList {
public:
    explicit TBaseDataSetList(TBaseTableList* source);
    ~TBaseDataSetList() override;
    TBaseDataSetList(const TBaseDataSetList&) = delete;
    TBaseDataSetList& operator=(const TBaseDataSetList&) = delete;

    TBaseTableList* Source;
    bool Valid = true;

    // Moves the view to another source (none: a view that nothing refreshes).
    void SetSource(TBaseTableList* source);

    virtual void SourceItemChanged(TBaseListItem*, bool) {}
    // Rebuilds the view from its source.
    virtual void Refresh() = 0;
};
