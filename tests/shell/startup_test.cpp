#include "shell/startup.h"

#include <gtest/gtest.h>

namespace {

struct GrammarCase {
    const char* line;
    const char* startFile;
    const char* section;
    bool print;
    bool error;
    HeadingLock lock;
    const char* placement;
};

const std::string Chars19(19, 's');
const std::string Chars20(20, 's');
const std::string Path259 = "c:\\" + std::string(MaxPathChars - 3, 'p');   // the longest path
const std::string Path260 = "c:\\" + std::string(MaxPathChars - 2, 'p');

TEST(CommandLineGrammar, Table) {
    const std::string i19 = "-I" + Chars19;
    const std::string i20 = "-I" + Chars20;
    const GrammarCase cases[] = {
        {"", "", "Lectorix", false, false, {}, ""},
        {"report.txt -Iwork", "report.txt", "work", false, false, {}, ""},
        {"- P report.txt", "report.txt", "Lectorix", true, false, {}, ""},
        {"-P report.txt", "report.txt", "Lectorix", true, false, {}, ""},
        {"-L 1 1 0 2 data.txt", "data.txt", "Lectorix", false, false, {0, 0, 0, 2}, ""},
        {"-l 3 7 2 5", "", "Lectorix", false, false, {2, 6, 2, 5}, ""},
        {"- L 1 1 1 1", "", "Lectorix", false, false, {0, 0, 1, 1}, ""},
        {"-I", "", "Lectorix", false, false, {}, ""},
        {i19.c_str(), "", Chars19.c_str(), false, false, {}, ""},
        {i20.c_str(), "", "", false, true, {}, ""},
        {"-ix", "", "x", false, false, {}, ""},
        {"-Px a.txt", "a.txt", "Lectorix", true, false, {}, ""},
        {"a.txt -L2", "", "", false, true, {}, ""},
        // Fewer than four lock numbers: an error, but the numbers read stay.
        {"a.txt -L 1 2", "", "", false, true, {0, 1, 0, 0}, ""},
        {"a.txt b.txt", "b.txt", "Lectorix", false, false, {}, ""},
        {"a.txt -", "", "", false, true, {}, ""},
        {"   a.txt    -Iw   ", "a.txt", "w", false, false, {}, ""},
        // Parsing stops at the first error: -P after it is never seen.
        {"-Iwork -L2 -P", "", "", false, true, {}, ""},
        {"-P -I"
         "abcdefghijklmnopqrstu",
         "",
         "",
         true,
         true,
         {},
         ""},
        // A later error leaves the lock numbers read before it.
        {"-L 2 3 4 5 -", "", "", false, true, {1, 2, 4, 5}, ""},
        // Origins of 0 or below are the first line/column; counts are kept in 0..32767.
        {"-L 0 -5 -3 40000", "", "Lectorix", false, false, {0, 0, 0, 32767}, ""},
        {"-L 99999999999 1 1 1", "", "Lectorix", false, false, {2147483646, 0, 1, 1}, ""},
        // A non-number where a lock number belongs is an error; the numbers before it stay.
        {"-L x 3 y 4", "", "", false, true, {}, ""},
        {"-L 1 1 1 file.txt", "", "", false, true, {0, 0, 1, 0}, ""},
        {"-L 2 3 4x 5 a.txt", "", "", false, true, {1, 2, 0, 0}, ""},
        {"-L +2 -3 4 5 a.txt", "a.txt", "Lectorix", false, false, {1, 0, 4, 5}, ""},
        {"-L 5 6 7 8 -Iabc", "", "abc", false, false, {4, 5, 7, 8}, ""},
        // Any other switch letter starts the placement text.
        {"-0 0 640 480 a.txt", "a.txt", "Lectorix", false, false, {}, "0 0 640 480"},
        {"-W10 20 300 200", "", "Lectorix", false, false, {}, "W10 20 300 200"},
        {"-0 0 640", "", "", false, true, {}, ""},
        // Quotes make one token and are removed.
        {"\"c:\\my files\\a b.txt\" -P", "c:\\my files\\a b.txt", "Lectorix", true, false, {}, ""},
        {"-I\"my sect\" x", "x", "my sect", false, false, {}, ""},
        {Path259.c_str(), Path259.c_str(), "Lectorix", false, false, {}, ""},
        {Path260.c_str(), "", "", false, true, {}, ""},
    };
    for (const GrammarCase& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandLine cl = ParseCommandLine(c.line);
        EXPECT_EQ(cl.StartFileSpec, c.startFile);
        EXPECT_EQ(cl.SectionName, c.section);
        EXPECT_EQ(cl.PrintAndExit, c.print);
        EXPECT_EQ(cl.CommandLineError, c.error);
        EXPECT_EQ(cl.Lock.firstColumn, c.lock.firstColumn);
        EXPECT_EQ(cl.Lock.firstLine, c.lock.firstLine);
        EXPECT_EQ(cl.Lock.columns, c.lock.columns);
        EXPECT_EQ(cl.Lock.rows, c.lock.rows);
        EXPECT_EQ(cl.PlacementText, c.placement);
    }
}

// Every file named opens, each in a tab: all of them are kept in order, the last is the
// one the grammar calls the start file.
TEST(ParseCommandLine, SeveralFiles) {
    const struct {
        const char* line;
        std::vector<std::string> files;
    } cases[] = {
        {"", {}},
        {"a.txt", {"a.txt"}},
        {"a.txt b.txt", {"a.txt", "b.txt"}},
        {"a.txt -F \"c:\\my logs\\*.log\" -Iw b.gz", {"a.txt", "c:\\my logs\\*.log", "b.gz"}},
        {"a.txt b.txt -", {}},   // an error opens nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandLine cl = ParseCommandLine(c.line);
        EXPECT_EQ(cl.StartFiles, c.files);
        EXPECT_EQ(cl.StartFileSpec, c.files.empty() ? std::string() : c.files.back());
    }
}

TEST(ParseCommandLine, FollowSwitch) {
    struct Case {
        const char* line;
        bool follow;
        const char* startFile;
        const char* placement;
        bool error;
    };
    const Case cases[] = {
        {"-F app.log", true, "app.log", "", false},
        {"app.log -f", true, "app.log", "", false},
        {"- F app.log", true, "app.log", "", false},
        {"app.log", false, "app.log", "", false},
        // A placement that happens to start with F stays a placement.
        {"-F10 20 300 200 app.log", false, "app.log", "F10 20 300 200", false},
        // An error after -F drops the whole line, as for every other switch.
        {"-F app.log -L2", true, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandLine cl = ParseCommandLine(c.line);
        EXPECT_EQ(cl.Follow, c.follow);
        EXPECT_EQ(cl.StartFileSpec, c.startFile);
        EXPECT_EQ(cl.PlacementText, c.placement);
        EXPECT_EQ(cl.CommandLineError, c.error);
    }
}

struct PlacementCase {
    const char* placementText;
    const char* windowSize;
    int showIn;
    WindowPlacement expect;
    bool twoMonitors = false;   // a second screen right of the first
};

TEST(WindowPlacement, Table) {
    // 1024 x 768 screen, icons 32 high, captions 20: the default leaves 72 pixels free.
    const WindowPlacement def{0, 0, 1024, 696, false, false, ShowNormal};
    const PlacementCase cases[] = {
        {"", "", ShowNormal, def},
        {"", "100 50 640 480", ShowNormal, {100, 50, 640, 480, false, false, ShowNormal}},
        {"", "0 0 0 0", ShowNormal, {0, 0, 1024, 696, false, true, ShowMinimized}},
        {"", "-4 -4 1032 776", ShowNormal, {0, 0, 1024, 696, true, false, ShowMaximized}},
        {"", "-4 -4 1032 776", 7, {0, 0, 1024, 696, true, false, 7}},
        {"", "10 10 0 0", ShowNormal, def},
        // A placement that cannot be shown: too small for the menu and a line of the view
        // (120 x 90 here), or with no monitor showing its caption and 120 pixels of its width.
        {"", "-32000 -32000 160 28", ShowNormal, def},
        {"", "-30000 -30000 99999 -5", ShowNormal, def},
        {"", "50 60 119 400", ShowNormal, def},
        {"", "2000 10 500 300", ShowNormal, def},
        {"", "905 10 500 300", ShowNormal, def},
        {"", "100 749 500 300", ShowNormal, def},
        {"", "50 60 120 90", ShowNormal, {50, 60, 120, 90, false, false, ShowNormal}},
        {"", "904 748 500 300", ShowNormal, {904, 748, 500, 300, false, false, ShowNormal}},
        {"", "2000 10 500 300", ShowNormal, {1024, 10, 500, 300, false, false, ShowNormal}, true},
        // Text that does not give four numbers: default placement, normal state.
        {"", "abc", ShowNormal, def},
        {"", "0 0", ShowNormal, def},
        {"", "100x 0 640 480", ShowNormal, def},
        // The command line's placement wins, with the same clamps.
        {"50 60 700 500", "0 0 0 0", ShowNormal, {50, 60, 700, 500, false, false, ShowNormal}},
        {"0 0 5000 5000", "", ShowNormal, {0, 0, 1024, 696, true, false, ShowMaximized}},
        {"junk", "100 50 640 480", ShowNormal, def},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(std::string(c.placementText) + " | " + c.windowSize);
        PlacementInput in;
        in.screenWidth = 1024;
        in.screenHeight = 768;
        in.iconHeight = 32;
        in.captionHeight = 20;
        in.placementText = c.placementText;
        in.windowSize = c.windowSize;
        in.showCommand = c.showIn;
        in.leastWidth = 120;
        in.leastHeight = 90;
        if (c.twoMonitors) in.monitors = {{0, 0, 1024, 768}, {1024, 0, 2048, 768}};
        const WindowPlacement p = ComputePlacement(in);
        EXPECT_EQ(p.x, c.expect.x);
        EXPECT_EQ(p.y, c.expect.y);
        EXPECT_EQ(p.width, c.expect.width);
        EXPECT_EQ(p.height, c.expect.height);
        EXPECT_EQ(p.maximise, c.expect.maximise);
        EXPECT_EQ(p.minimise, c.expect.minimise);
        EXPECT_EQ(p.showCommand, c.expect.showCommand);
    }
}

}   // namespace
