/*
 * Turns numbers, attribute bits and file times into the text the program shows. Attribute words
 * are loaded from resources on the first call of FormatAttributes and kept in a static table for
 * later calls. FormatFileDate turns a time into local calendar fields with localtime and passes
 * them to FormatDateParts and FormatTimeParts, which follow the order, separators and clock style
 * of the intl settings.
 */
#include "document/format.h"

#include <cstdio>
#include <ctime>
#include <iterator>
#include <string_view>
#include "document/filekind.h"
#include "document/texts.h"

namespace {

// The attribute words, loaded once on first use.
struct AttributeWord {
    uint16_t bit;
    int text;
};
// Table order is output order, not bit order: archive comes before system and hidden.
constexpr AttributeWord AttributeOrder[] = {
    {0x01, IDS_ATTR_READONLY},
    {0x20, IDS_ATTR_ARCHIVE},
    {0x04, IDS_ATTR_SYSTEM},
    {0x02, IDS_ATTR_HIDDEN},
};
constexpr size_t AttributeWordMax = 9;

}   // namespace

std::string FormatThousands(int64_t value) {
    char digits[32];
    // 32 bytes hold any int64_t in decimal, sign and terminator included.
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    // A separator between every three digits, counted from the right; the sign stays in
    // front of them. Sizes past 4 GB need more than two.
    const std::string_view all = digits;
    // Example -1234567: sign 1 and n 7, so commas go before digit indexes 1 and 4 (7-i divisible
    // by 3), giving -1,234,567; the sign is copied first and never counted.
    const size_t sign = value < 0 ? 1 : 0;
    const size_t n = all.size() - sign;
    std::string text(all.substr(0, sign));
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) text += ',';
        text += all[sign + i];
    }
    return text;
}

std::string FormatAttributes(uint16_t attributes) {
    static std::string words[std::size(AttributeOrder)];
    static bool loaded = false;
    if (!loaded) {
        for (size_t i = 0; i < std::size(AttributeOrder); ++i)
            words[i] = LoadText(AttributeOrder[i].text, AttributeWordMax);
        loaded = true;
    }
    std::string out;
    for (size_t i = 0; i < std::size(AttributeOrder); ++i) {
        if (attributes & AttributeOrder[i].bit) {
            out += words[i];
            // Every word gets a trailing blank, so a non-empty result ends in one; no set bits
            // give an empty string.
            out += ' ';
        }
    }
    return out;
}

std::string FormatAttributes(const FileKindInfo& info) { return FormatAttributes(info.Attributes); }

std::string FormatCount(int64_t count, const char* one, const char* many) {
    // Only exactly 1 takes the singular word; 0 and negatives take the plural.
    return FormatThousands(count) + " " + (count == 1 ? one : many);
}

DateFields OrderDate(int year, int month, int day, const IntlSettings& intl) {
    // iDate 1 gives day-month-year and 2 gives year-month-day; any other value falls back to
    // month-day-year.
    if (intl.iDate == 1) return {day, month, year};
    if (intl.iDate == 2) return {year, month, day};
    return {month, day, year};
}

std::string FormatDateParts(int year, int month, int day, const IntlSettings& intl) {
    // The whole year: two digits cannot tell 1907 from 2107, both of which a ZIP date holds.
    const DateFields d = OrderDate(year, month, day, intl);
    const char* sep = intl.sDate.c_str();
    char text[64];
    // The four-digit field goes to whichever part holds the year: first for iDate 2, last
    // otherwise.
    if (intl.iDate == 2) std::snprintf(text, sizeof text, "%04d%s%02d%s%02d", d.first, sep, d.second, sep, d.third);
    else std::snprintf(text, sizeof text, "%02d%s%02d%s%04d", d.first, sep, d.second, sep, d.third);
    return text;
}

std::string FormatTimeParts(int hour, int minute, const IntlSettings& intl, int second) {
    const bool twelve = intl.iTime != 1;
    // The designator is picked before the hour is reduced: hour 0 gives 12 with s1159, and hour 13
    // gives 01 with s2359.
    const std::string& designator = hour < 12 ? intl.s1159 : intl.s2359;
    if (twelve) {
        hour %= 12;
        if (hour == 0) hour = 12;
    }
    const char* sep = intl.sTime.c_str();
    char text[64];
    if (second < 0) std::snprintf(text, sizeof text, "%02d%s%02d", hour, sep, minute);
    else std::snprintf(text, sizeof text, "%02d%s%02d%s%02d", hour, sep, minute, sep, second);
    std::string out = text;
    if (twelve && !designator.empty()) out += " " + designator;
    return out;
}

void FormatFileDate(int64_t time, const IntlSettings& intl, std::string& date, std::string& clock) {
    date.clear();
    clock.clear();
    const std::time_t t = static_cast<std::time_t>(time);
    // If time_t cannot hold the value, the round trip differs and both strings stay empty.
    if (static_cast<int64_t>(t) != time) return;
    // One UI thread: the shared result of localtime is copied at once.
    const std::tm* local = std::localtime(&t);
    if (!local) return;
    const std::tm parts = *local;
    // tm_year counts from 1900 and tm_mon from 0.
    date = FormatDateParts(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, intl);
    clock = FormatTimeParts(parts.tm_hour, parts.tm_min, intl);
}
