// The groups selector, the drop-down of a parameter that holds a list of groups: each row's
// group chosen by segment-function number, by group id or from the application's groups, groups
// chosen twice marked.
#include "defeditor/form/FormAppSetup2.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/EditorLookups.h"
#include "defeditor/model/FlaggedRow.h"
#include "defeditor/model/GroupSelectorInfoList.h"
#include "foundation/SmallValueHelpers.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefinitionViews.h"
#include "localdb/SysDB.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/StringList.h"

namespace {

// Serves the grid in which a parameter's list of groups is edited. A row holds just its group; the
// segment-function, ID and text cells are worked out from it when shown, and an edit in one of
// them looks up a group and stores it in the row. The application's groups and the version they
// are looked up for come from FAppGroupsInfoList. The edit of the text column fills the pick list
// first and reads the picked entry back when the cell is set, after which duplicates are marked
// anew.
constexpr int colSelectorSF = 1;
constexpr int colSelectorID = 2;
constexpr int colSelectorText = 3;
constexpr std::uint16_t SelectorGroupType = 0;
constexpr std::uint16_t SelectorSegmentFunctionType = 5;

rtl::TObject* SelectorIDObject(std::int32_t id)
{
    // The ID itself is stored as the pointer value, so the result must not be dereferenced. ID 0
    // becomes null and looks the same as no pick; SelectorObjectID reverses the conversion.
    return reinterpret_cast<rtl::TObject*>(static_cast<std::intptr_t>(id));
}

std::int32_t SelectorObjectID(rtl::TObject* object)
{
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(object));
}

TDefGroup* SelectorGroupByID(std::int32_t id)
{
    return static_cast<TDefGroup*>(SysDB->Groups->FindByID(id));
}

// "segment.function" typed into the SF cell as its segment-function number; 0 when the text is
// no such pair (segment 1 to 255, function 0 to 127).
std::uint16_t TypedSegmentFunction(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // Text without a dot is refused before it is split, since left and mid would otherwise both
    // return the whole text.
    if (dot < 0)
        return 0;
    std::int32_t segment = -1;
    std::int32_t function = -1;
    if (!rtl::TryStrToInt(text.left(dot), segment))
        segment = -1;
    if (!rtl::TryStrToInt(text.mid(dot + 1), function))
        function = -1;
    // Zero is free to mean failure, because the smallest valid pair, 1.0, already gives 256.
    if (segment < 1 || segment > 255 || function < 0 || function > 127)
        return 0;
    return static_cast<std::uint16_t>(segment * 256 + function);
}

} // namespace

TDefAppGroup* TfrmAppSetup::SelectorAppGroup(std::int32_t groupID) const
{
    // Null when no groups list, source or version is loaded, or when the lookup finds no entry for
    // the group in that version; callers must check.
    TListAppGroups* view = FAppGroupsInfoList ? FAppGroupsInfoList->Source.get() : nullptr;
    if (!view || !view->Version)
        return nullptr;
    return view->FindByGroupIDAndVersion(groupID, &view->Version->Version);
}

void TfrmAppSetup::grdGroupsSelectorGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    const TDefGroup* group = row ? TGroupSelectorInfoList::GroupOf(*row) : nullptr;
    if (!group || !column) {
        value.clear();
        return;
    }
    switch (column->ColumnID) {
    case colSelectorSF:
        if (const TDefAppGroup* appGroup = SelectorAppGroup(group->ID)) {
            // The high byte is the segment and the low byte the function: 782 is shown as "3.14".
            // A group of another type shows "0.0", while a group the application does not have
            // leaves the cell empty.
            const std::uint16_t number = appGroup->Type == SelectorSegmentFunctionType ? appGroup->SegmentOffset : 0;
            value = QString::number(number >> 8) + QLatin1Char('.') + QString::number(number & 0xFF);
        } else {
            value.clear();
        }
        return;
    case colSelectorID: value = QString::number(group->ID); return;
    case colSelectorText: {
        const TDefApplication* application = group->Application;
        // The invalid application counts as unknown; the name part is then empty and the text
        // starts with the dot.
        const bool known = application && application != SysDB->InvalidApplication;
        value = (known ? application->Caption : QString()) + QLatin1Char('.') + group->Caption;
        return;
    }
    default: value.clear(); return;
    }
}

void TfrmAppSetup::grdGroupsSelectorCanEdit(QWidget*, TVuskColumn*, void* ptr, bool& allow)
{
    allow = ptr && SysDB && !SysDB->ReadOnly;
}

void TfrmAppSetup::grdGroupsSelectorGetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    TVuskGridInplaceEdit* editor = grdGroupsSelector->GetInplaceEditor();
    // The pick list is prepared only for the text column; the other columns keep the text they
    // were given.
    if (!column || column->ColumnID != colSelectorText || !editor || !editor->PickList)
        return;
    // Only a choice made in this edit counts.
    editor->PickedObject = nullptr;
    rtl::TStringList& items = editor->PickList->Items();
    items.BeginUpdate();
    items.Clear();
    TListAppGroups* view = FAppGroupsInfoList ? FAppGroupsInfoList->Source.get() : nullptr;
    if (view && view->Version) {
        // Only plain groups and segment functions whose version range includes the current version
        // are offered. Each item carries its group ID as its object, which is used below to find
        // the row's present group and later to read the choice.
        const std::uint32_t version = view->Version->Version;
        for (int i = 0; i < view->Count(); ++i) {
            const TDefAppGroup* appGroup = view->GetItem(i);
            if ((appGroup->Type == SelectorGroupType || appGroup->Type == SelectorSegmentFunctionType) &&
                VersionInRange({appGroup->VersionBegin, appGroup->VersionEnd}, version))
                items.AddObject(AppGroupCaption(*appGroup), SelectorIDObject(appGroup->FK_GroupID));
        }
    }
    items.EndUpdate();
    const auto* row = static_cast<TRecordRow*>(ptr);
    const TDefGroup* group = row ? TGroupSelectorInfoList::GroupOf(*row) : nullptr;
    // A row without a group, or with one that is not offered, gives -1: nothing is selected and
    // the editor's text stays as it was.
    const int selected = group ? items.IndexOfObject(SelectorIDObject(group->ID)) : -1;
    editor->PickList->SetItemIndex(selected);
    // The list opens on the item whose text the editor holds.
    if (selected >= 0)
        value = items.Strings(selected);
}

void TfrmAppSetup::grdGroupsSelectorSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !column)
        return;
    switch (column->ColumnID) {
    case colSelectorSF:
        // Text that is no valid pair, or a number the application does not have, leaves the row's
        // group unchanged.
        if (const std::uint16_t number = TypedSegmentFunction(value)) {
            TListAppGroups* view = FAppGroupsInfoList ? FAppGroupsInfoList->Source.get() : nullptr;
            if (const TDefAppGroup* appGroup = view ? view->FindSegmentFunction(number) : nullptr)
                TGroupSelectorInfoList::SetGroup(*row, SelectorGroupByID(appGroup->FK_GroupID));
        }
        break;
    case colSelectorText: {
        const TVuskGridInplaceEdit* editor = grdGroupsSelector->GetInplaceEditor();
        // The choice is taken from the picked object and not from the text. Without one the ID is
        // 0 and the row's group is cleared.
        const std::int32_t id = editor && editor->PickedObject ? SelectorObjectID(editor->PickedObject) : 0;
        TGroupSelectorInfoList::SetGroup(*row, id ? SelectorGroupByID(id) : nullptr);
        break;
    }
    case colSelectorID: {
        std::int32_t id = 0;
        if (!rtl::TryStrToInt(value, id))
            id = 0;
        TGroupSelectorInfoList::SetGroup(*row, SelectorGroupByID(id));
        // The other cells of the row are derived from the group, so the whole row is repainted and
        // not just the edited cell.
        grdGroupsSelector->InvalidateRow(grdGroupsSelector->Row());
        break;
    }
    default: break;
    }
    // One changed row can make or end a duplicate elsewhere, so the marks are worked out for the
    // list after the switch.
    FGroupSelectorInfoList->MarkDuplicates();
}

void TfrmAppSetup::grdGroupsSelectorBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                                  rtl::TRect& rect, TVuskGridDrawState, bool&)
{
    // The cast goes through TRecordRow, the type the other handlers here read from ptr, so that
    // the compiler can adjust the address to TFlaggedRow. A null ptr stays null through both casts
    // and is caught by the test below.
    const auto* row = static_cast<TFlaggedRow*>(static_cast<TRecordRow*>(ptr));
    if (row && column && column->ColumnID == colSelectorID && (row->ShownFlags[0] != 0 || row->ShownFlags[1] != 0))
        DrawCellGlyph(canvas, rect, 255);
}
