// The header and footer language: "&d" date, "&f" document title, "&t" time, "&l" a rule,
// "&p" the page number, "/" moves on to the centre and then the right part. Other
// "&c" pairs are left for DrawText, which underlines c ("&&" prints one ampersand).
#ifndef LECTORIX_PRINT_HEADERFOOTER_H
#define LECTORIX_PRINT_HEADERFOOTER_H

#include <string>
#include <string_view>

#include "base/intl.h"

constexpr size_t TitleMax = 26;   // characters of the file name kept in DocumentTitle

// The parts of one header or footer: left, centre, right.
struct HeaderFooterParts {
    std::string part[3];
    bool rule = false;
};

// The local time a job stamps its headers with.
struct PrintClock {
    int year = 0;    // full year
    int month = 1;   // 1..12
    int day = 1;
    int weekday = 0;   // 0 Sunday
    int hour = 0, minute = 0, second = 0;
};

// The file name, cut to 26 characters and "..." when longer, with " (Selection)" when only
// the selection is printed.
std::string MakeDocumentTitle(std::string_view displayName, bool selection);

// "Tue 5.03.96": weekday, then the three numbers in [intl] order, year modulo 100.
std::string PrintDateText(const PrintClock& clock, const IntlSettings& intl);
// "13:07:09" on a 24-hour clock, "1:07:09 PM" on a 12-hour one.
std::string PrintTimeText(const PrintClock& clock, const IntlSettings& intl);

// Splits a header or footer text into its parts with date, title and time put in.
HeaderFooterParts PrepareHeaderFooter(std::string_view text, std::string_view date, std::string_view title,
                                      std::string_view time);

// A part as it is drawn on page: every "&P" becomes the page number.
std::string ExpandPageNumber(std::string_view part, int page);

#endif
