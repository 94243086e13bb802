/*
 * Checks the text formatters used for file listings: signed 64-bit numbers with thousands
 * separators, attribute words, dates and times laid out by IntlSettings, counted nouns, and file
 * timestamps. Most tests run a table of cases through one formatter and stream the input alongside
 * any failure. The UtcZone fixture sets TZ to UTC for the file-date tests and puts back the
 * caller's TZ afterwards, so the conversion to local time gives the same result on any machine.
 */
#include "document/format.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>
#include "document/filekind.h"

namespace {

TEST(FormatThousands, Table) {
    // INT64_MIN is the one value whose magnitude, one past INT64_MAX, cannot be held as a positive
    // int64_t, so it checks the sign handling at its limit.
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234, "1,234"},
        {123456, "123,456"},
        {1048576, "1,048,576"},
        {9999999, "9,999,999"},
        // Sizes past 4 GB: a separator between every three digits.
        {1234567890, "1,234,567,890"},
        {5368709120LL, "5,368,709,120"},
        {999999999999LL, "999,999,999,999"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
        {-1234, "-1,234"},
        {-123456, "-123,456"},
        {-1234567890, "-1,234,567,890"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatThousands(value), text) << value;
}

TEST(FormatAttributes, WordsInFixedOrder) {
    // Words come out in the order Read-only, Archive, System, Hidden, each followed by a space,
    // whatever the bit order; for example 0x27 is 0x20|0x04|0x02|0x01.
    const std::vector<std::pair<uint16_t, std::string>> cases = {
        {0x00, ""},
        {0x01, "Read-only "},
        {0x21, "Read-only Archive "},
        {0x06, "System Hidden "},
        {0x27, "Read-only Archive System Hidden "},
        {0x10 | 0x08, ""},   // directory and volume bits have no words
    };
    for (const auto& [bits, text] : cases) {
        FileKindInfo info;
        info.Attributes = bits;
        EXPECT_EQ(FormatAttributes(info), text) << bits;
    }
}

TEST(FormatDateParts, OrderAndSeparators) {
    struct Case {
        int iDate;
        const char* sep;
        int year, month, day;
        const char* text;
    };
    // iDate 0 puts month first, 1 puts day first and 2 puts the year first; month and day are
    // always two digits and sDate separates every part.
    const std::vector<Case> cases = {
        {0, "/", 1994, 3, 3, "03/03/1994"},
        {0, "/", 1994, 12, 25, "12/25/1994"},
        {1, ".", 1994, 3, 3, "03.03.1994"},
        {1, "-", 1994, 12, 25, "25-12-1994"},
        {2, "/", 1994, 3, 3, "1994/03/03"},
        {2, "/", 1994, 12, 25, "1994/12/25"},
        // The whole year: 2107 and 2007 (both in a ZIP date's range) differ.
        {0, "/", 2001, 1, 9, "01/09/2001"},
        {0, "/", 2107, 1, 9, "01/09/2107"},
        {2, "-", 2026, 12, 12, "2026-12-12"},
        {2, ".", 1905, 7, 4, "1905.07.04"},
    };
    for (const Case& c : cases) {
        IntlSettings intl;
        intl.iDate = c.iDate;
        intl.sDate = c.sep;
        EXPECT_EQ(FormatDateParts(c.year, c.month, c.day, intl), c.text);
    }
}

TEST(FormatTimeParts, TwelveAndTwentyFourHours) {
    struct Case {
        int iTime;
        int hour, minute, second;
        const char* sep;
        const char* text;
    };
    // A 12-hour clock names the half of the day, so midnight and noon differ.
    const std::vector<Case> cases = {
        {0, 0, 5, -1, ":", "12:05 AM"},   {0, 13, 5, -1, ":", "01:05 PM"},     {0, 12, 0, -1, ":", "12:00 PM"},
        {0, 11, 59, -1, ".", "11.59 AM"}, {0, 22, 13, 20, ":", "10:13:20 PM"}, {1, 0, 5, -1, ":", "00:05"},
        {1, 13, 5, -1, ":", "13:05"},     {1, 23, 59, -1, "h", "23h59"},       {1, 9, 8, 7, ".", "09.08.07"},
    };
    for (const Case& c : cases) {
        IntlSettings intl;
        intl.iTime = c.iTime;
        intl.sTime = c.sep;
        // A negative second leaves the seconds out; on the 12-hour clock hour 0 prints as 12 and
        // hour 13 as 01.
        EXPECT_EQ(FormatTimeParts(c.hour, c.minute, intl, c.second), c.text);
    }
    // The designators are the system's; an empty one adds nothing.
    IntlSettings intl;
    intl.s1159 = "morn";
    intl.s2359 = "";
    // iTime keeps its default, which gives the 12-hour clock here; times before noon take s1159,
    // so noon takes the empty s2359 and gets no trailing space.
    EXPECT_EQ(FormatTimeParts(0, 5, intl), "12:05 morn");
    EXPECT_EQ(FormatTimeParts(12, 5, intl), "12:05");
}

TEST(FormatCount, OneAndMany) {
    // Only a count of exactly 1 takes the singular, and the number goes through the thousands
    // formatting.
    EXPECT_EQ(FormatCount(0, "Byte", "Bytes"), "0 Bytes");
    EXPECT_EQ(FormatCount(1, "Byte", "Bytes"), "1 Byte");
    EXPECT_EQ(FormatCount(2, "file", "files"), "2 files");
    EXPECT_EQ(FormatCount(1001, "Byte", "Bytes"), "1,001 Bytes");
}

class UtcZone : public ::testing::Test {
protected:
    // Whether TZ was set is recorded apart from its text, so TearDown can tell an unset TZ from an
    // empty one; tzset makes the C library read TZ again.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        saved_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (hadTz_) setenv("TZ", saved_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    std::string saved_;
    bool hadTz_ = false;
};

TEST_F(UtcZone, FormatFileDateUsesLocalTime) {
    IntlSettings intl;
    std::string date, clock;
    // 762699900 seconds after the epoch is 1994-03-03 13:05 in UTC, which shows as 01:05 PM under
    // the default settings.
    FormatFileDate(762699900, intl, date, clock);   // 1994-03-03 13:05 UTC
    EXPECT_EQ(date, "03/03/1994");
    EXPECT_EQ(clock, "01:05 PM");
    intl.iDate = 1;
    intl.sDate = ".";
    intl.iTime = 1;
    FormatFileDate(762699900, intl, date, clock);
    EXPECT_EQ(date, "03.03.1994");
    EXPECT_EQ(clock, "13:05");
    // 978307200 is 2001-01-01 00:00 UTC, so 300 more seconds gives 00:05.
    FormatFileDate(978307200 + 300, intl, date, clock);   // 2001-01-01 00:05
    EXPECT_EQ(date, "01.01.2001");
    EXPECT_EQ(clock, "00:05");
}

TEST_F(UtcZone, FormatFileDateOutOfRangeGivesEmptyTexts) {
    IntlSettings intl;
    std::string date = "x", clock = "y";
    // Both outputs start out holding text, so the checks show that a time outside the convertible
    // range clears them rather than leaving them as they were.
    FormatFileDate(INT64_MAX, intl, date, clock);
    EXPECT_EQ(date, "");
    EXPECT_EQ(clock, "");
}

}   // namespace
