// Where the main window puts its children when its client area changes size.
#ifndef LECTORIX_VIEWER_LAYOUT_H
#define LECTORIX_VIEWER_LAYOUT_H

#include <cstddef>
#include <cstdint>

struct ChildRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

struct LayoutInput {
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    bool buttonBar = false;    // ButtonBar option
    bool ruler = false;        // Ruler option
    bool statusLine = false;   // StatusLine option
    bool hexMode = false;      // the ruler is a text-mode aid only
    bool fixedPitch = false;   // the character ruler is one line of the view font
    int32_t lineHeight = 0;
    int32_t statusHeight = 0;
    int32_t dpi = 96;         // the window's pixels per inch: the bar and the inch ruler grow with it
    int32_t listHeight = 0;   // the match list pane under the view (0: closed)
    int32_t tabsHeight = 0;   // the tab strip above the ruler, at its font (0: hidden)
};

struct MainLayout {
    ChildRect buttonBar, tabs, ruler, view, list, status;
};

constexpr int32_t kButtonBarHeight = 34;
constexpr int32_t kInchRulerHeight = 21;

// Whether the tab strip shows: the ShowTabs setting (0 never, 1 once two or more tabs
// are open, 2 always) and the number of tabs.
bool TabStripShown(int showTabs, size_t tabCount);

// Button bar at the top, the tab strip and the ruler below it, the status line at the bottom, the match list
// above it and the view in between, each the full client width; a hidden child gets
// height 0. The list never takes more than the room between the bars.
MainLayout LayoutMainWindow(const LayoutInput& in);

#endif
