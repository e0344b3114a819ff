#pragma once
#include "gfx/StringFormat.h"
#include "platform/rtl/Color.h"
#include "views/synoptic/VisuBase.h"

#include <QFont>
#include <QPen>

// A fixed caption on a picture: text in a rounded box with its own font, colour, border and
// alignment, optionally transparent, and optionally growing to fit its text.
class TVisuLabel : public TVisuBase {
public:
    TVisuLabel();
    ~TVisuLabel() override;

    const TVisuPropList& PublishedProperties() const override { return ClassProperties(); }
    static const TVisuPropList& ClassProperties();
    void GetPropertyList(rtl::TStringList* list) override;
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    bool ContentClearsSurface() const override { return true; }
    // A label that has yet to grow to its text is drawn every time: the paint measures it.
    bool DescribeDrawing(TDrawingKey& key) const override;
    // Paints, then takes the size the text asked for: the back buffer cannot change size while
    // it is being painted.
    void PaintTo(QPainter& target, const ui::Region& clip) override;
    // Ignored for the inner label of a balloon, which its balloon places.
    void SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height) override;

    QString GetAlign() const;
    void SetAlign(const QString& text);
    QString GetAlignV() const;
    void SetAlignV(const QString& text);
    bool GetAutoSize() const { return AutoSize; }
    void SetAutoSize(bool value);
    QString GetCaption() const { return Caption; }
    void SetCaption(const QString& text);
    bool GetDrawBorder() const { return !NoBorder; }
    void SetDrawBorder(bool value);
    std::int32_t GetFontColor() const { return static_cast<std::int32_t>(FontColor); }
    void SetFontColor(std::int32_t value);
    QString GetFontName() const { return Font.family(); }
    void SetFontName(const QString& name);
    std::int32_t GetFontSize() const { return FontSize; }
    void SetFontSize(std::int32_t value);
    std::int32_t GetFontStyle() const { return FontStyle; }
    void SetFontStyle(std::int32_t value);
    bool GetTransparent() const { return IsTransparent(); }
    void SetTransparentProp(bool value) { SetTransparent(value); }

    bool AutoSize = false;
    bool NeedsMeasure = false;
    QString Caption;
    bool CaptionChanged = false;
    // The fill a container gives its inner label.
    rtl::TColor BackColor = 0xFFFFFF;
    bool NoBorder = false;
    QFont Font;
    rtl::TColor FontColor = 0;
    std::int32_t FontSize = 11;
    std::int32_t FontStyle = 0;
    QPen BorderPen;
    bool RoundedBack = true;
    StringFormat Format;

private:
    void RecreateFont(const QString& family, std::int32_t size, std::int32_t style);
    // Grows the label to its text after a paint that asked for it.
    void MeasureCaption();

    std::int32_t grownWidth = 0;
    std::int32_t grownHeight = 0;
};
