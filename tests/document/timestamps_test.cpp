// Times read from log lines: a table of real-looking lines of every form with the time
// each holds (worked out by the C library's timegm, not by our own calendar), beside
// lines that look like times and are not; which form a sample is recognised as; and the
// calendar itself against gmtime_r over its whole range.
#include "document/timestamps.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

// "2026-12-14 05:33:19.123" (UTC) as a time, through timegm.
TimeValue Utc(const char* text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char frac[16] = "";
    const int got = std::sscanf(text, "%d-%d-%d %d:%d:%d.%9[0-9]", &y, &mo, &d, &h, &mi, &s, frac);
    EXPECT_GE(got, 6) << text;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    int64_t nanos = 0;
    std::string digits = frac;
    // Pads the fraction on the right to nine digits so it reads as nanoseconds: ".5" becomes
    // "500000000" and ".003" becomes "003000000", that is 3,000,000.
    digits.resize(9, '0');
    // got is 7 only when a fraction was scanned; with six fields frac stays empty and nanos stays
    // 0.
    if (got == 7) nanos = std::stoll(digits);
    // timegm reads the fields as UTC, so the expected value never depends on the machine's zone;
    // whole seconds are scaled to nanoseconds before the fraction is added.
    return static_cast<TimeValue>(timegm(&tm)) * NanosPerSecond + nanos;
}

// Renders a time as a fixed-width UTC string with nine fraction digits, so a failed comparison
// prints two readable times instead of two large integers, and NoTime gets its own text that no
// real time can produce. It goes through CivilFromTime, which CalendarAgreesWithTheCLibrary checks
// against gmtime_r.
std::string Show(TimeValue t) {
    if (t == NoTime) return "no time";
    const CivilTime c = CivilFromTime(t);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%09d", c.Year, c.Month, c.Day, c.Hour, c.Minute,
                  c.Second, static_cast<int>(c.Nanos));
    return text;
}

struct Line {
    const char* text;
    const char* utc;   // nullptr: no time
};

// One form's table: the form recognition must report, the context lines are read in, and lines
// that either carry a time or are lookalikes that must read as no time.
struct FormCase {
    const char* name;
    TimeForm form;
    TimeContext context;
    std::vector<Line> lines;
};

const int64_t Jan3of2027 = 1798934400;   // 2027-01-03 00:00 UTC

// The context's second field shifts zoneless times: with 3600 in the first table, "2026-12-14
// 05:33:19,123" is expected at 04:33:19.123 UTC, while lines with Z or an offset, and epoch
// numbers, are not shifted. The first field is the time syslog lines, which carry no year, are
// placed by: with Jan3of2027 December lines land in 2026 and January lines in 2027.
std::vector<FormCase> Cases() {
    return {
        {"ISO 8601 and log4j, local one hour east",
         TimeForm::Iso,
         {0, 3600, DateOrder::MonthDayYear},
         {
             {"2026-12-14T05:33:19Z GET /index.html 200", "2026-12-14 05:33:19"},
             {"2026-12-14T05:33:19.123+01:00 worker started", "2026-12-14 04:33:19.123"},
             {"2026-12-14 05:33:19,123 ERROR [pool-1-thread-3] c.e.Service - failed", "2026-12-14 04:33:19.123"},
             {"2026-12-14T05:33:19.123456789-0530 deep fraction", "2026-12-14 11:03:19.123456789"},
             {"2026-12-14 05:33:19 +0200 zone after a blank", "2026-12-14 03:33:19"},
             {"[2026-12-14 05:33:19.5] [info] bracketed", "2026-12-14 04:33:19.5"},
             {"<165>1 2026-12-14T05:33:19.003Z mymachine evntslog - ID47 - msg", "2026-12-14 05:33:19.003"},
             {"2026-06-30T23:59:60Z leap second", "2026-07-01 00:00:00"},
             {"2026-12-14 05:33:19.1234567891234 digits past nine", "2026-12-14 04:33:19.123456789"},
             {"2026-13-45 05:33:19 no such month", nullptr},
             {"2026-02-29 05:33:19 not a leap year", nullptr},
             {"2026-12-14 a date alone", nullptr},
             {"2026-12-14T25:00:00Z hour 25", nullptr},
             {"2026-12-14T05:33 no seconds", nullptr},
             {"12026-12-14 05:33:19 five-digit year", nullptr},
             {"2026-12-14 05:33:199 a third digit", nullptr},
             {"version 1.2.3.4 released", nullptr},
             {"    at com.example.Service.run(Service.java:42)", nullptr},
         }},
        {"syslog, the file written early in 2027",
         TimeForm::Syslog,
         {Jan3of2027, 0, DateOrder::MonthDayYear},
         {
             {"Dec 14 05:33:19 host sshd[123]: Accepted publickey for root", "2026-12-14 05:33:19"},
             {"Dec  4 05:33:19 host CRON[77]: (root) CMD (run-parts)", "2026-12-04 05:33:19"},
             {"Jan  2 00:00:01 host kernel: [ 0.000000] Linux version", "2027-01-02 00:00:01"},
             {"<34>Oct 11 22:14:15 mymachine su: 'su root' failed", "2026-10-11 22:14:15"},
             {"Jan  3 12:00:00 host within two days of the file's time", "2027-01-03 12:00:00"},
             {"Feb 29 10:00:00 host no leap day in 2026 or 2027", nullptr},
             {"Dec 32 05:33:19 host day 32", nullptr},
             {"Dex 14 05:33:19 host no such month", nullptr},
             {"December 14 05:33:19 host a full month name", nullptr},
             {"Dec 14 5:33:19 host one-digit hour", nullptr},
         }},
        {"Apache and nginx",
         TimeForm::Apache,
         {0, 7200, DateOrder::MonthDayYear},
         {
             {"127.0.0.1 - frank [10/Oct/2026:13:55:36 -0700] \"GET /apache_pb.gif HTTP/1.0\" 200 2326",
              "2026-10-10 20:55:36"},
             {"2001:db8::ff00:42:8329 - - [14/Dec/2026:05:33:19 +0000] \"GET / HTTP/1.1\" 200 612 \"-\" \"curl/8.0\"",
              "2026-12-14 05:33:19"},
             {"[14/Dec/2026:05:33:19 +0100] the field alone", "2026-12-14 04:33:19"},
             {"10.0.0.7 - - [14/Dec/2026:05:33:19] no zone", nullptr},
             {"10.0.0.7 - - [31/Feb/2026:05:33:19 +0000] \"GET /\"", nullptr},
             {"192.168.1.10 - - \"GET /\" 200 no time at all", nullptr},
         }},
        {"numeric dates month first",
         TimeForm::Numeric,
         {0, 0, DateOrder::MonthDayYear},
         {
             {"12/14/2026 5:33:19 AM Service started", "2026-12-14 05:33:19"},
             {"12/14/2026 12:03:00 AM just after midnight", "2026-12-14 00:03:00"},
             {"12/14/2026 12:03:00 PM just after noon", "2026-12-14 12:03:00"},
             {"1/2/2026 11:59:59 PM last second", "2026-01-02 23:59:59"},
             {"12/14/2026 17:33:19.25 twenty-four hours", "2026-12-14 17:33:19.25"},
             {"12/14/2026 5:33 PM no seconds", "2026-12-14 17:33:00"},
             {"12/14/2026 a date without a time", nullptr},
             {"13/14/2026 5:33:19 AM month 13", nullptr},
             {"12/14/2026 13:00:00 PM hour 13 in the afternoon", nullptr},
             {"12/14/26 5:33:19 AM two-digit year", nullptr},
             {"1.2.3.4 10:20:30 version and time", nullptr},
         }},
        {"numeric dates day first",
         TimeForm::Numeric,
         {0, 0, DateOrder::DayMonthYear},
         {
             {"14.12.2026 05:33:19 Dienst gestartet", "2026-12-14 05:33:19"},
             {"03/04/2026 10:00:00 the fourth month", "2026-04-03 10:00:00"},
             {"31-12-2026 23:59:59 dashes", "2026-12-31 23:59:59"},
             {"14.12.2026 nur ein Datum", nullptr},
             {"192.168.100.2026 10:00:00 an address", nullptr},
         }},
        {"java.util.logging",
         TimeForm::MonthNameDate,
         {0, 0, DateOrder::MonthDayYear},
         {
             {"Dec 14, 2026 5:33:19 AM org.apache.catalina.startup.Catalina start", "2026-12-14 05:33:19"},
             {"Dec 14, 2026 12:00:01 PM org.example.Main main", "2026-12-14 12:00:01"},
             {"Dec 14, 2026 the date alone", nullptr},
         }},
        {"Tomcat",
         TimeForm::DayMonthName,
         {0, 0, DateOrder::MonthDayYear},
         {
             {"14-Dec-2026 05:33:19.123 INFO [main] org.apache.catalina.startup.Catalina.start",
              "2026-12-14 05:33:19.123"},
             {"4-Jan-2026 23:00:00.5 SEVERE [main] failed", "2026-01-04 23:00:00.5"},
             {"14-Dec-2026 started", nullptr},
         }},
        {"nginx error log",
         TimeForm::SlashYmd,
         {0, 0, DateOrder::MonthDayYear},
         {
             {"2026/12/14 05:33:19 [error] 1234#0: *5 open() failed", "2026-12-14 05:33:19"},
             {"2026/12/14 05:33:19 [notice] 1#1: signal process started", "2026-12-14 05:33:19"},
             {"2026/12/14 nothing after", nullptr},
         }},
        {"epoch seconds",
         TimeForm::EpochSeconds,
         {0, 3600, DateOrder::MonthDayYear},
         {
             {"1797226399 GET /index.html", "2026-12-14 05:33:19"},
             {"1797226399.250 fraction", "2026-12-14 05:33:19.25"},
             {"946684800\tthe first second of 2000", "2000-01-01 00:00:00"},
             {"123456 bytes too small", nullptr},
             {"99999999999 eleven digits", nullptr},
             {"4102444800 the year 2100", nullptr},
             {"1797226399abc glued to a word", nullptr},
             {"0797226399 leading zero", nullptr},
             {"1797226399.5.1 a version", nullptr},
             {"1.2.3.4 version", nullptr},
             {"  1797226399 not at the start", nullptr},
         }},
        {"epoch milliseconds",
         TimeForm::EpochMillis,
         {0, 0, DateOrder::MonthDayYear},
         {
             {"1797226399123 INFO started", "2026-12-14 05:33:19.123"},
             {"1797226399000,level=debug", "2026-12-14 05:33:19"},
             {"17972263991234 fourteen digits", nullptr},
             {"631151999999 before 1990", nullptr},
         }},
    };
}

TEST(Timestamps, EachFormReadsItsLinesAndRefusesLookalikes) {
    for (const FormCase& k : Cases()) {
        // Only lines with an expected time feed recognition, so the form is chosen from good
        // samples; the lookalikes are read one by one further down.
        std::vector<std::string_view> good;
        for (const Line& l : k.lines)
            if (l.utc) good.push_back(l.text);
        const TimeRecogniser r = RecogniseTimes(good, k.context);
        EXPECT_EQ(r.Form, k.form) << k.name;
        // For numeric dates the day/month order is part of what is recognised and must equal the
        // table's context.
        if (k.form == TimeForm::Numeric) {
            EXPECT_EQ(r.Order, k.context.Order) << k.name;
        }
        for (const Line& l : k.lines) {
            // Every line, lookalike or not, is read with the recognised reader; a lookalike must
            // give NoTime.
            const TimeValue want = l.utc ? Utc(l.utc) : NoTime;
            EXPECT_EQ(Show(LineTime(r, l.text)), Show(want)) << k.name << ": " << l.text;
            // The form given outright reads the same.
            const TimeValue given = LineTime(RecogniserFor(k.form, k.context), l.text);
            if (k.form != TimeForm::Numeric) {
                EXPECT_EQ(Show(given), Show(want)) << k.name << " (given): " << l.text;
            }
        }
    }
}

TEST(Timestamps, RecognisesTheFormMostLinesCarry) {
    const TimeContext mdy{Jan3of2027, 0, DateOrder::MonthDayYear};
    struct Sample {
        const char* name;
        std::vector<std::string_view> lines;
        TimeForm form;
        int usual;
    };
    // Recognition goes by how many lines agree: Apache and syslog lines also hold ISO times in
    // their messages, yet their own form wins. One stamped line in thirty, or in three, gives no
    // form, while a lone line, or two around a stack frame, is enough.
    const std::vector<Sample> samples = {
        {"a banner, then a log with stack traces",
         {"Starting service v1.2.3.4", "=====", "2026-12-14 05:33:19,123 ERROR boom",
          "java.lang.IllegalStateException: x", "    at a.B.c(B.java:1)", "    at a.B.d(B.java:2)",
          "2026-12-14 05:33:20,001 INFO recovered", "2026-12-14 05:33:21,001 INFO ok"},
         TimeForm::Iso,
         0},
        {"the level before the time",
         {"[INFO]  2026-12-14 05:33:19 a", "[WARN]  2026-12-14 05:33:20 b", "[INFO]  2026-12-14 05:33:21 c"},
         TimeForm::Iso,
         8},
        {"Apache lines whose requests hold ISO times",
         {"1.2.3.4 - - [14/Dec/2026:05:33:19 +0000] \"GET /?t=2026-12-14T05:33:19Z\" 200",
          "1.2.3.4 - - [14/Dec/2026:05:33:20 +0000] \"GET /?t=2026-12-14T05:33:20Z\" 200",
          "1.2.3.4 - - [14/Dec/2026:05:33:21 +0000] \"GET /?t=2026-12-14T05:33:21Z\" 200"},
         TimeForm::Apache,
         12},
        {"syslog lines with an ISO time in the message",
         {"Dec 14 05:33:19 h app: at 2026-12-14T05:33:19Z", "Dec 14 05:33:20 h app: at 2026-12-14T05:33:20Z",
          "Dec 14 05:33:21 h app: at 2026-12-14T05:33:21Z"},
         TimeForm::Syslog,
         0},
        {"dates written day first on a month-first system",
         {"14.12.2026 05:33:19 a", "15.12.2026 05:33:19 b", "16.12.2026 05:33:19 c"},
         TimeForm::Numeric,
         0},
        {"prose",
         {"It was the best of times,", "it was the worst of times,", "it was the age of wisdom"},
         TimeForm::None,
         0},
        {"numbers and versions",
         {"1.2.3.4", "10.0.0.1 host", "12345 67890", "3.14159", "v2026.12.14", "2026-12-14", "12/14/2026"},
         TimeForm::None,
         0},
        {"one stamped line in thirty",
         {"2026-12-14 05:33:19 one",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x",
          "x"},
         TimeForm::None,
         0},
        {"a single stamped line", {"2026-12-14 05:33:19 alone"}, TimeForm::Iso, 0},
        {"two entries around a stack frame",
         {"2026-12-14 05:33:19 boom", "    at a.B.c(B.java:1)", "2026-12-14 05:33:20 ok"},
         TimeForm::Iso,
         0},
        {"one stamped line among three", {"2026-12-14 05:33:19 one", "x", "y"}, TimeForm::None, 0},
        {"nothing", {}, TimeForm::None, 0},
    };
    for (const Sample& s : samples) {
        const TimeRecogniser r = RecogniseTimes(s.lines, mdy);
        EXPECT_EQ(static_cast<int>(r.Form), static_cast<int>(s.form)) << s.name;
        // Usual is checked only when a form is expected.
        if (s.form != TimeForm::None) {
            EXPECT_EQ(r.Usual, s.usual) << s.name;
        }
        // 14, 15 and 16 cannot be months, so the day-first order is found even though the context
        // says month first.
        if (s.form == TimeForm::Numeric) {
            EXPECT_EQ(r.Order, DateOrder::DayMonthYear) << s.name;
        }
    }
}

TEST(Timestamps, CalendarAgreesWithTheCLibrary) {
    // A fixed seed makes the 20,000 random instants the same on every run, so the second printed
    // with a failure can be replayed.
    std::mt19937_64 rng(7);
    // The range ends come through timegm; each draw below is a whole second in it, split into
    // fields by gmtime_r and given a random fraction under one second.
    const int64_t lo = Utc("1678-01-01 00:00:00") / NanosPerSecond, hi = Utc("2261-12-31 23:59:59") / NanosPerSecond;
    for (int i = 0; i < 20000; ++i) {
        const int64_t s = lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo + 1));
        const time_t tt = static_cast<time_t>(s);
        std::tm tm{};
        gmtime_r(&tt, &tm);
        const int32_t nanos = static_cast<int32_t>(rng() % NanosPerSecond);
        const CivilTime c{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, nanos};
        const TimeValue t = TimeFromCivil(c);
        // ASSERT stops at the first mismatch instead of printing up to 20,000 failures; both
        // directions are checked, civil fields to time and time back to the same fields.
        ASSERT_EQ(t, s * NanosPerSecond + nanos) << s;
        const CivilTime back = CivilFromTime(t);
        ASSERT_EQ(std::vector<int>({back.Year, back.Month, back.Day, back.Hour, back.Minute, back.Second, back.Nanos}),
                  std::vector<int>({c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second, c.Nanos}))
            << s;
    }
    // Just outside the supported years, in 1677 and 2262, TimeFromCivil gives NoTime.
    EXPECT_EQ(TimeFromCivil({1677, 12, 31, 23, 59, 59, 0}), NoTime);
    EXPECT_EQ(TimeFromCivil({2262, 1, 1, 0, 0, 0, 0}), NoTime);
    // Leap rule edges: 2000 is divisible by 400 and has a February 29; 2100 is divisible by 100
    // but not by 400, so its February 29 is refused.
    EXPECT_EQ(TimeFromCivil({2000, 2, 29, 0, 0, 0, 0}), Utc("2000-02-29 00:00:00"));
    EXPECT_EQ(TimeFromCivil({2100, 2, 29, 0, 0, 0, 0}), NoTime);
}

}   // namespace
