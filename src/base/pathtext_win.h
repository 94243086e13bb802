// Paths as Windows sees them: lower case by the system's rules, and fully qualified.
#ifndef LECTORIX_BASE_PATHTEXT_WIN_H
#define LECTORIX_BASE_PATHTEXT_WIN_H

#include <windows.h>
#include <string>

inline std::string Lower(std::string s) {
    if (!s.empty()) CharLowerBuffA(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

// The fully qualified form of path; empty when it is not a path we can hold.
inline std::string FullPath(const std::string& path) {
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH) return {};
    return std::string(full, n);
}

#endif
