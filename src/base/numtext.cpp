#include "base/numtext.h"

#include <limits>

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}

bool ReadNumber(std::string_view& text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    int64_t v = 0;
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (v < limit) v = v * 10 + (text[i] - '0');   // saturate rather than wrap
    }
    if (v > limit) v = limit;
    v = negative ? -v : v;
    if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
    value = static_cast<int32_t>(v);
    text.remove_prefix(i);
    return true;
}

int32_t ParseProfileInt(std::string_view text, int32_t def)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) return def;
    int32_t v = 0;
    return ReadNumber(text, v) ? v : 0;
}

bool ReadFourNumbers(std::string_view text, int32_t out[4])
{
    for (int k = 0; k < 4; ++k) {
        if (!ReadNumber(text, out[k])) return false;
    }
    return true;
}
