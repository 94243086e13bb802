// The buttons of the button bar, which of them are on the bar and in what order, and the
// bar's geometry. The window procedures in buttonbar_win.cpp and custbar_win.cpp use these.
#ifndef LECTORIX_BUTTONBAR_BUTTONTABLE_H
#define LECTORIX_BUTTONBAR_BUTTONTABLE_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/commandtable.h"
#include "base/profile.h"

// Button numbers 0..ButtonCount-1: the command table's rows that have a button.
constexpr int ButtonCount = CommandButtonCount;

struct BarButton {
    uint16_t slot;           // 1-based place on the bar; 0 when the button is not on it
    uint16_t command;        // posted to the main window
    uint16_t statusText;     // string shown on the status line while pressed
    uint16_t enabled;        // 1: usable; 0: drawn grey and posts nothing
    uint16_t shiftCommand;   // 1: a Shift-click posts command + 1
    uint16_t bubbleText;     // string of its bubble, and its name in the Customize dialog
};

// The table as the program starts, from the command table: every button off the bar,
// enabled when its command applies whatever the state (the shell sets the others as
// soon as the frame exists).
const std::array<BarButton, ButtonCount>& InitialButtonTable();

// The bar's layout: count buttons, slot s showing button[s].
struct ButtonSlotList {
    int count = 0;
    std::array<int, ButtonCount> button{};
};

// The buttons, the bar's layout and the bubble option together. The Windows program
// keeps one, `Buttons` (buttonbar_win.h).
struct ButtonTableState {
    std::array<BarButton, ButtonCount> table = InitialButtonTable();
    ButtonSlotList slots;
    int showBubbles = 1;   // 1: a resting pointer shows bubbles
};

// Back to the initial table with an empty bar; the bubble option stays.
void ResetButtonTable(ButtonTableState& buttons);

// Puts exactly the buttons of order on the bar, left to right; the other slot fields
// become 0. Numbers outside 0..ButtonCount-1 and repeats are left out, so every button on the bar
// has one slot and its slot field names it.
void SetButtonLayout(ButtonTableState& buttons, const std::vector<int>& order);

// The Buttons key's value: "%02i" per slot, no separators. An empty value gives the
// default bar of buttons 0..16.
void LoadButtonLayout(ButtonTableState& buttons, std::string_view text);
std::string ButtonLayoutText(const ButtonSlotList& slots);

// Buttons and ShowBubbles of the section, read at start-up and written after the
// Customize dialog's OK. An empty bar is not written, so the last stored one returns.
void LoadButtonSettings(ButtonTableState& buttons, const ProfileSection& section);
void SaveButtonSettings(const ButtonTableState& buttons, const ProfileSection& section);

// The button whose command this is (Find Previous counts as button 7's Shift command
// only for clicks, not here); -1 when no button has it.
int ButtonForCommand(const ButtonTableState& buttons, int command);

// Geometry of the strip: slot s spans x = 35 s .. 35 s + 33.
constexpr int SlotPitch = 35;
constexpr int ButtonImageWidth = 26;
constexpr int ButtonImageHeight = 21;

struct BarRect {
    int left, top, right, bottom;   // right and bottom exclusive
};

// The slot under x, or -1 when x is left of the bar or past the last button.
int SlotAtX(int x, int count);
BarRect SlotRect(int slot);

// Where a bubble of width x height goes for the button in 1-based slot: under the middle
// of the button, kept on the screen, above the bar when it would leave the bottom. The
// bar is drawn at dpi, so its buttons are that much wider.
struct BubblePosition {
    int x, y;
};
BubblePosition PlaceBubble(const BarRect& barOnScreen, int slot, int width, int height, int screenWidth,
                           int screenHeight, int dpi = 96);

// The status text of Launch (button 14) for the document shown.
int LaunchStatusText(bool launchAsProgram, bool launchInEditor);

#endif
