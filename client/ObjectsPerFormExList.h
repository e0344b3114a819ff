#pragma once
#include "client/ObjectsPerFormList.h"

class TFormsRecord;

// The objects of a form in the order stored with the form ("SortOrderObjects").
class TObjectsPerFormExList : public TObjectsPerFormList {
public:
    TObjectsPerFormExList(TScadaConnection* connection, TFormsRecord* form);

    void ApplySortOrder();
    bool SaveSortOrder();
    // From protocol 141: moves the row and stores the order; a refused store moves it back.
    void MoveRow(int from, int to);

protected:
    void BeforeNotify() override { ApplySortOrder(); }

private:
    TFormsRecord* form;
};
