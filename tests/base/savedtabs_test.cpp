// The tabs kept for the next start: what is written reads back the same whatever the path
// holds, a malformed key is passed over without losing the others, and a shorter session
// leaves none of a longer one's keys behind.
#include "base/savedtabs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/inifile_testutil.h"

namespace fs = std::filesystem;

namespace {

using SavedTabsFiles = IniFileTest;

void ExpectSame(const SavedTab& got, const SavedTab& want) {
    EXPECT_EQ(got.path, want.path);
    EXPECT_EQ(got.topLine, want.topLine);
    EXPECT_EQ(got.hexMode, want.hexMode);
}

}   // namespace

// Paths with the characters a value or a list could be split at come back whole, with
// their lines and modes, and the front tab stays the one that was in front.
TEST_F(SavedTabsFiles, RoundTripKeepsOddPathsLinesModesAndTheFront) {
    const SavedTabs saved{{
                              {"C:\\logs\\a,b,c.log", 120, false},
                              {"C:\\x|y\\=eq=;semi;#hash.txt", 0, true},
                              {"\\\\server\\share\\  two  blanks\\\"q.log", 9007199254740993, false},
                              {"C:\\\xE6\x97\xA5\xE6\x9C\xAC\\\xC3\xBC,1,hex,C:\\fake.log", 7, true},
                              {"D:\\100,text,E:\\x", 3, false},
                          },
                          3};
    Write("[Other]\r\nTab1=1,text,C:\\other.log\r\n[Lectorix]\r\nFontName=Courier\r\n");
    WriteSavedTabs(Section(), saved);
    const SavedTabs back = ReadSavedTabs(Section());
    ASSERT_EQ(back.tabs.size(), saved.tabs.size());
    for (size_t i = 0; i < saved.tabs.size(); ++i) {
        SCOPED_TRACE(saved.tabs[i].path);
        ExpectSame(back.tabs[i], saved.tabs[i]);
    }
    EXPECT_EQ(back.front, 3u);
    const std::string text = Text();
    EXPECT_NE(text.find("Tab1=120,text,C:\\logs\\a,b,c.log\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Tab2=0,hex,C:\\x|y\\=eq=;semi;#hash.txt\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FrontTab=4\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FontName=Courier"), std::string::npos) << "another key was lost";
    EXPECT_NE(text.find("Tab1=1,text,C:\\other.log"), std::string::npos) << "another section changed";
}

// One value at a time: only what SavedTabText writes is read; nothing is half read.
TEST(SavedTabText, MalformedValuesAreRefused) {
    const char* refused[] = {
        "",
        "C:\\plain.log",
        "12,text",
        "12,text,",
        "12,,C:\\a.log",
        ",text,C:\\a.log",
        "-1,text,C:\\a.log",
        "+1,text,C:\\a.log",
        " 1,text,C:\\a.log",
        "1x,text,C:\\a.log",
        "0x10,hex,C:\\a.log",
        "99999999999999999999,text,C:\\a.log",
        "12,Hex,C:\\a.log",
        "12,binary,C:\\a.log",
        "12,text ,C:\\a.log",
    };
    for (const char* value : refused) EXPECT_FALSE(ParseSavedTab(value)) << value;

    const std::optional<SavedTab> ok = ParseSavedTab("0,hex,,");
    ASSERT_TRUE(ok);
    ExpectSame(*ok, {",", 0, true});

    // What cannot stand on one line, or would lose its end, is not written.
    for (const SavedTab& tab : {SavedTab{"", 1, false}, SavedTab{"C:\\a\r\nTab2=0,text,C:\\b", 1, false},
                                SavedTab{std::string("C:\\a\0b", 6), 1, false}, SavedTab{"C:\\blank ", 1, false},
                                SavedTab{"C:\\a.log", -5, false}})
        EXPECT_EQ(SavedTabText(tab), "") << tab.path;
}

// Malformed keys in an edited file are passed over and the rest read; reading stops at
// the first missing number; FrontTab naming a skipped or missing key leaves the first.
TEST_F(SavedTabsFiles, MalformedKeysAreSkippedAndTheRestRead) {
    const struct {
        const char* keys;
        std::vector<std::string> paths;
        size_t front;
    } cases[] = {
        {"Tab1=1,text,C:\\a\r\nTab2=oops\r\nTab3=3,hex,C:\\c\r\nFrontTab=3\r\n", {"C:\\a", "C:\\c"}, 1},
        {"Tab1=1,text,C:\\a\r\nTab2=2,texts,C:\\b\r\nTab3=3,hex,C:\\c\r\nFrontTab=2\r\n", {"C:\\a", "C:\\c"}, 0},
        {"Tab1=1,text,C:\\a\r\nTab3=3,hex,C:\\c\r\nFrontTab=2\r\n", {"C:\\a"}, 0},
        {"Tab1=1,text,C:\\a\r\nTab2=2,text,C:\\b\r\nFrontTab=9\r\n", {"C:\\a", "C:\\b"}, 0},
        {"Tab1=1,text,C:\\a\r\nTab2=2,text,C:\\b\r\nFrontTab=x\r\n", {"C:\\a", "C:\\b"}, 0},
        {"Tab1=1,text,C:\\a\r\nTab2=2,text,C:\\b\r\n", {"C:\\a", "C:\\b"}, 0},
        {"Tab2=2,text,C:\\b\r\nFrontTab=2\r\n", {}, 0},
        {"", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Write(std::string("[Lectorix]\r\n") + c.keys);
        const SavedTabs got = ReadSavedTabs(Section());
        ASSERT_EQ(got.tabs.size(), c.paths.size());
        for (size_t i = 0; i < got.tabs.size(); ++i) EXPECT_EQ(got.tabs[i].path, c.paths[i]);
        EXPECT_EQ(got.front, c.front);
    }
}

// A shorter session removes the keys of a longer one; none removes them all. Tabs that
// cannot be written leave no gap, and the front follows them.
TEST_F(SavedTabsFiles, ShorterSessionsLeaveNoStaleKeys) {
    SavedTabs four;
    for (int i = 1; i <= 4; ++i) four.tabs.push_back({"C:\\f" + std::to_string(i) + ".log", i, false});
    WriteSavedTabs(Section(), four);
    ASSERT_EQ(ReadSavedTabs(Section()).tabs.size(), 4u);

    const SavedTabs two{{{"C:\\g1.log", 5, true}, {"", 0, false}, {"C:\\g3.log", 6, false}}, 2};
    WriteSavedTabs(Section(), two);
    SavedTabs got = ReadSavedTabs(Section());
    ASSERT_EQ(got.tabs.size(), 2u);
    ExpectSame(got.tabs[0], {"C:\\g1.log", 5, true});
    ExpectSame(got.tabs[1], {"C:\\g3.log", 6, false});
    EXPECT_EQ(got.front, 1u);
    EXPECT_EQ(Text().find("Tab3"), std::string::npos) << Text();
    EXPECT_EQ(Text().find("Tab4"), std::string::npos) << Text();

    // The tab in front could not be written: the one before it is in front.
    WriteSavedTabs(Section(), {{{"C:\\h1.log", 1, false}, {"C:\\h2.log", 2, false}, {"", 0, false}}, 2});
    EXPECT_EQ(ReadSavedTabs(Section()).front, 1u);

    WriteSavedTabs(Section(), {});
    got = ReadSavedTabs(Section());
    EXPECT_TRUE(got.tabs.empty());
    EXPECT_EQ(Text().find("Tab"), std::string::npos) << Text();
}

// More tabs than are kept: the first MaxSavedTabs are written and read.
TEST_F(SavedTabsFiles, AtMostMaxSavedTabsAreKept) {
    SavedTabs many;
    for (size_t i = 0; i < MaxSavedTabs + 5; ++i) many.tabs.push_back({"C:\\m" + std::to_string(i), 0, false});
    WriteSavedTabs(Section(), many);
    const SavedTabs got = ReadSavedTabs(Section());
    ASSERT_EQ(got.tabs.size(), MaxSavedTabs);
    EXPECT_EQ(got.tabs.back().path, "C:\\m" + std::to_string(MaxSavedTabs - 1));
    EXPECT_EQ(Text().find("Tab" + std::to_string(MaxSavedTabs + 1) + "="), std::string::npos);
}
