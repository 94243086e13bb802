#include "base/textcodec.h"

#include <algorithm>

#include "base/unicode.h"

namespace {

char32_t NextUnit16(std::string_view b, size_t& pos, bool bigEndian) {
    if (pos + 1 >= b.size()) {   // an odd last byte
        pos = b.size();
        return ReplacementChar;
    }
    const auto u8 = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(b[i])); };
    const char32_t unit = bigEndian ? (u8(pos) << 8) | u8(pos + 1) : (u8(pos + 1) << 8) | u8(pos);
    pos += 2;
    return unit;
}

char32_t NextUtf16Char(std::string_view b, size_t& pos, bool bigEndian) {
    const char32_t u = NextUnit16(b, pos, bigEndian);
    if (u >= 0xD800 && u <= 0xDBFF) {
        size_t next = pos;
        if (next + 1 < b.size()) {
            const char32_t v = NextUnit16(b, next, bigEndian);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                pos = next;
                return 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
            }
        }
        return ReplacementChar;
    }
    return (u >= 0xDC00 && u <= 0xDFFF) ? ReplacementChar : u;
}

}  // namespace

void DecodeLine(TextEncoding encoding, std::string_view bytes, int tabSize, size_t maxChars,
                std::u32string& out) {
    const size_t limit = out.size() + maxChars;
    const size_t first = out.size();
    for (size_t pos = 0; pos < bytes.size() && out.size() < limit;) {
        char32_t c;
        if (encoding == TextEncoding::Utf8)
            c = NextUtf8(bytes, pos);
        else if (IsUtf16(encoding))
            c = NextUtf16Char(bytes, pos, encoding == TextEncoding::Utf16Be);
        else
            c = static_cast<unsigned char>(bytes[pos++]);
        if (c == 0) c = U' ';
        if (c == U'\t' && tabSize > 0) {
            const size_t blanks = tabSize - (out.size() - first) % static_cast<size_t>(tabSize);
            out.append(std::min(blanks, limit - out.size()), U' ');
        } else {
            out += c;
        }
    }
}
