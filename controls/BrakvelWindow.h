#pragma once
#include "gfx/BrakvelControl.h"
#include "gfx/StringFormat.h"

#include <QBrush>
#include <QFont>
#include <QPainterPath>
#include <QPen>

class QImage;

namespace bkv::controls {

// A small window inside a host: a white body in a green frame with rounded top corners, a green
// title bar with a white caption, a close button while OnClose is assigned, and an optional drop
// shadow. The frame, title bar and shadow are its padding, so children lie inside the frame.
class TBrakvelWindow : public BrakvelControls::TBrakvelControl {
public:
    explicit TBrakvelWindow(TBox* owner);

    QString Caption;
    int BorderWidth = 2;
    int TitleHeight = 20;
    int ShadowSize = 0;
    bool CloseHot = false;
    bool FrameDirty = true;
    rtl::TNotifyEvent OnClose;
    const QImage* CloseImage = nullptr;    // cached glyphs, not owned
    const QImage* CloseHotImage = nullptr;
    QBrush BackgroundBrush;
    QBrush TitleTextBrush;
    QBrush TitleBrush;
    QPen FramePen;
    QFont TitleFont;
    StringFormat TitleFormat;
    QPainterPath BodyPath, FramePath, TitlePath;

    // Never below BorderWidth; the title bar shows only above it.
    void SetTitleHeight(int value);
    void SetTitleAlignment(StringAlignment value);
    void SetFrameColor(rtl::TColor value);
    void SetBorderWidth(int value);
    void SetColor(rtl::TColor value);
    void SetShadowSize(int value);
    // Where a press or hover reaches the close button, in the window's coordinates.
    bool InCloseButton(int X, int Y) const;

    void Realign() override;
    // The shadow (right, bottom) and the title bar (top) add to a padding in pixels or millimetres.
    void SetPaddingBottom(const TBoxSize& v) override;
    void SetPaddingRight(const TBoxSize& v) override;
    void SetPaddingTop(const TBoxSize& v) override;
    void Paint(QPainter& g, const ui::Region& clip) override;
    // Draws the frame again over the children.
    void PaintScrollBars(QPainter& g, const ui::Region& clip) override;
    bool PaintsOverlay() const override { return true; }
    void RepaintRequest(TBox* box) override;
    void DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp = false) override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;

private:
    void RebuildPaths();
    void Close();
    TBoxSize WithAddend(const TBoxSize& v, int addend, bool horizontal) const;
};

// A window showing a fixed sample of service messages with a logbook glyph in its corner.
class TBrakvelInfoBox : public TBrakvelWindow {
public:
    explicit TBrakvelInfoBox(TBox* owner);

    const QImage* LogbookGlyph = nullptr; // cached, not owned
    QBrush ShadeBrush;
    QBrush TextBrush;

    void Paint(QPainter& g, const ui::Region& clip) override;

private:
    void DrawRow(QPainter& g, bool shaded, const QString& first, const QString& second, const QString& third,
                 int y) const;
};

} // namespace bkv::controls
