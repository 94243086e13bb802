/*
 * Builds the button table from the command table at compile time and moves the bar's layout
 * between three forms: the text stored in the profile, a list of button numbers in order, and each
 * button's slot field together with the slot list. LoadButtonLayout parses the stored text into an
 * order, and SetButtonLayout applies it. ButtonLayoutText writes the slot list back as two-digit
 * groups. The rest is geometry: the slot under an x, a slot's rectangle, and where a bubble goes
 * on the screen.
 */
#include "buttonbar/buttontable.h"

#include <cstdio>

#include "base/ids.h"
#include "base/numtext.h"
#include "base/scale.h"

namespace {

constexpr int DefaultBarButtons = 17;   // buttons 0..16

// Each command row that has a button fills the entry at that button number. Slot starts at 0, so
// no button is on the bar, and enabled is 1 only for commands whose rule is Always; a button
// number that no row names keeps an all-zero entry.
constexpr std::array<BarButton, ButtonCount> InitialTable = [] {
    std::array<BarButton, ButtonCount> table{};
    for (const CommandRow& row : CommandTable) {
        if (row.button == NoButton) continue;
        table[row.button] = {0,
                             static_cast<uint16_t>(row.id),
                             static_cast<uint16_t>(row.statusHelp),
                             static_cast<uint16_t>(row.applies == CommandRule::Always),
                             static_cast<uint16_t>(row.shiftPostsNext),
                             static_cast<uint16_t>(row.bubble)};
    }
    return table;
}();

}   // namespace

const std::array<BarButton, ButtonCount>& InitialButtonTable() { return InitialTable; }

void ResetButtonTable(ButtonTableState& buttons) {
    // Only the table and the slots are replaced; showBubbles keeps its value.
    buttons.table = InitialTable;
    buttons.slots = ButtonSlotList{};
}

void SetButtonLayout(ButtonTableState& buttons, const std::vector<int>& order) {
    // Clearing every slot first lets the loop below treat a nonzero slot as "already placed",
    // which is how repeats are dropped.
    for (BarButton& b : buttons.table) b.slot = 0;
    ButtonSlotList& slots = buttons.slots;
    slots = ButtonSlotList{};
    for (int b : order) {
        if (b < 0 || b >= ButtonCount || buttons.table[b].slot != 0) continue;
        if (slots.count >= ButtonCount) break;
        slots.button[slots.count] = b;
        // The pre-increment makes slots 1-based: order {3, 3, 99, 1} gives count 2, button[0] = 3
        // with slot 1 and button[1] = 1 with slot 2; the second 3 and the 99 are left out.
        buttons.table[b].slot = static_cast<uint16_t>(++slots.count);
    }
}

void LoadButtonLayout(ButtonTableState& buttons, std::string_view text) {
    // Text past two characters per button is ignored, and the division below drops an odd last
    // character, so "0102x" gives two groups.
    if (text.size() > 2 * ButtonCount) text = text.substr(0, 2 * ButtonCount);
    std::vector<int> order;
    const size_t groups = text.size() / 2;
    // Empty text, or a single character, gives the default bar.
    if (groups == 0) {
        for (int b = 0; b < DefaultBarButtons; ++b) order.push_back(b);
    } else {
        for (size_t j = 0; j < groups; ++j) {
            const int hi = DigitValue(text[2 * j]), lo = DigitValue(text[2 * j + 1]);
            // A group that is not two digits is dropped; SetButtonLayout drops one that is no button.
            if (hi < 0 || lo < 0) continue;
            // "1403" yields the order 14, 3.
            order.push_back(hi * 10 + lo);
        }
    }
    SetButtonLayout(buttons, order);
}

std::string ButtonLayoutText(const ButtonSlotList& slots) {
    std::string text;
    for (int s = 0; s < slots.count; ++s) {
        char group[8];
        // "%02i" pads to two digits, so slots showing buttons 5 and 12 write "0512".
        std::snprintf(group, sizeof group, "%02i", slots.button[s]);
        text += group;
    }
    return text;
}

void LoadButtonSettings(ButtonTableState& buttons, const ProfileSection& section) {
    // A missing key reads as "", which LoadButtonLayout turns into the default bar.
    LoadButtonLayout(buttons, ReadSettingText(section, "Buttons", "", 59));
    buttons.showBubbles = ReadSettingInt(section, "ShowBubbles", 1);
}

void SaveButtonSettings(const ButtonTableState& buttons, const ProfileSection& section) {
    // With an empty bar the ShowBubbles option is not written either.
    if (buttons.slots.count == 0) return;
    WriteSettingText(section, "Buttons", ButtonLayoutText(buttons.slots));
    WriteSetting(section, "ShowBubbles", buttons.showBubbles);
}

int ButtonForCommand(const ButtonTableState& buttons, int command) {
    // A linear scan; when two buttons share a command, the lower number is returned.
    for (int b = 0; b < ButtonCount; ++b)
        if (buttons.table[b].command == command) return b;
    return -1;
}

int SlotAtX(int x, int count) {
    if (x < 0) return -1;
    // Integer division: x = 70 and x = 104 both give slot 2, and slot 2 is returned only when
    // count is at least 3.
    const int slot = x / SlotPitch;
    return slot < count ? slot : -1;
}

// Every slot is 34 wide from 35 s, so one pixel column separates neighbouring slots; the top is 3
// and the bottom 31.
BarRect SlotRect(int slot) { return {SlotPitch * slot, 3, SlotPitch * slot + 34, 31}; }

BubblePosition PlaceBubble(const BarRect& bar, int slot, int width, int height, int screenWidth, int screenHeight,
                           int dpi) {
    // slot - 1 is the 0-based place, and 17 is half a 34-wide button: slot 2 gives 17 + 35 = 52
    // before scaling.
    BubblePosition p{bar.left + ScaleForDpi(17 + SlotPitch * (slot - 1), dpi), bar.bottom + 1};
    // The right edge is clamped first and the left edge second, so a bubble wider than the screen
    // starts at x = 0.
    if (p.x + width > screenWidth) p.x = screenWidth - width;
    if (p.x < 0) p.x = 0;
    // Only the bottom is checked; the bubble moves above the bar and is not clamped at the top.
    if (p.y + height > screenHeight) p.y = bar.top - height;
    return p;
}

int LaunchStatusText(bool launchAsProgram, bool launchInEditor) {
    // Launching as a program takes precedence over opening in the editor.
    if (launchAsProgram) return IDS_HELP_LAUNCHPROGRAM;
    if (launchInEditor) return IDS_HELP_EDITFILE;
    return IDS_HELP_LAUNCH;
}
