#include "viewer/textout_win.h"

#include <algorithm>
#include <cstddef>

#include "base/unicode.h"
#include "base/wide_win.h"
#include "viewer/paintplan.h"

void CharPen::Convert(std::u32string_view chars) {
    const size_t n = chars.size();
    units.clear();
    unitOf.resize(n + 1);
    if (wide) {
        for (size_t i = 0; i < n; ++i) {
            unitOf[i] = static_cast<uint32_t>(units.size());
            AppendUtf16(units, chars[i]);
        }
        unitOf[n] = static_cast<uint32_t>(units.size());
        return;
    }
    CharsToBytes(chars, bytes);
    const std::wstring read = UnitsFromCodePage(bytes, codePage);
    if (read.size() == n) {
        units.assign(read.begin(), read.end());
        for (size_t i = 0; i <= n; ++i) unitOf[i] = static_cast<uint32_t>(i);
        return;
    }
    // A double-byte code page: a lead byte and the byte after it are one character, whose
    // units both bytes point to; read one character at a time, so that every byte knows
    // its units.
    for (size_t i = 0; i < n;) {
        const size_t length = i + 1 < n && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[i])) ? 2 : 1;
        for (size_t k = 0; k < length; ++k) unitOf[i + k] = static_cast<uint32_t>(units.size());
        const std::wstring one = UnitsFromCodePage(std::string_view(bytes).substr(i, length), codePage);
        units.append(one.begin(), one.end());
        i += length;
    }
    unitOf[n] = static_cast<uint32_t>(units.size());
}

void CharPen::Lay(std::u32string_view chars, int64_t limit) {
    Convert(chars);
    const size_t n = chars.size();
    const size_t count = units.size();
    edges.assign(n + 1, 0);
    advances.assign(count, 0);
    if (wide && cell > 0) {
        // Cells. The cluster's advance goes to its last unit: a combining mark is drawn
        // where its base is, and the next character a cell on.
        int64_t columns = 0;
        size_t last = 0;
        for (size_t i = 0; i < n; ++i) {
            edges[i] = columns * cell;
            const int w = DisplayWidth(chars[i]);
            columns += w;
            const size_t end = unitOf[i + 1] - 1;
            if (w > 0 || i == 0) {
                advances[end] = w * cell;
            } else {
                advances[end] = advances[last];
                advances[last] = 0;
            }
            last = end;
        }
        edges[n] = columns * cell;
        return;
    }
    // The font's extents of the units through each one, a piece at a time (no pair is cut).
    extents.assign(count, 0);
    size_t done = 0;
    int64_t base = 0;
    while (done < count && base < limit) {
        size_t end = std::min(count, done + std::max<size_t>(measuredPiece, 2));
        if (end < count && IS_HIGH_SURROGATE(units[end - 1])) ++end;
        SIZE size{};
        GetTextExtentExPointW(dc, Units() + done, static_cast<int>(end - done), 0, nullptr, extents.data() + done,
                              &size);
        for (size_t k = done; k < end; ++k) extents[k] = static_cast<INT>(base + extents[k]);
        base = extents[end - 1];
        done = end;
    }
    for (size_t k = done; k < count; ++k) extents[k] = static_cast<INT>(base + static_cast<int64_t>(k - done) + 1);
    // Each character's advance from the same extents, on its last unit.
    for (size_t i = 0; i <= n; ++i) edges[i] = unitOf[i] == 0 ? 0 : extents[unitOf[i] - 1];
    for (size_t i = 0; i < n; ++i)
        if (unitOf[i + 1] > unitOf[i]) advances[unitOf[i + 1] - 1] = static_cast<INT>(edges[i + 1] - edges[i]);
}

void CharPen::Draw(int x, int y, UINT options, const RECT* rect, size_t from, size_t to) {
    if (rect && to > from) {
        // Only what can show: from the character that ends right of the rectangle's left
        // edge to the last that begins left of its right edge.
        const int64_t left = edges[from] + (rect->left - int64_t{x});
        const int64_t right = edges[from] + (rect->right - int64_t{x});
        const auto first = static_cast<size_t>(std::upper_bound(edges.begin() + static_cast<ptrdiff_t>(from) + 1,
                                                                edges.begin() + static_cast<ptrdiff_t>(to) + 1, left) -
                                               edges.begin()) -
                           1;
        to = static_cast<size_t>(std::upper_bound(edges.begin() + static_cast<ptrdiff_t>(first),
                                                  edges.begin() + static_cast<ptrdiff_t>(to), right) -
                                 edges.begin());
        x = static_cast<int>(x + (edges[first] - edges[from]));
        from = first;
    }
    const uint32_t u0 = unitOf[from], u1 = unitOf[std::max(from, to)];
    ExtTextOutW(dc, x, y, options, rect, Units() + u0, u1 - u0, u1 > u0 ? advances.data() + u0 : nullptr);
}

int64_t CharPen::Extent(std::u32string_view chars) {
    Lay(chars);
    return Edge(chars.size());
}

void CharPen::Out(int x, int y, UINT options, const RECT* rect, std::u32string_view chars) {
    Lay(chars);
    Draw(x, y, options, rect, 0, chars.size());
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
