/*
 * Tests how names of files that arrive from outside are judged and gathered. UsableFileName and
 * IsWildcardPath classify single paths, and SortIncoming splits a list while keeping its order.
 * AddIncomingName, EndIncoming, TakeIncoming and DropIncoming form a hand-over that fills one name
 * at a time, must be ended before it can be taken, and accepts no new start until it is taken. A
 * drop replaces a hand-over that is under way.
 */
#include "shell/incoming.h"

#include <gtest/gtest.h>

#include "base/pathtext.h"
#include "document/filelist.h"

TEST(IncomingFiles, UsableNamesAndWildcards) {
    struct Case {
        std::string path;
        bool usable, wildcard;
    };
    // "c:\\" is three characters, so MaxPathChars - 3 x's give a path of exactly MaxPathChars
    // characters, which is accepted. One more character is refused. The six-character string keeps
    // its NUL inside the path.
    const Case cases[] = {
        {"c:\\docs\\a.txt", true, false},
        {"\\\\server\\share\\a.txt", true, false},
        {"\\\\?\\c:\\docs\\a.txt", true, false},   // the prefix's ? is no wild-card
        {"a.txt", true, false},
        {"c:a.txt", true, false},
        {"", false, false},
        {"C:", false, false},   // a drive, no file
        {"c:\\docs\\", false, false},
        {"c:/docs/", false, false},
        {"\\\\.\\C:", false, false},   // a device
        {"\\\\.\\PhysicalDrive0", false, false},
        {"\\\\?\\", false, false},
        {"\\\\?\\c:\\", false, false},
        {"c:\\docs\\*.txt", false, true},
        {"c:\\docs\\a?.txt", false, true},
        {"\\\\?\\c:\\docs\\*.txt", false, true},
        {"c:\\" + std::string(256, 'x'), true, false},   // past MAX_PATH: the wide calls take it
        {"c:\\" + std::string(MaxPathChars - 3, 'x'), true, false},
        {"c:\\" + std::string(MaxPathChars - 2, 'x'), false, false},
        {"c:\\" + std::string(3 * MaxPathChars, 'x'), false, false},
        {std::string("c:\\a\0b", 6), false, false},
    };
    // In this table a wildcard path is never usable as a file name.
    for (const Case& c : cases) {
        EXPECT_EQ(UsableFileName(c.path), c.usable) << c.path;
        EXPECT_EQ(IsWildcardPath(c.path), c.wildcard) << c.path;
    }
}

TEST(IncomingFiles, SortKeepsOrderAndNamesTheFirstUnusable) {
    // The usable names keep their input order. The first unusable name is the first in input
    // order, and the device, the bare drive and the folder make the count of 3.
    const IncomingNames n = SortIncoming({"\\\\.\\C:", "c:\\a.txt", "C:", "c:\\b.txt", "c:\\dir\\"});
    EXPECT_EQ(n.usable, (std::vector<std::string>{"c:\\a.txt", "c:\\b.txt"}));
    EXPECT_EQ(n.firstUnusable, "\\\\.\\C:");
    EXPECT_EQ(n.unusableCount, 3);
    const IncomingNames none = SortIncoming({});
    EXPECT_TRUE(none.usable.empty());
    EXPECT_EQ(none.unusableCount, 0);
}

TEST(IncomingFiles, HandOverStatesRefuseOverlapsAndStopAtAFullList) {
    IncomingFiles in;
    // Index 1 with no hand-over begun answers 1 and leaves nothing to take.
    EXPECT_EQ(AddIncomingName(in, 1, "c:\\late.txt"), 1) << "no hand-over starts in the middle";
    EXPECT_TRUE(TakeIncoming(in).empty());
    EXPECT_EQ(AddIncomingName(in, 0, "c:\\a.txt"), 0);
    EXPECT_EQ(AddIncomingName(in, 0, "c:\\b.txt"), 1) << "one hand-over at a time";
    EXPECT_TRUE(TakeIncoming(in).empty()) << "not complete yet";
    EXPECT_EQ(AddIncomingName(in, 1, "c:\\c.txt"), 0);
    EXPECT_TRUE(EndIncoming(in));
    EXPECT_FALSE(EndIncoming(in)) << "a second end changes nothing";
    EXPECT_EQ(AddIncomingName(in, 0, "c:\\d.txt"), 1) << "a complete one waits to be applied first";
    EXPECT_EQ(TakeIncoming(in), (std::vector<std::string>{"c:\\a.txt", "c:\\c.txt"}));
    // Taking a hand-over returns the state to 0, so a new one can start.
    EXPECT_EQ(in.state, 0);

    // A drop replaces a hand-over under way.
    EXPECT_EQ(AddIncomingName(in, 0, "c:\\e.txt"), 0);
    // The drop discards e.txt. After it, index 1 has no hand-over to continue.
    DropIncoming(in, {"c:\\dropped.txt"});
    EXPECT_EQ(AddIncomingName(in, 1, "c:\\f.txt"), 1);
    EXPECT_EQ(TakeIncoming(in), (std::vector<std::string>{"c:\\dropped.txt"}));

    // The sender is told to stop once a list's worth has come.
    EXPECT_EQ(AddIncomingName(in, 0, "c:\\0.txt"), 0);
    // Each index answers 0 until the last one. If FileListMaxEntries were 100, indices 0 to 98
    // would answer 0 and index 99, the hundredth name, would get a nonzero answer, so k would end
    // at 99.
    uint32_t k = 1;
    while (AddIncomingName(in, k, "c:\\n.txt") == 0) ++k;
    EXPECT_EQ(k + 1, static_cast<uint32_t>(FileListMaxEntries));
}
