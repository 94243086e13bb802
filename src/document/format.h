// Numbers, DOS attributes and file dates as every dialog and status line shows them.
#ifndef LECTORIX_DOCUMENT_FORMAT_H
#define LECTORIX_DOCUMENT_FORMAT_H

#include <cstdint>
#include <string>
#include "base/intl.h"

struct FileKindInfo;

// value with "," between every three digits from the right (5368709120 gives 5,368,709,120).
std::string FormatThousands(int64_t value);

// The words of the set attribute bits in the order read-only, archive, system, hidden,
// each followed by a blank.
std::string FormatAttributes(const FileKindInfo& info);
std::string FormatAttributes(uint16_t attributes);

// "1 Byte", "2 Bytes", "1,024 Bytes": a count grouped as FormatThousands groups it, with
// the word for one or for any other number.
std::string FormatCount(int64_t count, const char* one, const char* many);

// A file time by the system's date and time settings ([intl]): the date and the clock of
// FormatDateParts and FormatTimeParts. Both empty when the time cannot be converted.
void FormatFileDate(int64_t time, const IntlSettings& intl, std::string& date, std::string& clock);

// The month, day and year (as given) in the order WIN.INI's iDate puts them.
struct DateFields {
    int first, second, third;
};
DateFields OrderDate(int year, int month, int day, const IntlSettings& intl);
// The one short date of the program's lists and panels: iDate's order, sDate between the
// parts, two-digit day and month and the whole year (month 1-12).
std::string FormatDateParts(int year, int month, int day, const IntlSettings& intl);
// The one clock of the program's lists, panels and dialogs: hour (0-23) and minute, with
// sTime between, and the seconds when second is not negative. iTime 1 gives 00 to 23;
// otherwise 12, 01 to 11 and the morning or afternoon designator (s1159, s2359) after a
// blank, so that 00:05 and 12:05 can be told apart.
std::string FormatTimeParts(int hour, int minute, const IntlSettings& intl, int second = -1);

#endif
