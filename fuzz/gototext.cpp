// The Goto field is typed by the user: the number read must agree with a plain reference
// reader working in 128 bits, and the target must lie in the file or be refused.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <limits>
#include <string_view>

#include "base/numtext.h"
#include "search/gototarget.h"
#include "check.h"

namespace {

// Letters count as 10 to 35 in either case, so in base 10 every letter is refused; any other
// character keeps 99, which is never below 10 or 16, so it is refused too.
int Digit(char c, int base) {
    int v = 99;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'z') v = c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') v = c - 'A' + 10;
    return v < base ? v : -1;
}

int64_t Reference(std::string_view t, int base) {
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || (t[i] >= '\t' && t[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    // The 0x prefix is skipped only when a hex digit follows it, so "0x" alone reads as 0 and
    // stops at the x.
    if (base == 16 && i + 2 < t.size() && t[i] == '0' && (t[i + 1] | 0x20) == 'x' && Digit(t[i + 2], 16) >= 0) i += 2;
    __int128 v = 0;
    // Digits stop adding once the value reaches 2^70, far past the int64 range, so a long run of
    // digits still clamps below without overflowing 128 bits.
    const __int128 cap = static_cast<__int128>(1) << 70;
    for (; i < t.size() && Digit(t[i], base) >= 0; ++i)
        if (v < cap) v = v * base + Digit(t[i], base);
    if (negative) v = -v;
    if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
    if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // With bytes 1 and 2, lineCount is 2^28 + 2 = 268435458 and fileSize is 2·2^30 + 977 =
    // 2147484625.
    const int64_t lineCount = (static_cast<int64_t>(data[0]) << 28) + data[1];
    const int64_t fileSize = (static_cast<int64_t>(data[1]) << 30) + data[0] * 977;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    for (int base : {10, 16}) Check(ParseInt64(text, base) == Reference(text, base));

    // Goto reads only the first GotoTextMax characters of the field.
    const int64_t number10 = Reference(text.substr(0, GotoTextMax), 10);
    const int64_t number16 = Reference(text.substr(0, GotoTextMax), 16);
    int64_t index = -7;
    // Line mode never refuses: any number lands on a line, and zero lines still give index 0.
    Check(GotoIndex(text, false, lineCount, fileSize, index));
    Check(index >= 0 && index <= std::max<int64_t>(lineCount, 1) - 1);
    if (number10 >= 1 && number10 <= lineCount) Check(index == number10 - 1);
    index = -7;
    // Offset mode succeeds exactly when the offset lies within 0..fileSize, and the index is that
    // offset divided by 16.
    const bool inFile = number16 >= 0 && number16 <= fileSize;
    Check(GotoIndex(text, true, lineCount, fileSize, index) == inFile);
    if (inFile) Check(index == number16 / 16);
    return 0;
}
