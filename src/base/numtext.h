// Reading decimal numbers out of command-line and profile text. Our own code, so the
// native and the Windows builds read every value alike.
#ifndef LECTORIX_BASE_NUMTEXT_H
#define LECTORIX_BASE_NUMTEXT_H

#include <cstdint>
#include <string_view>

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

inline int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

#endif
