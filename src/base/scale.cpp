/*
 * Rounded integer scaling between 96-dpi layout units and display pixels.
 */
#include "base/scale.h"

#include <cstdint>

int RoundedMulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    const int64_t product = int64_t{a} * b;
    const bool negative = (product < 0) != (c < 0);
    const int64_t n = product < 0 ? -product : product;
    const int64_t d = c < 0 ? -int64_t{c} : c;
    // The magnitudes are rounded first and the sign restored after, so halves go away from zero:
    // 5/2 gives 3 and -5/2 gives -3; the 64-bit product keeps a*b from overflowing.
    const int64_t q = (n + d / 2) / d;
    return static_cast<int>(negative ? -q : q);
}

int ScaleForDpi(int length, int dpi) {
    return dpi <= 0 || dpi == BaseDpi ? length : RoundedMulDiv(length, dpi, BaseDpi);
}

int UnscaleForDpi(int pixels, int dpi) {
    return dpi <= 0 || dpi == BaseDpi ? pixels : RoundedMulDiv(pixels, BaseDpi, dpi);
}
