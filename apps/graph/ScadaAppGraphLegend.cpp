/*
 * Runs the legend grid and the switches laid over it. A series is known here by its 1-based row
 * number, which is the row object's value and the UserValue of its switch, with row 0 as the
 * header. Mouse, keyboard and program changes of visibility end in ApplySerieSwitch, which
 * requests values, moves the selection and rescales the axes. The cell handlers draw captions and
 * format statistics from the series, and the popup menu is adapted to the series it was opened on.
 */
#include "apps/base/AppLookups.h"
#include "apps/graph/AppGraphArea.h"
#include "apps/graph/ScadaAppGraph.h"
#include "apps/graph/ScadaAxisDateTime.h"
#include "apps/graph/ScadaSerie.h"
#include "client/ImplScadaGroupItem.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelOnOffSlider.h"
#include "controls/GridVariants.h"
#include "foundation/ColorFunctions.h"
#include "gfx/GdiUtils.h"
#include "gfx/NotCurrentValue.h"
#include "gfx/ResourceImages.h"
#include "gfx/SharedFonts.h"
#include "localdb/DefParameter.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

using bkv::controls::TBrakvelOnOffSlider;
using bkv::parvalue::TParValue3;
namespace grids = bkv::controls::grids;

namespace {

constexpr std::int32_t AutomaticAxisTag = 2217;
// Marks menu items that LegendMenuPopup deletes again the next time the menu opens.
constexpr std::int32_t AddedItemTag = -1;
constexpr std::int32_t PencilSize = 12;
// The pencil is drawn from 15 to 3 pixels left of the cell's edge, so this clickable zone reaches
// a little beyond it on both sides.
constexpr std::int32_t PencilZone = 20;
constexpr std::int32_t PointerValueColumn = 1;

// The row object is a number stored in a pointer and must not be dereferenced.
int RowOf(const void* rowObject) { return static_cast<int>(reinterpret_cast<std::intptr_t>(rowObject)); }

// The quantity a series' values are compared by: its samples' own, else its definition's, else
// its unit's.
std::int32_t QuantityCode(TScadaAppBaseTR* app, const TScadaSerie& s)
{
    // -1 means unknown here and in the next step, and passes the question on.
    if (s.QuantityState != -1)
        return s.QuantityState;
    if (const std::int32_t q = GetDefQuantityID(app, s.Definition); q != -1)
        return q;
    return 1000 * GetDefUnitID(app, s.Definition);
}

// A series without an axis counts as left.
bool RightSideOf(const TScadaSerie& s) { return s.Axis && s.Axis->RightSide; }

} // namespace

std::uint32_t TScadaAppGraph::GetSeriesColor(std::int32_t index) { return SeriesColor(index); }

std::uint32_t TScadaAppGraph::GetSeriesColorAlt(std::int32_t index) { return SeriesColorShort(index); }

QString TScadaAppGraph::RangeKeyPrefix(std::int32_t n) { return QStringLiteral("Range%1.").arg(n); }

TScadaSerie* TScadaAppGraph::SerieOfRow(int row) const
{
    // The header row and rows past the last series give null, which the handlers rely on to ignore
    // them.
    return row >= 1 && row <= static_cast<int>(Series.size()) ? Series[static_cast<std::size_t>(row - 1)] : nullptr;
}

TBrakvelOnOffSlider* TScadaAppGraph::SwitchOf(int index) const
{
    for (int i = 0; Legend && i < Legend->GetControlCount(); ++i)
        if (auto* toggle = dynamic_cast<TBrakvelOnOffSlider*>(Legend->GetControl(i)); toggle && toggle->UserValue == index + 1)
            return toggle;
    return nullptr;
}

bool TScadaAppGraph::CanEditLink(const TScadaSerie& s) const
{
    // LinkGroup is tested first, so a series without a link is not editable, and LegendMouseDown
    // may use the group once this returns true.
    return s.LinkGroup && CanWriteGroupPar(App, session, s.LinkGroup, true, s.LinkDefinition);
}

void TScadaAppGraph::SetLegendToggleGlyph(const QString& base)
{
    LegendToggle->Image = GetResourceImage(base, 14, 14);
    LegendToggle->HotImage = GetResourceImage(base + QStringLiteral("_HOT"), 14, 14);
    LegendToggle->Invalidate();
}

void TScadaAppGraph::ToggleLegend(rtl::TObject*)
{
    // Folded means that just the header row is left.
    const bool folded = Legend->RowCount() == 1;
    Legend->SetRowCount(folded ? static_cast<int>(Series.size()) + 1 : 1);
    // The switches are child controls, not cell content, so they are shown or hidden apart from
    // the rows.
    if (TBrakvelOnOffSlider* first = SwitchOf(0)) {
        const bool show = !IsShowing(first);
        for (int i = 0; i < static_cast<int>(Series.size()); ++i)
            if (TBrakvelOnOffSlider* toggle = SwitchOf(i))
                toggle->SetVisible(show);
        Legend->Invalidate();
    }
    SetLegendToggleGlyph(folded ? QStringLiteral("APPGRAPH_ARROW_WHITE_UP") : QStringLiteral("APPGRAPH_ARROW_WHITE_DOWN"));
    // With an automatic height the legend row finds its own size; a fixed height has to be shared
    // out anew with the graph row.
    if (Height.IsAuto())
        LegendRow->SetHeight(BoxSizeAuto);
    else
        LayoutRows();
}

void TScadaAppGraph::SetSerieVisible(TScadaSerie* s, bool visible)
{
    if (!s || static_cast<bool>(s->Visible) == visible)
        return;
    const std::size_t i = IndexOf(*s);
    // Going through the switch keeps its position in step with the series; the direct call serves
    // a series that has no switch.
    if (TBrakvelOnOffSlider* toggle = i < Series.size() ? SwitchOf(static_cast<int>(i)) : nullptr)
        toggle->SetChecked(visible); // its change shows or hides the series
    else
        ApplySerieSwitch(s, visible);
}

void TScadaAppGraph::SwitchChanged(rtl::TObject* sender)
{
    auto* toggle = dynamic_cast<TBrakvelOnOffSlider*>(sender);
    if (TScadaSerie* s = toggle ? SerieOfRow(toggle->UserValue) : nullptr)
        ApplySerieSwitch(s, toggle->Checked);
}

void TScadaAppGraph::ApplySerieSwitch(TScadaSerie* s, bool visible)
{
    s->Visible = visible ? 1 : 0;
    Invalidate();
    if (visible) {
        RequestSerieValues(s, TimeAxis->WindowEnd, TimeAxis->WindowStart);
        if (s != Area->SelectedSerie)
            SelectSerie(s);
        UpdateValueAxes();
    } else if (s == Area->SelectedSerie) {
        // The selection is cleared first, so that an empty SelectedSerie below means no
        // replacement has been found yet. Visible series on the same side are preferred: if a
        // right-hand series is hidden while B (left) and C (right) remain, C is selected even when
        // B comes first in the list.
        SelectSerie(nullptr);
        bool rescale = false;
        for (TScadaSerie* d : Series) {
            if (d == s || !d->Visible || RightSideOf(*d) != RightSideOf(*s))
                continue;
            if (!Area->SelectedSerie)
                SelectSerie(d);
            // The loop goes on after a replacement is found, because a later series of the same
            // quantity and colour can still call for rescaling.
            rescale = rescale || (QuantityCode(App, *d) == QuantityCode(App, *s) && d->Color == s->Color);
        }
        if (!Area->SelectedSerie)
            for (TScadaSerie* d : Series)
                if (d->Visible) {
                    SelectSerie(d);
                    break;
                }
        if (rescale)
            UpdateValueAxes();
    }
    Area->Invalidate();
    TimeAxis->Invalidate();
}

// Cells have no in-place editor; a linked parameter is edited through the pencil in
// LegendMouseDown.
void TScadaAppGraph::LegendCanEdit(rtl::TObject*, grids::TBrakvelColumn*, void*, bool& allow) { allow = false; }

void TScadaAppGraph::LegendDrawCell(QPainter& g, grids::TBrakvelColumn* column, void* row, rtl::TRect& rect,
                                    QColor& textBrush, bool& defaultDraw)
{
    const TScadaSerie* s = SerieOfRow(RowOf(row));
    // The value under the pointer of a session whose link is lost is greyed, as in every view.
    if (column && column->ColumnID == PointerValueColumn && !sessionUsable)
        textBrush = QColor::fromRgba(GdipColorFromTColor(NotCurrentValueColor, 255));
    if (!column || column->ColumnID != 0 || !s)
        return;
    QString caption;
    s->GetCaption(caption);
    g.save();
    if (G_Font8)
        g.setFont(*G_Font8);
    g.setPen(textBrush);
    g.drawText(QRect(rect.Left + 60, rect.Top + 7, rect.Right - rect.Left - 40, rect.Bottom - rect.Top),
               Qt::AlignLeft | Qt::AlignTop, caption);
    // The pencil appears just in the row under the mouse, and there only if the linked parameter
    // can be written.
    const int hovered = Legend->MouseCoord(Legend->MousePos.x(), Legend->MousePos.y()).Y;
    if (hovered == RowOf(row) && CanEditLink(*s))
        if (const QImage* pencil = GetResourceImage(QStringLiteral("GLYPH_EDITPENCIL"), PencilSize, PencilSize))
            g.drawImage(QPoint(rect.Right - 15, rect.Top + (rect.Bottom - rect.Top - PencilSize) / 2), *pencil);
    g.restore();
    defaultDraw = false;
}

void TScadaAppGraph::LegendGetText(rtl::TObject*, grids::TBrakvelColumn* column, void* row, QString& text,
                                   rtl::TColor&)
{
    text.clear();
    const TScadaSerie* s = SerieOfRow(RowOf(row));
    if (!column || !s || !s->Visible)
        return;
    // Indexed by ColumnID. The null entry stands for the caption column and is kept from being
    // dereferenced by the range check below.
    const TParValue3* values[] = {nullptr, &s->PointerValue, &s->Minimum, &s->Maximum, &s->Average};
    if (column->ColumnID >= 1 && column->ColumnID <= 4)
        FormatGroupParValue(App, s->Group, s->Definition, text, true, *values[column->ColumnID]);
}

void TScadaAppGraph::LegendSelectCell(rtl::TObject*, int, int row)
{
    TScadaSerie* s = SerieOfRow(row);
    // A hidden series cannot be selected from the legend.
    if (s && s->Visible)
        SelectSerie(s);
}

void TScadaAppGraph::LegendMouseDown(rtl::TObject*, ui::TMouseButton, ui::TShiftState, int x, int y)
{
    const ui::TGridCoord cell = Legend->MouseCoord(x, y);
    const TScadaSerie* s = cell.X == 0 ? SerieOfRow(cell.Y) : nullptr;
    // With the cell's right edge at 200, clicks from x = 181 on count as hitting the pencil.
    if (!s || x <= Legend->CellRect(cell.X, cell.Y).Right - PencilZone || !CanEditLink(*s))
        return;
    EditGroupParameter(App, session, s->LinkGroup, s->LinkDefinition->ParID);
}

void TScadaAppGraph::LegendKeyPress(rtl::TObject*, QChar& key)
{
    if (key != QLatin1Char(' '))
        return;
    // Row counts the header, SwitchOf counts from zero: row 3 under one header row is series 2.
    // Setting the switch then takes the same path as a click on it.
    const int i = Legend->Row - Legend->FixedRows;
    if (TBrakvelOnOffSlider* toggle = i >= 0 && i < static_cast<int>(Series.size()) ? SwitchOf(i) : nullptr)
        toggle->SetChecked(!toggle->Checked);
}

void TScadaAppGraph::LegendScrolled(rtl::TObject*)
{
    int k = 0;
    for (int i = 0; i < static_cast<int>(Series.size()); ++i) {
        TBrakvelOnOffSlider* toggle = SwitchOf(i);
        if (!toggle)
            continue;
        // Visibility is set before it is asked for, so k counts the switches on screen. With one
        // header row, TopRow 3 and a row height of 30, series 0 and 1 are hidden, series 2 goes to
        // 38 and series 3 to 69.
        toggle->SetVisible(Legend->FixedRows + i >= Legend->TopRow());
        if (!IsShowing(toggle))
            continue;
        toggle->SetTop(k * (Legend->DefaultRowHeight + 1) + 38);
        ++k;
    }
}

TScadaSerie* TScadaAppGraph::MenuSerie() const
{
    return SerieOfRow(Legend->PopupCell.Y - Legend->FixedRows + 1);
}

void TScadaAppGraph::LegendMenuPopup()
{
    TScadaSerie* s = MenuSerie();
    if (!s)
        return;
    const QList<QAction*> items = LegendMenu->actions();
    // Added items stand at the end, so the walk goes backwards and stops at the automatic axis
    // item; items before that one are left alone. The list is a copy and does not change as
    // actions are removed.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const int tag = (*it)->property("Tag").toInt();
        if (tag == AddedItemTag) {
            LegendMenu->removeAction(*it);
            // removeAction only takes the action out of the menu, so it has to be deleted
            // separately.
            delete *it;
        } else if (tag == AutomaticAxisTag) {
            (*it)->setVisible(s->Axis && s->Axis->ManualRange);
            break;
        }
    }
    // These items are appended after the fixed ones and must carry the tag -1, or the walk above
    // would leave them to pile up with each opening.
    if (s->ExtendedMenu && AddLegendMenuItems)
        AddLegendMenuItems(*LegendMenu, *s);
}

void TScadaAppGraph::AutomaticAxisClick()
{
    TScadaSerie* s = MenuSerie();
    if (!s || !s->Axis)
        return;
    TScadaAxis& a = *s->Axis;
    // For a RangeKeyIndex of 3 the two settings are "Range3.Fr" and "Range3.To".
    const QString prefix = RangeKeyPrefix(a.RangeKeyIndex);
    SetSettingText(App, session, SettingsObject, QString(), prefix + QStringLiteral("Fr"));
    SetSettingText(App, session, SettingsObject, QString(), prefix + QStringLiteral("To"));
    a.ManualRange = 0;
    // Stays 1 without a group or definition, or when the definition's factor is zero.
    double factor = 1;
    if (s->Group && s->Definition && s->Definition->Factor != 0)
        factor = s->Definition->Factor;
    s->UpdateStatistics(factor, TimeAxis->WindowEnd, TimeAxis->WindowStart, TimeAxis->Present());
}
