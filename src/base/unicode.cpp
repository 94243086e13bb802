#include "base/unicode.h"

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        if (c > 0x10FFFF) c = ReplacementChar;
        if (c < 0x10000) return AppendUtf8(out, c);
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c > 0x10FFFF) c = ReplacementChar;
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

char32_t NextUtf8(std::string_view s, size_t& pos, bool allowSurrogates) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned lead = byte(pos++);
    if (lead < 0x80) return lead;
    // The well-formed sequences: how many continuation bytes follow the lead, and the
    // range the first of them must be in (the later ones are always 80..BF).
    int need;
    unsigned lo = 0x80, hi = 0xBF;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1; c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2; c = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED && !allowSurrogates) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3; c = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return ReplacementChar;   // a continuation byte, C0, C1 or F5..FF alone
    }
    for (int i = 0; i < need; ++i) {
        if (pos >= s.size()) return ReplacementChar;
        const unsigned b = byte(pos);
        if (b < lo || b > hi) return ReplacementChar;   // the subpart ends before b
        c = (c << 6) | (b & 0x3F);
        ++pos;
        lo = 0x80;
        hi = 0xBF;
    }
    return c;
}

char32_t NextUtf16(std::u16string_view s, size_t& pos) {
    const char32_t u = s[pos++];
    if (u >= 0xD800 && u <= 0xDBFF && pos < s.size()) {
        const char32_t v = s[pos];
        if (v >= 0xDC00 && v <= 0xDFFF) {
            ++pos;
            return 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
        }
    }
    return u;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) AppendUtf8(out, NextUtf16(s, pos));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[pos]);
        if (b < 0x80) {   // the common case, without the call
            out += static_cast<char16_t>(b);
            ++pos;
        } else {
            AppendUtf16(out, NextUtf8(s, pos, true));
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view s) {
    for (size_t pos = 0; pos < s.size();) {
        const size_t at = pos;
        if (NextUtf8(s, pos) == ReplacementChar &&
            s.substr(at, pos - at) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

size_t Utf8Length(std::string_view s) {
    size_t n = 0;
    for (size_t pos = 0; pos < s.size(); ++n) NextUtf8(s, pos, true);
    return n;
}
