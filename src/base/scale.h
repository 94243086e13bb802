// Rounded integer scaling, and the lengths of a window drawn for 96 pixels per inch
// carried to the pixels per inch of the display the window is on.
#ifndef LECTORIX_BASE_SCALE_H
#define LECTORIX_BASE_SCALE_H

// a * b / c rounded to the nearest, halves away from zero, as the system's MulDiv does;
// 0 for c = 0.
int RoundedMulDiv(int a, int b, int c);

// The layout's own unit: one pixel at 100 %.
constexpr int BaseDpi = 96;

// A length in 96-dpi units as pixels at dpi (a dpi of 0 or less counts as 96, which is
// what a window reports before it has a display).
int ScaleForDpi(int length, int dpi);

// Pixels at dpi back in 96-dpi units, for coordinates the system hands us.
int UnscaleForDpi(int pixels, int dpi);

#endif
