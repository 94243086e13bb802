// The one place where the program's UTF-8 meets the UTF-16 of the wide Win32 calls, and
// where UTF-16 meets the system's code pages (a document's 8-bit text, an older sender's
// ANSI names, an ANSI settings file).
#ifndef LECTORIX_BASE_WIDE_WIN_H
#define LECTORIX_BASE_WIDE_WIN_H

#include <windows.h>
#include <string>
#include <algorithm>
#include <string_view>

#include "base/unicode.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t is a UTF-16 unit on Windows");

inline std::wstring Wide(std::string_view utf8) {
    const std::u16string u = Utf8ToUtf16(utf8);
    return std::wstring(reinterpret_cast<const wchar_t*>(u.data()), u.size());
}

inline std::string Narrow(std::wstring_view wide) {
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

inline std::string Narrow(const wchar_t* wide) { return wide ? Narrow(std::wstring_view(wide)) : std::string(); }

// bytes read in codePage (CP_ACP, CP_OEMCP, 437, 932, ...) as UTF-16; empty when bytes
// is empty or the code page cannot read them.
inline std::wstring UnitsFromCodePage(std::string_view bytes, UINT codePage) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    out.resize(static_cast<size_t>(std::max(MultiByteToWideChar(codePage, 0, bytes.data(), size, out.data(), n), 0)));
    return out;
}

// units written in codePage; empty when units is empty or nothing converts. flags and
// usedDefault are WideCharToMultiByte's: WC_NO_BEST_FIT_CHARS with usedDefault tells
// whether every character had its own spelling (neither is allowed with CP_UTF8, where
// the call fails and the result is empty).
inline std::string BytesInCodePage(std::wstring_view units, UINT codePage, DWORD flags = 0,
                                   BOOL* usedDefault = nullptr) {
    if (units.empty()) return {};
    const int size = static_cast<int>(units.size());
    const int n = WideCharToMultiByte(codePage, flags, units.data(), size, nullptr, 0, nullptr, usedDefault);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    out.resize(static_cast<size_t>(
        std::max(WideCharToMultiByte(codePage, flags, units.data(), size, out.data(), n, nullptr, usedDefault), 0)));
    return out;
}

#endif
