/*
 * Turns a terminal's alarm-configuration groups into items and shows them in a grid that shares
 * the control with a page of general settings. BuildAlarmConfigItems makes an item for each valid
 * line; FillRows picks from Items the pointers the grid shows, so it has to run again when Items
 * or the relevant-only setting changes. BuildGrid sizes the grid from Rows and connects the
 * handlers, which receive a row as an untyped item pointer. Column ids tie these together:
 * AlarmConfigColumnParameter translates them into parameter numbers for the cell texts, the
 * caution marks and the selection.
 */
#include "apps/alarms/AlarmCfgControl.h"

#include "app/core/VuskCore.h"
#include "client/ExBaseDevice.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelTimeSelector.h"
#include "controls/GridVariants.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/ValueDisplayFormat.h"
#include "gfx/Box.h"
#include "gfx/GdiText.h"
#include "gfx/PngImages.h"
#include "gfx/ResourceImages.h"
#include "gfx/SharedFonts.h"
#include "gfx/TabSet.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefParameter.h"
#include "model/ParValueText.h"

#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cmath>

using bkv::controls::TBrakvelLabel;
using bkv::controls::grids::TBrakvelColumn;
using bkv::controls::grids::TBrakvelListGrid;
using bkv::parvalue::TParValue3;
using BrakvelControls::TBrakvelTabSet;
using BrakvelControls::TBrakvelTimeSelector;

using namespace alarmcfgparameters;

namespace {

// The user level from which BuildGrid shows the last column, that of RegisteredParameter.
constexpr int RegisteredLevel = 50;
constexpr rtl::TColor MinutesBorderColor = 0xBC9EA3;

bool Valid(const TParValue3& v)
{
    return TParValue3::is_valid(&v);
}

double Number(const TParValue3& v)
{
    return TParValue3::as_double(&v);
}

// The application group of a segment function on the terminal, or none.
const TDefAppGroup* AppGroupOf(TExTerminalDevice* terminal, std::uint16_t segmentFunction)
{
    if (!terminal || !terminal->AppGroups)
        return nullptr;
    // The cast gives null both when nothing is found and when the entry is of another class, so
    // callers need only one test.
    return dynamic_cast<const TDefAppGroup*>(terminal->AppGroups->FindAppGroup(0, segmentFunction));
}

// Tells whether the terminal itself has a group of this segment function. The loop condition also
// covers a null list, which gives false.
bool HasKindOneGroupOf(TScadaGroupsList* groups, std::uint16_t segmentFunction)
{
    for (int i = 0; groups && i < groups->Count(); ++i)
        if (const TScadaGroupItem* group = groups->GetGroup(i);
            group && group->Kind == 1 && group->SegmentFunction() == segmentFunction)
            return true;
    return false;
}

} // namespace

// The target packs two things into one value: the segment function read here and the instance
// number read by TargetInstance.
std::uint16_t TAlarmConfigItem::TargetSegmentFunction() const
{
    return TParValue3::ref_word4(&Target);
}

std::uint16_t TAlarmConfigItem::TargetInstance() const
{
    return TParValue3::ref_number(&Target);
}

int AlarmConfigColumnParameter(int columnId)
{
    // Indexed by the ColumnID that BuildGrid hands out, so the order here must follow its column
    // specs. Columns 0 to 2 show the target, code and caption of the item itself and have no
    // parameter; 0 stands for that and for an id out of range.
    static const int parameters[] = {0, 0, 0, LevelParameter, DelayParameter, CycleCountParameter,
                                     CyclePeriodParameter, RegisteredParameter};
    return columnId >= 0 && columnId < 8 ? parameters[columnId] : 0;
}

// Fills in the texts shown for the item from its Target and Code, which must therefore be set
// first. Without a groups list only the fallback alarm's caption is used, and the memo and object
// text are left as they are.
void TAlarmConfigItem::ResolveTexts(TVuskClient* client, TExTerminalDevice* terminal, TScadaGroupsList* groups)
{
    const TDefinitionsServices* services = DefinitionsServices();
    const TDefAlarm* fallback = services ? services->FallbackAlarm() : nullptr;
    if (!groups) {
        Caption = fallback ? fallback->Text : QString();
    } else {
        const TDefAlarm* alarm = nullptr;
        const TDefApplication* application = nullptr;
        // The segment function goes in the upper 16 bits and the lower 16 stay zero: 0x0205
        // becomes 0x02050000. Without a client or terminal the lookup is skipped and the fallback
        // caption is used below.
        if (client && terminal)
            client->FindAlarmDefinition(terminal, static_cast<std::uint32_t>(TargetSegmentFunction()) << 16,
                                        static_cast<std::uint16_t>(Code), alarm, application);
        // The lookup may answer with the fallback alarm itself; that counts as not found, so its
        // memo is not taken over.
        if (alarm && alarm != fallback) {
            Caption = alarm->Text;
            Memo = alarm->MemoText;
        } else {
            Caption = fallback ? fallback->Text : QString();
        }
        const TDefAppGroup* appGroup = AppGroupOf(terminal, TargetSegmentFunction());
        // Prefers the caption of the exact object the line targets. Instance 0 names no single
        // object, so it skips this search and takes the application group's caption below, as does
        // an instance that is not found or has an empty caption.
        if (appGroup && TargetInstance() != 0)
            if (TScadaGroupItem* object = groups->FindGroupByDefinition(
                    static_cast<std::uint32_t>(appGroup->FK_GroupID), TargetInstance());
                object && object->Kind == 1)
                ObjectText = object->GetCaption();
        if (appGroup && ObjectText.isEmpty())
            ObjectText = appGroup->Caption;
    }
    // Measured last, once the caption is final; a later change of Caption needs a new measurement.
    CaptionWidth = MeasureTextWidth(Caption, false);
}

void BuildAlarmConfigItems(TAlarmConfigItems& items, TScadaGroupsList* groups, std::uint16_t filter,
                           TExTerminalDevice* terminal, TVuskClient* client)
{
    // Destroys the earlier items, so pointers to them, such as those FillRows collects, must not
    // be used afterwards. The list also ends up empty when there are no groups.
    items.clear();
    if (!groups || groups->Count() == 0)
        return;
    for (int i = 0; i < groups->Count(); ++i) {
        TScadaGroupItem* group = groups->GetGroup(i);
        if (!group || group->SegmentFunction() != AlarmConfigSegmentFunction || group->Kind != 1)
            continue;
        const TParValue3 target = group->GetParValue(TargetParameter);
        const TParValue3 code = group->GetParValue(CodeParameter);
        const std::uint16_t segmentFunction = TParValue3::ref_word4(&target);
        // A line counts only when both its target and its code are valid. Filter 0 accepts every
        // segment function; with another filter, say 0x0205, only lines that target 0x0205 remain.
        if (!Valid(target) || !Valid(code) || (filter != 0 && segmentFunction != filter))
            continue;
        auto item = std::make_unique<TAlarmConfigItem>();
        item->Group = group;
        item->Target = target;
        item->Code = static_cast<std::int32_t>(std::trunc(Number(code)));
        // Recorded here for FillRows, which hides items without a present target while
        // relevant-only is on.
        item->TargetPresent = HasKindOneGroupOf(groups, segmentFunction);
        item->ResolveTexts(client, terminal, groups);
        items.push_back(std::move(item));
    }
}

// Searches from the back, so of several items with the same target and code the one built last
// wins. The target is compared as a double, which holds each 32-bit number exactly. A Code below 0
// or above 65535 cannot match, as the code asked for has 16 bits.
TAlarmConfigItem* FindAlarmConfigItem(const TAlarmConfigItems& items, std::uint32_t number, std::uint16_t code)
{
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        if (Number((*item)->Target) == static_cast<double>(number) && (*item)->Code == code)
            return item->get();
    return nullptr;
}

TAlarmCfgControl::TAlarmCfgControl(TBox* owner) : TBrakvelControl(owner)
{
    BuildLayout();
}

TAlarmCfgControl::~TAlarmCfgControl() = default;

void TAlarmCfgControl::BuildLayout()
{
    TabSet = new TBrakvelTabSet(this);
    TabSet->SetHeight(24);
    TabSet->SetVAlign(ui::alTop);
    // Placeholder captions: they only make the two tabs exist, so that TranslateTexts can replace
    // them by index at the end.
    TabSet->Tabs.Add(QStringLiteral("0"));
    TabSet->Tabs.Add(QStringLiteral("1"));
    TabSet->OnChange = BrakvelControls::TInteractiveNotifyEvent(this, &TAlarmCfgControl::TabSetChanged);
    TabSet->SetVisible(false);

    GeneralPage = new TBox(this);
    GeneralPage->SetVAlign(ui::alTop);
    GeneralPage->SetHeight(160);
    SignalBox = new TBox(GeneralPage);
    SignalBox->SetVAlign(ui::alTop);
    SignalBox->SetHeight(73);
    AutoRemoveBox = new TBox(GeneralPage);
    AutoRemoveBox->SetVAlign(ui::alTop);
    AutoRemoveBox->SetHeight(60);

    // Creates a label without a caption and records it with its text id; TranslateTexts sets the
    // caption now and again whenever it is called. A label made outside this helper, such as
    // AutoRemoveMinutes, is not translated.
    const auto label = [this](TBox* parent, int textId, const rtl::TRect& bounds, bool heading) {
        auto* l = new TBrakvelLabel(parent);
        translatedLabels.emplace_back(l, textId);
        l->SetBounds(bounds);
        if (heading)
            l->SetFont(*G_Font12Bold);
        return l;
    };
    label(SignalBox, 1120, {0, 0, 400, 18}, true);
    label(SignalBox, 1112, {11, 21, 43, 34}, false);
    label(SignalBox, 1113, {11, 43, 43, 56}, false);
    SignalSince = new TBrakvelTimeSelector(SignalBox, false);
    SignalSince->SetLeft(104);
    SignalSince->SetTop(19);
    SignalTill = new TBrakvelTimeSelector(SignalBox, false);
    SignalTill->SetLeft(104);
    SignalTill->SetTop(41);
    label(AutoRemoveBox, 1121, {0, 0, 400, 18}, true);
    label(AutoRemoveBox, 1125, {11, 20, 100, 33}, false);
    AutoRemoveMinutes = new TBrakvelLabel(AutoRemoveBox);
    AutoRemoveMinutes->SetBounds({104, 20, 160, 38});
    AutoRemoveMinutes->Editable = true;
    AutoRemoveMinutes->SetBorderWidth(1);
    AutoRemoveMinutes->SetBorderColor(MinutesBorderColor);
    AutoRemoveMinutes->SetAlignment(2);
    AutoRemoveMinutes->SetLineAlignment(1);
    // Has to come after the tabs and labels are made, since it writes to all of them.
    TranslateTexts();
}

void TAlarmCfgControl::TranslateTexts()
{
    TabSet->Tabs.SetStrings(0, CoreText(5253));
    TabSet->Tabs.SetStrings(1, CoreText(121));
    for (const auto& [label, textId] : translatedLabels)
        label->SetCaption(CoreText(textId));
}

// Updates the pages directly rather than leaving that to the tab set's change event.
void TAlarmCfgControl::SelectTab(int index)
{
    TabSet->SelectTab(index);
    TabSetChange();
}

void TAlarmCfgControl::TabSetChange()
{
    GeneralPage->SetVisible(TabSet->TabIndex == 0);
    // The grid does not exist until BuildGrid has run, while the tab can be changed before that.
    if (Grid)
        Grid->SetVisible(TabSet->TabIndex == 1);
}

// Rows borrows the pointers that Items owns and keeps their order. After Items is rebuilt this
// must run before the grid uses Rows again, or the grid would reach destroyed items.
void TAlarmCfgControl::FillRows()
{
    Rows.clear();
    for (const auto& item : Items)
        if (!Rows.RelevantOnly || item->TargetPresent)
            Rows.push_back(item.get());
}

// Builds the grid and its menu once; a later call returns at once, so the user level of the first
// call decides whether the last column is shown. Rows should be filled beforehand, because the row
// count is taken from it here.
void TAlarmCfgControl::BuildGrid(std::int32_t userLevel)
{
    if (Grid)
        return;
    Grid = new TBrakvelListGrid(this);
    // Below the tab set, filling the rest of the control but 8 pixels on the right.
    Grid->SetLeft(0);
    Grid->SetTop(TabSet->GetHeight());
    Grid->SetRight(8);
    Grid->SetBottom(0);
    Grid->SetColCount(8);
    Grid->SetFixedCols(3);
    ui::TGridOptions options = Grid->GridOptions;
    options.Include(ui::goColSizing);
    Grid->GridOptions = options;
    struct Spec {
        int textId;
        const char* fixed;
        int width;
        bool sorting;
    };
    // In order of column id, 0 to 7. Column 2 has width 0 because it stretches over the space the
    // others leave, and column 7 gets 0 when the user level is below RegisteredLevel.
    const Spec specs[] = {{10326, nullptr, 210, true}, {1116, nullptr, 50, true}, {10327, nullptr, 0, true},
                          {AlarmCfgLevelTextID, nullptr, 113, true}, {1168, nullptr, 55, false},
                          {1169, nullptr, 54, false}, {1170, nullptr, 49, false},
                          {AlarmCfgRegisteredTextID, nullptr, userLevel >= RegisteredLevel ? 69 : 0, true}};
    for (int i = 0; i < 8; ++i) {
        TBrakvelColumn* column = Grid->Columns().GetItem(i);
        column->ColumnID = i;
        column->AllowSorting = specs[i].sorting;
        column->SetCaption(CoreText(specs[i].textId));
        if (i == 2)
            column->SetAutoStretch(true);
        else
            column->SetWidth(specs[i].width);
    }
    Grid->Columns().GetItem(7)->SetVisible(userLevel >= RegisteredLevel);
    Grid->RowList = &Rows;
    Grid->ChangeSize(8, Grid->FixedRows + static_cast<int>(Rows.size()));
    // The grid keeps one height per row once any row has its own; the header is half again as high.
    Grid->RowHeights.assign(static_cast<std::size_t>(std::max(Grid->RowCount(), 1)), Grid->DefaultRowHeight);
    // The assignment above makes at least one entry, so index 0 exists even for an empty grid. The
    // result is truncated: a default height of 17 gives 25 for the header.
    Grid->RowHeights[0] = static_cast<int>(Grid->DefaultRowHeight * 1.5);
    Grid->SortBy(Grid->Columns().GetItem(0));
    Grid->SetSorted(bkv::controls::grids::csmAscending);
    Grid->OnBoundDrawCell = bkv::controls::grids::TBoundDrawCellEvent2(this, &TAlarmCfgControl::GridBoundDrawCell);
    Grid->OnCanBoundEdit = bkv::controls::grids::TCanBoundEditEvent(this, &TAlarmCfgControl::GridCanBoundEdit);
    Grid->OnCanEditModify = bkv::controls::grids::TCanBoundEditEvent(this, &TAlarmCfgControl::GridCanEditModify);
    Grid->OnGetBoundText = bkv::controls::grids::TGetBoundTextEvent2(this, &TAlarmCfgControl::GridGetBoundText);
    Grid->OnGetHintText = bkv::controls::grids::TGetTextEvent(this, &TAlarmCfgControl::GridGetHintText);
    Grid->OnDblClick = rtl::TNotifyEvent(this, &TAlarmCfgControl::GridDblClick);
    Grid->OnColumnSort = rtl::TNotifyEvent(this, &TAlarmCfgControl::GridColumnSort);
    Grid->OnKeyDown = BrakvelControls::TKeyEvent(this, &TAlarmCfgControl::GridKeyEvent);
    Grid->OnShowHint = BrakvelControls::TShowHintEvent(this, &TAlarmCfgControl::GridShowHint);

    popupMenu = std::make_unique<QMenu>();
    RelevantOnlyItem = popupMenu->addAction(CoreText(1180));
    RelevantOnlyItem->setCheckable(true);
    RelevantOnlyItem->setChecked(Rows.RelevantOnly);
    // The menu is the context of this and the following connections, so they end when popupMenu is
    // destroyed, and with them the captured pointer to this control.
    QObject::connect(RelevantOnlyItem, &QAction::triggered, popupMenu.get(), [this] { RelevantOnlyClick(); });
    popupMenu->addSeparator();
    popupMenu->addAction(CoreText(AlarmCfgCloneTextID))->setEnabled(false);
    QAction* remove = popupMenu->addAction(CoreText(1181));
    // Alarm-configuration groups have no implementation registered that could remove a line.
    remove->setEnabled(false);
    QObject::connect(remove, &QAction::triggered, popupMenu.get(), [this] { RemoveItemClick(); });
    popupMenu->addSeparator();
    QObject::connect(popupMenu->addAction(CoreText(1172)), &QAction::triggered, popupMenu.get(), [this] { ExportToFile(); });
    QObject::connect(popupMenu->addAction(CoreText(1173)), &QAction::triggered, popupMenu.get(), [this] { ImportFromFile(); });
    QObject::connect(popupMenu->addAction(CoreText(1174)), &QAction::triggered, popupMenu.get(), [this] { CopyFromTerminal(); });
    popupMenu->addSeparator();
    QAction* exportItem = popupMenu->addAction(CoreText(1182));
    QObject::connect(exportItem, &QAction::triggered, popupMenu.get(), [this] { ExportExcelClick(); });
    popupMenu->addAction(CoreText(1183))->setEnabled(false);
    // The grid gets a bare pointer; popupMenu keeps the ownership, so the menu must outlive its
    // use by the grid.
    Grid->PopupMenu = popupMenu.get();
}

void TAlarmCfgControl::RelevantOnlyClick()
{
    Rows.RelevantOnly = !Rows.RelevantOnly;
    // The flag in Rows is the one that counts and the menu mark follows it. setChecked does not
    // emit triggered, so this cannot call the handler again.
    if (RelevantOnlyItem)
        RelevantOnlyItem->setChecked(Rows.RelevantOnly);
    FillRows();
    if (!Grid)
        return;
    Grid->ChangeSize(Grid->ColCount(), Grid->FixedRows + static_cast<int>(Rows.size()));
    // FillRows has put the rows back in the order of Items, so the sort handler has to run again.
    // The row count is adjusted first, to match the new Rows.
    GridColumnSort(Grid);
    Grid->Invalidate();
}

void TAlarmCfgControl::RemoveItemClick()
{
    // Only an implementation of the alarm-configuration group could remove the line on the
    // terminal; none is registered, so the entry stays disabled and this does nothing.
}

void TAlarmCfgControl::ExportExcelClick()
{
    // Hands over Items and not Rows, so lines hidden by the relevant-only setting are passed along
    // too.
    ExportAlarmConfigToExcel(Items);
}

QString TAlarmCfgControl::CellText(int columnId, const TAlarmConfigItem* item) const
{
    if (!item)
        return {};
    switch (columnId) {
    case 0: {
        const QString numbers = QStringLiteral("%1.%2.%3")
                                    .arg(TParValue3::ref_high_byte(&item->Target))
                                    .arg(TParValue3::ref_low_byte(&item->Target))
                                    .arg(item->TargetInstance());
        // For high byte 2, low byte 5 and instance 1 this gives "2.5.1", or "Pump (2.5.1)" when
        // the object text is "Pump".
        return item->ObjectText.isEmpty() ? numbers : item->ObjectText + QStringLiteral(" (") + numbers + QLatin1Char(')');
    }
    case 1: return QString::number(item->Code);
    case 2: return item->Caption;
    default: break;
    }
    const int parameter = AlarmConfigColumnParameter(columnId);
    if (parameter == 0 || !item->Group)
        return {};
    const TDefinitionsServices* services = DefinitionsServices();
    const TDefParameter* definition = item->Group->GetDefParameter(static_cast<std::uint32_t>(parameter));
    // An unknown parameter is represented by a shared definition rather than null, so both have to
    // be tested; either leaves the cell blank, as an invalid value does.
    if (!definition || (services && definition == services->UnknownParameter()))
        return {};
    const TParValue3 value = item->Group->GetParValue(static_cast<std::uint32_t>(parameter));
    if (!Valid(value))
        return {};
    TValueDisplayFormat format;
    definition->GetViewDisplayFormat(format);
    return bkv::parvalue::FormatParValueWithUnit(&value, format);
}

void TAlarmCfgControl::GridGetBoundText(rtl::TObject*, TBrakvelColumn* column, void* ptr, QString& value,
                                        rtl::TColor&)
{
    if (!column || !ptr)
        return;
    // The pointer is the row's entry in Rows, handed back untyped. Without a row or column the
    // grid's own text is left as it was.
    value = CellText(column->ColumnID, static_cast<TAlarmConfigItem*>(ptr));
}

// Adds the images to a cell: the level column gets a glyph and, where it differs from the
// reference, a second mark; columns 4 to 7 get a caution image when their values do not go
// together. Changes to rect reach the grid, as it is passed by reference.
void TAlarmCfgControl::GridBoundDrawCell(rtl::TObject*, QPainter& g, TBrakvelColumn* column, void* ptr,
                                         rtl::TRect& rect, QColor&, bkv::controls::grids::TGridDrawState2, bool&)
{
    auto* item = static_cast<TAlarmConfigItem*>(ptr);
    if (!item || !item->Group || !column)
        return;
    const int id = column->ColumnID;
    const int parameter = AlarmConfigColumnParameter(id);
    const TDefinitionsServices* services = DefinitionsServices();
    const TDefParameter* definition =
        parameter ? item->Group->GetDefParameter(static_cast<std::uint32_t>(parameter)) : nullptr;
    if (!definition || (services && definition == services->UnknownParameter()))
        return;
    const auto value = [&](int number) { return item->Group->GetParValue(static_cast<std::uint32_t>(number)); };
    // An invalid value passes no test, neither zero nor nonZero, so a parameter without a value
    // cannot contribute to a caution.
    const auto validAnd = [&](int number, auto test) {
        const TParValue3 v = value(number);
        return Valid(v) && test(Number(v));
    };
    const auto zero = [](double v) { return v == 0; };
    const auto nonZero = [](double v) { return v != 0; };
    bool caution = false;
    switch (id) {
    case 3: {
        const TParValue3 level = value(LevelParameter);
        if (!Valid(level))
            return;
        const double l = Number(level);
        const TParValue3 reference = value(ReferenceParameter);
        // Without a valid reference the level is compared with itself, so no difference mark is
        // drawn.
        const double r = Valid(reference) ? Number(reference) : l;
        const QImage* glyphs = VuskCore ? VuskCore->GetPngImage(QStringLiteral("ALARM_GLYPS")) : nullptr;
        int x = 0;
        switch (static_cast<int>(std::trunc(l))) {
        case 4: x = 100; break;
        case 6:
        case 8: x = 80; break;
        case 10: x = 380; break;
        default: break;
        }
        DrawPngImage(glyphs, x, 20, g, {rect.Left + 2, rect.Top, rect.Left + 18, rect.Top + 16}, 255);
        // Reserves the glyph's 16 pixels and its margins at the left; the right edge moves in by
        // 10 below only when the difference mark is drawn.
        rect.Left += 19;
        if (l != r) {
            DrawPngImage(glyphs, l > r ? 400 : 420, 20, g, {rect.Right - 10, rect.Top, rect.Right - 2, rect.Top + 16},
                         255);
            rect.Right -= 10;
        }
        return;
    }
    case 4:
        // The three timing columns are judged together. With delay 0, count 0 and period 10,
        // columns 4, 5 and 6 are all marked; with delay 5, count 3 and period 0 only column 6 is.
        caution = validAnd(DelayParameter, zero) &&
                  (validAnd(CycleCountParameter, nonZero) || validAnd(CyclePeriodParameter, nonZero));
        break;
    case 5: caution = validAnd(CycleCountParameter, zero) && validAnd(CyclePeriodParameter, nonZero); break;
    case 6:
        caution = (validAnd(CyclePeriodParameter, zero) && validAnd(DelayParameter, nonZero) &&
                   validAnd(CycleCountParameter, nonZero)) ||
                  (validAnd(CyclePeriodParameter, nonZero) && validAnd(DelayParameter, zero));
        break;
    case 7: caution = validAnd(RegisteredParameter, [](double v) { return v != 1; }); break;
    default: break;
    }
    if (caution)
        if (const QImage* image = GetResourceImage(QStringLiteral("DEVICEAPPSETUP_CAUTION"), 12, 12))
            g.drawImage(QRect(rect.Right - 14, rect.Top + 1, 12, 12), *image);
}

void TAlarmCfgControl::GridCanBoundEdit(rtl::TObject*, TBrakvelColumn* column, void*, bool& allow)
{
    // Together with GridCanEditModify this lets a cell of any column but 7 open for editing, while
    // changing its content is refused.
    allow = column && column->ColumnID != 7;
}

void TAlarmCfgControl::GridCanEditModify(rtl::TObject*, TBrakvelColumn*, void*, bool& allow)
{
    allow = false;
}

void TAlarmCfgControl::GridGetHintText(rtl::TObject*, int, int row, QString& value)
{
    // Grid rows count the header: with one fixed row, grid row 3 is index 2 in Rows. The header
    // gives a negative index and keeps the hint it came with.
    const int index = row - (Grid ? Grid->FixedRows : 1);
    if (index >= 0 && index < static_cast<int>(Rows.size()))
        value = Rows.Item(index)->Memo;
}

// Gives the definition behind a grid cell. Outside the data rows, in a fixed column or without a
// group it returns the shared unknown parameter, which is itself null when there are no
// definitions services, so callers must test for both.
const TDefParameter* TAlarmCfgControl::GetCellParameter(int column, int row) const
{
    const TDefinitionsServices* services = DefinitionsServices();
    const TDefParameter* fallback = services ? services->UnknownParameter() : nullptr;
    if (!Grid)
        return fallback;
    const int index = row - Grid->FixedRows;
    // The fixed columns are the three without a parameter, so they are turned away together with
    // positions outside the grid.
    if (index < 0 || index >= static_cast<int>(Rows.size()) || column < Grid->FixedCols() || column >= Grid->ColCount())
        return fallback;
    const TAlarmConfigItem* item = Rows.Item(index);
    const TBrakvelColumn* gridColumn = Grid->Columns().GetItem(column);
    if (!item || !item->Group || !gridColumn)
        return fallback;
    const TDefParameter* definition =
        item->Group->GetDefParameter(static_cast<std::uint32_t>(AlarmConfigColumnParameter(gridColumn->ColumnID)));
    return definition ? definition : fallback;
}

// Appends to the list without clearing it. Each entry keeps its index in the grid's selection, so
// the numbers can have gaps where cells were skipped.
void TAlarmCfgControl::GetSelectedParameters(std::vector<TAlarmCfgSelectedCell>& list) const
{
    if (!Grid)
        return;
    const TDefinitionsServices* services = DefinitionsServices();
    for (int i = 0; i < Grid->SelectionCellCount(); ++i) {
        const ui::TGridCoord cell = Grid->GetSelectionCell(i);
        const TDefParameter* parameter = GetCellParameter(cell.X, cell.Y);
        if (!parameter || (services && parameter == services->UnknownParameter()))
            continue;
        // Rows can be indexed and Group used without a further check: GetCellParameter gives a
        // known parameter only for a row in range whose item has a group.
        list.push_back({Rows.Item(cell.Y - Grid->FixedRows)->Group, parameter, i});
    }
}
