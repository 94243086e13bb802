// Texts of windows, dialog items and the string table, and the program's own path, read
// and written through the wide calls; the program's side is always UTF-8.
#ifndef LECTORIX_BASE_WINTEXT_WIN_H
#define LECTORIX_BASE_WINTEXT_WIN_H

#include <windows.h>
#include <string>
#include <string_view>

#include "base/wide_win.h"

inline void SetText(HWND hwnd, std::string_view text) {
    SetWindowTextW(hwnd, Wide(text).c_str());
}

inline std::string GetText(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    if (n <= 0) return {};
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, w.data(), n + 1);
    w.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return Narrow(w);
}

inline void SetItemText(HWND dialog, int id, std::string_view text) {
    SetDlgItemTextW(dialog, id, Wide(text).c_str());
}

inline std::string GetItemText(HWND dialog, int id) {
    return GetText(GetDlgItem(dialog, id));
}

// The string-table text id; empty when there is none. LoadStringW with no buffer hands
// out the resource's own characters, so no length limit applies.
inline std::string LoadText(HINSTANCE instance, UINT id) {
    const wchar_t* text = nullptr;
    const int n = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (n <= 0 || !text) return {};
    return Narrow(std::wstring_view(text, static_cast<size_t>(n)));
}

// The full path of a loaded module, however long.
inline std::string ModulePath(HMODULE module) {
    std::wstring w(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, w.data(), static_cast<DWORD>(w.size()));
        if (n == 0) return {};
        if (n < w.size()) {
            w.resize(n);
            return Narrow(w);
        }
        if (w.size() >= 32768) return {};
        w.resize(w.size() * 2);
    }
}

#endif
