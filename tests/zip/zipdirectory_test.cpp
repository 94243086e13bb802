// The central-directory walk, the contents listing and the rules the extraction follows,
// on archives made by zip and on archives built here with one field broken at a time.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "document/filekind.h"
#include "shell/launch.h"
#include "zip/zipdirectory.h"
#include "zip/zipbuild.h"

using zipbuild::M;
using zipbuild::Member;

namespace {

// Reads a fixture archive from the source tree's tests/data/zip folder whole, in binary mode; a
// file that cannot be opened gives an empty string, so the test fails on its expectations rather
// than here.
std::string Fixture(const char* name) {
    std::ifstream in(std::string(LCX_SOURCE_DIR) + "/tests/data/zip/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives a string's bytes as the unsigned span MemoryReader takes; the span borrows the string, so
// the string must outlive every reader built on it.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// One load's results; memoryOk keeps what LoadZipDirectory returned, which the no-memory test
// expects to be false.
struct Loaded {
    ZipEndRecord end;
    ZipDirectory dir;
    bool memoryOk = false;
};

// Takes the same two steps as OurView in the corpus test: find the end record, searching the
// reader's whole size, then load the central directory it points to. The reader borrows archive,
// which outlives it.
Loaded Load(const std::string& archive) {
    MemoryReader r(Bytes(archive));
    Loaded l;
    const int64_t endOffset = FindZipEndRecord(r, r.Size());
    l.memoryOk = LoadZipDirectory(r, endOffset, l.end, l.dir);
    return l;
}

// Gives what the contents dialog would show. selection is the one to keep: 0 keeps none, which
// lets a readme be chosen in fifth.zip, while 3 is kept as it is. intl sets the date and time
// format.
ZipListing List(const std::string& archive, int32_t selection = 0, IntlSettings intl = {}) {
    return ListZipMembers(Load(archive).dir, intl, selection);
}

}   // namespace

// Three fixtures: one mixing stored and larger members with a directory entry, one whose fifth
// member is a readme, and one holding only directories.
TEST(ZipDirectory, ArchivesMadeByZipListTheirMembers) {
    {
        const ZipListing l = List(Fixture("mixed.zip"));
        EXPECT_FALSE(l.broken);
        // sub/ is a directory entry: neither listed nor counted.
        ASSERT_EQ(l.lines.size(), 3u);
        EXPECT_EQ(l.memberCount, 3);
        // A line reads date, two spaces, time, two spaces, shown name; with default IntlSettings
        // the time 14:25 is shown as 02:25 PM.
        EXPECT_EQ(l.lines[0], "03/07/1994  02:25 PM  stored.txt");
        EXPECT_EQ(l.lines[1], "03/07/1994  02:25 PM  big.txt");
        EXPECT_EQ(l.lines[2], "03/07/1994  02:25 PM  sub/inner.txt") << "not every member is in sub/";
        EXPECT_EQ(l.uncompressedTotal, 28 + 300077 + 20);
        EXPECT_EQ(l.highestVersion, 20);
        // The selection counts lines from 1: fifth.zip's readme is lines[4] and selection 5, so 1
        // here is the first line, chosen when there is no readme.
        EXPECT_EQ(l.selection, 1);
    }
    {
        // README.TXT, the fifth member, is preselected; its name is shown in lower case.
        const ZipListing l = List(Fixture("fifth.zip"));
        ASSERT_EQ(l.lines.size(), 6u);
        EXPECT_EQ(l.lines[4], "12/31/1993  12:05 AM  readme.txt");
        EXPECT_EQ(l.selection, 5);
        // A kept selection wins over the readme.
        EXPECT_EQ(List(Fixture("fifth.zip"), 3).selection, 3);
    }
    {
        // A directories-only archive is not broken; highestVersion stays 0 because directory
        // entries do not count toward it, as the version-45 directory in the totals test also
        // shows.
        const ZipListing l = List(Fixture("dirsonly.zip"));
        EXPECT_FALSE(l.broken);
        EXPECT_TRUE(l.lines.empty());
        EXPECT_EQ(l.memberCount, 0);
        EXPECT_EQ(l.compressedTotal, 0);
        EXPECT_EQ(l.uncompressedTotal, 0);
        EXPECT_EQ(l.highestVersion, 0);
    }
}

TEST(ZipDirectory, DateAndTimeFollowTheIntlSettings) {
    // Packs a DOS date as (year-1980)<<9 | month<<5 | day and a time as hour<<11 | minute<<5, with
    // seconds left at 0. For 2005-11-04 the date is (25<<9)|(11<<5)|4 = 13156. The entry is parsed
    // from the directory bytes alone, from directoryOffset on, with a count of 1.
    const auto entry = [](int year, int month, int day, int hour, int minute) {
        const Member m = M("A.TXT", "x")
                             .When(static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day),
                                   static_cast<uint16_t>((hour << 11) | (minute << 5)));
        const zipbuild::Archive a = zipbuild::Build({m});
        return ParseZipDirectory(Bytes(a.bytes.substr(a.directoryOffset)), 1).entries.at(0);
    };
    // late is in 2107, which is 1980+127, the largest year the 7-bit year field holds.
    const ZipEntry early = entry(2005, 11, 4, 0, 7), noon = entry(2005, 11, 4, 12, 0), late = entry(2107, 1, 2, 13, 45);
    // iDate 0, 1 and 2 give month/day/year, day.month.year and year-month-day, as the expected
    // lines show; iTime 0 is a 12-hour clock and 1 a 24-hour one; s1159 and s2359 are the morning
    // and afternoon designators.
    struct Case {
        const ZipEntry& e;
        int iDate, iTime;
        const char *sDate, *sTime, *s1159, *s2359, *line;
    } cases[] = {
        // A 12-hour clock says which half of the day: midnight and noon differ, 13:45 is PM.
        {early, 0, 0, "/", ":", "AM", "PM", "11/04/2005  12:07 AM  a.txt"},
        {noon, 0, 0, "/", ":", "AM", "PM", "11/04/2005  12:00 PM  a.txt"},
        {late, 0, 0, "/", ":", "AM", "PM", "01/02/2107  01:45 PM  a.txt"},
        {late, 1, 0, ".", ":", "vorm", "nach", "02.01.2107  01:45 nach  a.txt"},
        {early, 0, 0, "/", ":", "", "", "11/04/2005  12:07  a.txt"},
        // A 24-hour clock has no designator; the year is whole in every order.
        {early, 1, 1, ".", ".", "AM", "PM", "04.11.2005  00.07  a.txt"},
        {late, 2, 1, "-", ":", "AM", "PM", "2107-01-02  13:45  a.txt"},
    };
    // All six fields are set for each case, and the shown name is always "a.txt", so only the date
    // and time part changes. With empty designators the 12-hour time has neither a designator nor
    // its space.
    for (const Case& c : cases) {
        IntlSettings intl;
        intl.iDate = c.iDate;
        intl.iTime = c.iTime;
        intl.sDate = c.sDate;
        intl.sTime = c.sTime;
        intl.s1159 = c.s1159;
        intl.s2359 = c.s2359;
        EXPECT_EQ(ZipListLine(c.e, "a.txt", intl), c.line);
    }
}

// ZipDisplayNames maps full member names to the names the dialog shows. The cases cover a common
// top folder, names that climb or are absolute, and long paths that are cut.
TEST(ZipDirectory, DisplayNamesTellMembersApartAndReadmeSelection) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> shown;
    } cases[] = {
        // One top folder for all is left out; folders that differ are shown.
        {{"docs/readme"}, {"readme"}},
        {{"top/a.txt", "top/sub/b.txt"}, {"a.txt", "sub/b.txt"}},
        {{"dir1/readme.txt", "dir2/readme.txt"}, {"dir1/readme.txt", "dir2/readme.txt"}},
        {{"dir1\\readme.txt", "dir2\\readme.txt"}, {"dir1\\readme.txt", "dir2\\readme.txt"}},
        {{"win\\a.txt", "win\\b.txt"}, {"a.txt", "b.txt"}},
        {{"plain.txt", "sub/inner.txt"}, {"plain.txt", "sub/inner.txt"}},
        // A name that climbs or is absolute keeps what makes it so.
        {{"../x"}, {"../x"}},
        {{"../x", "x"}, {"../x", "x"}},
        {{"/etc/passwd"}, {"/etc/passwd"}},
        {{"./a", "./b"}, {"./a", "./b"}},
        // Long names are cut after their first folder...
        {{"top/a/very/long/directory/path/to/the/member.txt"}, {"a/.../path/to/the/member.txt"}},
        // ...unless the cut would show two different members alike.
        {{"src/one/deep/folder/that/is/long/x.c", "src/two/deep/folder/that/is/long/x.c",
          "src/other/folder/"
          "that/is/long/y.c",
          "readme"},
         {"src/one/deep/folder/that/is/long/x.c", "src/two/deep/folder/that/is/long/x.c",
          "src/.../folder/that/is/long/y.c", "readme"}},
    };
    // The first name is printed on a failure so the failing case can be told apart.
    for (const Case& c : cases) EXPECT_EQ(ZipDisplayNames(c.names), c.shown) << c.names[0];

    // UTF-8 names are measured in characters and never cut inside one.
    EXPECT_EQ(ZipDisplayNames({"top/\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt"}),
              std::vector<std::string>{"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt"});
    // The same cut is made on 40 one-byte characters and on 40 two-byte ones, to show that the
    // width is counted in characters.
    const std::string longName(40, 'a');
    std::string cyrillic;
    for (int i = 0; i < 40; ++i) cyrillic += "\xD0\xB6";
    // Once "top/" is left out as the single top folder, the 40-character name goes to ShortenPath
    // with a width of 28.
    EXPECT_EQ(ZipDisplayNames({"top/" + longName}).at(0), ShortenPath(longName, 28, true));
    const std::string cut = ZipDisplayNames({"top/" + cyrillic}).at(0);
    // That width counts characters: "..." plus the last 25 two-byte characters makes 28 characters
    // in 53 bytes, and the cut falls on a character boundary.
    EXPECT_EQ(cut, "..." + cyrillic.substr(cyrillic.size() - 2 * 25));

    const ZipListing l = List(zipbuild::Build({M("one.c"), M("DOCS/READ.ME"), M("readme")}).bytes);
    EXPECT_EQ(l.selection, 2) << "read.me counts, and the first such line wins";
}

// Totals and the version come from central header fields, not from the stored data.
TEST(ZipDirectory, TotalsVersionAndCountsInBytes) {
    struct Case {
        std::vector<Member> members;
        int64_t compressed, uncompressed;
        int version;
    };
    // All ones would mean "see the ZIP64 field": the largest plain sizes are one less.
    const Member big = M("big").Ver(11).Sizes(0x7FFFFFFF, 0xFFFFFFFE);
    const Case cases[] = {
        {{M("a", std::string(1023, 'x'))}, 1023, 1023, 10},
        {{M("a", std::string(1024, 'x')).Ver(20)}, 1024, 1024, 20},
        {{M("a", "x").Ver(11), M("d/").Ver(45).Ext(0x10)}, 1, 1, 11},
        // Sizes add up in 64 bits: two 4 GB claims do not wrap to a negative total.
        {{big, big}, 2 * int64_t{0x7FFFFFFF}, 2 * int64_t{0xFFFFFFFE}, 11},
    };
    for (const Case& c : cases) {
        const ZipListing l = List(zipbuild::Build(c.members).bytes);
        EXPECT_EQ(l.compressedTotal, c.compressed);
        EXPECT_EQ(l.uncompressedTotal, c.uncompressed);
        EXPECT_EQ(l.highestVersion, c.version);
    }
}

// Each case builds a new three-member archive, breaks one field at an offset Build recorded, and
// expects the listing to be marked broken with only the members before the fault listed.
TEST(ZipDirectory, BrokenDirectoriesStopTheWalkAndKeepWhatCameBefore) {
    const std::vector<Member> three = {M("one.txt", "1"), M("two.txt", "22"), M("three.txt", "333")};
    struct Case {
        const char* what;
        std::function<void(zipbuild::Archive&)> damage;
        size_t listed;
    };
    // Central-header byte 28 is the name length and byte 30 the extra length; end-record byte 10
    // is the total entries, 12 the directory size and 16 the directory offset. A count of 65535
    // walks all three headers and then stops at the end record, so 3 are listed. An extra length
    // of 0xFFFF on the first header leaves 0.
    const Case cases[] = {
        {"second signature wrong", [](zipbuild::Archive& a) { a.bytes[a.headerOffsets[1] + 3] = 9; }, 1},
        {"count larger than the headers",
         [](zipbuild::Archive& a) { zipbuild::Patch16(a.bytes, a.endOffset + 10, 65535); }, 3},
        {"directory size cut inside the third header",
         [](zipbuild::Archive& a) {
             // The size ends 50 bytes into the third header. Its 46 fixed bytes plus the 9-byte
             // name "three.txt" make 55 bytes, so the header is cut inside its name and two
             // members are listed.
             zipbuild::Patch32(a.bytes, a.endOffset + 12,
                               static_cast<uint32_t>(a.headerOffsets[2] + 50 - a.directoryOffset));
         },
         2},
        {"name length runs past the directory",
         [](zipbuild::Archive& a) { zipbuild::Patch16(a.bytes, a.headerOffsets[2] + 28, 60000); }, 2},
        {"extra length runs past the directory",
         [](zipbuild::Archive& a) { zipbuild::Patch16(a.bytes, a.headerOffsets[0] + 30, 0xFFFF); }, 0},
        {"directory past the end of the file",
         [](zipbuild::Archive& a) { zipbuild::Patch32(a.bytes, a.endOffset + 16, 0xFFFFFF00); }, 0},
        {"directory size past the end of the file",
         [](zipbuild::Archive& a) { zipbuild::Patch32(a.bytes, a.endOffset + 12, 0xFFFFFFFF); }, 0},
    };
    // Each case starts from a new Build because damage changes the bytes in place.
    for (const Case& c : cases) {
        zipbuild::Archive a = zipbuild::Build(three);
        c.damage(a);
        const ZipListing l = List(a.bytes);
        EXPECT_TRUE(l.broken) << c.what;
        EXPECT_EQ(l.lines.size(), c.listed) << c.what;
        EXPECT_EQ(l.memberCount, static_cast<int>(c.listed)) << c.what;
    }
    // A count smaller than the headers walks only that many, and is no fault.
    zipbuild::Archive a = zipbuild::Build(three, {}, 2);
    const ZipListing l = List(a.bytes);
    EXPECT_FALSE(l.broken);
    EXPECT_EQ(l.lines.size(), 2u);
}

TEST(ZipDirectory, NoMemoryForTheDirectory) {
    // ZipAllocationFails is a global hook. It is cleared right after the load so later tests
    // allocate normally, and the failed load must leave no entries behind.
    ZipAllocationFails = [] { return true; };
    const Loaded l = Load(Fixture("fifth.zip"));
    ZipAllocationFails = nullptr;
    EXPECT_FALSE(l.memoryOk);
    EXPECT_TRUE(l.dir.entries.empty());
}

TEST(ZipDirectory, MemberNamesByListIndexSkipDirectories) {
    const Loaded l = Load(Fixture("mixed.zip"));
    std::string name;
    // The index counts listed members, with directories skipped: in mixed.zip index 2 is
    // sub/inner.txt, while 3 is past the last one and -1 is refused.
    ASSERT_TRUE(ZipMemberName(l.dir, 2, name));
    EXPECT_EQ(name, "sub/inner.txt");
    EXPECT_FALSE(ZipMemberName(l.dir, 3, name));
    EXPECT_FALSE(ZipMemberName(l.dir, -1, name));

    // Case is kept for extraction; a broken walk before the member gives no name.
    zipbuild::Archive a = zipbuild::Build({M("Docs/ReadMe.TXT"), M("b")});
    ASSERT_TRUE(ZipMemberName(Load(a.bytes).dir, 0, name));
    EXPECT_EQ(name, "Docs/ReadMe.TXT");
    // Overwriting the first signature byte of the second header stops the walk before member 1.
    a.bytes[a.headerOffsets[1]] = 'X';
    EXPECT_FALSE(ZipMemberName(Load(a.bytes).dir, 1, name));

    // A name with a NUL inside, or longer than a path, is listed cut but never handed on.
    const std::string nul("evil\0.txt", 9);
    const std::string longName(300, 'n');
    const Loaded odd = Load(zipbuild::Build({M(nul), M(longName)}).bytes);
    EXPECT_EQ(ListZipMembers(odd.dir, {}, 0).lines.at(0), "03/07/1994  02:25 PM  evil");
    EXPECT_FALSE(ZipMemberName(odd.dir, 0, name));
    EXPECT_FALSE(ZipMemberName(odd.dir, 1, name));
}

TEST(ZipExtractRules, UnsafeMemberNamesAreRefused) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"readme.txt", true},
        {"docs/readme.txt", true},
        {"a/b/c d.txt", true},
        {"..", false},
        {"../evil.txt", false},
        {"docs/../../evil.txt", false},
        {"docs/..", false},
        {"./x", false},
        {"/etc/passwd", false},
        {"c:evil.txt", false},
        {"C:/Windows/evil.dll", false},
        // "\\" separates folders as "/" does: a name of a Windows zipper is safe, and
        // climbing, absolute and drive names are refused with it as without it.
        {"dir\\readme.txt", true},
        {"dir\\sub/mixed.txt", true},
        {"..\\evil.txt", false},
        {"dir\\..\\..\\evil.txt", false},
        {"dir\\..", false},
        {"a\\.\\b", false},
        {"\\x.txt", false},
        {"\\\\server\\share\\x.txt", false},
        {"C:\\x.txt", false},
        {"dir\\", false},
        {"dir\\con", false},
        {"file.txt:stream", false},
        {"docs/", false},
        {"", false},
        {"con", false},
        {"docs/NUL.txt", false},
        {"lpt1", false},
        {"com9.log", false},
        {"console.txt", true},
        {"a?b", false},
        {"tab\there", false},
        {"...", false},
    };
    // SafeMemberName must accept or refuse each name exactly as the table says. A refused name is
    // never extracted.
    for (const auto& c : cases) EXPECT_EQ(SafeMemberName(c.name), c.safe) << c.name;
    // 260 plain letters are refused on their length alone.
    EXPECT_FALSE(SafeMemberName(std::string(260, 'a')));
}

TEST(ZipExtractRules, PathsAndCommandLine) {
    // With no temporary folder given, the root of the Windows folder's drive is used.
    // ExtractedPathFor keeps only the last part after either separator, and adds a backslash only
    // when the folder lacks one.
    EXPECT_EQ(UnzipTempDirectory("C:\\TEMP\\", "C:\\WINDOWS"), "C:\\TEMP\\");
    EXPECT_EQ(UnzipTempDirectory(nullptr, "C:\\WINDOWS"), "C:\\");
    EXPECT_EQ(ExtractedPathFor("C:\\", "docs/read.me"), "C:\\read.me");
    EXPECT_EQ(ExtractedPathFor("C:\\TEMP\\", "a/b/c.txt"), "C:\\TEMP\\c.txt");
    EXPECT_EQ(ExtractedPathFor("C:\\TEMP\\", "a\\b/c.txt"), "C:\\TEMP\\c.txt");
    EXPECT_EQ(ExtractedPathFor("C:\\TEMP", "dir1\\readme.txt"), "C:\\TEMP\\readme.txt");
    EXPECT_EQ(ExtractedPathFor("C:\\TEMP", "c.txt"), "C:\\TEMP\\c.txt");
    // Windows drops blanks and full stops at the end of a name: the path says what it makes.
    EXPECT_EQ(ExtractedPathFor("C:\\TEMP", "d/trail.txt "), "C:\\TEMP\\trail.txt");
    EXPECT_EQ(ExtractedPathFor("C:\\TEMP", "dots..."), "C:\\TEMP\\dots");
    EXPECT_EQ(ExtractedPathFor("C:\\TEMP", "mixed. . "), "C:\\TEMP\\mixed");
    EXPECT_EQ(ExtractedPathFor("C:\\TEMP", " lead.txt"), "C:\\TEMP\\ lead.txt") << "only the end";

    // A full stop is added only when the path has none after its first character; the one in
    // DATA.D counts, so X gets none.
    EXPECT_EQ(UnzipArchiveArgument("C:\\DATA\\X"), "C:\\DATA\\X.");
    EXPECT_EQ(UnzipArchiveArgument("C:\\DATA\\X.ZIP"), "C:\\DATA\\X.ZIP");
    EXPECT_EQ(UnzipArchiveArgument("C:\\DATA.D\\X"), "C:\\DATA.D\\X") << "any full stop after the first character";

    // Every argument is quoted. Backslashes are doubled only before a quote, whether a quote
    // inside or the closing one: a\"b becomes "a\\\"b", and a\b is left alone.
    EXPECT_EQ(QuoteArgument("plain"), "\"plain\"");
    EXPECT_EQ(QuoteArgument("with space"), "\"with space\"");
    EXPECT_EQ(QuoteArgument("C:\\TEMP\\"), "\"C:\\TEMP\\\\\"") << "a trailing backslash must not eat the quote";
    EXPECT_EQ(QuoteArgument("a\\\"b"), "\"a\\\\\\\"b\"");
    EXPECT_EQ(QuoteArgument("a\\b"), "\"a\\b\"");
    EXPECT_EQ(QuoteArgument(""), "\"\"");
    // The program path, the -o option and each path are quoted one by one, with the temporary
    // folder's trailing backslash doubled.
    EXPECT_EQ(UnzipCommandLine("C:\\P\\LCXZIP.EXE", "C:\\A B\\X.ZIP", "C:\\TEMP\\", "docs/a b.txt"),
              "\"C:\\P\\LCXZIP.EXE\" \"-o\" \"C:\\A B\\X.ZIP\" \"C:\\TEMP\\\\\" \"docs/a b.txt\"");
}

TEST(ZipExtractRules, WaitAsksOncePerWholeMinute) {
    // The loop runs 150 seconds in 200 ms steps. start + ms wraps past zero after 4096 ms, yet the
    // questions must still come at minutes 1 and 2.
    const uint32_t start = 0xFFFFF000u;   // the tick count wraps during this wait
    uint16_t asked = 0;
    std::vector<uint32_t> questions;
    for (uint32_t ms = 0; ms <= 150000; ms += 200) {
        const UnzipWaitStep s = NextUnzipWaitStep(true, start, start + ms, asked);
        if (s.kind == UnzipWaitStep::Ask) {
            questions.push_back(s.minutes);
            // The minute count last asked is handed back, so each whole minute is asked about only
            // once.
            asked = static_cast<uint16_t>(s.minutes);
        }
    }
    EXPECT_EQ(questions, (std::vector<uint32_t>{1, 2})) << "2.5 minutes: asked at 1 and at 2";
    // A question left open for several minutes: the next tick asks with the larger count.
    EXPECT_EQ(NextUnzipWaitStep(true, 0, 5 * 60000 + 10, 1).minutes, 5u);
    EXPECT_EQ(NextUnzipWaitStep(false, 0, 5 * 60000, 0).kind, UnzipWaitStep::Done);
}

// LocateZipMember finds a member by its exact name, checks its headers, and gives the offset of
// its data. Each case builds one archive, may damage it, and expects one result code.
TEST(ZipExtractRules, LocatingAMemberChecksItsHeaders) {
    std::string name;
    struct Case {
        const char* what;
        std::vector<Member> members;
        const char* want;
        int result;
        std::function<void(zipbuild::Archive&)> damage;
    };
    // The damage offsets: byte 2 is inside the first local signature; local byte 28 is the extra
    // length; central byte 42 is the local header's offset. Sizes(3, 9) makes a stored member's
    // two sizes differ, and sizes of 100000 run past the end of the file.
    const Case cases[] = {
        {"stored", {M("d/a.txt", "hello")}, "d/a.txt", UnzipOk, nullptr},
        {"exact name only", {M("A.TXT", "x")}, "a.txt", UnzipNoMember, nullptr},
        {"unsafe name", {M("../a.txt", "x")}, "../a.txt", UnzipUnsafeName, nullptr},
        {"encrypted", {M("a", "x").Flags(1)}, "a", UnzipEncrypted, nullptr},
        {"imploded", {M("a", "x").Method(6)}, "a", UnzipUnsupported, nullptr},
        {"stored sizes differ", {M("a", "xyz").Sizes(3, 9)}, "a", UnzipDataError, nullptr},
        {"local signature", {M("a", "x")}, "a", UnzipDataError, [](zipbuild::Archive& a) { a.bytes[2] = 0; }},
        {"local header offset past the end",
         {M("a", "x")},
         "a",
         UnzipDataError,
         [](zipbuild::Archive& a) { zipbuild::Patch32(a.bytes, a.headerOffsets[0] + 42, 0x7FFFFFF0); }},
        {"data runs past the end", {M("a", "x").Sizes(100000, 100000)}, "a", UnzipDataError, nullptr},
        {"local extra length past the end",
         {M("a", "x")},
         "a",
         UnzipDataError,
         [](zipbuild::Archive& a) { zipbuild::Patch16(a.bytes, 28, 0xFFFF); }},
        {"broken directory",
         {M("a", "x")},
         "a",
         UnzipNoArchive,
         [](zipbuild::Archive& a) { a.bytes[a.headerOffsets[0]] = 0; }},
    };
    for (const Case& c : cases) {
        zipbuild::Archive a = zipbuild::Build(c.members);
        if (c.damage) c.damage(a);
        MemoryReader r(Bytes(a.bytes));
        ZipMemberData data;
        EXPECT_EQ(LocateZipMember(r, c.want, data), c.result) << c.what;
        // On success dataOffset points at the member's stored bytes, so compressedSize bytes from
        // there must be the member's data.
        if (c.result == UnzipOk) {
            EXPECT_EQ(a.bytes.substr(static_cast<size_t>(data.dataOffset), data.entry.compressedSize), "hello");
        }
    }
    // A self-extracting program: the archive follows the program's code.
    const zipbuild::Archive sfx = zipbuild::Build({M("setup/readme.txt", "hello")}, "MZ" + std::string(5000, '\0'));
    MemoryReader sfxReader(Bytes(sfx.bytes));
    ZipMemberData sfxData;
    ASSERT_EQ(LocateZipMember(sfxReader, "setup/readme.txt", sfxData), UnzipOk);
    EXPECT_EQ(sfx.bytes.substr(static_cast<size_t>(sfxData.dataOffset), 5), "hello");

    // A hundred 'x' characters hold no end record, so there is no archive to search.
    const std::string text(100, 'x');
    MemoryReader notZip(Bytes(text));
    ZipMemberData data;
    EXPECT_EQ(LocateZipMember(notZip, "a", data), UnzipNoArchive);
}
