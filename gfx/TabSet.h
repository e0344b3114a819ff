#pragma once
#include "gfx/BrakvelControl.h"
#include "gfx/SwipeControl.h"
#include "platform/rtl/StringList.h"

#include <QRectF>

#include <memory>
#include <vector>

namespace BrakvelControls {

using TInteractiveNotifyEvent = rtl::TMethod<void(TBrakvelControl* ASender, bool AInteractive)>;

// The geometry of one tab along the strip.
struct TTabInfo {
    std::int32_t TextWidth = 0;
    std::int32_t Width = 0;
    std::int32_t Offset = 0; // from the start of the first tab
};

// A strip of text tabs: the tab under the mouse is hot, a click selects, and tabs that do not fit
// scroll one per click of the buttons at the ends, with an eased animation. A caption may stand
// left of the tabs. Users write the look fields directly and invalidate.
class TBrakvelTabSet : public TBrakvelControl {
public:
    // Special indices for the hot tab and the virtual operations.
    static constexpr int NoTab = -99;
    static constexpr int CaptionArea = -3;
    static constexpr int BackButton = -2;
    static constexpr int ForwardButton = -1;

    explicit TBrakvelTabSet(TBox* owner = nullptr);
    ~TBrakvelTabSet() override;

    std::int32_t ScrollTimer = 0;
    std::unique_ptr<TSwipeEaseCurve> ScrollEasing;
    QString Caption;
    bool FilledTabs = false;
    rtl::TColor CustomTextColor = 0;
    rtl::TColor HighlightTextColor = 0x249C66;
    std::int32_t ShadowSize = 0;
    bool UseCustomTextColor = false;
    std::int32_t MinTabWidth = 0;
    TInteractiveNotifyEvent OnChange;
    rtl::TColor MarkedColor = rtl::clRed;
    std::int32_t MarkedIndex = -1;
    rtl::TColor BackgroundColor = rtl::clWhite;
    rtl::TColor HotColor = 0x249C66;
    rtl::TColor TabColor = 0x4FCEAA;
    rtl::TColor TabColor2 = 0x5EDECF; // kept for users that set it
    rtl::TColor SelectedColor = 0x1FC092;
    rtl::TColor TextColor = 0x212828;
    QFont* Font = nullptr; // freed only when it is not a shared font
    std::int32_t HotIndex = 0;
    rtl::TStringList Tabs;
    std::int32_t CaptionWidth = 0;
    bool CanScrollBack = false;
    bool CanScrollForward = false;
    std::int32_t FirstVisible = 0;
    std::int32_t ScrollPos = 0;
    std::int32_t ScrollTarget = 0;
    std::int32_t LastVisible = 0;
    bool Overflow = false;
    std::int32_t VisibleCount = 0;
    std::int32_t Vertical = 0; // the variants' row (0) or column
    bool LayoutDirty = false;
    std::int32_t TabIndex = 0;
    std::int32_t TotalLength = 0;
    std::vector<TTabInfo> TabInfo;

    void Realign() override;
    void Click() override;
    void Paint(QPainter& g, const ui::Region& clip) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;

    virtual void DrawTab(QPainter& g, int Index, QRectF Rect);
    virtual void CalculateTabs(QPainter& g);
    // The rectangle of a tab, button or the caption area; false when it has none.
    virtual bool GetTabRect(int Index, QRectF& Rect);
    virtual void ChangeTab(int Index, bool Interactive);

    // Selects without the user: OnChange says not interactive.
    void SelectTab(int Index) { ChangeTab(Index, false); }
    void SetFilledTabs(bool Value);
    void SetVertical(std::int32_t Value);

protected:
    // Counts the tabs that fit in `available` from FirstVisible on (their widths summed up to
    // `available` plus `slack`, less the two buttons when the strip overflows) and sets the scroll
    // state; repaints when the overflow or the first tab changed.
    void ApplyScrollState(int available, int slack);
    void ResizeTabInfo();
    QColor ColorOf(rtl::TColor color) const;

private:
    void TabsChanged(rtl::TObject*);
    void UpdateScrollState(QPainter& g);
    void UpdateHotTab(int X, int Y);
    void SetHotTab(int Index);
    void InvalidateTab(int) { InvalidateBox(this); }
    void StartScrollAnimation();
    void StopScrollAnimation();
    void ScrollTimerProc(std::int32_t timerID, std::int32_t value, std::int32_t flags);
    void ScrollAnimationStep();
};

} // namespace BrakvelControls
