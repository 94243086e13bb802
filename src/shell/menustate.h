// Which menu items and bar buttons are enabled, as one function of the document state.
#ifndef LECTORIX_SHELL_MENUSTATE_H
#define LECTORIX_SHELL_MENUSTATE_H

#include <array>

struct DocumentMenuInputs {
    bool documentOpen = false;
    bool isText = false;          // IsText of the open document
    bool hexMode = false;
    bool isZip = false;           // the document is a ZIP archive
    bool zipMemberShown = false;  // an extracted ZIP member is shown
    bool editorNameEmpty = false;
    bool launchable = false;      // a way to launch the document was found
    bool prevAvailable = false;
    bool nextAvailable = false;
    bool selectionExists = false;
    bool matchExists = false;     // the last search since the open or mode switch found a match
    bool compressed = false;      // the file is compressed (what it holds or its own bytes shown)
    bool storedBytesShown = false;
};

struct MenuItemState {
    int id;
    bool enabled;
};

constexpr int MenuItemCount = 39;   // every item of the main menu but the recent files
constexpr int BarButtonCount = 26;  // button numbers 0..25

struct MenuState {
    std::array<MenuItemState, MenuItemCount> items;
    std::array<bool, BarButtonCount> buttons;   // by button number
    bool textModeChecked;                       // item 270
    bool hexModeChecked;                        // item 271
    bool compressedBytesChecked;                // item 278
};

MenuState ComputeMenuState(const DocumentMenuInputs& in);

// Enabled state of item id; false for an id the menu does not hold.
bool ItemEnabled(const MenuState& state, int id);

#endif
