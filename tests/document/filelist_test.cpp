#include "document/filelist.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/pathtext.h"

namespace {

class FileListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileListClear();
        CurrentEntry = EntryCount = 0;
    }
    void TearDown() override { FileListClear(); }
};

std::string Entry(int k)
{
    std::string path;
    EXPECT_TRUE(FileListGet(k, path));
    return path;
}

TEST_F(FileListTest, AddSplitsLowerCasesAndSharesDirectories)
{
    EXPECT_FALSE(FileListAdd("C:\\Docs\\", "Read Me.TXT"));
    EXPECT_FALSE(FileListAdd("c:\\docs\\Other.txt"));   // full path, same directory
    EXPECT_FALSE(FileListAdd("C:AUTOEXEC.BAT"));        // a colon stays with the directory
    EXPECT_FALSE(FileListAdd("D:\\\xC4rger.txt"));      // ANSI letters lower-case too
    ASSERT_EQ(FileListCount(), 4);
    EXPECT_EQ(Entry(1), "c:\\docs\\read me.txt");
    EXPECT_EQ(Entry(2), "c:\\docs\\other.txt");
    EXPECT_EQ(Entry(3), "c:\\autoexec.bat");
    EXPECT_EQ(Entry(4), "d:\\\xE4rger.txt");
    std::string dir, name;
    ASSERT_TRUE(FileListGet(1, dir, name));
    EXPECT_EQ(dir, "c:\\docs");
    EXPECT_EQ(name, "read me.txt");
}

TEST_F(FileListTest, GetAndRemoveRefuseOutOfRange)
{
    FileListAdd("c:\\a", "1.txt");
    FileListAdd("c:\\a", "2.txt");
    FileListAdd("c:\\a", "3.txt");
    std::string path = "untouched";
    for (int k : {0, -1, 4, 1 << 30}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(FileListGet(k, path));
        EXPECT_FALSE(FileListRemove(k));
    }
    EXPECT_EQ(path, "untouched");
    EXPECT_TRUE(FileListRemove(2));
    ASSERT_EQ(FileListCount(), 2);
    EXPECT_EQ(Entry(1), "c:\\a\\1.txt");
    EXPECT_EQ(Entry(2), "c:\\a\\3.txt");
    FileListShrink();
    EXPECT_EQ(Entry(2), "c:\\a\\3.txt");
}

TEST_F(FileListTest, TwoThousandEntriesThenFull)
{
    const std::string longName(200, 'n');   // long names must not end the list early
    for (int i = 1; i < FileListMaxEntries; ++i) {
        ASSERT_FALSE(FileListAdd("c:\\many", longName + std::to_string(i))) << i;
    }
    // The addition that reaches the limit stays; the refusals start with the next one.
    EXPECT_TRUE(FileListAdd("c:\\many", "last.txt"));
    EXPECT_TRUE(FileListFull());
    EXPECT_TRUE(FileListAdd("c:\\many", "refused.txt"));
    ASSERT_EQ(FileListCount(), FileListMaxEntries);
    EXPECT_EQ(Entry(FileListMaxEntries), "c:\\many\\last.txt");
    FileListClear();
    EXPECT_FALSE(FileListFull());
    EXPECT_EQ(FileListCount(), 0);
    EXPECT_FALSE(FileListAdd("c:\\x.txt"));
}

TEST_F(FileListTest, The256thDirectoryFillsTheList)
{
    // Long directory names: 255 of them still fit.
    const std::string deep = "c:\\" + std::string(240, 'd');
    for (int i = 0; i < FileListMaxDirectories; ++i) {
        ASSERT_FALSE(FileListAdd(deep + std::to_string(i), "f.txt")) << i;
    }
    EXPECT_TRUE(FileListAdd(deep + "x", "f.txt"));
    EXPECT_TRUE(FileListFull());
    EXPECT_EQ(FileListCount(), FileListMaxDirectories);
    EXPECT_EQ(Entry(255), deep + "254\\f.txt");
}

TEST_F(FileListTest, NamesThatCannotBeFilesAreNotStored)
{
    EXPECT_FALSE(FileListAdd("c:\\dir\\"));                           // no name
    EXPECT_FALSE(FileListAdd("c:\\dir", std::string(256, 'x')));       // longer than any name
    EXPECT_FALSE(FileListAdd("c:\\" + std::string(250, 'd'), "name.txt"));   // path past MAX_PATH
    // A zero byte would cut the stored directory short and give back another path.
    EXPECT_FALSE(FileListAdd(std::string("c:\\a\0b\\f.txt", 12)));
    EXPECT_FALSE(FileListAdd("c:\\a", std::string("f\0.txt", 6)));
    EXPECT_EQ(FileListCount(), 0);
    EXPECT_FALSE(FileListFull());
    // Exactly MAX_PATH characters is fine.
    const std::string dir = "c:\\" + std::string(245, 'd');
    EXPECT_FALSE(FileListAdd(dir, "123456.txt"));
    EXPECT_EQ(Entry(1).size(), 259u);
}

// Yields names from a list, as the directory enumeration does.
std::function<bool(std::string&)> Matches(std::vector<std::string> names)
{
    auto pos = std::make_shared<size_t>(0);
    return [names = std::move(names), pos](std::string& out) {
        if (*pos >= names.size()) return false;
        out = names[(*pos)++];
        return true;
    };
}

TEST_F(FileListTest, WildcardMatches)
{
    std::string wildcard = "C:\\Work\\*.txt";
    WildcardResult r = ExpandWildcardMatches(wildcard, Matches({"B.TXT", "a.txt", "c.txt"}));
    EXPECT_EQ(r.matched, 3);
    EXPECT_FALSE(r.listFull);
    EXPECT_EQ(wildcard, "c:\\work\\b.txt");   // directory order, not sorted
    EXPECT_EQ(CurrentEntry, 1);
    EXPECT_EQ(EntryCount, 3);

    // One match opens the file without a list.
    FileListClear();
    wildcard = "c:\\*.bat";
    r = ExpandWildcardMatches(wildcard, Matches({"AUTOEXEC.BAT"}));
    EXPECT_EQ(r.matched, 1);
    EXPECT_EQ(wildcard, "c:\\autoexec.bat");
    EXPECT_EQ(EntryCount, 0);
    EXPECT_EQ(FileListCount(), 0);

    wildcard = "c:\\work\\*.zzz";
    r = ExpandWildcardMatches(wildcard, Matches({}));
    EXPECT_EQ(r.matched, 0);
    EXPECT_EQ(wildcard, "");
}

TEST_F(FileListTest, WildcardStopsWhenFull)
{
    std::vector<std::string> names;
    for (int i = 0; i < 2500; ++i) names.push_back("f" + std::to_string(i) + ".txt");
    int asked = 0;
    auto inner = Matches(names);
    std::string wildcard = "c:\\big\\*.txt";
    const WildcardResult r = ExpandWildcardMatches(wildcard, [&](std::string& out) {
        ++asked;
        return inner(out);
    });
    EXPECT_TRUE(r.listFull);
    EXPECT_EQ(r.matched, 2000);
    EXPECT_EQ(asked, 2000);   // no name is asked for after the list filled
    EXPECT_EQ(wildcard, "c:\\big\\f0.txt");
    EXPECT_EQ(EntryCount, 2000);
}

TEST(SplitPath, Table)
{
    const struct { const char* path; const char* dir; const char* name; } cases[] = {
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

TEST(ShortenPath, Table)
{
    const struct { const char* text; int width; bool slash; const char* expect; } cases[] = {
        {"c:\\windows\\notes.txt", 30, false, "c:\\windows\\notes.txt"},   // 20 characters: unchanged
        {"c:\\windows\\system\\drivers\\file.txt", 30, false, "c:\\...\\system\\drivers\\file.txt"},
        // The cut starts inside "windows", so the tail runs from the next separator on.
        {"&1 c:\\windows\\system\\drivers\\file.txt", 30, false, "&1 c:\\...\\system\\drivers\\file.txt"},
        {"&1 c:\\a-very-long-directory-name\\file.txt", 30, false, "&1 c:\\...\\file.txt"},
        // No separator after the cut: the tail from the cut position.
        {"c:\\averyveryverylongfilenamewithoutbreaks.txt", 20, false, "c:\\...withoutbreaks.txt"},
        {"docs/sub/deeper/member.txt", 16, true, "docs/.../member.txt"},
        {"docs/sub/deeper/member.txt", 16, false, "...er/member.txt"},   // no backslash at all
        {"a\\bcdefgh\\ij", 2, false, "a\\..."},   // widths below 3 stay in bounds
        {"a\\bcdefgh\\ij", -5, false, "a\\..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.width));
        EXPECT_EQ(ShortenPath(c.text, c.width, c.slash), c.expect);
    }
}

}  // namespace
