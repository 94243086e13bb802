// Drawing and measuring a row's characters in a DC's font. A Unicode document's characters
// go out as UTF-16. An 8-bit document's characters are its bytes: they are read in the code
// page of the 8-bit view shown (ANSI or OEM) and go out as UTF-16 too, so what the user
// chose decides the glyphs, never the character set the font happens to have (the system
// font of a Russian or Japanese Windows has its own).
//
// A row is laid out once and drawn from that layout: every character goes out with an
// explicit advance (ExtTextOutW's lpDx) taken from the same measurement that places the
// row's marked pieces and the mouse. Left to itself, ExtTextOutW may place glyphs where
// GetTextExtentPoint32W does not count them (Wine with a linked fallback font moved
// Cyrillic text two pixels a word), and a highlight then sat beside its characters.
#ifndef LECTORIX_VIEWER_TEXTOUT_WIN_H
#define LECTORIX_VIEWER_TEXTOUT_WIN_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/handles_win.h"

struct CharPen {
    HDC dc;
    bool wide;       // a Unicode document: the characters are code points
    UINT codePage;   // otherwise the code page the characters' bytes are read in
    // A Unicode document in a fixed-pitch font: the pixels of one column. Each character
    // then takes DisplayWidth columns (a combining mark none, a CJK character two), in
    // what is measured and in what is drawn alike. 0: the font's own advances.
    int cell = 0;
    // Units measured by one call of the font's extents: a row of ordinary length at once,
    // and a long one measured little past the limit. A whole line measured for its rows
    // goes in far fewer calls, each of which costs a trip through the system's GDI.
    size_t measuredPiece = 256;

    CharPen(HDC d, bool w, UINT cp = CP_ACP) : dc(d), wide(w), codePage(cp) {}

    // Lays the characters out as Draw puts them: from the font's extents, measured a piece
    // at a time until limit pixels are passed (the characters after that stand a pixel
    // apart beyond it), or from the cells.
    void Lay(std::u32string_view chars, int64_t limit = INT64_MAX);
    // Where character i of the text laid out begins, from character 0's left edge; i equal
    // to the text's length: where the last one ends.
    int64_t Edge(size_t i) const { return edges[i]; }
    // Draws the characters [from, to) of the text laid out, character from at x. With a
    // rectangle, characters wholly outside it are left out.
    void Draw(int x, int y, UINT options, const RECT* rect, size_t from, size_t to);

    // Pixel width of the characters (Lay, then Edge of their length).
    int64_t Extent(std::u32string_view chars);
    // ExtTextOut of the characters at x, y (Lay, then Draw of them all).
    void Out(int x, int y, UINT options, const RECT* rect, std::u32string_view chars);

private:
    std::string bytes;              // scratch for the 8-bit path
    std::u16string units;           // what goes out
    std::vector<uint32_t> unitOf;   // per character and one more: its first unit
    std::vector<int64_t> edges;     // per character and one more
    std::vector<INT> extents;       // per unit: the extent of the units through it
    std::vector<INT> advances;      // per unit, as ExtTextOutW takes them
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
