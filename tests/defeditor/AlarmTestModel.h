/*
 * Gives the grid list tests a small working model on real alarm records. Refresh fills the rows
 * from the alarm table, the base class sorts them through OnCompare, and new records get the
 * model's current application.
 */
#pragma once
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/BrakvelExDrawGridList.h"
#include "localdb/DefAlarm.h"
#include "localdb/SysDB.h"

// The smallest record model: the alarms of one application (5 by default) with caption and
// memo, ordered by the caption in language 0, then by id.
class AlarmTestModel : public TBrakvelExDrawGridList {
public:
    AlarmTestModel(TVuskDrawGrid* grid, IDefinitionsEditor* editor) : TBrakvelExDrawGridList(grid, editor)
    {
        OnCompare = TVuskCompareEvent(this, &AlarmTestModel::CompareRows);
        WatchTable(SysDB->Alarms.get());
    }

    // Counts the calls of Refresh, so that a test can tell whether a change led to one.
    int refreshes = 0;
    std::int32_t application = 5;

    void Refresh() override
    {
        ++refreshes;
        // Filters while adding, so a change of application shows at the next Refresh and not
        // before.
        Rebuild(SysDB->Alarms->Count(), [this] {
            for (int i = 0; i < SysDB->Alarms->Count(); ++i) {
                auto* alarm = static_cast<TDefAlarm*>(SysDB->Alarms->Get(i));
                if (alarm->FK_AppID == application)
                    AddRecordRow(alarm);
            }
        });
    }

    static TDefAlarm& Alarm(TRecordRow* row) { return *static_cast<TDefAlarm*>(row->Record); }

protected:
    TBaseTableList* RecordTable() const override { return SysDB->Alarms.get(); }
    TBaseRecordItem* CreateRecord() const override
    {
        auto* alarm = new TDefAlarm;
        alarm->SetAppID(application);
        return alarm;
    }
    TTextFields TextFields(TBaseListItem& record) const override
    {
        auto& alarm = static_cast<TDefAlarm&>(record);
        // These point into the record itself and are valid no longer than the record is.
        return {&alarm.FK_TextID, &alarm.FK_MemoID, &alarm.Text, &alarm.MemoText};
    }

private:
    int CompareRows(void* a, void* b)
    {
        auto* left = static_cast<TRecordRow*>(a);
        auto* right = static_cast<TRecordRow*>(b);
        // Captions that differ in case alone count as equal here, and the id then decides.
        if (const int d = QString::compare(left->Text[0], right->Text[0], Qt::CaseInsensitive))
            return d;
        return left->Record->ID - right->Record->ID;
    }
};
