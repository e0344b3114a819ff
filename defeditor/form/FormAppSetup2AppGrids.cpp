// The cell texts, marks and typed values of the application grid and the application-group
// grid, and the version lists their cells drop down.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/CoreFormatting.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "defeditor/form/AppGroupOwner.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/form/TypedNumber.h"
#include "defeditor/form/VersionRangeItems.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/model/StampText.h"
#include "foundation/VersionText.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefinitionViews.h"
#include "localdb/SysDB.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Canvas.h"

#include <cmath>

namespace {

constexpr rtl::TColor TranslationBarColor = 0x8080FF;
constexpr int TranslationBarWidth = 3;
// These two low words stand in a group's version field in place of a real version and are offered
// above the real ones in column 4.
constexpr std::uint32_t AutoWord = 1;
constexpr std::uint32_t EmbedWord = 2;

// Slot k of a language column 2000 + k (texts) or 2100 + k (memos); -1 outside them.
int TextSlot(int columnID, int base)
{
    // The remainder equals the offset only because the bases are multiples of 100: column 2103
    // with base 2100 gives 3. Results run up to 99, so callers must still check them against the
    // number of language slots.
    return columnID >= base && columnID < base + 100 ? columnID % 100 : -1;
}

// The number always comes first, so a type without a name here still shows something: 4 gives "4 -
// SubApplication" and 7 just "7".
QString TypeText(std::uint16_t type)
{
    const QString number = QString::number(type);
    switch (type) {
    case 0: return number + QStringLiteral(" - Group");
    case 1: return number + QStringLiteral(" - Folder");
    case 4: return number + QStringLiteral(" - SubApplication");
    case 5: return number + QStringLiteral(" - SegmentFunction");
    case 255: return number + QStringLiteral(" - Unknown");
    default: return number;
    }
}

// The segment word as "segment.function".
QString SegmentText(std::uint16_t word)
{
    // The high byte is the segment and the low byte the function: 515 is 0x0203 and gives "2.3".
    return QString::number(word >> 8) + QStringLiteral(".") + QString::number(word & 0xFF);
}

} // namespace

// The alarm grid draws its bars through this method too. The brush colour is put back because the
// canvas is still in use by the caller; the bar covers only the left edge of the cell.
void TfrmAppSetup::DrawTranslationBar(ui::TCanvas& canvas, const rtl::TRect& rect)
{
    const rtl::TColor saved = canvas.Brush.Color;
    canvas.Brush.Color = TranslationBarColor;
    canvas.FillRect(rtl::TRect(rect.Left, rect.Top, rect.Left + TranslationBarWidth, rect.Bottom));
    canvas.Brush.Color = saved;
}

// Both grids must exist before this runs, since they are used without a check. Until it has run,
// none of the handlers below is attached by this code.
void TfrmAppSetup::ConnectApplicationGrids()
{
    grdApplications->OnGetBoundText = TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdApplicationsGetBoundText);
    grdApplications->OnBoundDrawCell =
        TVuskDrawGrid::TBoundDrawCellEvent(this, &TfrmAppSetup::grdApplicationsBoundDrawCell);
    grdApplications->OnSetBoundEditText =
        TVuskDrawGrid::TSetBoundEditEvent(this, &TfrmAppSetup::grdApplicationsSetBoundEditText);
    grdAppGroups->OnGetBoundText = TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdAppGroupsGetBoundText);
    grdAppGroups->OnGetBoundEditText =
        TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdAppGroupsGetBoundEditText);
    grdAppGroups->OnAfterEditDelete = TVuskDrawGrid::TEditEvent2(this, &TfrmAppSetup::grdAppGroupsAfterEditDelete);
}

void TfrmAppSetup::grdApplicationsGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !column)
        return;
    const TDefApplication& app = TAppInfoList::ApplicationOf(*row);
    // The cases return at once, so only columns without a fixed field reach the language slots
    // after the switch.
    const int id = column->ColumnID;
    switch (id) {
    case 1: value = QString::number(app.ID); return;
    case 2: value = QString::number(app.AT); return;
    case 3: value = app.InternalName; return;
    case 4: value = app.Manager; return;
    case 5: value = app.AlarmIdent; return;
    case 6:
        value = StampText(app.ExportedDate);
        return;
    case 111: value = StampText(app.Created); return;
    case 112: value = StampText(app.Modified); return;
    case 115: value = QString::number(app.FK_TextID); return;
    case 120: value = StampText(app.GetLastUpdate()); return;
    default: break;
    }
    // TextSlot accepts offsets up to 99, hence the second check before the arrays are indexed.
    if (const int slot = TextSlot(id, 2000); slot >= 0 && slot < TLanguageTexts::Slots)
        value = row->Text[slot];
    else if (const int memo = TextSlot(id, 2100); memo >= 0 && memo < TLanguageTexts::Slots)
        value = row->Memo[memo];
}

void TfrmAppSetup::grdApplicationsBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                                rtl::TRect& rect, TVuskGridDrawState, bool&)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !column)
        return;
    const int id = column->ColumnID;
    bool marked = false;
    // Column 2000 holds the first language and is left out, as it is the one the translations are
    // compared with.
    if (id > 2000 && id < 2100) {
        const int k = id % 100;
        // This is stricter than in the alarm grid: a translation without a stamp is marked even if
        // it has text. A text just typed gets stamp 0 and therefore keeps its bar for as long as
        // the stamp stays 0.
        if (k < TLanguageTexts::Slots)
            marked = std::floor(row->TextModified[k]) == 0 || row->TextModified[0] > row->TextModified[k] ||
                     row->Text[k].isEmpty();
    } else if (id == 6) {
        const TDefApplication& app = TAppInfoList::ApplicationOf(*row);
        // The export date is marked when the application was updated after it, so the export no
        // longer holds the latest state.
        marked = app.GetLastUpdate() > app.ExportedDate;
    }
    if (marked)
        DrawTranslationBar(canvas, rect);
}

void TfrmAppSetup::grdApplicationsSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    auto* row = static_cast<TRecordRow*>(ptr);
    if (!row || !column)
        return;
    TDefApplication& app = TAppInfoList::ApplicationOf(*row);
    const int id = column->ColumnID;
    switch (id) {
    case 2: {
        // The application type is a 16-bit word: a larger number would relink its groups and devices.
        if (std::uint16_t type = 0; TypedNumber(value, type))
            app.AT = type;
        else
            TellRefusedNumber(*column, value);
        return;
    }
    case 3: app.InternalName = value; return;
    case 4: app.Manager = value; return;
    case 5: {
        QString ident = value;
        // Only the letters A to Z are lowered; others stay as typed, so "PUMPÄ1" becomes "pumpÄ1".
        // The work is done on a copy because the typed value is constant.
        for (QChar& c : ident)
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = c.toLower();
        app.AlarmIdent = ident;
        return;
    }
    default: break;
    }
    if (const int slot = TextSlot(id, 2000); slot >= 0 && slot < TLanguageTexts::Slots) {
        row->Text[slot] = value;
        // Stamp 0 means the text has no valid time yet. For slot 0 it also stops the other
        // languages from being marked as older.
        row->TextModified[slot] = 0;
    }
}

void TfrmAppSetup::grdAppGroupsGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    auto* row = static_cast<TAppGroupRow*>(ptr);
    if (!row || !column)
        return;
    const TDefAppGroup& group = TAppGroupsInfoList::GroupOf(*row);
    // The linked definition can be null, so columns 10 and 120 check it and otherwise leave the
    // value alone.
    const TDefGroup* definition = group.Group;
    const int id = column->ColumnID;
    switch (id) {
    case 1: value = QString::number(group.ID); return;
    case 3: value = row->InternalName; return;
    case 4: value = FormatVersion(group.GroupVersion); return;
    case 5: value = QString::number(group.FK_GroupID); return;
    case 6:
        // What the column shows depends on the type: a plain offset for a group, and both forms
        // for a segment function, such as "2.3(515)". Other types leave the value unchanged.
        if (group.Type == GroupType)
            value = QString::number(group.Offset);
        else if (group.Type == SegmentFunctionType)
            value = SegmentText(group.SegmentOffset) + QStringLiteral("(") + QString::number(group.SegmentOffset) +
                    QStringLiteral(")");
        return;
    case 7: value = QString::number(group.ParCount); return;
    case 8: value = QString::number(group.MaxCount); return;
    case 10:
        if (definition)
            value = StampText(GetLinkedRecordStamp(*definition));
        return;
    case 11: value = QString::number(group.FK_AppID); return;
    case 12: value = QString::number(group.OriginalID); return;
    case 13: value = QString::number(group.ParentID); return;
    case 14: value = TypeText(group.Type); return;
    case 15: value = QString::number(group.DefaultLabelTextID); return;
    case 16:
        // A linked group is named after its source as "application.group". The prefix is dropped
        // when the source has no application or only the invalid one. Without a source, the owner
        // application's caption is shown, if there is one.
        if (const TDefAppGroup* linked = group.Source) {
            const TDefApplication* app = linked->Application();
            value = (app && app != SysDB->InvalidApplication ? app->Caption + QStringLiteral(".") : QString()) +
                    linked->Caption;
        } else if (const TDefApplication* owner = OwnerApplication(group, *FAppGroupsInfoList)) {
            value = owner->Caption;
        }
        return;
    case 111: value = StampText(group.Created); return;
    case 112: value = StampText(group.Modified); return;
    case 113: value = FormatVersionText(group.VersionBegin); return;
    case 114: value = FormatVersionText(group.VersionEnd); return;
    case 115: value = QString::number(group.FK_TextID); return;
    case 120:
        if (definition)
            value = StampText(GetLatestChangeStamp(*definition));
        return;
    case 2000:
        // Slot 0 is dealt with here and never reaches the general lookup below. A subapplication
        // shows the caption of the application it resolves to, or nothing if there is none; other
        // types show their text with the owner's caption in front.
        if (group.Type == SubApplicationType) {
            value = row->SubApplication ? row->SubApplication->Caption : QString();
        } else {
            const TDefApplication* owner = OwnerApplication(group, *FAppGroupsInfoList);
            value = (owner ? owner->Caption + QStringLiteral(".") : QString()) + row->Text[0];
        }
        return;
    default: break;
    }
    // The label columns go through TextSlot as well, so LabelColumnBase has to be a multiple of
    // 100 like the other two bases.
    if (const int slot = TextSlot(id, 2000); slot >= 0 && slot < TLanguageTexts::Slots)
        value = row->Text[slot];
    else if (const int memo = TextSlot(id, 2100); memo >= 0 && memo < TLanguageTexts::Slots)
        value = row->Memo[memo];
    else if (const int label = TextSlot(id, TAppGroupsInfoList::LabelColumnBase); label >= 0 && label < TLanguageTexts::Slots)
        value = row->DefaultLabels[label];
}

void TfrmAppSetup::grdAppGroupsGetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    auto* row = static_cast<TAppGroupRow*>(ptr);
    TVuskGridInplaceEdit* editor = grdAppGroups->GetInplaceEditor();
    if (!row || !column)
        return;
    const TDefAppGroup& group = TAppGroupsInfoList::GroupOf(*row);
    const int id = column->ColumnID;
    // The offset is plain text and needs no list, so it is settled before the editor is checked. A
    // segment function is edited as "2.3", without the number in brackets that the cell shows.
    if (id == 6) {
        if (group.Type == GroupType)
            value = QString::number(group.Offset);
        else if (group.Type == SegmentFunctionType)
            value = SegmentText(group.SegmentOffset);
        return;
    }
    if (!editor || !editor->PickList)
        return;
    rtl::TStringList& items = editor->PickList->Items();
    if (id == 4) {
        // A group with version 0 returns before the list is touched.
        if (group.GroupVersion == 0)
            return;
        const TVersionsList* versions = group.Group ? &group.Group->Versions : nullptr;
        if (group.Type == SubApplicationType) {
            // A subapplication takes its versions from the application whose type is in the low 16
            // bits of FK_GroupID: 65541 is 0x10005 and looks up type 5. If none is found, the two
            // special entries below are still offered.
            const TDefApplication* sub = SysDB->FindApplicationByAT(static_cast<std::uint16_t>(group.FK_GroupID & 0xFFFF));
            versions = sub ? &sub->Versions : nullptr;
        }
        if (!versions && group.Type != SubApplicationType) {
            // A group without a version list of its kind has no version to choose.
            grdAppGroups->SetEditorMode(false);
            return;
        }
        // The early returns for this column all lie above this point, so each BeginUpdate is
        // matched by its EndUpdate.
        items.BeginUpdate();
        items.Clear();
        // Segment functions and subapplications get the first special word, but only
        // subapplications get the second. Both go in before the versions and so stand at the top
        // of the list.
        if (group.Type == SegmentFunctionType || group.Type == SubApplicationType)
            items.AddObject(FormatVersion(AutoWord), WordObject(AutoWord));
        if (group.Type == SubApplicationType)
            items.AddObject(FormatVersion(EmbedWord), WordObject(EmbedWord));
        if (versions)
            AddVersionStartItems(items, *versions);
        items.EndUpdate();
        return;
    }
    if (id != 113 && id != 114)
        return;
    // These columns limit where the group is valid within the application, so they offer the
    // current application's versions, not the group's own as column 4 does. A current application
    // must be set.
    items.BeginUpdate();
    items.Clear();
    if (id == 113)
        AddVersionStartItems(items, FCurrentApplication->Versions);
    else
        AddVersionEndItems(items, FCurrentApplication->Versions, group.VersionBegin);
    items.EndUpdate();
}
