#include "document/filelist.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/pathtext.h"

namespace {

// Each case fills a list of its own.
class FileListTest : public ::testing::Test {
protected:
    FileList list;
    std::string Entry(int k) const {
        std::string path;
        EXPECT_TRUE(FileListGet(list, k, path));
        return path;
    }
};

TEST_F(FileListTest, AddSplitsAndKeepsEveryNameAsSpelt) {
    EXPECT_FALSE(FileListAdd(list, "C:\\Docs\\", "Read Me.TXT"));
    EXPECT_FALSE(FileListAdd(list, "C:\\Docs\\Other.txt"));   // full path, same directory
    EXPECT_FALSE(FileListAdd(list, "C:AUTOEXEC.BAT"));        // a colon stays with the directory
    ASSERT_EQ(FileListCount(list), 3);
    EXPECT_EQ(Entry(1), "C:\\Docs\\Read Me.TXT");
    EXPECT_EQ(Entry(2), "C:\\Docs\\Other.txt");
    EXPECT_EQ(Entry(3), "C:\\AUTOEXEC.BAT");
    std::string dir, name;
    ASSERT_TRUE(FileListGet(list, 1, dir, name));
    EXPECT_EQ(dir, "C:\\Docs");
    EXPECT_EQ(name, "Read Me.TXT");
}

// Names in any script come back byte for byte: nothing is folded, whatever code page a
// byte of them would be a capital letter in.
TEST_F(FileListTest, UnicodeNamesComeBackByteForByte) {
    const std::string names[] = {
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80.txt",   // Привет мир
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1.txt",                            // Ελλάδα
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.txt",   // 日本語 ファイル
        "\xF0\x9F\x98\x80 smile.txt",                                                                  // an emoji
        "Cafe\xCC\x81.txt",                       // e + combining acute
        "caf\xC3\xA9.txt",                        // é, the byte C3 A9
        "\xD1\x9F.txt",                           // џ
        "\xED\xA0\x80 lone.txt",                  // an unpaired surrogate
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.txt",   // right-to-left
        std::string(MaxNameUnits, 'n'),
        std::string(MaxNameUnits / 2, 'n') + std::string(MaxNameUnits / 2, 'n'),
    };
    for (const std::string& n : names) ASSERT_FALSE(FileListAdd(list, "D:\\\xD0\x94\xD0\xBE\xD0\xBA\xD0\xB8", n)) << n;
    // 255 Cyrillic letters are 510 bytes: a name of the longest length still fits.
    std::string longest;
    for (size_t i = 0; i < MaxNameUnits; ++i) longest += "\xD0\xAF";
    ASSERT_FALSE(FileListAdd(list, "D:\\x", longest));
    ASSERT_EQ(FileListCount(list), static_cast<int>(std::size(names)) + 1);
    for (size_t i = 0; i < std::size(names); ++i) {
        std::string dir, name;
        ASSERT_TRUE(FileListGet(list, static_cast<int>(i) + 1, dir, name));
        EXPECT_EQ(dir, "D:\\\xD0\x94\xD0\xBE\xD0\xBA\xD0\xB8");
        EXPECT_EQ(name, names[i]);
    }
    EXPECT_EQ(Entry(FileListCount(list)), "D:\\x\\" + longest);
    // One more character than a name may have is no entry.
    EXPECT_FALSE(FileListAdd(list, "D:\\x", longest + "\xD0\xAF"));
    EXPECT_EQ(FileListCount(list), static_cast<int>(std::size(names)) + 1);
}

// Sorting and finding use the comparison the program sets; the default folds only A-Z.
TEST(FileNameCompare, DefaultFoldsAsciiAndAnInjectedOneIsUsed) {
    EXPECT_EQ(CompareFileNames("README.txt", "readme.TXT"), 0);
    EXPECT_NE(CompareFileNames("\xC3\x89", "\xC3\xA9"), 0);   // É and é: not the default's to fold
    EXPECT_LT(CompareFileNames("a", "B"), 0);
    EXPECT_LT(CompareFileNames("ab", "abc"), 0);
    SetNameCompare([](std::string_view, std::string_view) { return 0; });
    EXPECT_EQ(CompareFileNames("x", "y"), 0);
    SetNameCompare(nullptr);
    EXPECT_NE(CompareFileNames("x", "y"), 0);
}

TEST_F(FileListTest, GetAndRemoveRefuseOutOfRange) {
    FileListAdd(list, "c:\\a", "1.txt");
    FileListAdd(list, "c:\\a", "2.txt");
    FileListAdd(list, "c:\\a", "3.txt");
    std::string path = "untouched";
    for (int k : {0, -1, 4, 1 << 30}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(FileListGet(list, k, path));
        EXPECT_FALSE(FileListRemove(list, k));
    }
    EXPECT_EQ(path, "untouched");
    EXPECT_TRUE(FileListRemove(list, 2));
    ASSERT_EQ(FileListCount(list), 2);
    EXPECT_EQ(Entry(1), "c:\\a\\1.txt");
    EXPECT_EQ(Entry(2), "c:\\a\\3.txt");
    FileListShrink(list);
    EXPECT_EQ(Entry(2), "c:\\a\\3.txt");
}

TEST_F(FileListTest, TwoThousandEntriesThenFull) {
    const std::string longName(200, 'n');   // long names must not end the list early
    for (int i = 1; i < FileListMaxEntries; ++i) {
        ASSERT_FALSE(FileListAdd(list, "c:\\many", longName + std::to_string(i))) << i;
    }
    // The addition that reaches the limit stays; the refusals start with the next one.
    EXPECT_TRUE(FileListAdd(list, "c:\\many", "last.txt"));
    EXPECT_TRUE(FileListFull(list));
    EXPECT_TRUE(FileListAdd(list, "c:\\many", "refused.txt"));
    ASSERT_EQ(FileListCount(list), FileListMaxEntries);
    EXPECT_EQ(Entry(FileListMaxEntries), "c:\\many\\last.txt");
    FileListClear(list);
    EXPECT_FALSE(FileListFull(list));
    EXPECT_EQ(FileListCount(list), 0);
    EXPECT_FALSE(FileListAdd(list, "c:\\x.txt"));
}

TEST_F(FileListTest, The256thDirectoryFillsTheList) {
    // Long directory names: 255 of them still fit.
    const std::string deep = "c:\\" + std::string(240, 'd');
    for (int i = 0; i < FileListMaxDirectories; ++i) {
        ASSERT_FALSE(FileListAdd(list, deep + std::to_string(i), "f.txt")) << i;
    }
    EXPECT_TRUE(FileListAdd(list, deep + "x", "f.txt"));
    EXPECT_TRUE(FileListFull(list));
    EXPECT_EQ(FileListCount(list), FileListMaxDirectories);
    EXPECT_EQ(Entry(255), deep + "254\\f.txt");
}

TEST_F(FileListTest, NamesThatCannotBeFilesAreNotStored) {
    EXPECT_FALSE(FileListAdd(list, "c:\\dir\\"));                                           // no name
    EXPECT_FALSE(FileListAdd(list, "c:\\dir", std::string(256, 'x')));                      // longer than any name
    EXPECT_FALSE(FileListAdd(list, "c:\\" + std::string(MaxPathChars, 'd'), "name.txt"));   // past any path
    // A zero byte would cut the stored directory short and give back another path.
    EXPECT_FALSE(FileListAdd(list, std::string("c:\\a\0b\\f.txt", 12)));
    EXPECT_FALSE(FileListAdd(list, "c:\\a", std::string("f\0.txt", 6)));
    EXPECT_EQ(FileListCount(list), 0);
    EXPECT_FALSE(FileListFull(list));
    // Past MAX_PATH is fine: the wide calls open such a path.
    const std::string dir = "c:\\" + std::string(245, 'd');
    EXPECT_FALSE(FileListAdd(list, dir, "1234567.txt"));
    EXPECT_EQ(Entry(1).size(), 260u);
    // And the longest path the system allows, exactly.
    EXPECT_FALSE(FileListAdd(list, "c:\\" + std::string(MaxPathChars - 9, 'd'), "n.txt"));
    EXPECT_EQ(Entry(2).size(), MaxPathChars);
}

// Yields names from a list, as the directory enumeration does.
std::function<bool(std::string&)> Matches(std::vector<std::string> names) {
    auto pos = std::make_shared<size_t>(0);
    return [names = std::move(names), pos](std::string& out) {
        if (*pos >= names.size()) return false;
        out = names[(*pos)++];
        return true;
    };
}

TEST_F(FileListTest, WildcardMatches) {
    WalkPosition walk;
    std::string wildcard = "C:\\Work\\*.txt";
    WildcardResult r = ExpandWildcardMatches(list, wildcard, walk, Matches({"B.TXT", "a.txt", "c.txt"}));
    EXPECT_EQ(r.matched, 3);
    EXPECT_FALSE(r.listFull);
    EXPECT_EQ(wildcard, "C:\\Work\\B.TXT");   // directory order, not sorted
    EXPECT_EQ(walk.entry, 1);
    EXPECT_EQ(walk.count, 3);

    // One match opens the file without a list.
    FileListClear(list);
    wildcard = "c:\\*.bat";
    walk = {5, 7, true};
    r = ExpandWildcardMatches(list, wildcard, walk, Matches({"AUTOEXEC.BAT"}));
    EXPECT_EQ(r.matched, 1);
    EXPECT_EQ(wildcard, "c:\\AUTOEXEC.BAT");
    EXPECT_EQ(walk.entry, 1);
    EXPECT_EQ(walk.count, 0);
    EXPECT_EQ(FileListCount(list), 0);

    // No match leaves the position the user had.
    walk = {2, 4, false};
    wildcard = "c:\\work\\*.zzz";
    r = ExpandWildcardMatches(list, wildcard, walk, Matches({}));
    EXPECT_EQ(r.matched, 0);
    EXPECT_EQ(wildcard, "");
    EXPECT_EQ(walk.entry, 2);
    EXPECT_EQ(walk.count, 4);
}

TEST_F(FileListTest, WildcardStopsWhenFull) {
    std::vector<std::string> names;
    for (int i = 0; i < 2500; ++i) names.push_back("f" + std::to_string(i) + ".txt");
    int asked = 0;
    auto inner = Matches(names);
    std::string wildcard = "c:\\big\\*.txt";
    WalkPosition walk;
    const WildcardResult r = ExpandWildcardMatches(list, wildcard, walk, [&](std::string& out) {
        ++asked;
        return inner(out);
    });
    EXPECT_TRUE(r.listFull);
    EXPECT_EQ(r.matched, 2000);
    EXPECT_EQ(asked, 2000);   // no name is asked for after the list filled
    EXPECT_EQ(wildcard, "c:\\big\\f0.txt");
    EXPECT_EQ(walk.count, 2000);
}

TEST(LosesTrailingDotOrBlank, Table) {
    const struct {
        const char* path;
        bool loses;
    } cases[] = {
        {"c:\\dir\\a.txt", false},
        {"c:\\dir\\a.txt.", true},
        {"c:\\dir\\a.txt ", true},
        {"c:\\dir\\\xD0\x98\xD0\xBC\xD1\x8F.", true},
        {"a.", true},
        {"c:\\dir.\\a.txt", false},   // only the file's own name is cut
        {"c:\\dir\\..", false},
        {"c:\\dir\\.", false},
        {"\\\\?\\c:\\dir\\a.txt.", false},   // the \\?\ form names it exactly
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LosesTrailingDotOrBlank(c.path), c.loses) << c.path;
}

TEST(SplitPath, Table) {
    const struct {
        const char* path;
        const char* dir;
        const char* name;
    } cases[] = {
        {"c:\\docs\\a.txt", "c:\\docs", "a.txt"},
        {"c:\\a.txt", "c:", "a.txt"},
        {"c:a.txt", "c:", "a.txt"},
        {"a.txt", "", "a.txt"},
        {"\\a.txt", "", "\\a.txt"},   // the first character is never a separator
        {"\\\\server\\share\\x", "\\\\server\\share", "x"},
        {"c:\\docs\\", "c:\\docs", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string dir = "junk", name = "junk";
        SplitPath(c.path, dir, name);
        EXPECT_EQ(dir, c.dir);
        EXPECT_EQ(name, c.name);
    }
}

TEST(ShortenPath, Table) {
    const struct {
        const char* text;
        int width;
        bool slash;
        const char* expect;
    } cases[] = {
        {"c:\\windows\\notes.txt", 30, false, "c:\\windows\\notes.txt"},   // 20 characters: unchanged
        {"c:\\windows\\system\\drivers\\file.txt", 30, false, "c:\\...\\system\\drivers\\file.txt"},
        // The cut starts inside "windows", so the tail runs from the next separator on.
        {"&1 c:\\windows\\system\\drivers\\file.txt", 30, false, "&1 c:\\...\\system\\drivers\\file.txt"},
        {"&1 c:\\a-very-long-directory-name\\file.txt", 30, false, "&1 c:\\...\\file.txt"},
        // No separator after the cut: the tail from the cut position.
        {"c:\\averyveryverylongfilenamewithoutbreaks.txt", 20, false, "c:\\...withoutbreaks.txt"},
        {"docs/sub/deeper/member.txt", 16, true, "docs/.../member.txt"},
        {"docs/sub/deeper/member.txt", 16, false, "...er/member.txt"},   // no backslash at all
        {"a\\bcdefgh\\ij", 2, false, "a\\..."},                          // widths below 3 stay in bounds
        {"a\\bcdefgh\\ij", -5, false, "a\\..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.width));
        EXPECT_EQ(ShortenPath(c.text, c.width, c.slash), c.expect);
    }
}

// Previous and Next over a list of five, through a Delete: each step leaves the entry shown
// and what Previous and Next may do, as the menu shows them.
TEST(WalkPosition, MovesThroughADelete) {
    struct Step {
        const char* what;
        void (*move)(WalkPosition&);
        int entry, count;
        bool back, forward;
    };
    const Step steps[] = {
        {"start", [](WalkPosition& w) { w.Start(5); }, 1, 5, false, true},
        {"next", [](WalkPosition& w) { w.StepForward(); }, 2, 5, true, true},
        {"next", [](WalkPosition& w) { w.StepForward(); }, 3, 5, true, true},
        // Entry 3 goes: Next shows the entry that took its place (3 again), Previous entry 2.
        {"delete", [](WalkPosition& w) { w.RemoveShown(); }, 2, 4, true, true},
        {"previous", [](WalkPosition& w) { w.StepBack(); }, 2, 4, true, true},
        {"delete", [](WalkPosition& w) { w.RemoveShown(); }, 1, 3, true, true},
        {"next", [](WalkPosition& w) { w.StepForward(); }, 2, 3, true, true},
        {"select", [](WalkPosition& w) { w.MoveTo(3); }, 3, 3, true, false},
        // The last entry deleted: Previous shows the one before, Next has nothing left.
        {"delete", [](WalkPosition& w) { w.RemoveShown(); }, 2, 2, true, false},
        {"previous", [](WalkPosition& w) { w.StepBack(); }, 2, 2, true, false},
        {"member", [](WalkPosition& w) { w.Suspend(); }, 2, 0, false, false},
        {"archive", [](WalkPosition& w) { w.Resume(2); }, 2, 2, true, false},
        // One entry left, not shown: Previous shows it.
        {"delete", [](WalkPosition& w) { w.RemoveShown(); }, 1, 1, true, false},
        {"delete", [](WalkPosition& w) { w.RemoveShown(); }, 0, 0, false, false},
        {"stop", [](WalkPosition& w) { w.Stop(); }, 0, 0, false, false},
    };
    WalkPosition walk;
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(++n) + " " + s.what);
        s.move(walk);
        EXPECT_EQ(walk.entry, s.entry);
        EXPECT_EQ(walk.count, s.count);
        EXPECT_EQ(walk.CanStepBack(), s.back);
        EXPECT_EQ(walk.CanStepForward(), s.forward);
    }
}

}   // namespace
