// The one place where the program's UTF-8 meets the UTF-16 of the wide Win32 calls.
#ifndef LECTORIX_BASE_WIDE_WIN_H
#define LECTORIX_BASE_WIDE_WIN_H

#include <string>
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

inline std::string Narrow(const wchar_t* wide) {
    return wide ? Narrow(std::wstring_view(wide)) : std::string();
}

#endif
