// Member names stored without the UTF-8 flag, read in the system's OEM code page as
// Windows' own tools read them (866 on a Russian system, 932 on a Japanese one). The
// program and LCXZIP.EXE both read names through this, so they agree on every name.
#ifndef LECTORIX_ZIP_ZIPNAMES_WIN_H
#define LECTORIX_ZIP_ZIPNAMES_WIN_H

#include <windows.h>

#include <span>
#include <string>

#include "base/wide_win.h"
#include "zip/zipnames.h"

inline std::string OemZipName(std::span<const uint8_t> bytes) {
    const UINT codePage = GetOEMCP();
    // With UTF-8 as the OEM code page, well-formed UTF-8 names were taken already; the
    // rest come from DOS-era archivers, whose code page is 437.
    if (codePage == CP_UTF8 || bytes.empty()) return Cp437Name(bytes);
    const std::wstring wide =
        UnitsFromCodePage(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), codePage);
    return wide.empty() ? Cp437Name(bytes) : Narrow(wide);
}

#endif
