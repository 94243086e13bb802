// Driving modal dialogs from a timer: wait for a dialog of this thread by its caption,
// read and set its controls, press its buttons.
#ifndef LECTORIX_TESTS_DIALOG_DRIVER_H
#define LECTORIX_TESTS_DIALOG_DRIVER_H

#include <windows.h>

#include <functional>
#include <string>

#include "base/wintext_win.h"
#include "wintest_support.h"

namespace wintest {

// A visible dialog of this thread with exactly this caption, other than skip.
inline HWND FindDialog(const char* caption, HWND skip = nullptr) {
    struct Search {
        const char* caption;
        HWND skip;
        HWND found;
    } search{caption, skip, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            char cls[32], text[128];
            GetClassNameA(w, cls, sizeof cls);
            GetWindowTextA(w, text, sizeof text);
            if (w != s->skip && IsWindowVisible(w) && lstrcmpA(cls, "#32770") == 0 && lstrcmpA(text, s->caption) == 0) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Runs fn with the dialog once it is open (polled every 50 ms for up to two minutes: a
// loaded machine can take many seconds to show a dialog, and a dialog nobody closes hangs
// the run).
inline void WhenDialogOpens(const std::string& caption, std::function<void(HWND)> fn, int tries = 2400) {
    AfterDelay(50, [caption, fn, tries] {
        if (HWND d = FindDialog(caption.c_str())) fn(d);
        else if (tries > 0) WhenDialogOpens(caption, fn, tries - 1);
    });
}

// As UTF-8, like every text inside the program.
inline std::string ItemText(HWND dialog, int id) { return GetItemText(dialog, id); }

// Whether the item's text fits its width in its own font: nothing hidden at its end.
inline bool ItemTextFits(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    wchar_t text[1024] = L"";
    const int n = GetWindowTextW(item, text, 1024);
    RECT r{};
    GetClientRect(item, &r);
    HDC dc = GetDC(item);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(item, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text, n, &size);
    SelectObject(dc, old);
    ReleaseDC(item, dc);
    return size.cx <= r.right;
}

// A button press as the dialog sees it from a click.
inline void Press(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

inline int WindowHeight(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r.bottom - r.top;
}

}   // namespace wintest

#endif
