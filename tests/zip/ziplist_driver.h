// Drives the ZIP contents dialog of a running program for the Windows-side tests: opens
// it with command 272, reads what it shows, and picks a member or cancels.
#ifndef LECTORIX_TESTS_ZIPLIST_DRIVER_H
#define LECTORIX_TESTS_ZIPLIST_DRIVER_H

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "base/ids.h"
#include "dialog_driver.h"
#include "wintest_support.h"

namespace wintest {

struct ListSeen {
    std::vector<std::string> lines;
    int selected = -2, top = -2;
    std::string group, compressed, uncompressed, version;
    bool viewEnabled = false;
};

inline ListSeen ReadList(HWND d) {
    ListSeen s;
    HWND list = GetDlgItem(d, IDC_ZIP_LIST);
    const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        s.lines.push_back(text);
    }
    s.selected = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    s.top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    s.group = ItemText(d, IDC_ZIP_LISTGROUP);
    s.compressed = ItemText(d, IDC_ZIP_COMPRESSED);
    s.uncompressed = ItemText(d, IDC_ZIP_UNCOMPRESSED);
    s.version = ItemText(d, IDC_ZIP_VERSION);
    s.viewEnabled = IsWindowEnabled(GetDlgItem(d, IDC_ZIP_VIEW)) != 0;
    return s;
}

// Opens the contents dialog with command 272, reads it, then picks member pick with
// View (or cancels when pick is negative).
inline ListSeen ShowContents(HWND main, int pick = -1, bool post = false) {
    ListSeen seen;
    bool opened = false;
    WhenDialogOpens("ZIP File Contents", [&](HWND d) {
        opened = true;
        seen = ReadList(d);
        if (pick >= 0) {
            SendDlgItemMessageA(d, IDC_ZIP_LIST, LB_SETCURSEL, static_cast<WPARAM>(pick), 0);
            Press(d, IDC_ZIP_VIEW);
        } else {
            Press(d, IDCANCEL);
        }
    });
    if (post) PostMessageA(main, WM_COMMAND, IDM_VIEWZIP, 0);
    else SendMessageA(main, WM_COMMAND, IDM_VIEWZIP, 0);
    for (int i = 0; i < 40 && !opened; ++i) Pump(50);
    Pump(200);
    EXPECT_TRUE(opened) << "the ZIP contents dialog did not open";
    return seen;
}

// Command 273, and the contents dialog it brings back cancelled.
inline void Redisplay(HWND main) {
    bool opened = false;
    WhenDialogOpens("ZIP File Contents", [&](HWND d) {
        opened = true;
        Press(d, IDCANCEL);
    });
    SendMessageA(main, WM_COMMAND, IDM_REDISPLAYZIP, 0);
    for (int i = 0; i < 40 && !opened; ++i) Pump(50);
    Pump(100);
}

}   // namespace wintest

#endif
