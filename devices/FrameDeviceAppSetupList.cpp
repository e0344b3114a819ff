// The application set-up page's list of what can be added: segment functions and application
// groups as a tree by parent, with its search box, drawing, double click and context menu.
#include "devices/FrameDeviceAppSetup.h"

#include "app/core/CoreFormatting.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/ExBaseDevice.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "devices/AppGroupListBox.h"
#include "devices/AppGroupOrder.h"
#include "devices/ScadaGroupsGrid.h"
#include "devices/ScadaGroupsInfoList.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/GlobalDataList.h"
#include "gfx/GdiImages.h"
#include "gfx/ResourceImages.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "platform/ui/Canvas.h"

#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// Each row of the list box carries its tree level as one letter in the string and its identity in
// the object pointer: a small integer for a header, a TParMgr_SF or a TDefAppGroup otherwise.
// LoadAppGroups builds the rows; drawing, searching, double click and the context menu read them
// back by index. Since header values are not real objects, they have to be ruled out before any
// dynamic_cast. The context popup leaves the clicked row in FPopupAppGroupIndex, which
// mnuAddMultipleClick uses afterwards.
constexpr std::uintptr_t SegmentHeader = 1;
constexpr std::uintptr_t ParameterListHeader = 3;
constexpr std::int32_t SegmentHeaderText = 131030;
constexpr std::int32_t ParameterListHeaderText = 131031;
constexpr std::uint16_t ListedFlag = 1;
constexpr std::int32_t KernelLevel = 30;
constexpr std::uint32_t SearchTextColor = 0x212828;

// The result is a tag stored in a pointer's place: it may be compared, but never dereferenced.
rtl::TObject* Marker(std::uintptr_t value)
{
    return reinterpret_cast<rtl::TObject*>(value);
}

// Null counts as a marker as well, so one test covers both an empty selection and the headers.
bool IsMarker(const rtl::TObject* object)
{
    const auto value = reinterpret_cast<std::uintptr_t>(object);
    return value == 0 || value == SegmentHeader || value == ParameterListHeader;
}

QString FormatLevelChar(QChar letter)
{
    return QString(letter);
}

void SetTextColor(QLineEdit* edit, const QColor& color)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, color);
    edit->setPalette(palette);
}

} // namespace

// The marker test must come first, because dynamic_cast on the value 1 or 3 would read from an
// invalid address. Any segment function can be added, but a definition only when its Type is 0.
bool TfrmDeviceAppSetup::IsAddable(rtl::TObject* object)
{
    if (IsMarker(object))
        return false;
    const auto* definition = dynamic_cast<const TDefAppGroup*>(object);
    return dynamic_cast<const TParMgr_SF*>(object) || (definition && definition->Type == 0);
}

// Gives null when no valid row is selected. It may also return a header marker, so the caller
// still has to pass the result through IsAddable.
rtl::TObject* TfrmDeviceAppSetup::SelectedAppGroupObject() const
{
    const int index = lstAppGroups->GetItemIndex();
    return index >= 0 && index < lstAppGroups->Items().Count() ? lstAppGroups->Items().Objects(index) : nullptr;
}

// Writes the header at the given letter and its functions one letter deeper, so 'A' puts them at
// 'B'. The result says whether the header was added, even if the filter then hides every function;
// LoadAppGroups indents the groups by it.
bool TfrmDeviceAppSetup::AddSegmentFunctionItems(QChar letter)
{
    TScadaGroupsList* groups = FScadaGroups->TerminalGroups(false);
    if (!groups || groups->SegmentFunctions.Count() == 0)
        return false;
    rtl::TStringList& items = lstAppGroups->Items();
    items.AddObject(FormatLevelChar(letter), Marker(SegmentHeader));
    for (int i = 0; i < groups->SegmentFunctions.Count(); ++i) {
        TParMgr_SF* function = groups->SegmentFunctions.GetItem(i);
        // Kernel functions need the menu switch to be on, and ListedFlag is required in either
        // case.
        if (((function->Number() >> 8) != KernelSegment || FShowKernelComponents) && function->HasFlag(ListedFlag))
            items.AddObject(FormatLevelChar(QChar(letter.unicode() + 1)), function);
    }
    return true;
}

// Rebuilds the whole list; without a terminal it ends up empty. FLoadingAppGroups keeps the draw
// handler away from the rows until they are complete.
void TfrmDeviceAppSetup::LoadAppGroups()
{
    rtl::TStringList& items = lstAppGroups->Items();
    items.BeginUpdate();
    FLoadingAppGroups = true;
    items.Clear();
    if (FTerminal) {
        const bool functions = AddSegmentFunctionItems(QLatin1Char('A'));
        std::vector<TDefAppGroup*> groups;
        IAppGroupList* view = FTerminal->AppGroups.get();
        // A null view simply skips the loop. Items of another class are dropped here, so the
        // vector holds no null pointers.
        for (std::int32_t i = 0; view && i < view->Count(); ++i)
            if (auto* group = dynamic_cast<TDefAppGroup*>(view->Item(i)))
                groups.push_back(group);
        // The order has to be settled before AppGroupLevels runs, because the levels are matched
        // to the groups by position.
        if (const TDefApplication* application = FTerminal->Application)
            ApplyGroupOrder(groups, application->GroupOrder);
        // With a segment function header present, the groups get a header of their own and move
        // one level deeper. A group of level 2 then gets 'D' instead of 'C'.
        QChar base = QLatin1Char('A');
        if (functions) {
            items.AddObject(FormatLevelChar(base), Marker(ParameterListHeader));
            base = QLatin1Char('B');
        }
        const std::vector<int> levels = AppGroupLevels(groups);
        for (std::size_t i = 0; i < groups.size(); ++i)
            items.AddObject(FormatLevelChar(QChar(base.unicode() + levels[i])), groups[i]);
    }
    FLoadingAppGroups = false;
    items.EndUpdate();
    lstAppGroups->update();
}

// Drawing and searching share this text, so a search matches what the row shows. Headers give an
// empty string here; the draw handler supplies their captions itself.
QString TfrmDeviceAppSetup::GetAppGroupText(rtl::TObject* object) const
{
    if (IsMarker(object))
        return {};
    if (const auto* function = dynamic_cast<const TParMgr_SF*>(object)) {
        // The number splits at its low byte: 261 (0x0105) is shown as 1.5. The version is widened
        // to unsigned before it is shifted into the upper 16 bits, which avoids shifting into a
        // sign bit.
        const QString description =
            QStringLiteral("%1.%2 (%3)")
                .arg(function->Number() >> 8)
                .arg(function->Number() & 0xFF)
                .arg(FormatVersion(static_cast<std::int32_t>(std::uint32_t(function->DefinitionVersion) << 16)));
        IAppGroupList* view = FTerminal ? FTerminal->AppGroups.get() : nullptr;
        // A segment function takes its caption from the terminal's group definition found under
        // the same number; without one, the number and version stand alone.
        if (const auto* group = view ? dynamic_cast<const TDefAppGroup*>(view->FindAppGroup(0, function->Number())) : nullptr)
            return group->Caption + QLatin1Char(' ') + description;
        return description;
    }
    if (const auto* group = dynamic_cast<const TDefAppGroup*>(object))
        return group->Caption;
    return {};
}

// Selects the first row from start onwards whose text contains the search text, ignoring case. An
// empty list or search text also returns true, which keeps the caller from trying a second pass.
bool TfrmDeviceAppSetup::SearchAppGroup(int start)
{
    const rtl::TStringList& items = lstAppGroups->Items();
    const QString wanted = edtSearchAppGroup->text().toLower();
    if (items.Count() == 0 || wanted.isEmpty())
        return true;
    for (int i = std::max(start, 0); i < items.Count(); ++i) {
        rtl::TObject* object = items.Objects(i);
        const auto value = reinterpret_cast<std::uintptr_t>(object);
        if (value == SegmentHeader || value == ParameterListHeader)
            continue;
        const QString text = GetAppGroupText(object).toLower();
        if (!text.isEmpty() && text.contains(wanted)) {
            lstAppGroups->SetItemIndex(i);
            return true;
        }
    }
    return false;
}

// The hint is real text in the edit, not a placeholder property, so it has to be recognised and
// removed before the user types.
void TfrmDeviceAppSetup::edtSearchAppGroupEnter()
{
    if (edtSearchAppGroup->text().compare(CoreText(202), Qt::CaseInsensitive) == 0) {
        edtSearchAppGroup->clear();
        SetTextColor(edtSearchAppGroup, QColor::fromRgb(SearchTextColor));
    }
}

void TfrmDeviceAppSetup::edtSearchAppGroupExit()
{
    if (edtSearchAppGroup->text().isEmpty()) {
        edtSearchAppGroup->setText(CoreText(202));
        SetTextColor(edtSearchAppGroup, QColor(0xC0, 0xC0, 0xC0));
    }
}

void TfrmDeviceAppSetup::edtSearchAppGroupKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // The search begins below the selected row, so pressing Enter again steps to the next match.
    // With row 4 of 10 selected, rows 5 to 9 are tried first, then the whole list from row 0.
    if (!SearchAppGroup(lstAppGroups->GetItemIndex() + 1))
        SearchAppGroup(-1);
}

void TfrmDeviceAppSetup::lstAppGroupsDrawItem(QWidget*, int index, const rtl::TRect& rect, unsigned)
{
    if (FLoadingAppGroups || !lstAppGroups->Canvas() || index < 0 || index >= lstAppGroups->Items().Count())
        return;
    ui::TCanvas& canvas = *lstAppGroups->Canvas();
    canvas.FillRect(rect);
    rtl::TObject* object = lstAppGroups->Items().Objects(index);
    const auto value = reinterpret_cast<std::uintptr_t>(object);
    QString text;
    // Headers keep this glyph, and so do definitions whose Type is not 0, 1 or 4.
    QString glyph = QStringLiteral("TREEVIEW_CONNECTGRAY");
    int size = 16;
    bool arrow = false;
    // The headers are compared as integers before the casts further down are reached.
    if (value == SegmentHeader) {
        text = CoreText(SegmentHeaderText);
    } else if (value == ParameterListHeader) {
        text = CoreText(ParameterListHeaderText);
    } else if (dynamic_cast<const TParMgr_SF*>(object)) {
        text = GetAppGroupText(object);
        glyph = QStringLiteral("TREEVIEW_TABLE");
    } else if (const auto* group = dynamic_cast<const TDefAppGroup*>(object)) {
        text = GetAppGroupText(object);
        arrow = group->GroupVersion != 0;
        if (group->Type == 4) {
            glyph = QStringLiteral("TREEVIEW_TERMINAL_ON");
            size = 20;
        } else if (group->Type == 1) {
            glyph = QStringLiteral("TREEVIEW_FOLDERY_C");
            size = 20;
        } else if (group->Type == 0) {
            glyph = QStringLiteral("TREEVIEW_TABLE");
        }
    }
    rtl::TRect r = rect;
    const QString level = lstAppGroups->Items().Strings(index);
    // Each letter past 'A' (65) indents by 12, so 'C' starts 24 further right. An empty string
    // counts as 'A'.
    r.Left += 12 * ((level.isEmpty() ? 65 : level.at(0).unicode()) - 65);
    const rtl::TRect square(r.Left + 1, r.Top + 1, r.Left + 17, r.Top + 17);
    DrawImageWithAlpha(canvas.Painter(), GetResourceImage(glyph, size, size), square, 0, 0, size, size, 255);
    // The arrow overlays the lower left corner of the glyph, and is left out when the indent
    // leaves less than 21 of width.
    if (arrow && r.Width() >= 21)
        DrawImageWithAlpha(canvas.Painter(), GetResourceImage(QStringLiteral("TREEVIEW_ARROW"), 20, 20),
                           rtl::TRect(square.Left, square.Bottom - 15, square.Left + 15, square.Bottom), 0, 0, 20, 20, 255);
    r.Left += 20;
    canvas.Brush.Style = ui::bsClear;
    canvas.DrawText(text, r, ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX);
}

void TfrmDeviceAppSetup::lstAppGroupsDblClick()
{
    rtl::TObject* object = SelectedAppGroupObject();
    if (object && IsReady() && InBrowseState() && IsAddable(object))
        AddGroupFrom(object);
}

void TfrmDeviceAppSetup::lstAppGroupsContextPopup(const QPoint& pos)
{
    // The clicked row is remembered separately, since it need not be the selected one.
    FPopupAppGroupIndex = lstAppGroups->ObjectAtPos(pos, true);
    rtl::TObject* object =
        FPopupAppGroupIndex >= 0 && FPopupAppGroupIndex < lstAppGroups->Items().Count()
            ? lstAppGroups->Items().Objects(FPopupAppGroupIndex)
            : nullptr;
    // The integer comparison excludes null and both headers in one step.
    mnuAddMultiple->setEnabled(reinterpret_cast<std::uintptr_t>(object) > ParameterListHeader && IsReady() &&
                               InBrowseState() && IsAddable(object));
}

void TfrmDeviceAppSetup::TntPopupMenu2Popup()
{
    mnuShowKernelComponents2->setEnabled(FClient && FClient->GetAccessLevel() >= KernelLevel);
    mnuShowKernelComponents2->setChecked(FShowKernelComponents);
}

// The list must be reloaded, because the switch takes effect only while AddSegmentFunctionItems
// filters the functions.
void TfrmDeviceAppSetup::mnuShowKernelComponents2Click()
{
    FShowKernelComponents = !FShowKernelComponents;
    SetGlobalValue(QStringLiteral("ShowKernelComponents"), FShowKernelComponents);
    LoadAppGroups();
}

// Index, state and object are checked again here rather than relying on the menu item having been
// enabled earlier.
void TfrmDeviceAppSetup::mnuAddMultipleClick()
{
    rtl::TObject* object = FPopupAppGroupIndex >= 0 && FPopupAppGroupIndex < lstAppGroups->Items().Count()
                               ? lstAppGroups->Items().Objects(FPopupAppGroupIndex)
                               : nullptr;
    if (!IsReady() || !InBrowseState() || !IsAddable(object))
        return;
    QString answer = QStringLiteral("1");
    if (!InputQuery(CoreText(1529), CoreText(99682), answer))
        return;
    bool ok = false;
    const int count = answer.trimmed().toInt(&ok);
    // Text that is not a whole number, or lies outside 1 to 999, ends the command without adding
    // anything.
    if (!ok || count < 1 || count > 999)
        return;
    // A segment function is added through the definition carrying its number, so nothing happens
    // when the terminal has none. CreatePendingGroups is called once, after all the copies have
    // been added.
    if (const auto* function = dynamic_cast<const TParMgr_SF*>(object)) {
        IAppGroupList* view = FTerminal ? FTerminal->AppGroups.get() : nullptr;
        const auto* definition = view ? dynamic_cast<const TDefAppGroup*>(view->FindAppGroup(0, function->Number())) : nullptr;
        TScadaGroupsList* groups = FScadaGroups->TerminalGroups(true);
        if (!definition || !groups)
            return;
        for (int i = 0; i < count; ++i)
            groups->AddGroupFromDefinition(0, static_cast<std::uint32_t>(definition->FK_GroupID));
        groups->CreatePendingGroups();
        return;
    }
    // IsAddable has passed and segment functions have returned, so the object can only be a
    // definition of Type 0 and the cast succeeds.
    AddMultipleGroups(dynamic_cast<TDefAppGroup*>(object), count);
}
