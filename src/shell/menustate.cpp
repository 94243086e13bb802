#include "shell/menustate.h"

#include "base/ids.h"

MenuState ComputeMenuState(const DocumentMenuInputs& in)
{
    const bool open = in.documentOpen;
    const bool always = true;
    const bool removable = open && !in.zipMemberShown;   // never delete our own extracted copy
    const bool editable = open && !in.editorNameEmpty;
    const bool launch = open && in.launchable;
    const bool lockable = open && in.isText && !in.hexMode;

    MenuState s{};
    s.items = {{
        {IDM_OPEN, always}, {IDM_SAVEAS, in.selectionExists}, {IDM_CLOSE, open},
        {IDM_LAUNCH, launch}, {IDM_DELETE, removable}, {IDM_PREVIOUS, in.prevAvailable},
        {IDM_NEXT, in.nextAvailable}, {IDM_PRINT, open}, {IDM_PRINTERSETUP, always},
        {IDM_PAGESETUP, always}, {IDM_FILEINFO, open}, {IDM_EXIT, always},
        {IDM_COPY, in.selectionExists}, {IDM_SELECTALL, open}, {IDM_EDITFILE, editable},
        {IDM_FIND, open}, {IDM_FINDNEXT, in.matchExists}, {IDM_FINDPREV, in.matchExists},
        {IDM_GOTO, open}, {IDM_FINDALL, open && !in.hexMode},
        {IDM_TEXTMODE, always}, {IDM_HEXMODE, always}, {IDM_VIEWZIP, in.isZip},
        {IDM_REDISPLAYZIP, in.zipMemberShown}, {IDM_LOCK, lockable}, {IDM_FONTBIGGER, open},
        {IDM_FONTSMALLER, open}, {IDM_FOLLOW, always}, {IDM_COMPRESSEDBYTES, open && in.compressed},
        {IDM_SELECTFONT, always}, {IDM_PREFERENCES, always}, {IDM_CUSTOMIZEBAR, always},
        {IDM_COLOURS, always}, {IDM_SETLINELEN, always}, {IDM_SAVESETTINGS, always},
        {IDM_HELPINDEX, always}, {IDM_HELPKEYBOARD, always}, {IDM_HELPONHELP, always},
        {IDM_ABOUT, always},
    }};
    s.buttons = {
        always,             // 0 Open
        in.prevAvailable,   // 1
        in.nextAvailable,   // 2
        open,               // 3 Print
        open,               // 4 Information
        in.selectionExists, // 5 Copy
        open,               // 6 Find
        in.matchExists,     // 7 Find Next
        always,             // 8 Text mode
        always,             // 9 Hex mode
        in.isZip,           // 10 Zip contents
        always,             // 11 Font
        always,             // 12 Colours
        always,             // 13 Help
        launch,             // 14 Launch
        in.zipMemberShown,  // 15 Redisplay Zip file
        always,             // 16 Close & Iconize
        always,             // 17 Exit
        open,               // 18 Goto
        editable,           // 19 Edit File
        removable,          // 20 Delete
        lockable,           // 21 Lock
        open,               // 22 Increase font
        open,               // 23 Decrease font
        always,             // 24 Follow
        open && !in.hexMode,  // 25 Find all
    };
    s.textModeChecked = !in.hexMode;
    s.hexModeChecked = in.hexMode;
    s.compressedBytesChecked = open && in.compressed && in.storedBytesShown;
    return s;
}

bool ItemEnabled(const MenuState& state, int id)
{
    for (const MenuItemState& item : state.items) {
        if (item.id == id) return item.enabled;
    }
    return false;
}
