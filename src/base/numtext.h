// Reading numbers out of command-line, profile and dialog text. Our own code, so the
// native and the Windows builds read every value alike.
#ifndef LECTORIX_BASE_NUMTEXT_H
#define LECTORIX_BASE_NUMTEXT_H

#include <charconv>
#include <cstdint>
#include <string_view>

// The value of c as a digit of base (2 to 16; letters in either case), or -1.
constexpr int DigitValue(char c, int base = 10) {
    int v = 99;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v < base ? v : -1;
}

// A signed 64-bit number in base 10 or 16 at the front of text: leading white space
// (blank, tab, line feed, vertical tab, form feed, carriage return), an optional sign, in
// base 16 an optional 0x or 0X before a hex digit, then digits up to the first other
// character. No digits read as 0; values beyond the 64-bit range saturate at its ends.
int64_t ParseInt64(std::string_view text, int base = 10);

// Reads one number from the front of text: blanks, an optional sign, at least one digit;
// stops at the first non-digit and advances text past it. Saturates at the int32 range.
// Returns false (text untouched) when no digit follows the blanks and sign.
bool ReadNumber(std::string_view& text, int32_t& value);

// A profile integer: empty (or blank) text gives def; otherwise blanks, sign and digits up
// to the first non-digit, and 0 when there are no digits.
int32_t ParseProfileInt(std::string_view text, int32_t def);

// Reads four numbers separated by blanks (x y width height, or a lock's four numbers);
// false unless all four are there.
bool ReadFourNumbers(std::string_view text, int32_t out[4]);

// text without the characters of blanks at either end.
constexpr std::string_view TrimBlanks(std::string_view text, std::string_view blanks = " ") {
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The next field of a list the settings file keeps in one value: the text up to the next
// comma, which is passed over; false (text untouched) without one.
inline bool NextField(std::string_view& text, std::string_view& field) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    field = text.substr(0, comma);
    text.remove_prefix(comma + 1);
    return true;
}

// field read whole as a decimal number of T: no blanks, no sign for an unsigned T, no
// other character, within T's range.
template <typename T>
bool WholeNumber(std::string_view field, T& value) {
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return !field.empty() && error == std::errc() && end == field.data() + field.size();
}

inline int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

#endif
