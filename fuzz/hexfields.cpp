// Hex patterns and the Set Line Length field are typed by the user. A pattern is accepted
// exactly when it is an even run of upper-case hex digits and turns back into the same
// text; a line length is accepted exactly when a plain reference reads 1..255 from it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/lineindex.h"
#include "search/searchengine.h"
#include "check.h"

namespace {

bool UpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

std::string ToHex(const std::string& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string bytes = "junk";
    bool expected = !text.empty() && text.size() % 2 == 0;
    for (char c : text) expected = expected && UpperHex(c);
    const bool ok = ParseHexPattern(text, bytes);
    Check(ok == expected);
    if (ok) {
        Check(bytes.size() == text.size() / 2 && ToHex(bytes) == text);
    } else {
        Check(bytes.empty());
    }

    // The field holds at most 4 characters: blanks, a sign, digits.
    const std::string_view field = text.substr(0, 4);
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
    int sign = 1;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) sign = field[i++] == '-' ? -1 : 1;
    int v = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) v = v * 10 + (field[i] - '0');
    v *= sign;
    int value = -1;
    const bool accepted = ParseLineLength(text, value);
    Check(accepted == (v >= 1 && v <= 255));
    if (accepted) Check(value == v);
    return 0;
}
