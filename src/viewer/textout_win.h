// Drawing and measuring a row's characters in a DC's font. A Unicode document's characters
// go out as UTF-16. An 8-bit document's characters are its bytes: they are read in the code
// page of the 8-bit view shown (ANSI or OEM) and go out as UTF-16 too, so what the user
// chose decides the glyphs, never the character set the font happens to have (the system
// font of a Russian or Japanese Windows has its own).
#ifndef LECTORIX_VIEWER_TEXTOUT_WIN_H
#define LECTORIX_VIEWER_TEXTOUT_WIN_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/handles_win.h"
#include "base/wide_win.h"   // UnitsFromCodePage


struct CharPen {
    HDC dc;
    bool wide;       // a Unicode document: the characters are code points
    UINT codePage;   // otherwise the code page the characters' bytes are read in
    // A Unicode document in a fixed-pitch font: the pixels of one column. Each character
    // then takes DisplayWidth columns (a combining mark none, a CJK character two), in
    // what is measured and in what is drawn alike. 0: the font's own advances.
    int cell = 0;

    CharPen(HDC d, bool w, UINT cp = CP_ACP) : dc(d), wide(w), codePage(cp) {}
    // Pixel width of the characters.
    int64_t Extent(std::u32string_view chars);
    // ExtTextOut of the characters at x, y.
    void Out(int x, int y, UINT options, const RECT* rect, std::u32string_view chars);

private:
    std::string bytes;      // scratch for the 8-bit path
    std::u16string units;   // what goes out
    std::vector<INT> advances;   // per unit, in cell layout
    void Convert(std::u32string_view chars);
    const wchar_t* Units() const { return reinterpret_cast<const wchar_t*>(units.data()); }
};

// An off-screen copy of a window's client area. A paint draws its band here and puts it on
// the screen with one BitBlt: under Wine the glyphs are then drawn in-process and the band
// crosses to the X server once instead of once per run of text; on Windows it is the usual
// flicker-free paint. The bitmap is kept while the client size and colour depth stay.
struct BackBuffer {
    // The bitmap for a paint of a client area width x height on the screen DC; null when
    // none can be made, and the caller then draws on the screen itself.
    HBITMAP For(HDC screen, int width, int height);
    void Forget();

private:
    KeptObject<HBITMAP> bitmap;
    int width = 0;
    int height = 0;
    int bits = 0;
};

#endif
