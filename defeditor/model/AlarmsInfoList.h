#pragma once
#include "defeditor/model/BrakvelExDrawGridList.h"
#include "localdb/DefAlarm.h"

#include <cstdint>
#include <functional>

struct TFlaggedRow;
struct TVersionEntry;
class TVersionsList;

// The alarm grid's rows: the alarms of one application and group, all versions or those of the
// selected version (the editor's version mode). In version mode a change of an alarm's code
// concerns the selected version alone: the alarm is split at that version's range, so the other
// versions keep the old alarm. Rows whose code has overlapping version ranges are flagged.
class TAlarmsInfoList : public TBrakvelExDrawGridList {
public:
    TAlarmsInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);

    std::int32_t ApplicationID = 0;
    std::int32_t GroupID = 0;
    // The application's versions (may be null) and the selected one (never null).
    TVersionsList* Versions = nullptr;
    TVersionEntry* SelectedVersion;

    TFlaggedRow* AlarmRow(int index) const;
    static TDefAlarm& AlarmOf(const TRecordRow& row) { return *static_cast<TDefAlarm*>(row.Record); }

    void Refresh() override;
    bool EditItem(void* item) override;
    void CancelItem(void* item) override;
    bool PostItem(void* item) override;

    // Splits the alarm at the selected version and stores it with the parts cut off, in one
    // savepoint: false, with nothing changed, when any store fails. With the editor's version
    // mode off the parts show as rows at once.
    bool SplitAlarmAtVersion(TDefAlarm* alarm, bool splitAfter);
    void MarkAlarmFlags();

protected:
    TBaseTableList* RecordTable() const override;
    TBaseRecordItem* CreateRecord() const override;
    TTextFields TextFields(TBaseListItem& record) const override;
    TRecordRow* CreateRow() const override;

private:
    int CompareRows(void* a, void* b);
    // Splits `source` and gives `target` its new range, then runs `store`; all in one savepoint.
    bool SplitAndStore(TDefAlarm& source, TDefAlarm& target, bool splitAfter, const std::function<bool()>& store);
    std::uint32_t SelectedRangeEnd() const;

    // The alarm as it was when the edit began (the record copy of the base leaves out the level
    // and the group).
    TDefAlarm beforeEdit;
};

// Copies every field of an alarm, level and group included.
void CopyAlarm(TDefAlarm& target, const TDefAlarm& source);
