// The alarm grid: its cell texts, greyed and marked cells, typed values, which cells may be
// edited and what their lists offer, and dragging an alarm onto another application's alarms.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/VuskCore.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/form/GridDragSource.h"
#include "defeditor/form/TypedNumber.h"
#include "defeditor/form/VersionRangeItems.h"
#include "defeditor/model/AlarmsInfoDragObject.h"
#include "defeditor/model/AlarmsInfoList.h"
#include "defeditor/model/FlaggedRow.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/model/StampText.h"
#include "foundation/SmallValueHelpers.h"
#include "foundation/VersionText.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/SysDB.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragManager.h"

#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {

// Painted on alarms outside the selected version; the font colour stays set when the draw handler
// returns.
constexpr rtl::TColor GreyText = 0x808080;
constexpr int LevelColumn = 3;
constexpr int LevelNameCount = 4;

// Slot k of language column base + k; -1 outside.
int SlotOf(int columnID, int base)
{
    // The result is checked against the number of slots, so callers may index the slot arrays with
    // any value that is not negative.
    const int k = columnID - base;
    return k >= 0 && k < TLanguageTexts::Slots ? k : -1;
}

// The list entries carry plain numbers in their object pointers, so the pointer is read back as a
// number and must not be dereferenced. Without an editor, or with the empty entry picked, the
// result is 0.
std::intptr_t PickedValue(TVuskDrawGrid& grid)
{
    const TVuskGridInplaceEdit* editor = grid.GetInplaceEditor();
    return editor ? reinterpret_cast<std::intptr_t>(editor->PickedObject) : 0;
}

// Whether a translation is missing or older than the first language's text or memo: stamped
// before it, or empty while the record has a text (memo) of its own.
bool TranslationMarked(rtl::TDateTime first, rtl::TDateTime own, const QString& text, std::int32_t id)
{
    // A stamp whose whole-day part is 0 counts as no stamp, not as an old one. A text just typed
    // gets stamp 0, so it is marked only if it is empty.
    if (std::floor(own) != 0 && own < first)
        return true;
    // With id 0 the record has no text (memo) of its own, so an empty translation is not missing.
    return id != 0 && text.isEmpty();
}

} // namespace

// For a missing row or column, or a column it does not know, the handler leaves the value as it
// was passed in.
void TfrmAppSetup::grdAlarmsGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    auto* row = static_cast<TFlaggedRow*>(ptr);
    if (!row || !column)
        return;
    const TDefAlarm& alarm = TAlarmsInfoList::AlarmOf(*row);
    const int id = column->ColumnID;
    switch (id) {
    case 1: value = QString::number(alarm.ID); return;
    case 2: value = QString::number(alarm.AlarmCode); return;
    case LevelColumn: {
        // Levels 20 to 50 name the level names 1 to 4; any other level shows nothing.
        const int index = alarm.Level % 10 == 0 ? alarm.Level / 10 - 1 : 0;
        // Index 0 also stands for a level that is no multiple of ten: level 20 gives 20 / 10 - 1 =
        // 1, while 10 and 25 both give 0 and a blank cell. The count check covers a list with
        // fewer names.
        value = index >= 1 && index <= LevelNameCount && index < FLevelNames->Count() ? FLevelNames->Strings(index)
                                                                                        : QString();
        return;
    }
    case 4: value = QString::number(alarm.FK_AppID); return;
    case 5: value = QString::number(alarm.FK_GroupID); return;
    case 111: value = StampText(alarm.Created); return;
    case 112: value = StampText(alarm.Modified); return;
    case VersionStartColumn: value = FormatVersionText(alarm.VersionBegin); return;
    case VersionEndColumn: value = FormatVersionText(alarm.VersionEnd); return;
    case 115: value = QString::number(alarm.FK_TextID); return;
    case 116: value = QString::number(alarm.FK_MemoID); return;
    default: break;
    }
    if (const int k = SlotOf(id, TBrakvelExDrawGridList::TextColumnBase); k >= 0)
        value = row->Text[static_cast<std::size_t>(k)];
    else if (const int m = SlotOf(id, TBrakvelExDrawGridList::MemoColumnBase); m >= 0)
        value = row->Memo[static_cast<std::size_t>(m)];
}

void TfrmAppSetup::grdAlarmsBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                          rtl::TRect& rect, TVuskGridDrawState, bool&)
{
    auto* row = static_cast<TFlaggedRow*>(ptr);
    if (!row || !column)
        return;
    const TDefAlarm& alarm = TAlarmsInfoList::AlarmOf(*row);
    if (editorsession::VersionMode) {
        // In version mode, having no version selected, or the fallback entry, greys the alarm
        // whatever its own range is.
        const TVersionEntry* selected = FAlarmsInfoList->SelectedVersion;
        if (!selected || selected == SysDB->FallbackVersionEntry.get() ||
            !VersionInRange({alarm.VersionBegin, alarm.VersionEnd}, selected->Version))
            canvas.Font.Color = GreyText;
    }
    const int id = column->ColumnID;
    const int text = SlotOf(id, TBrakvelExDrawGridList::TextColumnBase);
    const int memo = SlotOf(id, TBrakvelExDrawGridList::MemoColumnBase);
    // Slot 0 is the first language, which the others are measured against, so only slots from 1 up
    // can get the bar.
    if (text >= 1 && TranslationMarked(row->TextModified[0], row->TextModified[static_cast<std::size_t>(text)],
                                       row->Text[static_cast<std::size_t>(text)], alarm.FK_TextID))
        DrawTranslationBar(canvas, rect);
    else if (memo >= 1 && TranslationMarked(row->MemoModified[0], row->MemoModified[static_cast<std::size_t>(memo)],
                                            row->Memo[static_cast<std::size_t>(memo)], alarm.FK_MemoID))
        DrawTranslationBar(canvas, rect);
    // Either of the first two flags is enough for the glyph, which goes only on the first
    // language's text cell.
    if (text == 0 && (row->ShownFlags[0] != 0 || row->ShownFlags[1] != 0))
        DrawCellGlyph(canvas, rect, 255);
}

void TfrmAppSetup::grdAlarmsSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    auto* row = static_cast<TFlaggedRow*>(ptr);
    if (!row || !column)
        return;
    TDefAlarm& alarm = TAlarmsInfoList::AlarmOf(*row);
    const int id = column->ColumnID;
    switch (id) {
    case 2: {
        TypeNumber(*column, value, alarm.AlarmCode);
        return;
    }
    case LevelColumn: {
        // The level comes from the picked entry, not from the text. This reverses the display:
        // entry 1 stores 20 and entry 4 stores 50, while the empty entry stores 0.
        const std::intptr_t picked = PickedValue(*grdAlarms);
        alarm.Level = picked >= 1 && picked <= LevelNameCount ? static_cast<std::int32_t>(10 * picked + 10) : 0;
        return;
    }
    case VersionStartColumn:
    case VersionEndColumn: {
        // As with the level, the picked entry counts and the text is ignored. A picked word of 0
        // is stored as OpenEnd, for the start as well as for the end.
        const auto word = static_cast<std::uint32_t>(PickedValue(*grdAlarms));
        (id == VersionStartColumn ? alarm.VersionBegin : alarm.VersionEnd) = word == 0 ? OpenEnd : word;
        return;
    }
    default: break;
    }
    if (const int k = SlotOf(id, TBrakvelExDrawGridList::TextColumnBase); k >= 0) {
        row->Text[static_cast<std::size_t>(k)] = value;
        // Clearing the stamp stops the new text from counting as older than the first language.
        // Typing in slot 0 clears the stamp the other slots are compared with, so their bars for
        // age go too.
        row->TextModified[static_cast<std::size_t>(k)] = 0;
    }
}

// The handler only ever withdraws permission: where editing is possible, allow keeps the value it
// came in with.
void TfrmAppSetup::grdAlarmsCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    if (!ptr || !column || !SysDB || SysDB->ReadOnly) {
        allow = false;
        return;
    }
    const int id = column->ColumnID;
    // These columns depend on nothing beyond a writable database, so the incoming answer stands.
    if (id == 2 || (id >= 2000 && id < 3000))
        return;
    if (id == LevelColumn)
        allow = allow && SysDB->Alarms->HasLevel;
    else if (id == VersionStartColumn || id == VersionEndColumn)
        allow = allow && editorsession::VersionMode;
    else
        allow = false;
}

// This fills only the drop-down list; the edit text itself is not touched. The numbers put into
// the entries here are what grdAlarmsSetBoundEditText reads back through PickedValue.
void TfrmAppSetup::grdAlarmsGetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, QString&)
{
    TVuskGridInplaceEdit* editor = grdAlarms->GetInplaceEditor();
    auto* row = static_cast<TFlaggedRow*>(ptr);
    if (!column || !row || !editor || !editor->PickList)
        return;
    rtl::TStringList& items = editor->PickList->Items();
    const int id = column->ColumnID;
    if (id == LevelColumn) {
        items.Clear();
        // The null object of the empty entry reads back as 0, which stores level 0.
        items.AddObject(QString(), nullptr);
        // A shorter list of level names offers the names there are.
        for (int i = 1; i <= LevelNameCount && i < FLevelNames->Count(); ++i)
            items.AddObject(FLevelNames->Strings(i), reinterpret_cast<rtl::TObject*>(static_cast<std::intptr_t>(i)));
        return;
    }
    if (id != VersionStartColumn && id != VersionEndColumn)
        return;
    // The view mode decides whose versions are offered. Modes 3, 5 and 8 count on a current
    // application, and mode 7 on the group of the parameter list; in other modes the pointer stays
    // null.
    const TVersionsList* versions = nullptr;
    if (FViewMode == 3 || FViewMode == 5 || FViewMode == 8)
        versions = &FCurrentApplication->Versions;
    else if (FViewMode == 7 && FParsInfoList->Group)
        versions = &FParsInfoList->Group->Versions;
    // The destructor ends the update on each way out, including the early return below for a
    // missing version list.
    struct TUpdate {
        rtl::TStringList& items;
        explicit TUpdate(rtl::TStringList& list) : items(list) { items.BeginUpdate(); }
        ~TUpdate() { items.EndUpdate(); }
    } update(items);
    // Clearing comes before the check for versions, so that entries of a cell edited earlier are
    // not offered again.
    items.Clear();
    // Outside an application or group there are no versions to choose, not even the open end.
    if (!versions)
        return;
    if (id == VersionStartColumn)
        AddVersionStartItems(items, *versions);
    else
        AddVersionEndItems(items, *versions, TAlarmsInfoList::AlarmOf(*row).VersionBegin);
}

void TfrmAppSetup::grdAlarmsStartDrag(QWidget*, sys::TDragObject*& dragObject)
{
    TFlaggedRow* row = FDraggedAlarm;
    // The remembered row is used up at once, so a later drag cannot start with an alarm left over
    // from this one.
    FDraggedAlarm = nullptr;
    if (!row) {
        // The drag is still starting: it is called off once its start is done.
        dragObject = nullptr;
        // The source is the timer's context object, so the call lapses if the source is destroyed
        // first. The check inside keeps a drag begun meanwhile from another source running.
        QTimer::singleShot(0, FAlarmDragSource, [source = FAlarmDragSource] {
            if (ui::DragManager::Source() == source)
                ui::DragManager::CancelDrag();
        });
        return;
    }
    // The pointer is kept so that grdAlarmsEndDrag can tell a real drag from one that was called
    // off; the object itself belongs to the drag.
    FAlarmDragObject = new TAlarmsInfoDragObject(row);
    dragObject = FAlarmDragObject;
}

void TfrmAppSetup::grdAlarmsEndDrag(QWidget*, QObject* target, int, int)
{
    // Without a drag object the start was refused, so there is nothing to finish.
    if (!FAlarmDragObject)
        return;
    if (auto* control = qobject_cast<QWidget*>(target))
        control->update();
    // The drag frees its object.
    FAlarmDragObject = nullptr;
}
