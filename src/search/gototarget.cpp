/*
 * Turns the Goto dialog's text into the 0-based line or hex row to show first; hex mode rejects
 * offsets outside the file.
 */
#include "search/gototarget.h"

#include <algorithm>

#include "base/numtext.h"
#include "base/translate.h"

bool GotoIndex(std::string_view text, bool hexMode, int64_t lineCount, int64_t fileSize, int64_t& index) {
    text = text.substr(0, std::min(text.size(), GotoTextMax));
    const int64_t number = ParseInt64(text, hexMode ? 16 : 10);
    if (hexMode) {
        if (number < 0 || number > fileSize) return false;
        index = number / HexRowBytes;
        return true;
    }
    // For example, 0 gives index 0, and a number past the end gives lineCount - 1; an empty
    // document still gives 0.
    index = std::clamp<int64_t>(number, 1, std::max<int64_t>(lineCount, 1)) - 1;
    return true;
}
