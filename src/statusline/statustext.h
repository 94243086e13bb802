// What the status line says: the position in the document, the file counter and the
// help text chosen for the menu item under the cursor.
#ifndef LECTORIX_STATUSLINE_STATUSTEXT_H
#define LECTORIX_STATUSLINE_STATUSTEXT_H

#include <cstdint>
#include <string>
#include <string_view>

#include "base/textcodec.h"

// The two formats as the string table holds them (texts 174 and 175).
inline constexpr std::string_view kPositionFormat = "Line %s Col %i  %i%%";
inline constexpr std::string_view kFileCounterFormat = "  [File %i of %i]";
// While the file is followed: its lines (text mode) or bytes (hex mode) so far.
inline constexpr std::string_view kFollowingLinesFormat = "  Following: %s lines";
inline constexpr std::string_view kFollowingBytesFormat = "  Following: %s bytes";
// While a followed name leads to no file.
inline constexpr std::string_view kWaitingFormat = "Waiting for %s...";
inline constexpr size_t kStatusTextMax = 80;

struct StatusPosition {
    bool documentOpen = false;
    bool hexMode = false;
    int64_t topLine = 0;
    int64_t visibleRows = 0;
    int64_t leftColumn = 0;
    int64_t lineCount = 0;
    int64_t fileSize = 0;
    int64_t currentEntry = 0;       // browsing position in the file list, from 1
    int64_t entryCount = 0;         // 0: no list
    bool following = false;         // the file is followed as it grows
    std::string_view encoding;      // the name of what the text is read as; empty: none shown
    std::string_view compression;   // "gzip, 12.3 MB -> 412 MB"; empty: not compressed
    std::string_view time;          // the time the top line belongs to; empty: none
};

// The name the status line gives an encoding: "ANSI", "UTF-16 LE", ...
std::string_view EncodingName(TextEncoding encoding);

// How far down the document the bottom of the window is, 0 to 100.
int PositionPercent(bool hexMode, int64_t topLine, int64_t visibleRows, int64_t lineCount, int64_t fileSize);

// format with %s, %i (or %d) and %% filled from the arguments; at most kStatusTextMax
// characters. A directive without an argument is left out.
std::string FormatPositionText(std::string_view format, std::string_view lineText, int64_t column, int64_t percent);
// Empty when no file list is being browsed.
std::string FileCounterText(std::string_view format, int64_t current, int64_t count);

// The whole position text, topLine + 1 with thousands separators. Empty without a
// document.
std::string StatusPositionText(const StatusPosition& p, std::string_view positionFormat = kPositionFormat,
                               std::string_view counterFormat = kFileCounterFormat,
                               std::string_view followLinesFormat = kFollowingLinesFormat,
                               std::string_view followBytesFormat = kFollowingBytesFormat);
// What the status line says, in place of the position, while a followed file's name leads
// to no file: the name whole, however long or in whatever script, never cut short.
std::string WaitingText(std::string_view name, std::string_view format = kWaitingFormat);

// 8 border units, the font's height and its external leading.
int32_t StatusLineHeight(int32_t borderUnit, int32_t fontHeight, int32_t externalLeading);

struct StatusPoint {
    int32_t x = 0, y = 0;
};

// Where the pane's parts go in a status window width x height; b is the border unit.
struct StatusPane {
    int32_t textX = 0, textY = 0;        // text origin
    int32_t clipLeft = 0, clipTop = 0;   // the text's opaque, clipping rectangle
    int32_t clipRight = 0, clipBottom = 0;
    bool frame = false;       // a sunken frame on the light grey background
    StatusPoint topEdge[2];   // highlight: the window's top edge
    StatusPoint light[3];     // highlight: bottom and right of the pane
    StatusPoint shadow[3];    // shadow: top and left of the pane
};

StatusPane LayoutStatusPane(int32_t width, int32_t height, int32_t borderUnit, int32_t aveWidth, int backgroundIndex);

// WM_MENUSELECT. Which pop-up the cursor is on, as the window procedure identifies it
// from the menu handles it took.
enum class MenuPopup { Unknown, System, File, Edit, Search, View, Options, Help };

// System commands with help texts (the system's SC_* numbers).
enum SystemCommand : uint32_t {
    SysSize = 0xF000,
    SysMove = 0xF010,
    SysMinimize = 0xF020,
    SysMaximize = 0xF030,
    SysClose = 0xF060,
    SysRestore = 0xF120,
    SysTaskList = 0xF130,
};

inline constexpr uint32_t kMenuClosing = 0xFFFF;   // flags of the menu-closing selection
inline constexpr uint32_t kMenuFlagPopup = 0x0010;

struct MenuHelp {
    bool showPosition = false;   // the menu closed: show the position text again
    int stringId = 0;            // text to show; 0 = an empty pane
};

MenuHelp ChooseMenuHelp(uint32_t flags, uint32_t itemId, MenuPopup popup, bool launchAsProgram, bool launchInEditor);

#endif
