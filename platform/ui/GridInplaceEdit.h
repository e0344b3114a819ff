#pragma once
#include "platform/rtl/Rect.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/VclTypes.h"

#include <cstdint>

// The platform grid's in-place editor: a masked edit that the grid lays over its current cell. It
// loads the cell through the grid, hands the grid the keys that move between cells, and gives
// its text back when the grid hides it.
namespace ui {

class TCustomDrawGrid;

class TInplaceEdit : public TCustomMaskEdit {
public:
    explicit TInplaceEdit(TCustomDrawGrid* grid);

    TCustomDrawGrid* Grid() const { return grid; }
    // Places the editor on a rectangle of the grid's cell area and shows it; it takes the focus
    // when the grid holds it.
    void Move(const rtl::TRect& rect);
    // Hides the editor; the focus it held goes back to the grid.
    void Hide();
    void Deselect() { deselect(); }
    // Loads the grid's current cell: the mask, then the text.
    virtual void UpdateContents();
    bool EditCanModify() const override;

protected:
    // The editor's place changed.
    virtual void BoundsChanged() {}
    virtual void KeyDown(std::uint16_t& key, TShiftState shift);
    virtual void KeyPress(QChar& key);
    // Runs `KeyDown`, then `KeyPress` with the event's character, then the edit's own handling.
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The edit's own handling of a key, with `ch` as its character.
    void EditKeyPress(QKeyEvent* event, QChar ch);

private:
    TCustomDrawGrid* grid;
};

} // namespace ui
