// The pixels per inch of the display a window is on. The program is per-monitor aware,
// so each window draws for its own display and hears WM_DPICHANGED when it moves.
#ifndef LECTORIX_BASE_DPI_WIN_H
#define LECTORIX_BASE_DPI_WIN_H

#include <windows.h>

#include "base/scale.h"

inline int WindowDpi(HWND hwnd) {
    const UINT dpi = hwnd ? GetDpiForWindow(hwnd) : 0;
    return dpi ? static_cast<int>(dpi) : BaseDpi;
}

// The font lf describes, for a window at dpi. Bitmap faces exist in a few sizes only, and
// a scaled one comes out in blocks or with its glyphs spaced apart; above 100 % a bitmap
// face gives way to a TrueType face of the same pitch. At 100 % the font is lf's as asked,
// unless it is to show Unicode text (unicode set): a bitmap or vector face holds one code
// page's glyphs, so such text always gets the TrueType face.
inline HFONT CreateFontForDpi(LOGFONTW lf, int dpi, bool unicode = false) {
    HFONT font = CreateFontIndirectW(&lf);
    if (!font || (dpi == BaseDpi && !unicode)) return font;
    TEXTMETRICW tm{};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    const bool measured = GetTextMetricsW(dc, &tm) != 0;
    SelectObject(dc, old);
    DeleteDC(dc);
    if (!measured || (tm.tmPitchAndFamily & (unicode ? TMPF_TRUETYPE : TMPF_TRUETYPE | TMPF_VECTOR))) return font;
    // TMPF_FIXED_PITCH set means the pitch is variable.
    const bool fixedPitch = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
    lstrcpynW(lf.lfFaceName, fixedPitch ? L"Courier New" : L"Tahoma", LF_FACESIZE);
    lf.lfPitchAndFamily = fixedPitch ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    if (unicode) lf.lfCharSet = DEFAULT_CHARSET;
    HFONT scalable = CreateFontIndirectW(&lf);
    if (!scalable) return font;
    DeleteObject(font);
    return scalable;
}

#endif
