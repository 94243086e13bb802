// Reading the Goto dialog's number and turning it into the line or hex row to show first.
#ifndef LECTORIX_SEARCH_GOTOTARGET_H
#define LECTORIX_SEARCH_GOTOTARGET_H

#include <cstdint>
#include <string_view>

constexpr size_t GotoTextMax = 10;

// A signed 64-bit number in base 10 or 16: leading white space, an optional sign, in base
// 16 an optional 0x or 0X, then digits up to the first other character. No digits read
// as 0; values beyond the 64-bit range saturate at its ends. 64 bits because offsets and
// line numbers of large files pass 2^31.
int64_t ReadGotoNumber(std::string_view text, int base);

// The 0-based index of the line (text mode) or hex row to make the first in view. Text
// mode clamps to 1..lineCount; hex mode returns false for an offset outside 0..fileSize.
bool GotoIndex(std::string_view text, bool hexMode, int64_t lineCount, int64_t fileSize,
               int64_t& index);

#endif
