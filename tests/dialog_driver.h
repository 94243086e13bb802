// Driving modal dialogs from a timer: wait for a dialog of this thread by its caption,
// read and set its controls, press its buttons.
#ifndef LECTORIX_TESTS_DIALOG_DRIVER_H
#define LECTORIX_TESTS_DIALOG_DRIVER_H

#include <windows.h>
#include <dlgs.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// Whether the item's text fits its width as the item draws it: nothing hidden at its end.
// The item paints itself into a bitmap at four times its width, and its ink must end
// inside the width it has. (A measure of the text would only repeat what the program
// measured; under Wine, glyphs from a fallback font draw wider than measured.)
inline bool ItemTextFits(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    RECT client{}, frame{};
    GetClientRect(item, &client);
    GetWindowRect(item, &frame);
    const int width = client.right, height = client.bottom, wide = 4 * width + 64;
    const UINT quiet = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
    const int border = (frame.right - frame.left) - width;
    SetWindowPos(item, nullptr, 0, 0, wide + border, frame.bottom - frame.top, quiet);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = wide;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(item);
    HDC dc = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(item, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
    // The last column is background: the text is far shorter than four widths.
    const auto* px = static_cast<const uint32_t*>(bits);
    int ink = -1;
    for (int y = 0; y < height; ++y)
        for (int x = wide - 1; x > ink; --x)
            if (px[y * wide + x] != px[y * wide + wide - 1]) ink = x;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(item, screen);
    SetWindowPos(item, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, quiet);
    InvalidateRect(item, nullptr, TRUE);
    return ink >= 0 && ink < width;
}

// Names too long for a dialog's field, in several scripts, each ending in ".txt": a
// Japanese name is twice as wide as a Latin one of as many characters, and the Greek and
// Cyrillic letters may come from a fallback font.
inline const std::vector<std::string>& LongFileNames() {
    static const std::vector<std::string> names = {
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x81\xA8\xE3\x81\xA6\xE3\x82\x82\xE9\x95\xB7\xE3\x81\x84"
        "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE5\x90\x8D\xE3\x81\xAE\xE4\xBE\x8B.txt",   // 日本語のとても長いファイル名の例
        "a-rather-long-latin-file-name-for-the-field.txt",
        // Greek and Cyrillic letters the dialog font may lack: drawn from a fallback font.
        "\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCF\x8C-\xCF\x80\xCE\xBF\xCE\xBB\xCF\x8D-"
        "\xCE\xBC\xCE\xB1\xCE\xBA\xCF\x81\xCF\x8D-\xCF\x8C\xCE\xBD\xCE\xBF\xCE\xBC\xCE\xB1-\xCE\xB1\xCF\x81"
        "\xCF\x87\xCE\xB5\xCE\xAF\xCE\xBF\xCF\x85-\xCE\xB3\xCE\xB9\xCE\xB1-\xCF\x84\xCE\xBF-\xCF\x80\xCE\xB5"
        "\xCE\xB4\xCE\xAF\xCE\xBF.txt",   // ελληνικό-πολύ-μακρύ-όνομα-αρχείου-για-το-πεδίο
        "\xD0\xBE\xD1\x87\xD0\xB5\xD0\xBD\xD1\x8C-\xD0\xB4\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xBD\xD0\xBE\xD0\xB5-"
        "\xD0\xB8\xD0\xBC\xD1\x8F-\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD0\xB0-\xD0\xB4\xD0\xBB\xD1\x8F-\xD0\xBF"
        "\xD0\xBE\xD0\xBB\xD1\x8F.txt",   // очень-длинное-имя-файла-для-поля
    };
    return names;
}

// The file-name field of the common dialog: an edit of its own, or the edit inside the
// file-name combo box.
inline HWND FileNameField(HWND dialog) {
    if (HWND edit = GetDlgItem(dialog, edt1)) return edit;
    HWND combo = GetDlgItem(dialog, cmb13);
    if (!combo) return nullptr;
    if (HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr)) return edit;
    HWND inner = FindWindowExA(combo, nullptr, "ComboBox", nullptr);
    return inner ? FindWindowExA(inner, nullptr, "Edit", nullptr) : nullptr;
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
