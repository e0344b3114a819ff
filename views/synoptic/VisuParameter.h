#pragma once
#include "gfx/StringFormat.h"
#include "platform/rtl/Color.h"
#include "views/synoptic/VisuParControl.h"

#include <QFont>

// The live value of one bound parameter on a picture: a small rounded box with the value text,
// optionally preceded by the parameter's caption. A double click in run mode opens the value
// editor for the parameter when the user may change it.
class TVisuParameter : public TVisuParControl {
public:
    TVisuParameter();
    ~TVisuParameter() override;

    const TVisuPropList& PublishedProperties() const override { return ClassProperties(); }
    static const TVisuPropList& ClassProperties();
    void GetPropertyList(rtl::TStringList* list) override;
    void UpdateDefaultHint() override;
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    // An opaque rounded box that is not the selected one in design is drawn from a kept picture.
    bool ContentClearsSurface() const override;
    bool DescribeDrawing(TDrawingKey& key) const override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;

    // The text drawn: the caption when asked for, then the value or " -".
    QString ShownText() const;
    const QFont& Font() const { return font; }
    const StringFormat& Format() const { return format; }

    QString GetAlign() const;
    void SetAlign(const QString& text);
    bool GetTransparent() const { return IsTransparent(); }
    void SetTransparentProp(bool value) { SetTransparent(value); }
    std::int32_t GetBackgroundColor() const { return static_cast<std::int32_t>(BackgroundColor); }
    void SetBackgroundColor(std::int32_t value);
    std::int32_t GetFontColor() const { return static_cast<std::int32_t>(FontColor); }
    void SetFontColor(std::int32_t value);
    QString GetFontName() const { return font.family(); }
    void SetFontName(const QString& name);
    std::int32_t GetFontSize() const { return FontSize; }
    void SetFontSize(std::int32_t value);
    std::int32_t GetFontStyle() const { return FontStyle; }
    void SetFontStyle(std::int32_t value);
    bool GetRoundedCorners() const { return RoundedCorners; }
    void SetRoundedCorners(bool value) { RoundedCorners = value; }
    bool GetShowUnit() const;
    void SetShowUnit(bool value);
    bool GetShowName() const { return ShowName; }
    void SetShowName(bool value);

    rtl::TColor BackgroundColor = 0xFFFFFF;
    rtl::TColor FontColor = 0;
    std::int32_t FontSize = 10;
    std::int32_t FontStyle = 0;
    bool RoundedCorners = true;
    bool ShowName = false;

private:
    void RecreateFont(const QString& family, std::int32_t size, std::int32_t style);

    QFont font;
    StringFormat format;
};

// The alignment names of the label and value controls: text ids 2927 "Left", 11023 "Center",
// 2928 "Right" (or 2625 "Top", 11023, 2626 "Bottom" vertically), matched exactly in English or
// the current language; -1 when no name matches. Stored layouts hold the English names.
StringAlignment AlignmentFromText(const QString& text, bool vertical, bool& matched);
QString AlignmentText(StringAlignment alignment, bool vertical);
