/*
 * Table-driven checks of the status line's helpers: the scroll percentage, the assembled position
 * text with its optional segments, the waiting message for a followed file, the encoding names,
 * bounded formatting of string-table formats, the pane's height and layout, and the choice of menu
 * help string. Each table row carries a label that is streamed into the failure message, so a
 * failing row names itself. No window is created. Every call takes plain values, and its result is
 * compared directly.
 */
#include "statusline/statustext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Text rows agree with (top + rows + 1) * 100 / lines, capped at 100. The huge case gives
// 1,000,000,041 * 100 / 4,000,000,000 = 25, and that product needs 64 bits. Hex rows agree with
// (top + rows + 1) * 16 bytes over the size: 6 * 16 = 96 of 100 bytes is 96%, and (1,562,459 + 41)
// * 16 = 25,000,000 is half of 50 MB. No lines or no bytes counts as 100%.
TEST(StatusPercent, TextAndHex) {
    struct Case {
        const char* what;
        bool hex;
        int64_t top, rows, lines, size;
        int percent;
    } cases[] = {
        {"first page of 1000 lines", false, 0, 25, 1000, 0, 2},   // 26 * 100 / 1000
        {"file shorter than the window", false, 0, 40, 10, 0, 100},
        {"at the end", false, 975, 25, 1000, 0, 100},
        {"no lines", false, 0, 25, 0, 0, 100},
        {"huge file, 64-bit product", false, 1'000'000'000, 40, 4'000'000'000, 0, 25},
        {"hex, 100 bytes, 5 rows", true, 0, 5, 0, 100, 96},
        {"hex, scrolled to the end", true, 60, 5, 0, 1000, 100},
        {"hex, empty file", true, 0, 5, 0, 0, 100},
        {"hex, 50 MB file", true, 0, 40, 0, 50'000'000, 0},
        {"hex, half of 50 MB", true, 1'562'459, 40, 0, 50'000'000, 50},
        {"hex, 5 GB file near its end", true, 312'499'000, 40, 0, 5'000'000'000, 99},
    };
    for (const Case& c : cases) EXPECT_EQ(PositionPercent(c.hex, c.top, c.rows, c.lines, c.size), c.percent) << c.what;
}

// Segments come in a fixed order: Line and Col, both one-based with thousands separators (top 1233
// shows as 1,234), then the percentage, the top line's time, the encoding, the compression note,
// the file counter, and last the following count. That count is in lines, or in bytes in hex mode.
// Without a document the text is empty even when following. A file count of 0 leaves the counter
// out.
TEST(StatusText, PositionAndFileCounter) {
    struct Case {
        const char* what;
        // The rows brace-initialise this struct in member order, so every row must list values in
        // that order. Rows with twelve values leave the last member, the time, at its default.
        StatusPosition p;
        std::string expected;
    } cases[] = {
        {"no document", {false, false, 0, 25, 0, 1000, 0, 0, 0, false, {}, {}}, ""},
        {"top of a text file", {true, false, 0, 25, 0, 1000, 0, 0, 0, false, {}, {}}, "Line 1 Col 1  2%"},
        {"thousands, scrolled right",
         {true, false, 1233, 25, 7, 100000, 0, 0, 0, false, {}, {}},
         "Line 1,234 Col 8  1%"},
        {"millions", {true, false, 1233999, 25, 0, 2000000, 0, 0, 0, false, {}, {}}, "Line 1,234,000 Col 1  61%"},
        {"second of five files",
         {true, false, 0, 25, 0, 10, 0, 2, 5, false, {}, {}},
         "Line 1 Col 1  100%  [File 2 of 5]"},
        {"hex mode uses the same words", {true, true, 0, 5, 0, 0, 100, 0, 0, false, {}, {}}, "Line 1 Col 1  96%"},
        {"hex row past 32 bits",
         {true, true, 3'000'000'000, 40, 2, 0, 64'000'000'000, 1, 1, false, {}, {}},
         "Line 3,000,000,001 Col 3  75%  [File 1 of 1]"},
        {"followed text file",
         {true, false, 0, 25, 0, 1234567, 0, 0, 0, true, {}, {}},
         "Line 1 Col 1  0%  Following: 1,234,567 lines"},
        {"followed in hex mode, in a list",
         {true, true, 0, 5, 0, 0, 100, 2, 5, true, {}, {}},
         "Line 1 Col 1  96%  [File 2 of 5]  Following: 100 bytes"},
        {"the encoding after the percentage",
         {true, false, 0, 25, 0, 10, 0, 2, 5, false, "UTF-16 LE", {}},
         "Line 1 Col 1  100%  UTF-16 LE  [File 2 of 5]"},
        {"followed, no document", {false, false, 0, 25, 0, 10, 0, 0, 0, true, {}, {}}, ""},
        {"a compressed log after the encoding",
         {true, false, 0, 25, 0, 10, 0, 2, 5, false, "ANSI", "gzip, 14.7 MB -> 102 MB"},
         "Line 1 Col 1  100%  ANSI  gzip, 14.7 MB -> 102 MB  [File 2 of 5]"},
        {"the top line's time beside the position",
         {true, false, 0, 25, 0, 10, 0, 0, 0, false, "UTF-8", {}, "2026-12-14 05:33:19.123"},
         "Line 1 Col 1  100%  2026-12-14 05:33:19.123  UTF-8"},
    };
    for (const Case& c : cases) EXPECT_EQ(StatusPositionText(c.p), c.expected) << c.what;
}

TEST(StatusText, AFollowedNameThatIsGoneIsWaitedFor) {
    // The name whole: long, or in another script; the format may come translated.
    const std::string longName = std::string(120, 'n') + ".log";
    struct Case {
        const char* what;
        std::string name;
        std::string_view format;
        std::string expected;
    };
    const Case cases[] = {
        {"a log", "app.log", kWaitingFormat, "Waiting for app.log..."},
        {"a name past the pane's length", longName, kWaitingFormat, "Waiting for " + longName + "..."},
        {"a name in Cyrillic", "\xd0\xb6\xd1\x83\xd1\x80\xd0\xbd\xd0\xb0\xd0\xbb.log", kWaitingFormat,
         "Waiting for \xd0\xb6\xd1\x83\xd1\x80\xd0\xbd\xd0\xb0\xd0\xbb.log..."},
        {"a translated format", "app.log", "%s wird erwartet", "app.log wird erwartet"},
        {"a format without the name", "app.log", "Waiting...", "Waiting..."},
    };
    // WaitingText puts the whole name wherever %s sits in the format, so a translated format may
    // put the name first. UTF-8 bytes pass through unchanged. A format without %s comes back as it
    // stands.
    for (const Case& c : cases) EXPECT_EQ(WaitingText(c.name, c.format), c.expected) << c.what;
}

TEST(StatusText, EncodingNames) {
    const std::pair<TextEncoding, const char*> names[] = {
        {TextEncoding::Ansi, "ANSI"},  {TextEncoding::Oem, "OEM"},           {TextEncoding::Ebcdic, "EBCDIC"},
        {TextEncoding::Utf8, "UTF-8"}, {TextEncoding::Utf16Le, "UTF-16 LE"}, {TextEncoding::Utf16Be, "UTF-16 BE"},
    };
    // The UTF-16 LE name here is the same text that StatusPositionText places after the
    // percentage.
    for (const auto& [e, name] : names) EXPECT_EQ(EncodingName(e), name);
}

TEST(StatusText, FormatsFromTheStringTableAreBounded) {
    // A file count of 0 yields nothing, whatever the index. Otherwise the counter begins with two
    // spaces that separate it from the segment before it.
    EXPECT_EQ(FileCounterText(kFileCounterFormat, 3, 0), "");
    EXPECT_EQ(FileCounterText(kFileCounterFormat, 2000, 2000), "  [File 2000 of 2000]");
    // A format asking for more than it is given leaves the extra directive out.
    EXPECT_EQ(FormatPositionText("%s %i %i %i %s", "x", 1, 2), "x 1 2  ");
    // Unknown directives pass through; the text never exceeds the pane's 80 characters.
    EXPECT_EQ(FormatPositionText("%x%%%s", "a", 0, 0), "%x%a");
    // A 200-digit line number overflows the position format, so the result is cut to exactly
    // kStatusTextMax characters instead of growing.
    const std::string longLine(200, '9');
    const std::string text = FormatPositionText(kPositionFormat, longLine, 1, 1);
    EXPECT_EQ(text.size(), kStatusTextMax);
    StatusPosition p{true, false, 0, 25, 0, 10, 0, 2, 5, false, "UTF-8", {}};
    // A custom format passed as the second argument is held to the same limit as the string-table
    // format.
    EXPECT_EQ(StatusPositionText(p, std::string(70, 'x') + "%s").size(), kStatusTextMax);
}

TEST(StatusPane, HeightTextPlaceAndFrame) {
    EXPECT_EQ(StatusLineHeight(1, 13, 0), 21);
    EXPECT_EQ(StatusLineHeight(2, 16, 1), 33);

    // In a pane 640 wide and 21 high, the clip spans 10 to 631 across and 4 to 18 down, with 18 =
    // 21 - 3. The text starts 3 inside the clip's left edge. Of the frame's light and shadow point
    // arrays, only the second point of each is checked.
    const StatusPane p = LayoutStatusPane(640, 21, 1, 5, 8);
    EXPECT_EQ(p.textX, 13);
    EXPECT_EQ(p.textY, 4);
    EXPECT_EQ(p.clipLeft, 10);
    EXPECT_EQ(p.clipTop, 4);
    EXPECT_EQ(p.clipRight, 631);
    EXPECT_EQ(p.clipBottom, 18);
    EXPECT_TRUE(p.frame);
    EXPECT_EQ(p.light[1].x, 632);
    EXPECT_EQ(p.light[1].y, 18);
    EXPECT_EQ(p.shadow[1].x, 8);
    EXPECT_EQ(p.shadow[1].y, 3);
    // Any other background: no frame.
    EXPECT_FALSE(LayoutStatusPane(640, 21, 1, 5, 7).frame);
    EXPECT_FALSE(LayoutStatusPane(640, 21, 1, 5, 0).frame);
}

// Pop-ups are told apart by the MenuPopup argument, not by the id: System and File both pass 0.
// Open, Goto and Launch map to their id less 200, while recent-file ids 240 through 248 share
// string 40. Launch (223) picks among three strings, and the program case wins over the editor
// case. Separators, id 150 and the system command 0xF100 give 0.
TEST(MenuHelp, PopupsItemsAndSystemCommands) {
    struct Case {
        const char* what;
        uint32_t flags;
        uint32_t id;
        MenuPopup popup;
        bool asProgram, inEditor;
        int stringId;
    } cases[] = {
        {"system menu pop-up", kMenuFlagPopup, 0, MenuPopup::System, false, false, 1},
        {"File pop-up", kMenuFlagPopup, 0, MenuPopup::File, false, false, 2},
        {"View pop-up", kMenuFlagPopup, 3, MenuPopup::View, false, false, 5},
        {"Options pop-up", kMenuFlagPopup, 4, MenuPopup::Options, false, false, 6},
        {"Help pop-up", kMenuFlagPopup, 5, MenuPopup::Help, false, false, 8},
        {"unknown pop-up", kMenuFlagPopup, 7, MenuPopup::Unknown, false, false, 0},
        {"Open", 0, 220, MenuPopup::Unknown, false, false, 20},
        {"Goto", 0, 263, MenuPopup::Unknown, false, false, 63},
        {"recent file 1", 0, 240, MenuPopup::Unknown, false, false, 40},
        {"recent file 9", 0, 248, MenuPopup::Unknown, false, false, 40},
        {"Launch a file", 0, 223, MenuPopup::Unknown, false, false, 23},
        {"Launch a Windows program", 0, 223, MenuPopup::Unknown, true, false, 134},
        {"Launch into the editor", 0, 223, MenuPopup::Unknown, false, true, 52},
        {"program wins over editor", 0, 223, MenuPopup::Unknown, true, true, 134},
        {"Restore", 0, SysRestore, MenuPopup::Unknown, false, false, 10},
        {"Move", 0, SysMove, MenuPopup::Unknown, false, false, 11},
        {"Size", 0, SysSize, MenuPopup::Unknown, false, false, 12},
        {"Minimize", 0, SysMinimize, MenuPopup::Unknown, false, false, 13},
        {"Maximize", 0, SysMaximize, MenuPopup::Unknown, false, false, 14},
        {"Close", 0, SysClose, MenuPopup::Unknown, false, false, 15},
        {"Switch To", 0, SysTaskList, MenuPopup::Unknown, false, false, 16},
        {"Hide menu bar", 0, 100, MenuPopup::Unknown, false, false, 17},
        {"Keep icon on Top", 0, 101, MenuPopup::Unknown, false, false, 18},
        {"separator", 0x0800, 0, MenuPopup::Unknown, false, false, 0},
        {"low id", 0, 150, MenuPopup::Unknown, false, false, 0},
        {"other system command", 0, 0xF100, MenuPopup::Unknown, false, false, 0},
    };
    for (const Case& c : cases) {
        const MenuHelp h = ChooseMenuHelp(c.flags, c.id, c.popup, c.asProgram, c.inEditor);
        EXPECT_EQ(h.stringId, c.stringId) << c.what;
        // No item or pop-up brings the position text back. Only kMenuClosing does, and it does so
        // with string id 0.
        EXPECT_FALSE(h.showPosition) << c.what;
    }
    const MenuHelp closing = ChooseMenuHelp(kMenuClosing, 0, MenuPopup::Unknown, false, false);
    EXPECT_TRUE(closing.showPosition);
    EXPECT_EQ(closing.stringId, 0);
}

}   // namespace
