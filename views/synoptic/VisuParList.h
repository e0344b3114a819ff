#pragma once
#include "gfx/StringFormat.h"
#include "platform/rtl/Color.h"
#include "views/synoptic/VisuBase.h"

#include <QFont>

class TVisuParCell;

// Several parameters side by side: a coloured header with a caption over a row of parameter
// cells, each bound to its own parameter. While designing, a parameter dropped on the header or
// between two cells adds a cell there; dropped on a cell it binds that cell anew.
class TVisuParList : public TVisuBase {
public:
    static constexpr rtl::TColor HeaderColor = 0x1FC092;
    static constexpr rtl::TColor DropTargetColor = 0x249C66;
    static constexpr std::int32_t MaxCells = 25;
    static constexpr std::int32_t HeaderFontSize = 11;
    static constexpr std::int32_t CellTop = 22;

    TVisuParList();
    ~TVisuParList() override;

    const TVisuPropList& PublishedProperties() const override { return ClassProperties(); }
    static const TVisuPropList& ClassProperties();
    void GetPropertyList(rtl::TStringList* list) override;
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    TVisuBase* GetSelectedPart() override;
    bool DeleteSelectedPart() override;
    void SetClient(TVuskClient* client) override;
    void SetWidth(std::int32_t w) override;
    void SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height) override;
    void SaveChildProperties(rtl::TStringList* values) override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept) override;
    void ChildDragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept) override;
    void DragDrop(QObject* source, int X, int Y) override;

    int CellCount() const { return static_cast<int>(cells.size()); }
    TVisuParCell* Cell(int index) const;
    void SetCellCount(std::int32_t n);
    // Places the cells side by side in equal widths and names them by position.
    void Relayout();
    // Moves a cell of the list to that place (clamped to the list) and lays the cells out again.
    void MoveCell(TVisuParCell* cell, int place);
    // The place of a cell in the list; -1 for none of its cells.
    int PlaceOf(const TVisuParCell* cell) const;
    // The text the header shows: the tag's text, else the caption, else the kind's name.
    QString HeaderText() const;

    QString GetCaption() const { return Caption; }
    void SetCaption(const QString& text);
    std::int32_t GetCellCount() const { return CellCount(); }
    std::int32_t GetFontColor() const { return static_cast<std::int32_t>(FontColor); }
    void SetFontColor(std::int32_t value);
    QString GetFontName() const { return HeaderFont.family(); }
    void SetFontName(const QString& name);
    std::int32_t GetFontSize() const { return FontSize; }
    void SetFontSize(std::int32_t value);
    std::int32_t GetTag() const { return Tag; }
    void SetTag(std::int32_t value);

    QString Caption;
    std::uint16_t InsertIndex = 0;
    QFont HeaderFont;
    rtl::TColor FontColor = HeaderColor;
    std::int32_t FontSize = 0;
    StringFormat TextFormat;
    TVisuParCell* PressedCell = nullptr;
    std::uint16_t Tag = 0;

private:
    // The cell position under a point of the cell row; -1 without cells.
    int CellIndexAt(int X) const;
    template <int N>
    TVisuBase* CellAt() const;
    bool InsertOffered() const;
    void FreeCell(TVisuParCell* cell);

    std::vector<TVisuParCell*> cells; // children, left to right
};
