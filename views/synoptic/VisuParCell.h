#pragma once
#include "views/synoptic/VisuParameter.h"

class QImage;

// A tile that shows one bound parameter large: its caption on top, the value below in a large
// font with the unit beside it, and the glyph of the unit's quantity on the left. Also the cells
// of a parameter list and the inner control of a balloon.
class TVisuParCell : public TVisuParameter {
public:
    static constexpr std::int32_t GlyphSize = 20;

    TVisuParCell();
    ~TVisuParCell() override;

    const TVisuPropList& PublishedProperties() const override { return ClassProperties(); }
    static const TVisuPropList& ClassProperties();
    void GetPropertyList(rtl::TStringList* list) override;
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    bool DescribeDrawing(TDrawingKey& key) const override;
    // Loads the glyph of the bound parameter's unit, or hides it.
    void UpdateUnitGlyph();

    // The caption drawn: the own caption, else the parameter's, else the kind's name.
    QString ShownCaption() const;
    QString GetCaption() const { return Caption; }
    void SetCaption(const QString& text);
    std::int32_t GetCellFontColor() const { return static_cast<std::int32_t>(FontColor); }
    void SetCellFontColor(std::int32_t value);
    QString GetCellFontName() const { return CaptionFont.family(); }
    void SetCellFontName(const QString& name);
    std::int32_t GetCellFontSize() const { return FontSize; }
    void SetCellFontSize(std::int32_t value);
    bool GetCellShowUnit() const { return ShowUnit; }
    void SetCellShowUnit(bool value);

    QString Caption;
    const QImage* UnitImage = nullptr; // the resource cache's
    TBox* GlyphBox = nullptr;          // a child, freed with the cell
    rtl::TColor FontColor = 0x1FC092;
    QFont CaptionFont;
    std::int32_t FontSize = 11;
    QFont ValueFont;
    StringFormat CellFormat;
    bool ShowUnit = true;

private:
    QString DefaultCaption() const;
};
