// Reading the Goto dialog's number and turning it into the line or hex row to show first.
#ifndef LECTORIX_SEARCH_GOTOTARGET_H
#define LECTORIX_SEARCH_GOTOTARGET_H

#include <cstdint>
#include <string_view>

constexpr size_t GotoTextMax = 10;

// The 0-based index of the line (text mode) or hex row to make the first in view. Text
// mode clamps to 1..lineCount; hex mode returns false for an offset outside 0..fileSize.
// The number is read by ParseInt64 (base 16 in hex mode): 64 bits, because offsets and
// line numbers of large files pass 2^31.
bool GotoIndex(std::string_view text, bool hexMode, int64_t lineCount, int64_t fileSize, int64_t& index);

#endif
