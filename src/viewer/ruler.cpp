/*
 * Builds what the ruler and the scroll-position indicator draw: the character ruler's text for a
 * sideways scroll, the length of each inch-scale tick, and the indicator's target top line and its
 * label. These are plain functions of their arguments and the view state; the window procedures in
 * ruler_win.cpp call them when painting the ruler or while the thumb is dragged.
 */
#include "viewer/ruler.h"

#include <algorithm>
#include <cstdio>

#include "document/format.h"
#include "base/translate.h"

std::string CharacterRulerText(int32_t leftColumn) {
    const int64_t left = std::max<int32_t>(leftColumn, 0);
    const int64_t g = left / 10;
    // When scrolled past column 9 the text starts one group earlier, so the substring's first
    // character is a real mark rather than the leading blank. Example: leftColumn 25 gives g 2,
    // then base 10 and n 2, and substr(15) begins "*....3....*".
    int64_t base = 10 * g, n = g + 1;
    if (base > 9) {
        base -= 10;
        n = g;
    }
    std::string text = " ";
    for (int group = 0; group < 20; ++group, ++n) {
        char number[24];
        std::snprintf(number, sizeof number, "%5lld", static_cast<long long>(n));
        text += "....*";
        text += number;
    }
    // Numbers wider than their five places push the rest right; the blanks between
    // the first character and the 200th become full stops.
    for (size_t i = 1; i < text.size() && i < 200; ++i)
        if (text[i] == ' ') text[i] = '.';
    return text.substr(static_cast<size_t>(left - base));
}

int InchTickLength(int64_t n) {
    static constexpr int ticks[16] = {20, 3, 5, 3, 9, 3, 5, 3, 16, 3, 5, 3, 9, 3, 5, 3};
    // Wraps n into 0..15 for negative n too: -1 gives entry 15, 24 gives entry 8.
    return ticks[((n % 16) + 16) % 16];
}

int64_t IndicatorTarget(const ViewState& vs, int64_t p) {
    const int64_t scale = std::max<int64_t>(vs.scrollScale, 1);
    // The scroll position is scaled back to lines and snapped to the bottom near the end: with
    // scale 3 and maxTopLine 100, p 33 gives 99, which is above 97, so 100.
    int64_t target = (p & 0xFFFF) * scale;
    if (target > vs.maxTopLine - scale) target = vs.maxTopLine;
    return target;
}

namespace {

std::string HexOffsetText(const std::string& label, int64_t offset) {
    char number[24];
    // Negative offsets print as 0.
    std::snprintf(number, sizeof number, "%llX", static_cast<unsigned long long>(std::max<int64_t>(offset, 0)));
    return label + " " + number;
}

}   // namespace

std::string IndicatorText(bool hexMode, int64_t target, const std::string& lineLabel, const std::string& offsetLabel) {
    if (hexMode) return HexOffsetText(offsetLabel, target * HexRowBytes);
    // target is 0-based, so the label shows target + 1.
    return lineLabel + " " + FormatThousands(target + 1);
}

std::string WidestIndicatorText(bool hexMode, int64_t lineCount, int64_t fileSize, const std::string& lineLabel,
                                const std::string& offsetLabel) {
    // The file size and the line count are the largest values the indicator can show, so their
    // text is the widest.
    if (hexMode) return HexOffsetText(offsetLabel, fileSize);
    return lineLabel + " " + FormatThousands(lineCount);
}
