#include "search/gototarget.h"

#include <algorithm>
#include <limits>

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int DigitValue(char c, int base) {
    int v = 99;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v < base ? v : -1;
}

}  // namespace

int64_t ReadGotoNumber(std::string_view text, int base) {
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
    for (int d; i < text.size() && (d = DigitValue(text[i], base)) >= 0; ++i)
        v = v > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base) ? limit : v * base + d;
    if (!negative) return static_cast<int64_t>(v);
    return v == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(v);
}

bool GotoIndex(std::string_view text, bool hexMode, int64_t lineCount, int64_t fileSize,
               int64_t& index) {
    text = text.substr(0, std::min(text.size(), GotoTextMax));
    const int64_t number = ReadGotoNumber(text, hexMode ? 16 : 10);
    if (hexMode) {
        if (number < 0 || number > fileSize) return false;
        index = number / 16;
        return true;
    }
    index = std::clamp<int64_t>(number, 1, std::max<int64_t>(lineCount, 1)) - 1;
    return true;
}
