// The time a log line is stamped with: which of a table of common forms a document's
// lines carry (ISO 8601, syslog, Apache, numeric dates, epoch numbers, ...), learnt from
// a sample of them, and the time one line's text holds in that form. No pattern engine:
// each form is a short row of fields read by one small matcher.
#ifndef LECTORIX_DOCUMENT_TIMESTAMPS_H
#define LECTORIX_DOCUMENT_TIMESTAMPS_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Nanoseconds since 1970-01-01 00:00 UTC. Nine digits of fraction stay apart, so lines
// whose times differ only there keep their order; years 1678..2261 fit.
using TimeValue = int64_t;
// A line with no time. It compares below every time: lines before a file's first stamped
// line go first.
constexpr TimeValue NoTime = INT64_MIN;
constexpr TimeValue NanosPerSecond = 1000000000;

// How numeric dates are written: WIN.INI [intl] iDate's numbers.
enum class DateOrder : uint8_t { MonthDayYear = 0, DayMonthYear = 1, YearMonthDay = 2 };
// iDate's number as an order; month first for anything else.
inline DateOrder DateOrderOf(int iDate) {
    return iDate == 1 ? DateOrder::DayMonthYear : iDate == 2 ? DateOrder::YearMonthDay : DateOrder::MonthDayYear;
}

enum class TimeForm : uint8_t {
    None,
    Iso,             // 2026-12-14T05:33:19.123+01:00, 2026-12-14 05:33:19,123 (log4j), zone optional
    SlashYmd,        // 2026/12/14 05:33:19 (nginx's error log)
    Syslog,          // Dec 14 05:33:19, the year from the file's time
    Apache,          // [14/Dec/2026:05:33:19 +0000], after the host, ident and user fields
    Numeric,         // 12/14/2026 5:33:19 AM, 14.12.2026 05:33:19: the date in an order
    MonthNameDate,   // Dec 14, 2026 5:33:19 AM (java.util.logging)
    DayMonthName,    // 14-Dec-2026 05:33:19.123 (Tomcat)
    EpochSeconds,    // 1765690399 or 1765690399.123 opening the line
    EpochMillis,     // 1765690399123 opening the line
};

// What the caller knows beside the lines.
struct TimeContext {
    int64_t FileTime = 0;                        // the file's modification time, seconds since 1970: a syslog year
    int32_t LocalOffset = 0;                     // seconds east of UTC, for the forms written without a zone
    DateOrder Order = DateOrder::MonthDayYear;   // the system's, for numeric dates
};

// One form, and where in a line its times stand.
struct TimeRecogniser {
    TimeForm Form = TimeForm::None;
    DateOrder Order = DateOrder::MonthDayYear;   // Numeric: the order the sample was read in
    int Usual = 0;                               // the offset the sample's times began at most often
    int Window = 0;                              // the farthest offset a time may begin at
    int32_t LocalOffset = 0;
    int64_t FileTime = 0;
    int FileYear = 1970;   // Syslog: the year of FileTime in the local zone
};

// "ISO 8601", "syslog", ...; "" for None.
const char* TimeFormName(TimeForm form);

// The form most of lines carry near their start (a time alone: 8-bit or UTF-8 text; the
// caller narrows UTF-16), with the caller's date order tried first for numeric dates.
// None when too few lines carry one: a time must open at least one line in twenty of
// those not blank, and two of them (all, when fewer are not blank): a short log of two
// entries with a stack trace between them is still a log.
TimeRecogniser RecogniseTimes(std::span<const std::string_view> lines, const TimeContext& context);
// A recogniser for one form, times looked for anywhere in the form's own window.
TimeRecogniser RecogniserFor(TimeForm form, const TimeContext& context);

// The time text's line carries in the recogniser's form, in UTC (the zone it names, else
// the local offset applied); NoTime when it carries none, or a date or time out of range.
TimeValue LineTime(const TimeRecogniser& r, std::string_view text);

// Calendar fields of a time, and back (UTC). TimeFromCivil gives NoTime for fields out of
// range (month 13, February 30, hour 24, years outside 1678..2261).
struct CivilTime {
    int Year = 1970, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
    int32_t Nanos = 0;
};
TimeValue TimeFromCivil(const CivilTime& c);
CivilTime CivilFromTime(TimeValue t);
int DaysInMonth(int year, int month);

// What the user typed for Go to Time: a date and a time ("2026-12-14 05:33", ISO with a
// T, seconds and fraction optional, a zone allowed; a numeric date in order with AM or PM),
// a date alone (its midnight) or a time alone ("14:32", "2:32:05 PM"). Blanks around are
// allowed. False for anything else or fields out of range.
struct TimeField {
    bool HasDate = false;   // else When's date means nothing: the caller chooses the day
    CivilTime When;
    bool HasZone = false;
    int32_t Zone = 0;   // seconds east of UTC, when written
};
bool ParseTimeField(std::string_view text, DateOrder order, TimeField& out);
// The field as a time: a time alone on the local day of reference (a time of the file,
// the top line's, say; NoTime gives NoTime); local at localOffset unless a zone was written.
TimeValue ResolveTimeField(const TimeField& field, TimeValue reference, int32_t localOffset);

// "2026-12-14 05:33:19", ".123" or nine digits of fraction when there is one; at
// localOffset seconds east of UTC. Empty for NoTime.
std::string FormatTime(TimeValue t, int32_t localOffset);
// A span of time: "04:05:06", "3 d 04:05:06.250".
std::string FormatDuration(TimeValue d);

#endif
