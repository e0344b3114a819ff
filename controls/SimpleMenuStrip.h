#pragma once
#include "platform/rtl/Rect.h"
#include "platform/rtl/StringList.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

namespace ui {
class TCanvas;
}
class TVuskSimpleMenu;
struct TSwipeEaseCurve;

// The entries of a one-line menu: their widths, one off-screen picture of all of them side by
// side, the window of it that shows, the arrows that scroll it entry by entry, and the hot and
// selected entries. Indices: 0 and up are entries, -2 the left arrow, -1 the right arrow, -99 none.
class TSimpleMenuStrip {
public:
    static constexpr int LeftArrow = -2;
    static constexpr int RightArrow = -1;
    static constexpr int NoItem = -99;
    static constexpr int ScrollTimerValue = 1;

    // The width each scroll arrow takes at an end of the strip.
    static constexpr int ArrowZone = 24;

    explicit TSimpleMenuStrip(TVuskSimpleMenu* owner);
    ~TSimpleMenuStrip();
    TSimpleMenuStrip(const TSimpleMenuStrip&) = delete;
    TSimpleMenuStrip& operator=(const TSimpleMenuStrip&) = delete;

    rtl::TStringList& Strings() { return strings; }
    const rtl::TStringList& Strings() const { return strings; }

    void Rebuild();
    void UpdateScroll();
    // The rectangle of an index on the control, or in the picture; false when there is none.
    bool ItemRect(int index, rtl::TRect& rect, bool inBitmap) const;
    void HitTest(int X, int Y);
    void SetHot(int index, bool overClose);
    void SetSelected(int index);
    void Click();
    void InvalidateItem(int index);
    void PaintItem(ui::TCanvas& canvas, int index, const rtl::TRect& rect);
    void RenderAll();
    void SetBounds(const rtl::TRect& rect);
    // Paints the arrows and the visible window of the picture within the clip.
    void Paint(ui::TCanvas& canvas, const rtl::TRect& clip);

    const rtl::TRect& StripRect() const { return stripRect; }
    int Hot() const { return hot; }
    int Selected() const { return selected; }
    int LastSelected() const { return lastSelected; }
    int FirstVisible() const { return firstVisible; }
    int LastVisible() const { return lastVisible; }
    int VisibleCount() const { return visibleCount; }
    int ScrollPosition() const { return scrollPosition; }
    int ScrollTarget() const { return scrollTarget; }
    bool ArrowsShown() const { return arrowsShown; }
    bool CanScrollLeft() const { return canScrollLeft; }
    bool CanScrollRight() const { return canScrollRight; }
    bool Animating() const { return animating; }
    int TotalWidth() const { return totalWidth; }
    int EntryWidth(int index) const { return entries[static_cast<std::size_t>(index)].EntryWidth; }
    const QImage& Bitmap() const { return bitmap; }

    bool ShowCloseMarks = false;
    bool HoldSelected = false;
    bool CloseClicked = false;

private:
    struct Entry {
        int TextWidth = 0;
        int EntryWidth = 0;
        int Offset = 0;
    };

    void StringsChanged(rtl::TObject* sender);
    void StartScrollAnimation();
    void ScrollTick(std::int32_t timerID, std::int32_t value, std::int32_t flags);

    bool animating = false;
    std::unique_ptr<TSwipeEaseCurve> easing;
    std::int32_t timerID = 0;
    TVuskSimpleMenu* owner;
    rtl::TRect stripRect;
    bool overCloseMark = false;
    int totalWidth = 0;
    std::vector<Entry> entries;
    QImage bitmap;
    int bitmapHeight = 0; // kept apart: an image without width has no height either
    bool canScrollLeft = false;
    bool canScrollRight = false;
    int firstVisible = 0;
    int scrollPosition = 0;
    int scrollTarget = 0;
    int lastVisible = 0;
    bool arrowsShown = false;
    int visibleCount = 0;
    int selected = NoItem;
    int lastSelected = NoItem;
    int hot = NoItem;
    rtl::TStringList strings;
};
