/*
 * Reads print settings from a profile section, writes them back with the font rows of Settings,
 * and turns a margin text into printer units. LoadPrintSettings calls DefaultMargins first, so a
 * missing margin key falls back to the default for the measure system. SavePrintSettings also
 * stores the header and body font sizes, weights and flags, which PrintSettings itself does not
 * hold.
 */
#include "print/printsettings.h"

#include <cstdlib>
#include <limits>

#include "base/numtext.h"

namespace {

constexpr const char* DefaultHeader = "&f&l";
constexpr const char* DefaultFooter = "/-&p-";

}   // namespace

void DefaultMargins(int iMeasure, PrintSettings& p) {
    const bool inches = iMeasure != 0;
    p.LeftMargin = inches ? "1" : "2.5";
    p.TopMargin = inches ? "0.5" : "1.25";
    p.BottomMargin = inches ? "0.5" : "1.25";
    p.RightMargin = "0.0";
}

void LoadPrintSettings(const ProfileSection& section, int iMeasure, const std::string& viewFontName, PrintSettings& p) {
    // The margin reads below use these defaults as their fallbacks, so this call must come before
    // them.
    DefaultMargins(iMeasure, p);
    p.Header = ReadSettingText(section, "Header", DefaultHeader, HeaderFooterMax);
    p.Footer = ReadSettingText(section, "Footer", DefaultFooter, HeaderFooterMax);
    p.LeftMargin = ReadSettingText(section, "LeftMargin", p.LeftMargin, MarginTextMax);
    p.TopMargin = ReadSettingText(section, "TopMargin", p.TopMargin, MarginTextMax);
    p.BottomMargin = ReadSettingText(section, "BottomMargin", p.BottomMargin, MarginTextMax);
    p.RightMargin = ReadSettingText(section, "RightMargin", p.RightMargin, MarginTextMax);
    p.HdFontName = ReadSettingText(section, "HdFontName", viewFontName, FontFaceMax);
    p.BdFontName = ReadSettingText(section, "BdFontName", viewFontName, FontFaceMax);
    p.PrintHF = static_cast<int16_t>(ReadSettingInt(section, "PrintHF", 0));
    p.PrintDefFont = static_cast<int16_t>(ReadSettingInt(section, "PrintDefFont", 0));
    p.ProcFF = static_cast<int16_t>(ReadSettingInt(section, "ProcFF", 0));
    p.WrapOutput = static_cast<int16_t>(ReadSettingInt(section, "WrapOutput", 0));
}

void SavePrintSettings(const ProfileSection& section, const PrintSettings& p, const Settings& o) {
    WriteSettingText(section, "Header", p.Header);
    WriteSettingText(section, "Footer", p.Footer);
    WriteSettingText(section, "LeftMargin", p.LeftMargin);
    WriteSettingText(section, "RightMargin", p.RightMargin);
    WriteSettingText(section, "TopMargin", p.TopMargin);
    WriteSettingText(section, "BottomMargin", p.BottomMargin);
    WriteSetting(section, "PrintHF", p.PrintHF);
    WriteSetting(section, "ProcFF", p.ProcFF);
    WriteSetting(section, "PrintDefFont", p.PrintDefFont);
    WriteSetting(section, "WrapOutput", p.WrapOutput);
    WriteSettingText(section, "HdFontName", p.HdFontName);
    // The size is written without its sign; PrinterHeight takes the absolute value when the font
    // is made, so both signs print the same.
    WriteSetting(section, "HdFontSize", std::abs(o.HdFontSize));
    WriteSetting(section, "HdFontWeight", o.HdFontWeight);
    WriteSetting(section, "HdFontItalic", o.HdFontItalic);
    WriteSetting(section, "UseHeadFont", o.UseHeadFont);
    WriteSettingText(section, "BdFontName", p.BdFontName);
    WriteSetting(section, "BdFontSize", std::abs(o.BdFontSize));
    WriteSetting(section, "BdFontWeight", o.BdFontWeight);
    WriteSetting(section, "BdFontItalic", o.BdFontItalic);
    WriteSetting(section, "UseBodyFont", o.UseBodyFont);
}

int32_t MarginToDevice(std::string_view text, int32_t dpiY, int iMeasure) {
    // Wide enough that no text the dialogs or the INI file can hold overflows; a longer
    // run of digits is refused rather than wrapped round into a plausible margin.
    constexpr int64_t Limit = int64_t{1} << 40;
    int64_t value = 0;
    // Each digit after the point multiplies scale by ten: for "2.5", value ends at 25 and scale at
    // 10.
    int64_t scale = 0;   // 0 until a decimal point is seen
    for (char c : text) {
        if (const int digit = DigitValue(c); digit >= 0) {
            value = value * 10 + digit;
            if (scale) scale *= 10;
            // value and scale only grow, so the first time either passes Limit the whole text is
            // refused.
            if (value > Limit || scale > Limit) return -1;
        } else if (c == '.' && scale == 0) {
            scale = 1;
        } else {
            return -1;
        }
    }
    // No point seen, or an empty text: the digits are whole units, and an empty text gives 0.
    if (scale == 0) scale = 1;
    const int64_t divisor = iMeasure != 0 ? 100 : 254;
    // The value becomes hundredths of the unit first, cutting off lower digits: "0.125" becomes
    // 12. "2.5" cm at 600 dpi gives 25*100/10 = 250, then 250*600/254 = 590. "1" inch at 600 dpi
    // gives 100*600/100 = 600.
    const int64_t device = (value * 100 / scale) * dpiY / divisor;
    // A negative dpiY gives a negative result here, which is refused like a bad text.
    if (device > std::numeric_limits<int32_t>::max() || device < 0) return -1;
    return static_cast<int32_t>(device);
}
