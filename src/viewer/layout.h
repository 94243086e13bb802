// Where the main window puts its four children when its client area changes size.
#ifndef LECTORIX_VIEWER_LAYOUT_H
#define LECTORIX_VIEWER_LAYOUT_H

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
};

struct MainLayout {
    ChildRect buttonBar, ruler, view, list, status;
};

constexpr int32_t kButtonBarHeight = 34;
constexpr int32_t kInchRulerHeight = 21;

// Button bar at the top, the ruler below it, the status line at the bottom, the match list
// above it and the view in between, each the full client width; a hidden child gets
// height 0. The list never takes more than the room between the bars.
MainLayout LayoutMainWindow(const LayoutInput& in);

#endif
