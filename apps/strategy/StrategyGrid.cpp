/*
 * Shows the points of a strategy as table columns and writes typed or picked text back into them.
 * The strategy is reached through the current series, and the constructor hooks the handlers by
 * which the base grid asks for text, editor style, pick lists and painting. An edited text arrives
 * in SetEditTextHandler, which passes it by row to the time, value or day setter and then has the
 * owner rebuild the series. Pick-list items carry their meaning as a number in the object slot,
 * and the setters get it from SelectedPickTag beside the text.
 */
#include "apps/strategy/StrategyGrid.h"

#include "app/core/ValueUtilities.h"
#include "apps/strategy/GraphMinutesSerie.h"
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyValueType.h"
#include "apps/strategy/StrategyControl.h"
#include "apps/strategy/StrategyGridEdits.h"
#include "apps/strategy/StrategyPoint.h"
#include "apps/strategy/StrategyTexts.h"
#include "apps/strategy/StrategyValuePicks.h"
#include "client/ClientCore.h"
#include "controls/GridInplaceEdit.h"
#include "gfx/ResourceImages.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "model/ParValueText.h"
#include "platform/rtl/FormatSettings.h"

#include <QPainter>

using bkv::controls::grids::TEditStyle;
using bkv::controls::grids::TGridDrawState2;
using bkv::parvalue::TParValue3;

namespace {
// Row 0 holds the column captions, so the fields of a point start at row 1.
constexpr int TimeRow = 1;
constexpr int ValueRow = 2;
constexpr int DayFromRow = 3;
constexpr int DayToRow = 4;
constexpr std::int32_t PeriodTextID = 2222;
constexpr std::int32_t StartTimeTextID = 2226;
constexpr std::int32_t ValueTextID = 2203;
constexpr std::int32_t DayFromTextID = 2448;
constexpr std::int32_t DayToTextID = 2449;
constexpr std::int32_t WeekdayFromTextID = 3423;
constexpr std::int32_t WeekdayToTextID = 3424;
constexpr std::int32_t DayOutOfRangeTextID = 3413;
constexpr std::int32_t DayOrderTextID = 3414;
constexpr std::int32_t MultiSelectTextID = 3418;

// The object slot of a list item carries a plain number here, not an address, so the result must
// never be dereferenced. Tag 0 turns into a null pointer and then looks the same as an item
// without an object.
rtl::TObject* TagObject(std::uint32_t tag)
{
    return reinterpret_cast<rtl::TObject*>(static_cast<std::uintptr_t>(tag));
}

// Undoes TagObject. Narrowing to 32 bits loses nothing as long as the pointer was made from a tag;
// for the address of a real object the result would be meaningless.
std::uint32_t ObjectTag(const rtl::TObject* object)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(object));
}


std::uint16_t QuantityOf(const TParValue3& value)
{
    return bkv::parvalue::QuantityOf(&value);
}

// The items of the enumeration a variant strategy names, for a value of quantity 59.
void AddEnumNameItems(const TStrategy& strategy, const TParValue3& value, std::vector<TStrategyPickItem>& picks,
                      int& selected)
{
    constexpr std::uint16_t EnumQuantity = 59;
    if (bkv::parvalue::QuantityOf(&value) != EnumQuantity || strategy.UnitType == 0 || !SysDB || !SysDB->Enums)
        return;
    const TEnumRecord* enumeration = SysDB->Enums->FindByName(strategy.EnumName);
    if (!enumeration)
        return;
    // A value that is not valid gives -1, which matches no item, so the list opens with nothing
    // preselected.
    const int current = TParValue3::is_valid(&value) ? static_cast<int>(TParValue3::as_double(&value)) : -1;
    for (int i = 0; i < enumeration->Items.Count(); ++i) {
        // The position is taken before the item is added, so it is the index the item is about to
        // get. The tag holds the item's index within the enumeration, not its ID; SetValueText
        // stores that index as the value.
        if (i == current)
            selected = static_cast<int>(picks.size());
        picks.push_back({enumeration->Item(i)->Text, strategy_pick::EnumItemTag + static_cast<std::uint32_t>(i)});
    }
}
} // namespace

const QImage* GetTimeGlyph(int kind, bool white)
{
    QString name;
    int width = 35;
    switch (kind) {
    case -1:
        name = QStringLiteral("GLYPH_CLOCK");
        width = 20;
        break;
    case 0:
        name = QStringLiteral("GRAPHS_SUNUP");
        break;
    case 1:
        name = QStringLiteral("GRAPHS_SUNDOWN");
        break;
    // Other kinds have no picture, so callers must test the result before drawing.
    default:
        return nullptr;
    }
    // The white pictures are resources of their own: kind 0 in white loads GRAPHS_SUNUP_W at 35 by
    // 20.
    if (white)
        name += QStringLiteral("_W");
    return GetResourceImage(name, width, 20);
}

TGrid::TGrid(TStrategyControl* owner) : TBrakvelDrawGrid(owner), owner(owner)
{
    KindCode = 77;
    // Covers the captions, the time and the value; the day rows 3 and 4 lie beyond this count.
    SetRowCount(3);
    DefaultColWidth = 90;
    SetPeriodCount(2);
    // SetPeriodCount gives captions only to the columns after the fixed ones, so the label column
    // is set up here.
    Columns().GetItem(0)->SetCaption(QString());
    SetColWidth(0, 128);
    ui::TGridOptions options = GridOptions;
    options.Include(ui::goEditing);
    // Range selection lets several cells be marked at once, which is why CanEditCells has to look
    // at the selections before an edit.
    options.Include(ui::goRangeSelect);
    SetOptions(options);
    ScrollBars = ui::ssHorizontal;
    OnDrawCell = bkv::controls::grids::TDrawCellEvent2(this, &TGrid::DrawCell);
    OnGetEditStyle = bkv::controls::grids::TGetEditStyleEvent(this, &TGrid::GetEditStyle);
    OnGetText = bkv::controls::grids::TGetTextEvent2(this, &TGrid::GetText);
    OnGetEditText = bkv::controls::grids::TGetTextEvent2(this, &TGrid::GetEditText);
    OnGetEditMask = bkv::controls::grids::TGetTextEvent(this, &TGrid::GetEditMask);
    OnKeyPress = BrakvelControls::TKeyPressEvent(this, &TGrid::KeyPress);
    OnSelectCell = bkv::controls::grids::TCheckboxToggleEvent(this, &TGrid::SelectCell);
    OnSetEditText = bkv::controls::grids::TSetEditTextEvent(this, &TGrid::SetEditTextHandler);
    OnCanEdit = bkv::controls::grids::TCanEditEvent(this, &TGrid::CanEditCells);
}

// Null while no series is set, which callers have to test. The cast is unchecked, so a series
// handed to SetSeries must have a TStrategy as its owner.
TStrategy* TGrid::Strategy() const
{
    return series ? static_cast<TStrategy*>(series->Owner) : nullptr;
}

// Turns a grid column into a point by taking off the fixed columns. Null is an ordinary result: it
// stands for the label column, for a grid without a strategy, and for the blank column Rebuild
// keeps when a strategy has no points.
TStrategyPoint* TGrid::PointOfColumn(int col) const
{
    TStrategy* strategy = Strategy();
    const int index = col - FixedCols();
    if (!strategy || index < 0 || index >= strategy->GetPointCount())
        return nullptr;
    return strategy->GetPoint(index);
}

void TGrid::SetSeries(TGraphMinutesSerie* value)
{
    // Setting the same series again does nothing. After points are added to or removed from it,
    // Rebuild has to be called directly.
    if (series == value)
        return;
    series = value;
    Rebuild();
}

void TGrid::Rebuild()
{
    // At least one column beside the labels is kept, even with no points. Without a strategy the
    // column count stays as it was and the cells come out empty, because PointOfColumn then finds
    // nothing.
    if (TStrategy* strategy = Strategy())
        SetPeriodCount(FixedCols() + std::max(1, strategy->GetPointCount()));
    Invalidate();
}

// The count includes the fixed columns: with one fixed column, 4 gives three periods captioned 1
// to 3. All their captions are written again on each call, so the numbers stay in step with the
// columns.
void TGrid::SetPeriodCount(int n)
{
    SetColCount(n);
    for (int c = FixedCols(); c < n; ++c) {
        bkv::controls::grids::TBrakvelColumn* column = Columns().GetItem(c);
        column->SetCaption(ClientText(PeriodTextID) + QLatin1Char(' ') + QString::number(c - FixedCols() + 1));
        column->SetMinWidth(75);
        column->SetAutoSize(true);
    }
}

QString TGrid::GetCellText(int col, int row, bool forEditing) const
{
    TStrategy* strategy = Strategy();
    // The labels need no point and are given even without a strategy; only the wording of the day
    // rows depends on its type.
    if (col < FixedCols()) {
        const bool week = strategy && strategy->Type == TStrategy::Week;
        switch (row) {
        case TimeRow:
            return ClientText(StartTimeTextID);
        case ValueRow:
            return ClientText(ValueTextID);
        case DayFromRow:
            return ClientText(week ? WeekdayFromTextID : DayFromTextID);
        case DayToRow:
            return ClientText(week ? WeekdayToTextID : DayToTextID);
        default:
            return {};
        }
    }
    // A point is found only when there is a strategy, so the strategy can be used below without
    // another test.
    const TStrategyPoint* point = PointOfColumn(col);
    if (!point)
        return {};
    switch (row) {
    case TimeRow:
        return SwitchTimeText(point->Minutes);
    case ValueRow:
        // Typed values are read back as numbers, so only the display takes the editor's wording.
        return forEditing ? FormatStrategyValue(*strategy, point->Value, false)
                          : owner->ValueText(*strategy, point->Value, true);
    case DayFromRow:
    case DayToRow: {
        const int day = row == DayFromRow ? point->DayFrom : point->DayTo;
        if (strategy->Type == TStrategy::Week)
            return GetDayName(day);
        // Typed days are read back as whole numbers, so only the display takes the editor's wording.
        return forEditing ? QString::number(day) : owner->NumberText(day);
    }
    default:
        return {};
    }
}

void TGrid::GetText(rtl::TObject*, int col, int row, QColor&, QString& value, rtl::TColor&)
{
    if (row >= FixedRows || col < FixedCols())
        value = GetCellText(col, row, false);
    // Captions of the point columns live in the column objects, not in GetCellText, which knows no
    // text for row 0.
    if (row == 0 && col >= FixedCols())
        value = Columns().GetItem(col)->Caption();
}

void TGrid::GetEditText(rtl::TObject*, int col, int row, QColor&, QString& value, rtl::TColor&)
{
    // One editor serves all cells, so its list is set up anew for each. Clearing the loaded flag
    // and the opening tag keeps SelectedPickTag from reporting the item of the cell edited before.
    if (InplaceEditor) {
        InplaceEditor->OnGetPickListItems = bkv::controls::grids::TGetPickListItemsEvent(this, &TGrid::PickListItems);
        InplaceEditor->PickListLoaded = false;
        openingPickTag.reset();
        InplaceEditor->OnDrawPickListItem = bkv::controls::TListDrawItemEvent(this, &TGrid::DrawPickItem);
        bkv::controls::TBrakvelListBox* list = InplaceEditor->GetPickList();
        list->OnMeasureItem = bkv::controls::TListMeasureItemEvent(this, &TGrid::MeasurePickItem);
        // The time pictures are 20 high and drawn one pixel below the top, so 22 leaves a pixel
        // free on either side.
        list->SetItemHeight(row == TimeRow && owner->SunRelativeShown ? 22 : 16);
    }
    value = GetCellText(col, row, true);
}

void TGrid::PickListItems(int col, int row, rtl::TStringList& items)
{
    TStrategy* strategy = Strategy();
    const TStrategyPoint* point = PointOfColumn(col);
    if (!strategy || !point)
        return;
    bkv::controls::TBrakvelListBox* list = InplaceEditor ? InplaceEditor->GetPickList() : nullptr;
    // Index into the finished list of the item that matches the point's present content; -1 when
    // none does.
    int selected = -1;
    if (row == TimeRow && owner->SunRelativeShown) {
        // The texts are blank because DrawPickItem paints a picture instead. The order clock,
        // sunrise, sunset is fixed by the index arithmetic: a sun reference of 1 selects index 2
        // here, and DrawPickItem turns index 2 back into picture 1, the sunset.
        for (const std::uint32_t tag :
             {strategy_grid::ClockItemTag, strategy_grid::SunriseItemTag, strategy_grid::SunsetItemTag})
            items.AddObject(QStringLiteral(" "), TagObject(tag));
        selected = IsSunBound(point->Minutes) ? 1 + SunReference(point->Minutes) : 0;
    } else if ((row == DayFromRow || row == DayToRow) && strategy->Type == TStrategy::Week) {
        // Index, tag and stored day are the same number 0 to 6, so the point's day can serve
        // directly as the selected index and the picked tag directly as the new day.
        for (int day = 0; day < 7; ++day)
            items.AddObject(GetDayName(day), TagObject(static_cast<std::uint32_t>(day)));
        selected = row == DayFromRow ? point->DayFrom : point->DayTo;
    } else if (row == ValueRow) {
        std::vector<TStrategyPickItem> picks;
        const TDefParameter* definition = strategy->TargetParameter;
        const std::vector<std::uint16_t> selection = definition ? definition->EnumSelection : std::vector<std::uint16_t>{};
        const int type = StrategyValueType(*strategy);
        if (type == strategy_content::Variant)
            AddEnumNameItems(*strategy, point->Value, picks, selected);
        if (type == 6 || type == 8 || type == 10 || type == 12 || type == strategy_content::Variant) {
            // A valid number passes 0 as the current code; otherwise the code is worked out from
            // the value's NaN code, so that the list can open on it.
            const std::int32_t current =
                TParValue3::is_valid(&point->Value) ? 0 : ParCodeOfNanCode(TParValue3::nan_code(&point->Value));
            FillParCodePickList(picks, selection, type == strategy_content::Variant ? 1000 : 0, selected, current,
                                EnabledParCodes());
        }
        if (type == strategy_content::Enumeration)
            if (const TEnumRecord* enumeration = definition ? definition->FindEnum() : nullptr) {
                std::vector<TEnumChoice> choices;
                for (int i = 0; i < enumeration->Items.Count(); ++i)
                    choices.push_back({enumeration->Item(i)->Text, static_cast<std::int32_t>(enumeration->Item(i)->ID)});
                FillEnumPickList(picks, choices, selection, *strategy,
                                 static_cast<std::int32_t>(TParValue3::as_double(&point->Value)), selected);
            }
        if (type == strategy_content::Variant) {
            // The line is added only when something stands above it. DrawPickItem and
            // MeasurePickItem recognise it by its text, so the text must be the same in all three
            // places.
            if (!picks.empty())
                picks.push_back({QStringLiteral("-"), 0});
            for (const TStrategyQuantityRange& range : strategy->QuantityRanges)
                if (const TDefQuantity* quantity = FindQuantity(range.Key)) {
                    // The quantity's key is added to the base tag, and SetValueText takes it back
                    // out of the low 8 bits. Ranges whose quantity is not found are left out
                    // together with their unit items.
                    picks.push_back({quantity->Name, strategy_pick::QuantityTag + range.Key});
                    if (range.Unit)
                        AddUnitPrefixItems(range.Unit->Prefixes, range.Unit->Unit, range.Key, picks);
                }
        }
        for (const TStrategyPickItem& pick : picks)
            items.AddObject(pick.Text, TagObject(pick.Tag));
    }
    // The tag is kept apart from the list so that closing it without a choice still yields the
    // item it opened on. It is cleared first, since with no match an earlier tag must not remain.
    openingPickTag.reset();
    if (selected >= 0 && selected < items.Count())
        openingPickTag = ObjectTag(items.Objects(selected));
    if (list && selected >= 0)
        list->SetItemIndex(selected);
}

void TGrid::DrawPickItem(rtl::TObject* sender, bkv::gfx::basecanvas_t& canvas, int index, bkv::gfx::rect_t& rect,
                         bkv::controls::TOwnerDrawState state)
{
    auto* list = dynamic_cast<bkv::controls::TBrakvelListBox*>(sender);
    if (!list || index < 0 || index >= list->Items.Count())
        return;
    QPainter* g = canvas.get_dc();
    const QRect r(rect.x, rect.y, rect.width, rect.height);
    const bool selected = state.Contains(bkv::controls::odSelected);
    const QString text = list->Items[index];
    const std::uint32_t tag = ObjectTag(list->Items.Objects(index));
    // The grid's current row decides how items are painted. In the time row the picture kind is
    // the index less one: 0 gives the clock (-1), 1 sunrise (0) and 2 sunset (1).
    if (Row == TimeRow) {
        g->fillRect(r, selected ? QColor(0x1F, 0xC0, 0x92) : QColor(Qt::white));
        // Items: the clock, sunrise, sunset.
        if (const QImage* glyph = GetTimeGlyph(index - 1, selected))
            g->drawImage(QPointF(r.left() + (r.width() - glyph->width()) / 2.0, r.top() + 1), *glyph);
    } else if (text == QStringLiteral("-")) {
        g->fillRect(r, Qt::white);
        g->setPen(Qt::black);
        g->drawLine(r.left() + 1, r.top() + 3, r.right() - 1, r.top() + 3);
    } else {
        // The tag alone decides on the tint, so a new kind of tag must be checked against these
        // ranges. The selection colour goes before the tint.
        const bool tinted = tag < strategy_pick::EnumItemTag || (tag & 0x10000000) || tag >= strategy_pick::QuantityTag;
        g->fillRect(r, selected ? QColor(0x1F, 0xC0, 0x92) : tinted ? QColor(163, 157, 188) : QColor(Qt::white));
        g->setPen(selected ? Qt::white : Qt::black);
        g->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    // Pairs with get_dc. The early return above comes before the painter is taken, so it has
    // nothing to release.
    canvas.release_dc(g);
}

// Changes only the separator line, which needs less room than text; other items keep the height
// passed in.
void TGrid::MeasurePickItem(rtl::TObject* sender, int index, int& height)
{
    auto* list = dynamic_cast<bkv::controls::TBrakvelListBox*>(sender);
    if (list && index >= 0 && index < list->Items.Count() && list->Items[index] == QStringLiteral("-"))
        height = 9;
}

// Asks the sources from the most to the least explicit: a tag set from outside, the object the
// editor reports, the list's current index, and last the item the list opened on. While the list
// has not been loaded, the last two are not used and the typed text stands alone.
std::optional<std::uint32_t> TGrid::SelectedPickTag() const
{
    if (PickTagOverride)
        return PickTagOverride;
    if (!InplaceEditor)
        return std::nullopt;
    // A tag of 0, such as weekday 0, arrives as a null object and fails this test; it is then
    // found through the list's index below.
    if (InplaceEditor->SelectedObject)
        return ObjectTag(InplaceEditor->SelectedObject);
    bkv::controls::TBrakvelListBox* list = InplaceEditor->PickListLoaded ? InplaceEditor->GetPickList() : nullptr;
    if (list && list->GetItemIndex() >= 0)
        return ObjectTag(list->Items.Objects(list->GetItemIndex()));
    return InplaceEditor->PickListLoaded ? openingPickTag : std::nullopt;
}

void TGrid::GetEditMask(rtl::TObject*, int, int row, QString& value)
{
    // The mask depends on the same flag that SetTimeText passes to ParseSwitchTimeText, so what
    // can be typed and how it is read have to change together.
    if (row == TimeRow)
        value = owner->SunRelativeShown ? QStringLiteral("#0:00") : QStringLiteral("90:00");
}

void TGrid::GetEditStyle(rtl::TObject*, int col, int row, TEditStyle& style)
{
    TStrategy* strategy = Strategy();
    if (!strategy)
        return;
    if (row == TimeRow) {
        style = owner->SunRelativeShown ? bkv::controls::grids::esEditPickList : bkv::controls::grids::esEdit;
    } else if (row == DayFromRow || row == DayToRow) {
        // Days of other strategy types are typed as numbers and keep the style passed in.
        if (strategy->Type == TStrategy::Week)
            style = bkv::controls::grids::esPickList;
    } else if (row == ValueRow) {
        const int type = StrategyValueType(*strategy);
        const TDefParameter* definition = strategy->TargetParameter;
        const bool codes = definition && !definition->EnumSelection.empty();
        const TStrategyPoint* point = PointOfColumn(col);
        // Without selectable codes there is nothing to pick, so the cell is a plain edit. With
        // them, a point that holds a code gets the list alone, while a point that holds a number
        // can be typed over or picked.
        if (type == 6 || type == 8 || type == 10 || type == 12)
            style = !codes ? bkv::controls::grids::esEdit
                    : (point && !TParValue3::is_valid(&point->Value)) ? bkv::controls::grids::esPickList
                                                                        : bkv::controls::grids::esEditPickList;
        else if (type == strategy_content::Variant)
            style = bkv::controls::grids::esEditPickList;
        else if (type == strategy_content::Enumeration)
            style = bkv::controls::grids::esPickList;
        else
            style = bkv::controls::grids::esEdit;
    }
}

void TGrid::DrawCell(rtl::TObject*, QPainter& g, int col, int row, rtl::TRect& rect, QColor& textBrush,
                     TGridDrawState2, bool& defaultDraw)
{
    // The grid draws the text itself unless the time branch at the end has already done so.
    defaultDraw = true;
    TStrategy* strategy = Strategy();
    const TStrategyPoint* point = PointOfColumn(col);
    if (!strategy || !point || row < FixedRows)
        return;
    const QRect r(rect.Left, rect.Top, rect.Width(), rect.Height());
    QColor brush = Qt::white;
    const int day = owner->FirstDay;
    // Greys the points that do not apply on the first day shown: days 2 to 4 are grey when that
    // day is 5. The focused cell is left out.
    if ((day < point->DayFrom || day > point->DayTo) && !(col == Col && row == Row)) {
        brush = QColor(128, 128, 128);
        g.fillRect(r, brush);
    }
    if (row == ValueRow && StrategyValueType(*strategy) == strategy_content::Colour) {
        // Red sits in the lowest byte, so 0x0000FF is pure red. This fill comes after the grey one
        // and covers it, which keeps the colour visible on other days too.
        const std::uint32_t c = TParValue3::color_as_tcolor(&point->Value);
        g.fillRect(r, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
    if (row == TimeRow && owner->SunRelativeShown) {
        // The time kind's glyph before the time, so the text is drawn here, shifted past it.
        const bool white = brush == Qt::white;
        // The text starts past the picture: the clock ends 17 pixels in, the wider sun picture 21.
        // Of the latter only the part from x 12 to 35 is used, scaled down to 20 by 16.
        int textLeft = r.left() + 18;
        if (IsSunBound(point->Minutes)) {
            if (const QImage* glyph = GetTimeGlyph(SunReference(point->Minutes), white))
                g.drawImage(QRectF(r.left() + 1, r.top() + 1, 20, 16), *glyph, QRectF(12, 0, 23, 20));
            textLeft = r.left() + 22;
        } else if (const QImage* glyph = GetTimeGlyph(-1, white)) {
            g.drawImage(QRectF(r.left() + 1, r.top() + 1, 16, 16), *glyph);
        }
        g.setPen(textBrush);
        if (CellFont)
            g.setFont(*CellFont);
        g.drawText(QRect(textLeft, r.top(), r.right() - textLeft, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   GetCellText(col, row, false));
        // The text is already painted; left on, default drawing would put it there a second time,
        // unshifted.
        defaultDraw = false;
    }
}

void TGrid::KeyPress(rtl::TObject*, QChar& key)
{
    // Escape (27) leaves the view only while no editor is open, so that cancelling an edit does
    // not also go back.
    if (key == QChar(27) && !(InplaceEditor && InplaceEditor->isVisible()))
        owner->ClickBack();
}

// Carries the selection over to the graph by finding the displayed point that belongs to the
// column. When none matches, the graph's selection stays as it is.
void TGrid::SelectCell(rtl::TObject*, int col, int)
{
    TStrategy* strategy = Strategy();
    TStrategyPoint* point = PointOfColumn(col);
    if (!strategy || !point)
        return;
    strategy->SelectQuantity(static_cast<std::uint8_t>(QuantityOf(point->Value)));
    // A stored time can be bound to the sun, while displayed points carry a minute of the day, so
    // it is converted before comparing. For a point spanning several days, the first match in
    // series order is taken.
    const int minute = SwitchMinuteOfDay(point->Minutes);
    for (int i = 0; i < series->Count(); ++i) {
        TMinutesPoint* shown = series->GetPoint(i);
        if (shown->Minute == minute && shown->Day >= point->DayFrom && shown->Day <= point->DayTo) {
            owner->SelectDisplayPoint(shown);
            return;
        }
    }
}

void TGrid::CanEditCells(rtl::TObject*, int, int, bool& allow)
{
    // The cell asked about does not matter, only the selections: two marked cells of which one is
    // a time block the edit, two value cells do not. The loop only ever clears the permission and
    // never grants it.
    for (const ui::TGridRect& r : Selections)
        if (r.Top <= TimeRow && r.Bottom >= TimeRow && SelectionCellCount() > 1)
            allow = false;
    if (!allow)
        ShowClientPopup(ClientText(MultiSelectTextID), IClientCore::PopupWarning);
}

void TGrid::SetEditTextHandler(rtl::TObject*, int col, int row, const QString& value)
{
    TStrategy* strategy = Strategy();
    TStrategyPoint* point = PointOfColumn(col);
    if (!strategy || !point)
        return;
    switch (row) {
    case TimeRow:
        SetTimeText(*point, value);
        break;
    case ValueRow:
        SetValueText(*point, value);
        break;
    case DayFromRow:
    case DayToRow:
        SetDayText(*point, value, row == DayFromRow);
        break;
    default:
        break;
    }
    // The override holds for one store only; kept longer, it would replace the choice made in the
    // next cell.
    PickTagOverride.reset();
    // Runs whatever the setter did with the text, so the series and the cells again show what the
    // points really hold.
    owner->RebuildSeries(strategy);
    owner->Invalidate();
}

void TGrid::SetTimeText(TStrategyPoint& point, const QString& text)
{
    TStrategy* strategy = Strategy();
    // A picked kind counts only while sun-relative times are shown, because only then does the
    // time row have a pick list. Text that gives no time leaves the point unchanged.
    const std::optional<std::uint16_t> word =
        ParseSwitchTimeText(text, owner->SunRelativeShown, owner->SunRelativeShown ? SelectedPickTag() : std::nullopt);
    if (!strategy || !word)
        return;
    const bool wasSunBound = IsSunBound(point.Minutes);
    if (!SetPointMinutes(*strategy, point, *word))
        return;
    if (IsSunBound(*word)) {
        owner->HasSunRelativePoints = true;
    } else if (wasSunBound) {
        // Another point may still be bound to the sun, so the flag falls only after all have been
        // checked: with two such points, setting one to 7:00 leaves it on.
        bool any = false;
        for (int i = 0; i < strategy->GetPointCount(); ++i)
            any = any || IsSunBound(strategy->GetPoint(i)->Minutes);
        owner->HasSunRelativePoints = any;
    }
    owner->RebuildSeries(strategy);
    // The column is looked up from the point itself after the store, so the focus follows it if
    // its index has changed. This relies on the point keeping its address through SetPointMinutes.
    // A negative index ends below the fixed columns and moves no focus.
    const int column = strategy->IndexOfPoint(&point) + FixedCols();
    if (column >= FixedCols() && column < ColCount() && Row >= FixedRows)
        FocusCell(column, Row, true, true);
}

void TGrid::SetValueText(TStrategyPoint& point, const QString& text)
{
    TStrategy* strategy = Strategy();
    if (!strategy)
        return;
    strategy->Modified = true;
    const int type = StrategyValueType(*strategy);
    const double factor = strategy->TargetParameter ? strategy->TargetParameter->Factor : 1.0;
    const std::optional<std::uint32_t> tag = SelectedPickTag();
    // Values of these two types are not stored from text.
    if (type == strategy_content::Binary || type == strategy_content::Colour)
        return;
    if (type == strategy_content::Enumeration) {
        if (!tag)
            return;
        // The low 24 bits carry the enumeration value and the bits above tell the kind of item.
        // The number is clamped before it is stored.
        double n = *tag & 0xFFFFFF;
        strategy->ClampToRange(0, n);
        // The target parameter names the enumeration. Without one, the value's own is kept if it
        // is valid and marked as carrying it; failing that, 0 is stored.
        const bool ownEnum = TParValue3::is_valid(&point.Value) && (point.Value.flags & 0x10) &&
                             (point.Value.content_type == strategy_content::Binary || point.Value.content_type == strategy_content::Enumeration);
        const std::uint16_t enumeration = strategy->TargetParameter
                                              ? static_cast<std::uint16_t>(strategy->TargetParameter->FK_EnumID)
                                              : ownEnum ? point.Value.aux : 0;
        const TParValue3 old = point.Value;
        TParValue3::assign_enum(&old, enumeration, bkv::parvalue::CurrentParStamp(), &point.Value, n);
        return;
    }
    // Picking a quantity changes what the present value is expressed in, so the text in the editor
    // is ignored. This has to come before the number is parsed.
    if (tag && ValuePickKind(*tag) == TValuePickKind::Quantity) {
        const auto quantity = static_cast<std::uint16_t>(*tag & 0xFF);
        const TParValue3 old = point.Value;
        TParValue3::set_quantity(&old, quantity, &point.Value);
        if (type == strategy_content::Variant) {
            // A variant strategy shows every point in the one quantity chosen.
            for (int i = 0; i < strategy->GetPointCount(); ++i) {
                TParValue3& other = strategy->GetPoint(i)->Value;
                // Points whose value is of another content type are passed over.
                if (other.content_type == strategy_content::Variant) {
                    const TParValue3 before = other;
                    TParValue3::set_quantity(&before, quantity, &other);
                }
            }
            // Follows the conversion of the points, so that the axis is updated when they already
            // have the new quantity.
            strategy->SelectQuantity(static_cast<std::uint8_t>(quantity));
            owner->UpdateValueAxis(strategy);
        }
        return;
    }
    if (tag && type == strategy_content::Variant && ValuePickKind(*tag) == TValuePickKind::EnumItem) {
        // 59 is the quantity for which AddEnumNameItems offers names, and the low bits are the
        // item index it put into the tag.
        TParValue3::create_variant(59, bkv::parvalue::CurrentParStamp(), &point.Value, *tag & 0xFFFFFF);
        return;
    }
    // A tag with no code in its low 24 bits is no choice of a code and falls through to the typed
    // text.
    if (tag && ValuePickKind(*tag) == TValuePickKind::ParCode && (*tag & 0xFFFFFF) != 0) {
        const TParValue3 old = point.Value;
        TParValue3::set_type_and_nan(&old, static_cast<unsigned>(type), NanCodeOfParCode(static_cast<std::int32_t>(*tag & 0xFFFFFF)),
                                     bkv::parvalue::CurrentParStamp(), &point.Value);
        return;
    }
    QString number = text.trimmed();
    number.replace(rtl::ThreadFormatSettings().DecimalSeparator, QLatin1Char('.'));
    bool ok = false;
    double x = number.toDouble(&ok);
    if (ok) {
        strategy->ClampToRange(static_cast<std::uint8_t>(QuantityOf(point.Value)), x);
        const TParValue3 old = point.Value;
        TParValue3::assign_double_as(&old, static_cast<unsigned>(type), old.stamp, &point.Value, factor, x);
        return;
    }
    // An empty text keeps the old value. Names are looked up last, only for text that is not a
    // number.
    if (text.trimmed().isEmpty())
        return;
    const std::vector<std::uint16_t> selection =
        strategy->TargetParameter ? strategy->TargetParameter->EnumSelection : std::vector<std::uint16_t>{};
    // These arguments match those given to FillParCodePickList in PickListItems and should stay
    // so, or typed names and listed codes would drift apart. An unknown name changes nothing.
    if (const auto code = FindParCodeByName(selection, type == strategy_content::Variant ? 1000 : 0, text.trimmed(), EnabledParCodes())) {
        const TParValue3 old = point.Value;
        TParValue3::set_type_and_nan(&old, static_cast<unsigned>(type), NanCodeOfParCode(*code),
                                     bkv::parvalue::CurrentParStamp(), &point.Value);
    }
}

void TGrid::SetDayText(TStrategyPoint& point, const QString& text, bool first)
{
    TStrategy* strategy = Strategy();
    if (!strategy)
        return;
    // Stays empty for other strategy types and when no item is chosen; SetPointDay then has only
    // the text to go by.
    std::optional<int> weekday;
    if (strategy->Type == TStrategy::Week)
        if (const auto tag = SelectedPickTag())
            weekday = static_cast<int>(*tag);
    // A refusal is reported with a message chosen by which end of the range was edited, not by the
    // cause.
    if (!SetPointDay(*strategy, point, first ? StrategyDayEdit::First : StrategyDayEdit::Last, text, weekday,
                     owner->DaysShown))
        ShowClientPopup(ClientText(first ? DayOrderTextID : DayOutOfRangeTextID), IClientCore::PopupWarning);
}
