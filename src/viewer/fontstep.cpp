/*
 * Turns the FontSize option's pixel height into points, moves one step up or down within 6 to 32
 * points, and turns the result back into a FontSize.
 */
#include "viewer/fontstep.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int SmallestPoints = 6;
constexpr int LargestPoints = 32;
constexpr int StepPoints = 2;

}   // namespace

FontStep NextFontSize(int fontSize, int logPixelsY, bool larger, bool hexFontSubstituted) {
    FontStep step;
    const int points = RoundedMulDiv(-fontSize, 72, logPixelsY);
    const int wanted = std::clamp(points + (larger ? StepPoints : -StepPoints), SmallestPoints, LargestPoints);
    // At 72 pixels per inch a FontSize of -12 is 12 points; larger gives 14 and a FontSize of -14.
    // At 32 points, larger clamps to 32, which is not above 32, so nothing changes.
    if (hexFontSubstituted || (larger ? wanted <= points : wanted >= points)) return step;
    step.changes = true;
    step.fontSize = -RoundedMulDiv(wanted, logPixelsY, 72);
    return step;
}
