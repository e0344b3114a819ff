#pragma once
#include <array>

// The main window's status bar widths for a bar of a given width: the fixed panels keep their
// size, the version panel takes what is left, and when too little is left the five adjustable
// panels give up an equal share and the version panel keeps 49 pixels.
struct TStatusBarLayout {
    std::array<int, 9> Widths{};
    // Where the chat notice starts: just right of the data-age panel.
    int ChatNoticeLeft = 0;
};

TStatusBarLayout LayoutStatusBar(int barWidth, const std::array<int, 9>& designWidths);
