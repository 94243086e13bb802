// Texts of windows, dialog items and the string table, and the program's own path, read
// and written through the wide calls; the program's side is always UTF-8.
#ifndef LECTORIX_BASE_WINTEXT_WIN_H
#define LECTORIX_BASE_WINTEXT_WIN_H

#include <windows.h>
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/wide_win.h"

inline void SetText(HWND hwnd, std::string_view text) { SetWindowTextW(hwnd, Wide(text).c_str()); }

inline std::string GetText(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    if (n <= 0) return {};
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, w.data(), n + 1);
    w.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return Narrow(w);
}

inline void SetItemText(HWND dialog, int id, std::string_view text) { SetDlgItemTextW(dialog, id, Wide(text).c_str()); }

inline std::string GetItemText(HWND dialog, int id) { return GetText(GetDlgItem(dialog, id)); }

// The text of menu item (by command), whole.
inline std::wstring MenuItemText(HMENU menu, UINT item) {
    const int n = GetMenuStringW(menu, item, nullptr, 0, MF_BYCOMMAND);
    if (n <= 0) return {};
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    text.resize(static_cast<size_t>(std::max(GetMenuStringW(menu, item, text.data(), n + 1, MF_BYCOMMAND), 0)));
    return text;
}

// The Windows folder, whatever its length; empty when the system does not say.
inline std::wstring WindowsFolder() {
    const UINT n = GetWindowsDirectoryW(nullptr, 0);
    if (n == 0) return {};
    std::wstring folder(n, L'\0');
    const UINT got = GetWindowsDirectoryW(folder.data(), n);
    folder.resize(got < n ? got : 0);
    return folder;
}

// At most maxChars UTF-16 units of text, never half a pair: what a fixed buffer of
// maxChars + 1 characters held, for the fields and texts whose length is part of how
// they behave.
inline std::wstring CutUnits(std::wstring text, size_t maxChars) {
    if (text.size() > maxChars) {
        size_t cut = maxChars;
        if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
        text.resize(cut);
    }
    return text;
}

// A field's text cut to the maxChars characters the field allows.
inline std::string GetItemText(HWND dialog, int id, size_t maxChars) {
    return Narrow(CutUnits(Wide(GetItemText(dialog, id)), maxChars));
}

// The string-table text id; empty when there is none. LoadStringW with no buffer hands
// out the resource's own characters, so no length limit applies.
inline std::string LoadText(HINSTANCE instance, UINT id) {
    const wchar_t* text = nullptr;
    const int n = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (n <= 0 || !text) return {};
    return Narrow(std::wstring_view(text, static_cast<size_t>(n)));
}

// The same, cut to maxChars characters as the buffer it was once read into cut it.
inline std::string LoadText(HINSTANCE instance, UINT id, size_t maxChars) {
    return Narrow(CutUnits(Wide(LoadText(instance, id)), maxChars));
}

// printf into a string of any length; format and %s arguments are UTF-8.
inline std::string FormatText(const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    va_end(args);
    return text;
}

// What the system says error (GetLastError's number) means, one line, in UTF-8; empty
// when it has no text for it.
inline std::string SystemErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                   nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring w = n > 0 && text ? std::wstring(text, n) : std::wstring();
    if (text) LocalFree(text);
    while (!w.empty() && (w.back() == L' ' || w.back() == L'\r' || w.back() == L'\n')) w.pop_back();
    return Narrow(w);
}

// Whether texts fit a static control (left-aligned, no prefixes, no word wrap) as it draws
// them: each is drawn in the control's font into a bitmap a little wider than the control,
// and fits when its ink ends inside the control's width. A measure of the text is not
// enough: glyphs the font lacks come from a fallback font, which can draw wider than the
// text's extent says (it does under Wine).
class StaticTextGauge {
public:
    explicit StaticTextGauge(HWND control) {
        RECT r{};
        HDC screen = control ? GetDC(control) : nullptr;
        if (!screen) return;
        if (GetClientRect(control, &r) && r.right > 0 && r.bottom > 0) {
            width_ = r.right;
            height_ = r.bottom;
            wide_ = width_ + 16;
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = wide_;
            info.bmiHeader.biHeight = -height_;   // top-down rows
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            dc_ = CreateCompatibleDC(screen);
            bitmap_ = dc_ ? CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits_, nullptr, 0) : nullptr;
        }
        ReleaseDC(control, screen);
        if (!bitmap_) return;
        oldBitmap_ = SelectObject(dc_, bitmap_);
        oldFont_ = SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        SetTextColor(dc_, RGB(0, 0, 0));
        SetBkMode(dc_, TRANSPARENT);
    }
    ~StaticTextGauge() {
        if (bitmap_) {
            SelectObject(dc_, oldFont_);
            SelectObject(dc_, oldBitmap_);
            DeleteObject(bitmap_);
        }
        if (dc_) DeleteDC(dc_);
    }
    StaticTextGauge(const StaticTextGauge&) = delete;
    StaticTextGauge& operator=(const StaticTextGauge&) = delete;

    bool Ready() const { return bits_ != nullptr; }

    bool Fits(const std::wstring& text) const {
        PatBlt(dc_, 0, 0, wide_, height_, WHITENESS);
        RECT area{0, 0, wide_, height_};
        DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &area, DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX);
        GdiFlush();
        const auto* px = static_cast<const uint32_t*>(bits_);
        for (int y = 0; y < height_; ++y)
            for (int x = width_; x < wide_; ++x)
                if ((px[y * wide_ + x] & 0xFFFFFF) != 0xFFFFFF) return false;
        return true;
    }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr, oldFont_ = nullptr;
    void* bits_ = nullptr;
    int width_ = 0, height_ = 0, wide_ = 0;
};

// A path shortened to the pixel width of the static control that shows it, as the control
// draws it: whole when it fits, else its first folder, "..." and as much of the end as fits
// from a backslash on, and when not even the name fits, "..." and the name's end, so that
// its extension stays in sight whatever script the name is in.
inline std::wstring PathFittedToControl(HWND control, std::string_view path) {
    const std::wstring full = Wide(path);
    const StaticTextGauge gauge(control);
    if (!gauge.Ready() || gauge.Fits(full)) return full;
    const size_t first = full.find(L'\\');
    const std::wstring head = first == std::wstring::npos ? L"" : full.substr(0, first + 1);
    for (size_t at = full.find(L'\\', head.size()); at != std::wstring::npos; at = full.find(L'\\', at + 1)) {
        const std::wstring candidate = head + L"..." + full.substr(at);
        if (gauge.Fits(candidate)) return candidate;
    }
    // The name's end, never from inside a surrogate pair.
    const size_t last = full.rfind(L'\\');
    size_t from = last == std::wstring::npos ? 0 : last + 1;
    while (from < full.size()) {
        if (gauge.Fits(L"..." + full.substr(from)) && !(full[from] >= 0xDC00 && full[from] <= 0xDFFF)) break;
        ++from;
    }
    return L"..." + full.substr(from);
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
