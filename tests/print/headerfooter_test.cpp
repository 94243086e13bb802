/*
 * Checks the text helpers for printed headers and footers: the title cut and marked for a
 * selection, date and time laid out by the international settings, and header/footer text split
 * into left, centre and right parts. PrepareHeaderFooter fills in date, title and time but leaves
 * page numbers as "&P", which ExpandPageNumber then fills in for each page.
 */
#include "print/headerfooter.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentTitle, CutAndMarked) {
    EXPECT_EQ(MakeDocumentTitle("readme.txt", false), "readme.txt");
    EXPECT_EQ(MakeDocumentTitle("readme.txt", true), "readme.txt (Selection)");
    // A name of 26 characters is kept whole; the 44-character name below keeps its first 26 and
    // gains "...", and " (Selection)" is added after the cut.
    const std::string name26(26, 'a');
    EXPECT_EQ(MakeDocumentTitle(name26, false), name26);
    EXPECT_EQ(MakeDocumentTitle("abcdefghijklmnopqrstuvwxyz0123456789abcd.txt", false),
              "abcdefghijklmnopqrstuvwxyz...");
    EXPECT_EQ(MakeDocumentTitle("abcdefghijklmnopqrstuvwxyz0123456789abcd.txt", true),
              "abcdefghijklmnopqrstuvwxyz... (Selection)");
}

TEST(PrintDateTime, IntlOrders) {
    // Fields run year, month, day, weekday (2 is Tuesday), hour, minute, second. The first date
    // number is unpadded and the others take two digits, so 2007-11-28 in year-first order reads
    // 7-11-28.
    const PrintClock tuesday{1996, 3, 5, 2, 13, 7, 9};
    const PrintClock morning{2007, 11, 28, 3, 0, 4, 5};
    struct Case {
        PrintClock clock;
        int iDate;
        const char* sDate;
        int iTime;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {tuesday, 1, ".", 0, "Tue 5.03.96", "1:07:09 PM"},
        {tuesday, 0, "/", 1, "Tue 3/05/96", "13:07:09"},
        {tuesday, 2, "-", 1, "Tue 96-03-05", "13:07:09"},
        {morning, 2, "-", 0, "Wed 7-11-28", "12:04:05 AM"},   // year 07 is the first number
        {morning, 7, "/", 1, "Wed 11/28/07", "00:04:05"},     // unknown order: month first
    };
    for (const Case& c : cases) {
        IntlSettings intl;
        intl.iDate = c.iDate;
        intl.sDate = c.sDate;
        intl.iTime = c.iTime;
        EXPECT_EQ(PrintDateText(c.clock, intl), c.date);
        EXPECT_EQ(PrintTimeText(c.clock, intl), c.time);
    }
    // A dot separator and a "pm" suffix: hour 12 stays 12 and takes the afternoon suffix.
    IntlSettings dots;
    dots.sTime = ".";
    dots.s2359 = "pm";
    EXPECT_EQ(PrintTimeText(PrintClock{2000, 1, 1, 6, 12, 0, 0}, dots), "12.00.00 pm");
}

TEST(HeaderFooter, Language) {
    struct Case {
        const char* text;
        const char* left;
        const char* centre;
        const char* right;
        bool rule;
    };
    // Each '/' moves on to the next part, and one past the right part is dropped, so "a/b/c/d"
    // puts "cd" on the right. &l sets the rule without text, codes match in either case, &p
    // becomes "&P", and other codes are upper-cased or kept.
    const Case cases[] = {
        {"&f&l", "TITLE", "", "", true},
        {"/-&p-", "", "-&P-", "", false},
        {"&d/&f/&t", "DATE", "TITLE", "TIME", false},
        {"a/b/c/d", "a", "b", "cd", false},
        {"&D&F&T&L", "DATETITLETIME", "", "", true},
        {"&x and &&", "&X and &&", "", "", false},
        {"Page &p of &P", "Page &P of &P", "", "", false},
        {"trailing &", "trailing &", "", "", false},
        {"//&l/right", "", "", "right", true},
        {"", "", "", "", false},
    };
    for (const Case& c : cases) {
        const HeaderFooterParts p = PrepareHeaderFooter(c.text, "DATE", "TITLE", "TIME");
        EXPECT_EQ(p.part[0], c.left) << c.text;
        EXPECT_EQ(p.part[1], c.centre) << c.text;
        EXPECT_EQ(p.part[2], c.right) << c.text;
        EXPECT_EQ(p.rule, c.rule) << c.text;
    }
}

TEST(HeaderFooter, LongExpansionsAreKeptWhole) {
    const std::string title(29, 't');
    const HeaderFooterParts p = PrepareHeaderFooter("&f&f&f&d&t", "Tue 5.03.96", title, "1:07:09 PM");
    EXPECT_EQ(p.part[0], title + title + title + "Tue 5.03.961:07:09 PM");
}

TEST(HeaderFooter, PageNumbers) {
    EXPECT_EQ(ExpandPageNumber("-&P-", 1), "-1-");
    EXPECT_EQ(ExpandPageNumber("&P/&P", 12), "12/12");
    EXPECT_EQ(ExpandPageNumber("&X &&", 3), "&X &&");
    EXPECT_EQ(ExpandPageNumber("&p", 3), "&p");   // prepared texts hold "&P" only
    EXPECT_EQ(ExpandPageNumber("&", 3), "&");
}

}   // namespace
