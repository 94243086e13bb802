#include "shell/filedialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/pathtext.h"
#include "document/filelist.h"

namespace {

using namespace std::string_literals;

TEST(FilterText, SeparatorBecomesZeroAndPatternsAreFoundByIndex) {
    const std::string standard = PrepareFilterText(
        "All Files (*.*)|*.*|Text Files (*.TXT)|*.TXT|INI Files (*.INI)|*.INI|ZIP Files (*.ZIP)|*.ZIP|");
    EXPECT_EQ(standard.substr(0, 20), "All Files (*.*)\0*.*\0"s);
    EXPECT_EQ(standard.substr(standard.size() - 2), "\0\0"s) << "the list ends with two zeros";
    EXPECT_EQ(FilterPattern(standard, 1), "*.*");
    EXPECT_EQ(FilterPattern(standard, 2), "*.TXT");
    EXPECT_EQ(FilterPattern(standard, 4), "*.ZIP");
    EXPECT_EQ(FilterPattern(standard, 5), "");
    EXPECT_EQ(FilterPattern(standard, 0), "");

    // A FilterSpec with its own separator: one pair, the '|' inside is plain text.
    const std::string logs = PrepareFilterText("Logs (*.LOG|*.OUT);*.LOG;*.OUT;");
    EXPECT_EQ(FilterPattern(logs, 1), "*.LOG");
    EXPECT_EQ(FilterPattern(logs, 2), "");

    // The last character is the separator whatever it is: without a closing ';' every
    // 'T' cuts the text, and the list starts empty.
    EXPECT_EQ(FilterPattern(PrepareFilterText("Text;*.TXT"), 1), "");
    EXPECT_EQ(FilterPattern(PrepareFilterText(""), 1), "");
}

TEST(FilterText, MatchingIgnoresCaseAndTakesEveryPatternOfAList) {
    struct Case {
        const char* name;
        const char* patterns;
        bool match;
    };
    const Case cases[] = {
        {"readme.txt", "*.TXT", true},
        {"README.TXT", "*.txt", true},
        {"readme.txt.bak", "*.TXT", false},
        {"readme", "*.*", true},   // every file, with or without a dot
        {"readme", "*.TXT", false},
        {"a.log", "*.TXT;*.LOG", true},
        {"a.log", " *.TXT ; *.LOG ", true},
        {"a.ini", "*.TXT;*.LOG", false},
        {"data1.csv", "data?.csv", true},
        {"data12.csv", "data?.csv", false},
        {"x", "", false},
        {"\xC3\x84RGER.TXT", "\xC3\x84rger.*", true},      // UTF-8 names, ASCII letters folded
        {"\xD0\x9F\xD1\x80.txt", "\xD0\x9F?.TXT", true},   // "?" is one character, not one byte
        {"\xD0\x9F\xD1\x80.txt", "\xD0\x9F??.TXT", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesFilter(c.name, c.patterns), c.match) << c.name << " / " << c.patterns;
}

TEST(FilterText, LongNamesDoNotMakeMatchingSlow) {
    const std::string name(4000, 'a');
    EXPECT_FALSE(MatchesFilter(name, "*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(MatchesFilter(name, "*a*a*a*a"));
}

TEST(Listing, SortsWithoutRegardToCase) {
    std::vector<std::string> names = {"b.txt", "A.txt", "c.TXT", "a.doc"};
    SortListing(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a.doc", "A.txt", "b.txt", "c.TXT"}));
}

// Each case fills a list of its own.
struct DirectoryListTest : ::testing::Test {
    FileList list;
    std::string Entry(int k) const {
        std::string path;
        EXPECT_TRUE(FileListGet(list, k, path));
        return path;
    }
};

TEST_F(DirectoryListTest, MiddleOfThreeIsEntryTwoInTheChosenDirectory) {
    const DirectoryListResult r = FillListFromDirectory(list, "C:\\Work\\Notes\\B.txt", {"a.txt", "b.txt", "c.txt"});
    EXPECT_EQ(r.entry, 2);
    EXPECT_FALSE(r.listFull);
    ASSERT_EQ(FileListCount(list), 3);
    EXPECT_EQ(Entry(1), "C:\\Work\\Notes\\a.txt");   // spelt as given, never re-cased
    EXPECT_EQ(Entry(3), "C:\\Work\\Notes\\c.txt");
}

TEST_F(DirectoryListTest, DirectoryIsThePathUpToItsLastBackslash) {
    // The title the dialog reports may differ from the typed tail (case, short names):
    // the directory is cut at the backslash, never by the title's length.
    const DirectoryListResult r = FillListFromDirectory(list, "C:\\Long Folder\\x.log", {"w.log", "X.LOG"});
    EXPECT_EQ(r.entry, 2);
    EXPECT_EQ(Entry(1), "C:\\Long Folder\\w.log");
}

TEST_F(DirectoryListTest, NoListForASingleFileOrAFileNotListed) {
    FileListAdd(list, "c:\\old\\left.txt");
    DirectoryListResult r = FillListFromDirectory(list, "C:\\only\\one.txt", {"one.txt"});
    EXPECT_EQ(r.entry, 0);
    EXPECT_EQ(FileListCount(list), 0) << "the old list is gone too";

    r = FillListFromDirectory(list, "C:\\dir\\hidden.txt", {"a.txt", "b.txt"});
    EXPECT_EQ(r.entry, 0);
    EXPECT_EQ(FileListCount(list), 0);

    r = FillListFromDirectory(list, "nodirectory.txt", {"nodirectory.txt", "b.txt"});
    EXPECT_EQ(r.entry, 0);
    EXPECT_EQ(FileListCount(list), 0);
}

TEST_F(DirectoryListTest, FullListKeepsWhatWasAddedAndOnlyAChosenFileInIt) {
    std::vector<std::string> names;
    for (int i = 0; i < FileListMaxEntries + 50; ++i) names.push_back("f" + std::to_string(10000 + i) + ".txt");

    DirectoryListResult r = FillListFromDirectory(list, "C:\\many\\f10005.txt", names);
    EXPECT_TRUE(r.listFull);
    EXPECT_EQ(r.entry, 6);
    EXPECT_EQ(FileListCount(list), FileListMaxEntries);

    // The chosen file lies past the end of the cut list: no list rather than a counter
    // pointing past its last entry.
    r = FillListFromDirectory(list, "C:\\many\\f12040.txt", names);
    EXPECT_TRUE(r.listFull);
    EXPECT_EQ(r.entry, 0);
    EXPECT_EQ(FileListCount(list), 0);
}

TEST_F(DirectoryListTest, NameTooLongToHoldDoesNotShiftTheEntries) {
    const std::string dir = "C:\\" + std::string(MaxPathChars - 100, 'd');
    const std::string longName = std::string(200, 'x') + ".txt";   // directory + name too long for any path
    const DirectoryListResult r = FillListFromDirectory(list, dir + "\\m.txt", {"a.txt", longName, "m.txt", "z.txt"});
    EXPECT_EQ(FileListCount(list), 3);
    ASSERT_EQ(r.entry, 2);
    EXPECT_EQ(Entry(r.entry).substr(Entry(r.entry).size() - 5), "m.txt");
}

}   // namespace
