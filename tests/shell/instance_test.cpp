// The hand-over of a second start's files to the running program: the payload round trip,
// every malformed form refused, the paths a receiver opens, and the key it is known by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/instance.h"

namespace {

InstanceFiles Sample() {
    InstanceFiles f;
    f.paths = {"C:\\logs\\a.log", "\\\\server\\share\\b,c=d.txt", "D:\\\xD0\xBB\xD0\xBE\xD0\xB3\\*.log",
               "C:\\" + std::string(300, 'x') + "\\y"};
    f.follow = true;
    f.lock = HeadingLock{2, 9, 10, 3};
    return f;
}

void PutU32At(std::string& data, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

constexpr size_t CountAt = 32;   // version, flags, two i64 and two i32 of the lock
constexpr size_t FirstPathAt = 36;

}   // namespace

TEST(InstanceHandOver, RoundTrip) {
    const InstanceFiles sent = Sample();
    const std::string data = MakeInstanceHandOver(sent);
    ASSERT_FALSE(data.empty());
    InstanceFiles got;
    ASSERT_TRUE(ParseInstanceHandOver(data.data(), data.size(), got));
    EXPECT_EQ(got.paths, sent.paths);
    EXPECT_TRUE(got.follow);
    EXPECT_EQ(got.lock.firstColumn, 2);
    EXPECT_EQ(got.lock.firstLine, 9);
    EXPECT_EQ(got.lock.columns, 10);
    EXPECT_EQ(got.lock.rows, 3);

    // No files at all (a start that only brings the program to the front), no follow.
    const std::string empty = MakeInstanceHandOver(InstanceFiles{});
    ASSERT_EQ(empty.size(), FirstPathAt);
    ASSERT_TRUE(ParseInstanceHandOver(empty.data(), empty.size(), got));
    EXPECT_TRUE(got.paths.empty());
    EXPECT_FALSE(got.follow);
}

TEST(InstanceHandOver, WhatCannotBeSentWholeIsNotMade) {
    const std::vector<std::vector<std::string>> refused = {
        {""},
        {std::string("C:\\a\0b", 6)},
        {"C:\\" + std::string(32767, 'x')},
        std::vector<std::string>(InstanceMaxPaths + 1, "C:\\a"),
        std::vector<std::string>(InstanceMaxPaths, "C:\\" + std::string(1000, 'x')),   // over a megabyte
    };
    for (const auto& paths : refused) {
        InstanceFiles f;
        f.paths = paths;
        EXPECT_TRUE(MakeInstanceHandOver(f).empty()) << paths.size() << " paths, the first " << paths[0].size();
    }
    InstanceFiles most;
    most.paths.assign(InstanceMaxPaths, "C:\\a");
    EXPECT_FALSE(MakeInstanceHandOver(most).empty());
}

// Every shortened form, a byte more, and each field out of its range: refused, and what the
// caller held stays as it was.
TEST(InstanceHandOver, MalformedDataIsRefused) {
    const std::string good = MakeInstanceHandOver(Sample());
    InstanceFiles kept;
    kept.paths = {"C:\\kept"};
    for (size_t n = 0; n < good.size(); ++n)
        ASSERT_FALSE(ParseInstanceHandOver(good.data(), n, kept)) << "cut to " << n << " bytes";
    EXPECT_FALSE(ParseInstanceHandOver(nullptr, good.size(), kept));
    EXPECT_FALSE(ParseInstanceHandOver((good + '\0').data(), good.size() + 1, kept));
    EXPECT_FALSE(ParseInstanceHandOver((good + std::string(2, '\0')).data(), good.size() + 2, kept));

    const uint32_t firstLength = static_cast<uint32_t>(Sample().paths[0].size());
    struct Change {
        const char* what;
        size_t at;
        uint32_t value;
    };
    const Change changes[] = {
        {"version 0", 0, 0},
        {"version 2", 0, 2},
        {"an unknown flag", 4, 3},
        {"a negative first column", 12, 0x80000000u},
        {"a negative first line", 20, 0xFFFFFFFFu},
        {"too many locked columns", 24, 32768},
        {"too many locked rows", 28, 0xFFFFFFFFu},
        {"fewer paths than sent", CountAt, 3},
        {"more paths than sent", CountAt, 5},
        {"more paths than allowed", CountAt, static_cast<uint32_t>(InstanceMaxPaths + 1)},
        {"a huge count", CountAt, 0xFFFFFFFFu},
        {"an empty path", FirstPathAt, 0},
        {"a path one unit shorter (its terminator is a letter)", FirstPathAt, firstLength - 1},
        {"a path one unit longer (the terminator inside it)", FirstPathAt, firstLength + 1},
        {"a path longer than any", FirstPathAt, 32768},
        {"a path longer than the data", FirstPathAt, 0x7FFFFFFFu},
        {"a length that overflows a size in units", FirstPathAt, 0xFFFFFFFFu},
    };
    for (const Change& c : changes) {
        std::string bad = good;
        PutU32At(bad, c.at, c.value);
        EXPECT_FALSE(ParseInstanceHandOver(bad.data(), bad.size(), kept)) << c.what;
    }
    // A NUL inside the first path.
    std::string inner = good;
    inner[FirstPathAt + 4 + 2 * 3] = '\0';
    inner[FirstPathAt + 4 + 2 * 3 + 1] = '\0';
    EXPECT_FALSE(ParseInstanceHandOver(inner.data(), inner.size(), kept));
    // Larger than any hand-over may be, however well formed its start.
    std::string huge = good;
    huge.resize(InstanceMaxBytes + 1, 'x');
    EXPECT_FALSE(ParseInstanceHandOver(huge.data(), huge.size(), kept));
    ASSERT_EQ(kept.paths.size(), 1u);
    EXPECT_EQ(kept.paths[0], "C:\\kept");
}

TEST(InstanceHandOver, OnlyFullPathsOfFilesAreOpened) {
    const struct {
        const char* path;
        bool usable;
    } cases[] = {
        {"C:\\logs\\a.log", true},
        {"c:\\a", true},
        {"C:\\logs\\*.log", true},
        {"C:\\logs\\a?.log", true},
        {"\\\\server\\share\\dir\\a.log", true},
        {"\\\\?\\C:\\very\\long\\a.log", true},
        {"\\\\?\\UNC\\server\\share\\a.log", true},
        {"", false},
        {"a.log", false},   // relative: whose folder?
        {"logs\\a.log", false},
        {"\\logs\\a.log", false},   // the root of which drive?
        {"C:a.log", false},         // the drive's own current folder
        {"C:\\", false},            // no file name
        {"C:\\logs\\", false},
        {"C:\\lo*s\\a.log", false},   // a wild-card outside the file name
        {"C:\\logs\\..\\a.log", false},
        {"C:\\logs\\.\\a.log", false},
        {"C:\\logs\\\\a.log", false},
        {"C:\\logs\\a.log:stream", false},
        {"C:\\logs/a.log", false},
        {"C:\\logs\\CON", false},   // devices, whatever the folder or extension
        {"C:\\logs\\nul.txt", false},
        {"C:\\logs\\com1", false},
        {"C:\\logs\\LPT9.log", false},
        {"C:\\logs\\console.log", true},
        {"C:\\logs\\com10", true},
        {"\\\\.\\PhysicalDrive0", false},
        {"\\\\.\\C:", false},
        {"\\\\?\\GLOBALROOT\\Device\\Harddisk0\\Partition1\\a", false},
        {"\\\\?\\\\\\server\\share\\a", false},
        {"\\\\server\\a.log", false},   // a server with no share
        {"\\\\server\\\\a.log", false},
        {"\\\\?\\UNC\\server", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HandedOverPathUsable(c.path), c.usable) << c.path;
    EXPECT_FALSE(HandedOverPathUsable(std::string("C:\\a\0b", 6)));
    EXPECT_FALSE(HandedOverPathUsable("C:\\" + std::string(32767, 'x')));
}

TEST(InstanceHandOver, KeyIsOnePerUserAndSection) {
    const std::string key = InstanceKey("S-1-5-21-1-2-3-1001", "Lectorix");
    EXPECT_EQ(key, InstanceKey("S-1-5-21-1-2-3-1001", "LECTORIX"));
    EXPECT_NE(key, InstanceKey("S-1-5-21-1-2-3-1002", "Lectorix"));
    EXPECT_NE(key, InstanceKey("S-1-5-21-1-2-3-1001", "Work"));
    // Sections a character apart, and ones whose names hold what a kernel name may not.
    EXPECT_NE(InstanceKey("S", "a\\b"), InstanceKey("S", "a/b"));
    for (const std::string& k : {key, InstanceKey("S-1\\x", "a\\b c")}) {
        EXPECT_EQ(k.find('\\'), std::string::npos) << k;
        EXPECT_EQ(k.find(' '), std::string::npos) << k;
    }
}
