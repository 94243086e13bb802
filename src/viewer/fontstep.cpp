#include "viewer/fontstep.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int SmallestPoints = 6;
constexpr int LargestPoints = 32;
constexpr int StepPoints = 2;

}  // namespace

int RoundedMulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    const int64_t product = int64_t{a} * b;
    const bool negative = (product < 0) != (c < 0);
    const int64_t n = product < 0 ? -product : product;
    const int64_t d = c < 0 ? -int64_t{c} : c;
    const int64_t q = (n + d / 2) / d;
    return static_cast<int>(negative ? -q : q);
}

FontStep NextFontSize(int fontSize, int logPixelsY, bool larger, bool hexFontSubstituted) {
    FontStep step;
    const int points = RoundedMulDiv(-fontSize, 72, logPixelsY);
    const int wanted = std::clamp(points + (larger ? StepPoints : -StepPoints), SmallestPoints, LargestPoints);
    if (hexFontSubstituted || (larger ? wanted <= points : wanted >= points)) return step;
    step.changes = true;
    step.fontSize = -RoundedMulDiv(wanted, logPixelsY, 72);
    return step;
}
