// A posted application keeps its tree node in step; application groups take what was typed into
// their cells and are drawn with their glyphs, marks and the highlight of their sub-application.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/CoreGlobals.h"
#include "app/core/CoreImages.h"
#include "app/explorer/ExplorerSearches.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/form/TypedNumber.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/NodeDBApplication.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "gfx/ResourceImages.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/VersionsList.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/ui/Canvas.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <cstdint>
#include <limits>

namespace {

// Carries edits from the applications and groups grids into the records and decides how group
// cells look. Posting an existing application also refreshes and re-sorts its explorer node. For
// groups, the set-text handler turns typed text or the picked drop-down entry into fields of the
// group or texts of its row, and the draw handlers read those same fields to hide, grey, strike
// out or mark cells. Column IDs tie the two halves together: fixed numbers for the plain fields,
// and ranges of a hundred whose last two digits are the language slot.
constexpr rtl::TColor White = 0xFFFFFF;
constexpr rtl::TColor SubApplicationHighlight = 0xFFE0FF;
constexpr rtl::TColor HiddenCell = 0xE0E0E0;
constexpr std::uint8_t ForeignGroupCheck = 0x08;
constexpr std::int32_t LabelOfSource = 2;
constexpr int GlyphSide = 20;
constexpr int SmallGlyphSide = 12;

// "segment.function": segment 1..255 and function 0..127 in one word; false for anything else.
bool SegmentWord(const QString& text, std::uint16_t& word)
{
    // Callers pass only text that contains a dot. For "3.14" the halves are 3 and 14 and the word
    // is 3 * 256 + 14 = 782; the largest pair, 255.127, gives 65407 and still fits 16 bits.
    const int dot = text.indexOf(QLatin1Char('.'));
    std::int32_t segment = -1;
    std::int32_t function = -1;
    // A half that is no number is set to -1, so the range check below refuses it whatever the
    // parser left in the variable.
    if (!rtl::TryStrToInt(text.left(dot), segment))
        segment = -1;
    if (!rtl::TryStrToInt(text.mid(dot + 1), function))
        function = -1;
    if (segment < 1 || segment > 255 || function < 0 || function > 127)
        return false;
    word = static_cast<std::uint16_t>(segment * 256 + function);
    return true;
}

// The version word of the entry picked in the cell's drop-down list.
std::uint32_t PickedWord(const TVuskDrawGrid* grid)
{
    // The word travels in the pointer value of PickedObject, which is not an address here. No
    // editor and no pick both give 0, so callers cannot tell these from an entry whose word is 0.
    const TVuskGridInplaceEdit* editor = grid->GetInplaceEditor();
    return editor ? static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(editor->PickedObject)) : 0;
}

// Whether a language column's stamp is set and older than the first language's.
bool OlderThanFirst(rtl::TDateTime own, rtl::TDateTime first)
{
    // A stamp below 1.0 counts as not set. Text just typed has stamp 0 and is therefore not
    // reported as outdated, and the first language compared with itself is never older.
    return own >= 1.0 && own < first;
}

QRect ToQRect(const rtl::TRect& rect)
{
    // TRect's right and bottom edges lie outside the area, while QRect takes a width and a height:
    // 2 to 18 becomes a width of 16.
    return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

void DrawGlyph(ui::TCanvas& canvas, const char* name, int side, const rtl::TRect& into)
{
    if (const QImage* glyph = GetResourceImage(QString::fromLatin1(name), side, side))
        canvas.Painter().drawImage(ToQRect(into), *glyph);
}

// The tree's expand glyph of the style, open or closed, hot under the mouse.
void DrawExpandGlyph(ui::TCanvas& canvas, const rtl::TRect& into, bool open, bool hot)
{
    QStyleOption option;
    option.rect = ToQRect(into);
    option.state = QStyle::State_Enabled | QStyle::State_Children;
    if (open)
        option.state |= QStyle::State_Open;
    if (hot)
        option.state |= QStyle::State_MouseOver;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &canvas.Painter());
}

} // namespace

void TfrmAppSetup::grdApplicationsEditPost(QWidget*, bool& posted, void* ptr)
{
    // Read before PostItem, so it tells the state the row was in when the post began.
    const bool editedExisting = grdApplications->EditState() == 1;
    posted = FAppInfoList->PostItem(ptr);
    if (!posted)
        return;
    FAppInfoList->Modified = true;
    auto* row = static_cast<TRecordRow*>(ptr);
    // Only an edited existing row goes on to the tree. Nodes for records that have none yet are
    // made by SyncApplicationNodes.
    if (!editedExisting || !row || FoldersGone() || !FRootApplications)
        return;
    TDefApplication* application = &TAppInfoList::ApplicationOf(*row);
    TNodeList nodes;
    FindNodesOfKind(FRootApplications, nodes, EditorNodeKind::Application, true);
    for (TBaseNode* node : nodes) {
        auto* applicationNode = dynamic_cast<TNodeDBApplication*>(node);
        if (!applicationNode || applicationNode->Application() != application)
            continue;
        // The same record is set again to make the node take over its edited values; the parent is
        // then sorted, as the new values may change the node's place.
        applicationNode->SetApplication(application);
        if (TBaseNode* parent = applicationNode->Parent)
            parent->SortChildren();
        break;
    }
}

void TfrmAppSetup::grdAppGroupsSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    auto* row = static_cast<TAppGroupRow*>(ptr);
    if (!row || !column)
        return;
    TDefAppGroup& group = TAppGroupsInfoList::GroupOf(*row);
    const int id = column->ColumnID;
    switch (id) {
    case 3: row->InternalName = value; return;
    // Without a pick the version becomes 0, and DecorateAppGroupCell then hides this cell.
    case 4: group.GroupVersion = static_cast<std::int32_t>(PickedWord(grdAppGroups)); return;
    case 6:
        // The dot decides the kind of row. "300" stores offset 300, clears the segment word and
        // makes a plain group; "3.14" stores word 782, clears the offset and makes a segment
        // function. Refused text is reported and changes none of the three fields.
        if (!value.contains(QLatin1Char('.'))) {
            // Only a taken offset makes the row a plain group: a refused text keeps its segment word.
            if (!TypedNumber(value, group.Offset)) {
                TellRefusedNumber(*column, value);
                return;
            }
            group.SegmentOffset = 0;
            group.Type = GroupType;
        } else if (std::uint16_t word = 0; SegmentWord(value, word)) {
            group.Offset = 0;
            group.SegmentOffset = word;
            group.Type = SegmentFunctionType;
        } else {
            TellRefusedNumber(*column, value);
        }
        return;
    case 7: TypeNumber(*column, value, group.ParCount); return;
    case 8: TypeNumber(*column, value, group.MaxCount); return;
    case 12: TypeNumber(*column, value, group.OriginalID); return;
    case 113:
    case 114: {
        // Picking nothing or an entry with word 0 stores all ones, so 0 is never written to either
        // bound from here.
        const std::uint32_t word = PickedWord(grdAppGroups);
        (id == 113 ? group.VersionBegin : group.VersionEnd) = word == 0 ? 0xFFFFFFFFu : word;
        return;
    }
    default: break;
    }
    // The last two digits are the language slot: column 2003 writes slot 3. Slots beyond the
    // array's size are dropped before it is indexed.
    const int k = id % 100;
    if (k >= TLanguageTexts::Slots)
        return;
    if (id >= 2000 && id < 2100) {
        row->Text[k] = value;
        // Clearing the stamp keeps OlderThanFirst from marking the new text. If slot 0 is typed,
        // its zero stamp also stops the other languages from counting as older than it.
        row->TextModified[k] = 0;
    } else if (id >= TAppGroupsInfoList::LabelColumnBase && id < TAppGroupsInfoList::LabelColumnBase + 100) {
        row->DefaultLabels[k] = value;
        row->DefaultLabelTimes[k] = 0;
    }
}

void TfrmAppSetup::grdAppGroupsBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                             rtl::TRect& rect, TVuskGridDrawState, bool& defaultDraw)
{
    if (auto* row = static_cast<TAppGroupRow*>(ptr); row && column)
        DecorateAppGroupCell(*row, column->ColumnID, canvas, rect, defaultDraw);
    // A cell the decorator has switched off is painted over here, so hiding a cell takes no more
    // than setting defaultDraw to false.
    if (!defaultDraw) {
        canvas.Brush.Color = HiddenCell;
        canvas.FillRect(rect);
    }
}

void TfrmAppSetup::DecorateAppGroupCell(const TAppGroupRow& row, int id, ui::TCanvas& canvas, rtl::TRect& rect,
                                        bool& defaultDraw)
{
    const TDefAppGroup& group = TAppGroupsInfoList::GroupOf(row);
    if (editorsession::VersionMode)
        if (const TVersionEntry* version = SourceVersion(); version && !group.IsForVersion(version->Version))
            canvas.Font.Color = Grey;
    // The highlight replaces only a white background, so a cell that already has another colour
    // keeps it. Key 0 means no sub-application and never matches.
    if (const std::uint16_t key = SubApplicationKey(row);
        key != 0 && key == FAppGroupsInfoList->HighlightedSubApp && canvas.Brush.Color == White) {
        canvas.Brush.Color = SubApplicationHighlight;
        canvas.FillRect(rect);
    }
    const rtl::TRect hot = grdAppGroups->HotRect();
    // Rows of a sub-application are finished in this branch. They keep the columns 0, 1, 2000, 4,
    // 113 and 114, and the rest are hidden.
    if (group.Type == SubApplicationType) {
        if (id == 2000) {
            if (ThemesAvailable && QApplication::style()) {
                const rtl::TRect glyph{rect.Left + 5, rect.Top + 4, rect.Left + 14, rect.Top + 13};
                DrawExpandGlyph(canvas, glyph, row.Expanded, hot == glyph);
                // Each glyph moves the left edge for what follows. From left edge 0 the expand
                // glyph covers 5 to 14, the terminal glyph 20 to 36, and the text starts at 38;
                // without a themed style the terminal glyph starts at 2.
                rect.Left += 18;
            }
            DrawGlyph(canvas, "TREEVIEW_TERMINAL_ON", GlyphSide, {rect.Left + 2, rect.Top + 1, rect.Left + 18, rect.Top + 17});
            rect.Left += 20;
        } else if (id != 0 && id != 1 && id != 4 && id != 113 && id != 114) {
            defaultDraw = false;
        }
        return;
    }
    const TDefApplication* owner = OwnerApplicationOf(group);
    // A group that has an owner application but is not selected is struck out, and its offset and
    // counts are hidden.
    if (owner && !group.Selected) {
        canvas.Font.Style |= ui::fsStrikeOut;
        if (id == 6 || id == 7 || id == 8)
            defaultDraw = false;
    }
    const int k = id % 100;
    switch (id) {
    case 4:
        if (group.GroupVersion == 0)
            defaultDraw = false;
        return;
    case 7:
    case 8:
        if (group.Type != GroupType)
            defaultDraw = false;
        return;
    case 11:
        if (row.ShownFlags[1] & ForeignGroupCheck)
            DrawCellGlyph(canvas, rect, 255);
        return;
    case 2000:
        if (row.ShownFlags[0] != 0 || row.ShownFlags[1] != 0)
            DrawCellGlyph(canvas, rect, 255);
        if (group.GroupVersion == 0)
            return;
        if (owner) {
            const rtl::TRect glyph{rect.Left + 2, rect.Top + 1, rect.Left + 18, rect.Top + 17};
            DrawGlyph(canvas, "TREEVIEW_TABLE", GlyphSide, glyph);
            DrawGlyph(canvas, "TREEVIEW_ARROW", GlyphSide, glyph);
            // The check box is centred in a square as wide as the row is high, at the right edge:
            // in a cell from 0 to 200 with height 18 the square runs from 182 to 200. The text
            // area is then cut at the box's left side so that the two do not overlap.
            const int side = rect.Bottom - rect.Top;
            const rtl::TRect box = GetCenteredCheckRect({rect.Right - side, rect.Top, rect.Right, rect.Bottom});
            DrawThemedCheckBox(canvas.Painter(), ToQRect(box), group.Selected, hot == box);
            rect.Left += 20;
            rect.Right = box.Left;
        } else {
            DrawGlyph(canvas, "TREEVIEW_ARROW", SmallGlyphSide, {rect.Left + 2, rect.Top + 3, rect.Left + 13, rect.Top + 14});
            rect.Left += 14;
        }
        return;
    default: break;
    }
    if (k >= TLanguageTexts::Slots)
        return;
    // Slot 0 was handled above, so the bar can appear only on the other languages. A missing text
    // is marked only if the group has a text at all.
    if (id > 2000 && id < 2100) {
        const bool hasText = group.Group && group.Group->FK_TextID != 0;
        if (OlderThanFirst(row.TextModified[k], row.TextModified[0]) || (hasText && row.Text[k].isEmpty()))
            DrawTranslationBar(canvas, rect);
    } else if (id >= TAppGroupsInfoList::LabelColumnBase && id < TAppGroupsInfoList::LabelColumnBase + 100) {
        // A label taken over from the source is shown grey and gets no bar, even when it is empty
        // or older than the first language's.
        if (group.DefaultLabelTextID == LabelOfSource && group.Source) {
            canvas.Font.Color = Grey;
        } else if (OlderThanFirst(row.DefaultLabelTimes[k], row.DefaultLabelTimes[0]) ||
                   (group.DefaultLabelTextID != 0 && row.DefaultLabels[k].isEmpty())) {
            DrawTranslationBar(canvas, rect);
        }
    }
}
