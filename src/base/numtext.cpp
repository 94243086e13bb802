/*
 * Reads numbers from the front of text without ever wrapping. ParseInt64 takes any white space, a
 * sign and base-10 or base-16 digits into a saturated int64. ReadNumber takes spaces or tabs, a
 * sign and decimal digits into a saturated int32, and advances the caller's text. ParseProfileInt
 * and ReadFourNumbers are built on ReadNumber.
 */
#include "base/numtext.h"

#include <limits>

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}   // namespace

int64_t ParseInt64(std::string_view text, int base) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // "0x" counts as a prefix only when a hex digit follows; otherwise the 0 is the number.
    if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        DigitValue(text[i + 2], 16) >= 0)
        i += 2;
    // Stop growing at the magnitude limit of the sign read, before the product overflows.
    const uint64_t limit = negative ? uint64_t{1} << 63 : uint64_t{std::numeric_limits<int64_t>::max()};
    uint64_t v = 0;
    // Each digit is added only while v*base+d stays within limit; otherwise v jumps to limit and
    // stays there, since limit exceeds every later bound.
    for (int d; i < text.size() && (d = DigitValue(text[i], base)) >= 0; ++i)
        v = v > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base) ? limit : v * base + d;
    if (!negative) return static_cast<int64_t>(v);
    // A v of 2^63 has no positive int64 to negate, so it maps straight to the minimum.
    return v == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(v);
}

bool ReadNumber(std::string_view& text, int32_t& value) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || DigitValue(text[i]) < 0) return false;
    int64_t v = 0;
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (int d; i < text.size() && (d = DigitValue(text[i])) >= 0; ++i) {
        if (v < limit) v = v * 10 + d;   // saturate rather than wrap
    }
    // Capping at 2^31 keeps "-2147483648" as INT32_MIN, while a positive 2^31 drops to INT32_MAX
    // on the next step.
    if (v > limit) v = limit;
    v = negative ? -v : v;
    if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
    value = static_cast<int32_t>(v);
    text.remove_prefix(i);
    return true;
}

int32_t ParseProfileInt(std::string_view text, int32_t def) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    // Only spaces and tabs are blank here, so "\n" reaches ReadNumber and gives 0, not def.
    if (i == text.size()) return def;
    int32_t v = 0;
    return ReadNumber(text, v) ? v : 0;
}

bool ReadFourNumbers(std::string_view text, int32_t out[4]) {
    for (int k = 0; k < 4; ++k) {
        if (!ReadNumber(text, out[k])) return false;
    }
    return true;
}
