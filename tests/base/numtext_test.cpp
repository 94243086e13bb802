// The number readers every parser of command-line, profile and dialog text shares.
#include "base/numtext.h"

#include <gtest/gtest.h>

#include <cstdint>

// DigitValue gives a character's value in the base or -1: letters count from base 16 on either
// case ('a' and 'F' give 10 and 15), a digit at or past the base ('8' in base 8) gives -1, and so
// do '/' and ':', the characters either side of '0' to '9'.
TEST(DigitValue, BasesAndCase) {
    struct Case {
        char c;
        int base;
        int value;
    } cases[] = {
        {'0', 10, 0},  {'9', 10, 9},  {'a', 10, -1}, {'A', 10, -1},  {'/', 10, -1}, {':', 10, -1},
        {'7', 8, 7},   {'8', 8, -1},  {'a', 16, 10}, {'F', 16, 15},  {'f', 16, 15}, {'g', 16, -1},
        {'G', 16, -1}, {' ', 16, -1}, {'x', 16, -1}, {'\0', 10, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(DigitValue(c.c, c.base), c.value) << c.c << " base " << c.base;
}

// ParseInt64 skips blanks and tabs, takes one sign, in base 16 an optional 0x or 0X after the sign
// ("-0x10" gives -16), then reads digits up to the first non-digit; no digit at all gives 0. Past
// the 64-bit range it holds at the limit, so "9223372036854775808" gives INT64_MAX and
// "-99999999999999999999" INT64_MIN.
TEST(ParseInt64, BaseSignPrefixStopAndSaturation) {
    struct Case {
        const char* text;
        int base;
        int64_t value;
    } cases[] = {
        {"50", 10, 50},
        {"  +12abc", 10, 12},
        {"-3", 10, -3},
        {"abc", 10, 0},
        {"", 10, 0},
        {"-", 10, 0},
        {"\t 7", 10, 7},
        {"2147483647", 10, 2147483647},
        // Past 2^31: large files have offsets and lines beyond it.
        {"2147483648", 10, 2147483648},
        {"99999999999", 10, 99999999999},
        {"-2147483649", 10, -2147483649},
        {"-9999999999", 10, -9999999999},
        {"9223372036854775807", 10, INT64_MAX},
        {"9223372036854775808", 10, INT64_MAX},
        {"-9223372036854775808", 10, INT64_MIN},
        {"-99999999999999999999", 10, INT64_MIN},
        {"100000000", 16, 0x100000000},
        {"7FFFFFFFFFFFFFFF", 16, INT64_MAX},
        {"1FFFFFFFFFFFFFFFF", 16, INT64_MAX},
        {"3E8", 16, 1000},
        {"3e8", 16, 1000},
        {"0x1F0", 16, 0x1F0},
        {"0X1f0", 16, 0x1F0},
        {"1f0", 16, 0x1F0},
        {"-1", 16, -1},
        {"0x", 16, 0},
        {"0xg", 16, 0},
        {"-0x10", 16, -16},
        {"FFFFFFFF", 16, 0xFFFFFFFF},
        {"-FFFFFFFFF", 16, -0xFFFFFFFFF},
        {"12G", 16, 0x12},
        {"x10", 16, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseInt64(c.text, c.base), c.value) << c.text << " base " << c.base;
}
