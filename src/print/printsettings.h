// What the printed page looks like: header and footer texts, margins, the print flags
// and the header and body font faces. The font sizes, weights, italics and the two "use
// selected font" flags are rows of the settings table (Settings); the rest is read here.
#ifndef LECTORIX_PRINT_PRINTSETTINGS_H
#define LECTORIX_PRINT_PRINTSETTINGS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "base/profile.h"
#include "base/settings.h"

constexpr size_t HeaderFooterMax = 59;   // characters of the Header and Footer texts
constexpr size_t MarginTextMax = 5;      // characters of a margin text
constexpr size_t FontFaceMax = 31;       // characters of a font face name

struct PrintSettings {
    std::string Header, Footer;   // empty until first read: that marks "not loaded"
    std::string LeftMargin, TopMargin, BottomMargin, RightMargin;
    // The margins in printer units, filled when a job starts or Page Setup is confirmed.
    int32_t left = 0, top = 0, bottom = 0, right = 0;
    int16_t PrintHF = 0, PrintDefFont = 0, ProcFF = 0, WrapOutput = 0;
    std::string HdFontName, BdFontName;
};

// The four margin texts' defaults: inches unless iMeasure is 0, then centimetres.
void DefaultMargins(int iMeasure, PrintSettings& p);

// Reads the twelve keys of the section; missing ones take their defaults (margins by
// iMeasure, font faces from the view font's face name).
void LoadPrintSettings(const ProfileSection& section, int iMeasure, const std::string& viewFontName, PrintSettings& p);

// Writes all twenty print keys, the texts first, then the flags and the two fonts.
void SavePrintSettings(const ProfileSection& section, const PrintSettings& p, const Settings& options);

// A margin text as printer units at dpiY dots per inch: a plain decimal number (digits
// and at most one full stop, nothing else) in inches (iMeasure not 0) or centimetres,
// first cut to hundredths of the unit. An empty text is 0; anything else gives -1.
int32_t MarginToDevice(std::string_view text, int32_t dpiY, int iMeasure);

#endif
