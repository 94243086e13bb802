#include "viewer/textout_win.h"

#include "base/unicode.h"
#include "base/wide_win.h"
#include "viewer/paintplan.h"

void CharPen::Convert(std::u32string_view chars) {
    if (!wide) {
        CharsToBytes(chars, bytes);
        return;
    }
    units.clear();
    for (char32_t c : chars) AppendUtf16(units, c);
}

int64_t CharPen::Extent(std::u32string_view chars) {
    if (chars.empty()) return 0;
    Convert(chars);
    SIZE size{};
    if (wide)
        GetTextExtentPoint32W(dc, Units(), static_cast<int>(units.size()), &size);
    else
        GetTextExtentPoint32A(dc, bytes.data(), static_cast<int>(bytes.size()), &size);
    return size.cx;
}

void CharPen::Out(int x, int y, UINT options, const RECT* rect, std::u32string_view chars) {
    Convert(chars);
    if (wide)
        ExtTextOutW(dc, x, y, options, rect, Units(), static_cast<UINT>(units.size()), nullptr);
    else
        ExtTextOutA(dc, x, y, options, rect, bytes.data(), static_cast<UINT>(bytes.size()), nullptr);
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
