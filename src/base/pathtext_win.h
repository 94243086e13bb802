// Paths as Windows sees them: fully qualified, and compared by the system's case rules.
#ifndef LECTORIX_BASE_PATHTEXT_WIN_H
#define LECTORIX_BASE_PATHTEXT_WIN_H

#include <windows.h>
#include <string>
#include <string_view>

#include "base/wide_win.h"

// The fully qualified form of path, of any length the system allows; empty when the
// system cannot qualify it.
inline std::string FullPath(const std::string& path) {
    if (path.empty()) return {};
    const std::wstring wide = Wide(path);
    std::wstring full(MAX_PATH, L'\0');
    for (int tries = 0; tries < 3; ++tries) {
        const DWORD n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return {};
        if (n < full.size()) {
            full.resize(n);
            return Narrow(full);
        }
        full.resize(n);   // n counts the terminator when the buffer was too small
    }
    return {};
}

// The path as the wide file calls take it: a fully qualified path of MAX_PATH or more
// gets the \\?\ prefix, so it opens even where the system's long-path switch is off.
// Anything else is passed as it is.
inline std::wstring FileCallPath(std::string_view path) {
    std::wstring wide = Wide(path);
    if (wide.size() < MAX_PATH) return wide;
    const bool backslashes = wide.size() > 2 && wide[0] == L'\\' && wide[1] == L'\\';
    if (backslashes && (wide[2] == L'?' || wide[2] == L'.')) return wide;   // prefixed already
    if (backslashes) return L"\\\\?\\UNC\\" + wide.substr(2);
    if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\') return L"\\\\?\\" + wide;
    return wide;   // relative: the system's own rules
}

// Compares two names (or paths) as the file system does: case is ignored by the
// system's own table, nothing else is folded. Negative, zero or positive.
inline int CompareNames(std::string_view a, std::string_view b) {
    const std::wstring wa = Wide(a), wb = Wide(b);
    const int r =
        CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()), TRUE);
    return r == CSTR_LESS_THAN ? -1 : (r == CSTR_GREATER_THAN ? 1 : 0);
}

#endif
