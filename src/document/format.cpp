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
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    // A separator between every three digits, counted from the right; the sign stays in
    // front of them. Sizes past 4 GB need more than two.
    const std::string_view all = digits;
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
            out += ' ';
        }
    }
    return out;
}

std::string FormatAttributes(const FileKindInfo& info) { return FormatAttributes(info.Attributes); }

DateFields OrderDate(int year, int month, int day, const IntlSettings& intl) {
    // Two digits of the year, as the rest of the date: counting years from 1900 would show
    // 2026 as "126".
    const int yy = ((year % 100) + 100) % 100;
    if (intl.iDate == 1) return {day, month, yy};
    if (intl.iDate == 2) return {yy, month, day};
    return {month, day, yy};
}

std::string FormatDateParts(int year, int month, int day, const IntlSettings& intl) {
    const DateFields d = OrderDate(year, month, day, intl);
    char text[64];
    std::snprintf(text, sizeof text, "%02d%s%02d%s%02d", d.first, intl.sDate.c_str(), d.second, intl.sDate.c_str(),
                  d.third);
    return text;
}

std::string FormatTimeParts(int hour, int minute, const IntlSettings& intl) {
    if (intl.iTime != 1) {
        hour %= 12;
        if (hour == 0) hour = 12;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%02d%s%02d", hour, intl.sTime.c_str(), minute);
    return text;
}

void FormatFileDate(int64_t time, const IntlSettings& intl, std::string& date, std::string& clock) {
    date.clear();
    clock.clear();
    const std::time_t t = static_cast<std::time_t>(time);
    if (static_cast<int64_t>(t) != time) return;
    // One UI thread: the shared result of localtime is copied at once.
    const std::tm* local = std::localtime(&t);
    if (!local) return;
    const std::tm parts = *local;
    date = FormatDateParts(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, intl);
    clock = FormatTimeParts(parts.tm_hour, parts.tm_min, intl);
}
