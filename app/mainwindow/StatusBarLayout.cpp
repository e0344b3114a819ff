/*
 * Computes the nine panel widths and the chat notice's position, shrinking five panels when the
 * bar leaves too little room for the last one.
 */
#include "app/mainwindow/StatusBarLayout.h"

namespace {

constexpr int WideServerPanel = 158;
constexpr int WideTextPanel = 180;
constexpr int NarrowVersionPanel = 49;
constexpr int MinimumRest = 58;

} // namespace

TStatusBarLayout LayoutStatusBar(int barWidth, const std::array<int, 9>& designWidths)
{
    TStatusBarLayout layout;
    layout.Widths = designWidths;
    std::array<int, 9>& w = layout.Widths;
    w[0] = w[2] = WideServerPanel;
    w[3] = w[5] = w[6] = WideTextPanel;
    layout.ChatNoticeLeft = w[0] + w[1] + w[2] + w[3] + w[4] + 20;
    const int rest = barWidth - (layout.ChatNoticeLeft + w[5] + w[6] + w[7] + 12);
    if (rest > MinimumRest) {
        w[8] = rest - 10;
        return layout;
    }
    // Integer division truncates toward zero, as the shrink share always did.
    const int shrink = (rest - (MinimumRest + 1)) / 5 - 1;
    // A rest of 9 gives (9 - 59) / 5 - 1 = -11, so each of these panels loses 11; panels 1, 4 and
    // 7 keep their design widths.
    for (int index : {0, 2, 3, 5, 6})
        w[index] += shrink;
    w[8] = NarrowVersionPanel;
    return layout;
}
