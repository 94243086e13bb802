#include "viewer/layout.h"

#include <gtest/gtest.h>

namespace {

void ExpectRect(const ChildRect& r, int32_t x, int32_t y, int32_t w, int32_t h, const char* what) {
    EXPECT_EQ(r.x, x) << what;
    EXPECT_EQ(r.y, y) << what;
    EXPECT_EQ(r.width, w) << what;
    EXPECT_EQ(r.height, h) << what;
}

TEST(MainLayout, ChildrenStackFromTopAndBottom) {
    struct Case {
        bool bar, ruler, status, hex, fixed;
        int32_t barH, rulerH, statusH;
        int32_t dpi = 96;
    } cases[] = {
        {true, true, true, false, true, 34, 16, 22},    // character ruler: one view line
        {true, true, true, false, false, 34, 21, 22},   // inch scale
        {true, true, true, true, true, 34, 0, 22},      // no ruler in hex mode
        {false, false, false, false, true, 0, 0, 0},
        {false, true, true, false, true, 0, 16, 22},
        {true, false, false, false, true, 34, 0, 0},
        // The bar and the inch scale grow with the display; the character ruler and the
        // status line follow their fonts, which the caller has already scaled.
        {true, true, true, false, false, 51, 32, 22, 144},
        {true, true, true, false, true, 68, 16, 22, 192},
        {true, true, false, false, false, 68, 42, 0, 192},
    };
    for (const Case& c : cases) {
        LayoutInput in;
        in.clientWidth = 640;
        in.clientHeight = 480;
        in.buttonBar = c.bar;
        in.ruler = c.ruler;
        in.statusLine = c.status;
        in.hexMode = c.hex;
        in.fixedPitch = c.fixed;
        in.lineHeight = 16;
        in.statusHeight = 22;
        in.dpi = c.dpi;
        const MainLayout l = LayoutMainWindow(in);
        ExpectRect(l.buttonBar, 0, 0, 640, c.barH, "bar");
        ExpectRect(l.ruler, 0, c.barH, 640, c.rulerH, "ruler");
        ExpectRect(l.view, 0, c.barH + c.rulerH, 640, 480 - c.barH - c.rulerH - c.statusH, "view");
        ExpectRect(l.status, 0, 480 - c.statusH, 640, c.statusH, "status");
    }
}

TEST(MainLayout, TinyWindowLeavesTheViewEmpty) {
    LayoutInput in;
    in.clientWidth = 100;
    in.clientHeight = 40;
    in.buttonBar = in.statusLine = in.ruler = true;
    in.fixedPitch = true;
    in.lineHeight = 16;
    in.statusHeight = 22;
    const MainLayout l = LayoutMainWindow(in);
    EXPECT_EQ(l.view.height, 0);
    EXPECT_EQ(l.status.y, 18);
}

// The strip sits between the bar and the ruler and takes its room from the view only;
// the list under the view and the status line keep their places.
TEST(MainLayout, TabStripBetweenBarAndRuler) {
    LayoutInput in;
    in.clientWidth = 640;
    in.clientHeight = 480;
    in.buttonBar = in.ruler = in.statusLine = true;
    in.fixedPitch = true;
    in.lineHeight = 16;
    in.statusHeight = 22;
    in.listHeight = 100;
    in.tabsHeight = 27;
    const MainLayout l = LayoutMainWindow(in);
    ExpectRect(l.buttonBar, 0, 0, 640, 34, "bar");
    ExpectRect(l.tabs, 0, 34, 640, 27, "tabs");
    ExpectRect(l.ruler, 0, 61, 640, 16, "ruler");
    ExpectRect(l.view, 0, 77, 640, 480 - 77 - 22 - 100, "view");
    ExpectRect(l.list, 0, 480 - 22 - 100, 640, 100, "list");
    ExpectRect(l.status, 0, 458, 640, 22, "status");
    in.tabsHeight = 0;
    EXPECT_EQ(LayoutMainWindow(in).view.y, 50);
}

TEST(MainLayout, TabStripShownBySettingAndCount) {
    const struct {
        int setting;
        size_t tabs;
        bool shown;
    } cases[] = {
        {0, 1, false}, {0, 5, false},                 // never
        {1, 1, false}, {1, 2, true},  {1, 9, true},   // once a second tab exists
        {2, 1, true},  {2, 2, true},                  // always
    };
    for (const auto& c : cases)
        EXPECT_EQ(TabStripShown(c.setting, c.tabs), c.shown) << c.setting << " with " << c.tabs << " tabs";
}

}   // namespace
