#include "buttonbar/buttontable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/ids.h"

namespace {

std::vector<int> Bar(const ButtonSlotList& slots) {
    return std::vector<int>(slots.button.begin(), slots.button.begin() + slots.count);
}

// Every button on the bar has the slot field of its place; the others have 0.
void ExpectConsistent(const ButtonTableState& buttons) {
    int onBar = 0;
    for (int b = 0; b < ButtonCount; ++b) {
        const int slot = buttons.table[b].slot;
        if (slot == 0) continue;
        ++onBar;
        ASSERT_LE(slot, buttons.slots.count) << "button " << b;
        EXPECT_EQ(buttons.slots.button[slot - 1], b);
    }
    EXPECT_EQ(onBar, buttons.slots.count);
}

// Each case starts from a table of its own, as the program does.
struct ButtonTableTest : ::testing::Test {
    ButtonTableState buttons;
};

}   // namespace

TEST_F(ButtonTableTest, LayoutTextGivesTheBar) {
    struct Case {
        const char* text;
        std::vector<int> bar;
    };
    const Case cases[] = {
        {"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"1817060100", {18, 17, 6, 1, 0}},
        {"2322", {23, 22}},
        {"181", {18}},                // an odd last character is ignored
        {"18xx2799-117", {18, 17}},   // groups that are no button are dropped
        {"2617", {26, 17}},
        {"2417", {24, 17}},
        {"0505050101", {5, 1}},   // a repeat would give one button two slots
        {"000102030405060708091011121314151617181920212223",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
        {"00010203040506070809101112131415161718192021222300",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
    };
    for (const Case& c : cases) {
        LoadButtonLayout(buttons, c.text);
        EXPECT_EQ(Bar(buttons.slots), c.bar) << "Buttons=" << c.text;
        ExpectConsistent(buttons);
    }
}

TEST_F(ButtonTableTest, LayoutTextRoundTrips) {
    LoadButtonLayout(buttons, "1817060100");
    EXPECT_EQ(buttons.table[18].slot, 1);
    EXPECT_EQ(buttons.table[0].slot, 5);
    EXPECT_EQ(buttons.table[2].slot, 0);
    EXPECT_EQ(ButtonLayoutText(buttons.slots), "1817060100");
    SetButtonLayout(buttons, {});
    EXPECT_EQ(ButtonLayoutText(buttons.slots), "");
    ExpectConsistent(buttons);
}

TEST_F(ButtonTableTest, InitialTable) {
    EXPECT_EQ(buttons.table[7].command, IDM_FINDNEXT);
    EXPECT_EQ(buttons.table[7].shiftCommand, 1);
    for (int b = 0; b < ButtonCount; ++b) {
        if (b != 7) {
            EXPECT_EQ(buttons.table[b].shiftCommand, 0) << b;
        }
        // The status text of a command is its menu help: command - 200; the bubble is 500 + b.
        EXPECT_EQ(buttons.table[b].statusText, buttons.table[b].command - IDS_HELP_CMDBASE) << b;
        EXPECT_EQ(buttons.table[b].bubbleText, IDS_BUBBLE_BASE + b) << b;
        EXPECT_EQ(ButtonForCommand(buttons, buttons.table[b].command), b);
    }
    EXPECT_EQ(ButtonForCommand(buttons, IDM_FINDPREV), -1);
    const int enabled[] = {0, 8, 9, 11, 12, 13, 16, 17, 24, 26};
    int n = 0;
    for (const BarButton& b : buttons.table) n += b.enabled;
    EXPECT_EQ(n, 10);
    for (int b : enabled) EXPECT_EQ(buttons.table[b].enabled, 1) << b;
}

TEST_F(ButtonTableTest, SlotsAndRectangles) {
    struct Case {
        int x, count, slot;
    };
    const Case cases[] = {{0, 17, 0},    {34, 17, 0},  {35, 17, 1}, {594, 17, 16},
                          {595, 17, -1}, {-1, 17, -1}, {10, 0, -1}, {839, 24, 23}};
    for (const Case& c : cases) EXPECT_EQ(SlotAtX(c.x, c.count), c.slot) << c.x << "/" << c.count;
    const BarRect r = SlotRect(2);
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.right, 104);
    EXPECT_EQ(r.bottom, 31);
}

TEST_F(ButtonTableTest, BubbleStaysOnTheScreen) {
    const BarRect bar{100, 50, 900, 84};
    // Under the middle of slot 3.
    BubblePosition p = PlaceBubble(bar, 3, 80, 22, 1024, 768);
    EXPECT_EQ(p.x, 100 + 17 + 70);
    EXPECT_EQ(p.y, 85);
    // Near the right edge it ends at the edge.
    p = PlaceBubble(bar, 24, 120, 22, 1024, 768);
    EXPECT_EQ(p.x, 1024 - 120);
    // Wider than the screen: the left edge wins.
    p = PlaceBubble(bar, 1, 2000, 22, 1024, 768);
    EXPECT_EQ(p.x, 0);
    // Past the bottom: above the bar.
    const BarRect low{0, 740, 1024, 774};
    p = PlaceBubble(low, 1, 80, 22, 1024, 768);
    EXPECT_EQ(p.y, 740 - 22);
    // At 150 % and 200 % the buttons are wider: still under the middle of slot 3.
    EXPECT_EQ(PlaceBubble(bar, 3, 80, 22, 1920, 1080, 144).x, 100 + 131);   // 87 * 1.5, rounded
    EXPECT_EQ(PlaceBubble(bar, 3, 80, 22, 1920, 1080, 192).x, 100 + (17 + 70) * 2);
}

TEST_F(ButtonTableTest, LaunchStatusText) {
    EXPECT_EQ(LaunchStatusText(true, false), IDS_HELP_LAUNCHPROGRAM);
    EXPECT_EQ(LaunchStatusText(false, true), IDS_HELP_EDITFILE);
    EXPECT_EQ(LaunchStatusText(false, false), IDS_HELP_LAUNCH);
}

TEST_F(ButtonTableTest, SettingsReadAndWritten) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("lcxbb" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const std::string ini = (dir / "own.ini").string();
    std::ofstream(ini) << "[Lectorix]\r\nButtons=1817060100\r\nShowBubbles=0\r\n";
    IniFileStore store(ini, (dir / "win.ini").string());
    ProfileSection section{&store, "Lectorix"};
    LoadButtonSettings(buttons, section);
    EXPECT_EQ(Bar(buttons.slots), (std::vector<int>{18, 17, 6, 1, 0}));
    EXPECT_EQ(buttons.showBubbles, 0);

    // An empty bar leaves the stored layout alone.
    SetButtonLayout(buttons, {});
    buttons.showBubbles = 1;
    SaveButtonSettings(buttons, section);
    EXPECT_EQ(store.GetString("Lectorix", "Buttons", "?"), "1817060100");
    EXPECT_EQ(store.GetString("Lectorix", "ShowBubbles", "?"), "0");

    SetButtonLayout(buttons, {3, 2});
    SaveButtonSettings(buttons, section);
    EXPECT_EQ(store.GetString("Lectorix", "Buttons", "?"), "0302");
    EXPECT_EQ(store.GetString("Lectorix", "ShowBubbles", "?"), "1");

    ProfileSection none{&store, "Other"};
    LoadButtonSettings(buttons, none);
    EXPECT_EQ(buttons.slots.count, 17);
    EXPECT_EQ(buttons.showBubbles, 1);
    std::filesystem::remove_all(dir);
}
