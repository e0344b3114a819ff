#pragma once
#include "client/ParsPerFormList.h"

#include <vector>

class TDefParameter;
class TGroupPerFormRecordEx;

// A parameter row of a form bound to its definition (not owned).
class TParPerFormRecordEx : public TParPerFormRecord {
public:
    const TDefParameter* Definition = nullptr;
    bool SingleDefinition = false; // the only definition of its group with that ParID
    // For a ParID with several definitions: the one of the version the form's groups have.
    const TDefParameter* VersionDefinition = nullptr;
};

// The parameter rows of a form as the table view uses them: each bound to its definition, rows
// with unknown parameters dropped, and a view of the rows the user may read in the shown groups.
class TParsPerFormExList : public TParsPerFormList {
public:
    TParsPerFormExList(TScadaConnection* connection, TFormsRecord* form);
    TParsPerFormExList(TScadaConnection* connection, bool local, std::uint32_t formID);
    ~TParsPerFormExList() override;

    TParPerFormRecordEx* GetItem(int index) const { return static_cast<TParPerFormRecordEx*>(RecordAt(index)); }
    int GetFilteredCount() const { return static_cast<int>(Filtered.size()); }
    // Null outside the view.
    TParPerFormRecordEx* GetFilteredItem(int index) const;
    TParPerFormRecord* CreateRecord() override { return new TParPerFormRecordEx; }

    // The group columns whose rights decide what the view shows; null: every row is shown. Not
    // owned; the view keeps it alive while it is set.
    void SetGroupRows(const std::vector<TGroupPerFormRecordEx*>* rows);

    void AddParameter(std::uint32_t scadaGroupID, std::uint32_t parID);
    bool DeleteParameter(TParPerFormRecordEx* row);
    void RemoveFilteredRow(int index);
    TParPerFormRecordEx* FindByDefParameter(std::uint32_t groupKey, std::uint32_t parID) const;
    void MoveItem(int from, int to) override;
    void RebuildFiltered();
    // Binds every row to its definition again, dropping the rows whose parameter is no longer known.
    void RebindDefinitions();

protected:
    void BeforeNotify() override;

private:
    static void OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t argument);
    void Bind(TParPerFormRecordEx* row) const;
    bool Readable(const TParPerFormRecordEx* row) const;

    std::vector<TParPerFormRecordEx*> Filtered;
    const std::vector<TGroupPerFormRecordEx*>* GroupRows = nullptr;
    bool Subscribed = false;
};
