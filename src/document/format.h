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

// A file time by the [intl] order and separators: a two-digit-field date whose year counts
// from 1900, and the hour and minute. Both empty when the time cannot be converted.
void FormatFileDate(int64_t time, const IntlSettings& intl, std::string& date, std::string& clock);

// The same rules for broken-down parts (year as a full number, month 1-12), shared with
// the ZIP member dates.
// The month, day and two-digit year in the order WIN.INI's iDate puts them.
struct DateFields {
    int first, second, third;
};
DateFields OrderDate(int year, int month, int day, const IntlSettings& intl);
std::string FormatDateParts(int year, int month, int day, const IntlSettings& intl);
std::string FormatTimeParts(int hour, int minute, const IntlSettings& intl);

#endif
