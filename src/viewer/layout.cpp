/*
 * Computes each child's rectangle from the client size and the options: button bar, tab strip and
 * ruler stack down from the top, the status line sits at the bottom, and the room left between
 * them is split between the view and the match list.
 */
#include "viewer/layout.h"

#include <algorithm>

#include "base/scale.h"

bool TabStripShown(int showTabs, size_t tabCount) { return showTabs == 2 || (showTabs == 1 && tabCount >= 2); }

MainLayout LayoutMainWindow(const LayoutInput& in) {
    const int32_t w = std::max(in.clientWidth, 0);
    const int32_t h = std::max(in.clientHeight, 0);
    const int32_t bar = in.buttonBar ? ScaleForDpi(kButtonBarHeight, in.dpi) : 0;
    const int32_t tabs = std::max(in.tabsHeight, 0);
    int32_t ruler = 0;
    // In hex mode there is no ruler; a fixed-pitch ruler is one view line high, any other is the
    // inch ruler scaled for dpi.
    if (in.ruler && !in.hexMode) ruler = in.fixedPitch ? in.lineHeight : ScaleForDpi(kInchRulerHeight, in.dpi);
    const int32_t status = in.statusLine ? in.statusHeight : 0;

    MainLayout out;
    out.buttonBar = {0, 0, w, bar};
    out.tabs = {0, bar, w, tabs};
    out.ruler = {0, bar + tabs, w, ruler};
    out.status = {0, h - status, w, status};
    // A window too small for its bars leaves the view empty rather than negative.
    const int32_t top = bar + tabs + ruler;
    const int32_t room = std::max(h - top - status, 0);
    // With height 500, top 60 and status 20, room is 420; a list asking for 600 is cut to 420 and
    // the view gets height 0.
    const int32_t list = std::clamp(in.listHeight, 0, room);
    out.view = {0, top, w, room - list};
    out.list = {0, top + room - list, w, list};
    return out;
}
