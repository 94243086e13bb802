/*
 * Turns the Page Setup header and footer texts into printable parts. The title, date and time are
 * built as strings first, then PrepareHeaderFooter splits the text at "/" into left, centre and
 * right parts with those strings put in. ExpandPageNumber then replaces "&P" in a finished part
 * with a given page number.
 */
#include "print/headerfooter.h"

#include <cstdint>
#include <cstdio>

#include "base/translate.h"
#include "document/format.h"

// substr stops at the view's end, so a name of 26 bytes or fewer is kept whole; a 30-byte name
// keeps its first 26 and gains "...".
std::string MakeDocumentTitle(std::string_view displayName, bool selection) {
    std::string title(displayName.substr(0, TitleMax));
    if (displayName.size() > TitleMax) title += "...";
    if (selection) title += " (Selection)";
    return title;
}

std::string PrintDateText(const PrintClock& c, const IntlSettings& intl) {
    static const char* const Weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // The double modulo keeps a negative weekday in 0..6: -1 gives (-1 % 7 + 7) % 7 = 6, "Sat".
    const char* day = Weekdays[(c.weekday % 7 + 7) % 7];
    // The header's date is short: two digits of the year.
    const DateFields d = OrderDate(((c.year % 100) + 100) % 100, c.month, c.day, intl);
    const char* sep = intl.sDate.c_str();
    char text[64];
    // Only the first number is unpadded: fields 12, 1, 5 with "/" give "Mon 12/01/05".
    std::snprintf(text, sizeof text, "%s %d%s%02d%s%02d", day, d.first, sep, d.second, sep, d.third);
    return text;
}

std::string PrintTimeText(const PrintClock& c, const IntlSettings& intl) {
    const char* sep = intl.sTime.c_str();
    char text[64];
    // Only iTime 1 selects the 24-hour clock; any other value takes the 12-hour branch.
    if (intl.iTime == 1) {
        std::snprintf(text, sizeof text, "%02d%s%02d%s%02d", c.hour, sep, c.minute, sep, c.second);
    } else {
        // Hours 0 and 12 show as 12: hour 0 gives 12 with s1159, hour 13 gives 1 with s2359.
        const int hour = c.hour % 12 == 0 ? 12 : c.hour % 12;
        std::snprintf(text, sizeof text, "%d%s%02d%s%02d %s", hour, sep, c.minute, sep, c.second,
                      (c.hour < 12 ? intl.s1159 : intl.s2359).c_str());
    }
    return text;
}

HeaderFooterParts PrepareHeaderFooter(std::string_view text, std::string_view date, std::string_view title,
                                      std::string_view time) {
    HeaderFooterParts parts;
    int k = 0;
    // The parts are kept whole however long the codes make them: the band clips what
    // does not fit, and nothing is lost to a fixed buffer.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A lone "&" at the very end fails the i + 1 test and is copied as plain text by the last
        // branch.
        if (c == '&' && i + 1 < text.size()) {
            const char code = text[++i];
            switch (code) {
            case 'd':
            case 'D':
                parts.part[k] += date;
                break;
            case 'f':
            case 'F':
                parts.part[k] += title;
                break;
            case 't':
            case 'T':
                parts.part[k] += time;
                break;
            case 'l':
            case 'L':
                // "&l" adds no text, and several of them mean the same as one.
                parts.rule = true;
                break;
            default:
                parts.part[k] += '&';
                // Any other code stays as an "&" pair for DrawText, its letter mapped through
                // AnsiUpperTable; ExpandPageNumber then looks only for "&P".
                parts.part[k] += static_cast<char>(AnsiUpperTable[static_cast<uint8_t>(code)]);
                break;
            }
        } else if (c == '/') {
            // A third slash and any after it are dropped, and their text stays in the right part:
            // "a/b/c/d" gives "a", "b", "cd".
            if (k < 2) ++k;
        } else {
            parts.part[k] += c;
        }
    }
    return parts;
}

std::string ExpandPageNumber(std::string_view part, int page) {
    const std::string number = std::to_string(page);
    std::string out;
    for (size_t i = 0; i < part.size(); ++i) {
        // A "&" at the end, or before any character but "P", is copied as it stands.
        if (part[i] == '&' && i + 1 < part.size() && part[i + 1] == 'P') {
            out += number;
            ++i;
        } else {
            out += part[i];
        }
    }
    return out;
}
