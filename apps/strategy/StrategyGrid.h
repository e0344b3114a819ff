#pragma once
#include "controls/BrakvelListBox.h"
#include "controls/GridVariants.h"
#include "platform/rtl/StringList.h"

#include <QString>

#include <cstdint>
#include <optional>

class QImage;
class TGraphMinutesSerie;
class TStrategy;
class TStrategyControl;
struct TStrategyPoint;

// The table below the strategy graph: one column per point of the current strategy with its start
// time, value and (for cycles of several days) first and last day, each edited in place.
class TGrid : public bkv::controls::grids::TBrakvelDrawGrid {
public:
    explicit TGrid(TStrategyControl* owner);

    void SetSeries(TGraphMinutesSerie* series);
    TGraphMinutesSerie* Series() const { return series; }
    void Rebuild();
    void SetPeriodCount(int n);
    QString GetCellText(int col, int row, bool forEditing) const;
    void SetTimeText(TStrategyPoint& point, const QString& text);
    void SetValueText(TStrategyPoint& point, const QString& text);
    void SetDayText(TStrategyPoint& point, const QString& text, bool first);
    // The tag of the in-place editor's chosen pick-list item, when one is chosen.
    std::optional<std::uint32_t> SelectedPickTag() const;
    // A test or a caller that stores a chosen item sets it here; cleared after each store.
    std::optional<std::uint32_t> PickTagOverride;

private:
    TStrategy* Strategy() const;
    TStrategyPoint* PointOfColumn(int col) const;
    void DrawCell(rtl::TObject*, QPainter& g, int col, int row, rtl::TRect& rect, QColor& textBrush,
                  bkv::controls::grids::TGridDrawState2 state, bool& defaultDraw);
    void GetEditStyle(rtl::TObject*, int col, int row, bkv::controls::grids::TEditStyle& style);
    void GetText(rtl::TObject*, int col, int row, QColor& textBrush, QString& value, rtl::TColor& gradient);
    void GetEditText(rtl::TObject*, int col, int row, QColor& textBrush, QString& value, rtl::TColor& gradient);
    void GetEditMask(rtl::TObject*, int col, int row, QString& value);
    void KeyPress(rtl::TObject*, QChar& key);
    void SelectCell(rtl::TObject*, int col, int row);
    void SetEditTextHandler(rtl::TObject*, int col, int row, const QString& value);
    void CanEditCells(rtl::TObject*, int col, int row, bool& allow);
    void PickListItems(int col, int row, rtl::TStringList& items);
    void DrawPickItem(rtl::TObject* sender, bkv::gfx::basecanvas_t& canvas, int index, bkv::gfx::rect_t& rect,
                      bkv::controls::TOwnerDrawState state);
    void MeasurePickItem(rtl::TObject* sender, int index, int& height);

    TStrategyControl* owner;
    TGraphMinutesSerie* series = nullptr;
    // The item the pick list opened on; it stands while the user chooses none.
    std::optional<std::uint32_t> openingPickTag;
};

// The picture of a time kind: -1 the clock, 0 sunrise, 1 sunset; the white variant on request.
const QImage* GetTimeGlyph(int kind, bool white);
