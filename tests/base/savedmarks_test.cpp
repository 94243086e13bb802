// The marks kept of closed files: what is written reads back the same whatever the path
// holds, a malformed key is passed over, the newest file comes first and the oldest go past
// the limit, and a file whose marks all went loses its entry.
#include "base/savedmarks.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "base/inifile_testutil.h"

namespace fs = std::filesystem;

namespace {

using SavedMarksFiles = IniFileTest;

SavedMarks Marks(const std::string& path, std::vector<int64_t> lines, int64_t size = 1234) {
    SavedMarks m;
    m.path = path;
    m.size = size;
    m.time = 1700000000;
    m.head = 4000000000u;
    m.tail = 7;
    m.lines = std::move(lines);
    return m;
}

}   // namespace

TEST_F(SavedMarksFiles, RoundTripKeepsOddPathsAndEveryField) {
    std::vector<SavedMarks> all = {
        Marks("C:\\logs\\a,b=c \"d\" |e.log", {1, 7, 9000000000}),
        Marks("C:\\Журнал\\日本.log", {42}, 0),
    };
    WriteSavedMarks(Section(), all);
    const std::vector<SavedMarks> back = ReadSavedMarks(Section());
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].path, all[i].path);
        EXPECT_EQ(back[i].lines, all[i].lines);
        EXPECT_EQ(back[i].size, all[i].size);
        EXPECT_EQ(back[i].time, all[i].time);
        EXPECT_EQ(back[i].head, all[i].head);
        EXPECT_EQ(back[i].tail, all[i].tail);
    }
    // Only the first MaxKeptMarks marks of a file are kept.
    std::vector<int64_t> many;
    for (int64_t l = 1; l <= static_cast<int64_t>(MaxKeptMarks) + 5; ++l) many.push_back(l * 3);
    WriteSavedMarks(Section(), {Marks("C:\\many.log", many)});
    const std::vector<SavedMarks> cut = ReadSavedMarks(Section());
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].lines.size(), MaxKeptMarks);
    EXPECT_EQ(cut[0].lines.back(), static_cast<int64_t>(MaxKeptMarks) * 3);
}

TEST_F(SavedMarksFiles, MalformedValuesArePassedOverWhole) {
    const char* bad[] = {
        "",
        "1,2,3,4,5",                       // no path
        "1,2,3,4,,C:\\a.log",              // no marks
        "-1,2,3,4,5,C:\\a.log",            // negative size
        "1,2,3,99999999999,5,C:\\a.log",   // a hash past 32 bits
        "1,2,3,4,5 3,C:\\a.log",           // not ascending
        "1,2,3,4,0,C:\\a.log",             // line 0
        "1,2,3,4,5  6,C:\\a.log",          // an empty number
        "x,2,3,4,5,C:\\a.log",
    };
    for (const char* text : bad) EXPECT_FALSE(ParseSavedMarks(text).has_value()) << text;
    Write("[Lectorix]\r\nMarks1=1,2,3,4,5 3,C:\\bad.log\r\nMarks2=10,20,30,40,5 6,C:\\good,one.log\r\n");
    const std::vector<SavedMarks> all = ReadSavedMarks(Section());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].path, "C:\\good,one.log");
    EXPECT_EQ(all[0].lines, (std::vector<int64_t>{5, 6}));
}

TEST_F(SavedMarksFiles, NewestFirstOnePerFileAndTheOldestGo) {
    std::vector<SavedMarks> all;
    for (size_t i = 0; i < MaxMarkedFiles + 3; ++i) RememberMarks(all, Marks("C:\\f" + std::to_string(i), {1}));
    ASSERT_EQ(all.size(), MaxMarkedFiles);
    EXPECT_EQ(all.front().path, "C:\\f" + std::to_string(MaxMarkedFiles + 2));
    EXPECT_EQ(FindSavedMarks(all, "C:\\f0"), nullptr);
    // The same file by another case of its name replaces its entry, and comes first.
    RememberMarks(all, Marks("c:\\F10", {2, 3}));
    ASSERT_EQ(all.size(), MaxMarkedFiles);
    EXPECT_EQ(all.front().lines, (std::vector<int64_t>{2, 3}));
    ASSERT_NE(FindSavedMarks(all, "C:\\f10"), nullptr);
    // Without marks the entry goes; written out, no key of the longer list stays behind.
    RememberMarks(all, Marks("C:\\f10", {}));
    EXPECT_EQ(FindSavedMarks(all, "C:\\f10"), nullptr);
    WriteSavedMarks(Section(), all);
    EXPECT_EQ(ReadSavedMarks(Section()).size(), MaxMarkedFiles - 1);
    WriteSavedMarks(Section(), {Marks("C:\\only.log", {4})});
    EXPECT_EQ(ReadSavedMarks(Section()).size(), 1u);
    EXPECT_EQ(ReadSettingText(Section(), "Marks2", "", 100), "");
}
