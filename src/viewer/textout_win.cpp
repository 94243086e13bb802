#include "viewer/textout_win.h"

#include <algorithm>

#include "base/unicode.h"
#include "base/wide_win.h"
#include "viewer/paintplan.h"

void CharPen::Convert(std::u32string_view chars) {
    if (!wide) {
        CharsToBytes(chars, bytes);
        const std::wstring read = UnitsFromCodePage(bytes, codePage);
        units.assign(read.begin(), read.end());
        return;
    }
    units.clear();
    for (char32_t c : chars) AppendUtf16(units, c);
}

int64_t CharPen::Extent(std::u32string_view chars) {
    if (chars.empty()) return 0;
    if (wide && cell > 0) {
        int64_t columns = 0;
        for (char32_t c : chars) columns += DisplayWidth(c);
        return columns * cell;
    }
    Convert(chars);
    SIZE size{};
    GetTextExtentPoint32W(dc, Units(), static_cast<int>(units.size()), &size);
    return size.cx;
}

void CharPen::Out(int x, int y, UINT options, const RECT* rect, std::u32string_view chars) {
    Convert(chars);
    const INT* dx = nullptr;
    if (wide && cell > 0) {
        // The cluster's advance goes to its last unit: a combining mark is drawn where
        // its base is, and the next character a cell on.
        advances.assign(units.size(), 0);
        size_t unit = 0, last = 0;
        bool any = false;
        for (char32_t c : chars) {
            const int w = DisplayWidth(c);
            const size_t end = unit + (c >= 0x10000 ? 1 : 0);
            if (w > 0 || !any) {
                advances[end] = w * cell;
            } else {
                advances[end] = advances[last];
                advances[last] = 0;
            }
            last = end;
            any = true;
            unit = end + 1;
        }
        dx = advances.data();
    }
    ExtTextOutW(dc, x, y, options, rect, Units(), static_cast<UINT>(units.size()), dx);
}

HBITMAP BackBuffer::For(HDC screen, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    const int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    if (bitmap && w == width && h == height && depth == bits) return bitmap;
    // The old one goes first, so two client-sized bitmaps are never held at once.
    Forget();
    bitmap.Reset(CreateCompatibleBitmap(screen, w, h));
    if (!bitmap) return nullptr;
    width = w;
    height = h;
    bits = depth;
    return bitmap;
}

void BackBuffer::Forget() {
    bitmap.Reset();
    width = height = bits = 0;
}
