/*
 * Builds the status line's text, layout and menu help from plain values, without calling Windows.
 * The position text joins line, column, percent, time, encoding, compression, file counter and
 * follow note, and a bounded formatter fills each format from the string table. LayoutStatusPane
 * gives the text origin, the clip box and the edge lines of the sunken pane from the border unit
 * and the size. ChooseMenuHelp picks the string a WM_MENUSELECT shows: the position again on
 * close, a menu's help for a pop-up title, or an item's help.
 */
#include "statusline/statustext.h"

#include <algorithm>
#include <initializer_list>

#include "base/commandtable.h"
#include "base/ids.h"
#include "document/format.h"
#include "base/translate.h"

namespace {

// One format argument: the text when isText, else the number; text is a view, so what it points to
// must live until FormatBounded returns.
struct FormatArg {
    bool isText = false;
    std::string_view text;
    int64_t number = 0;
};

// A bounded wsprintf for the few directives the status formats use, so a format from the
// string table can never read an argument that is not there or overflow the pane's text.
std::string FormatBounded(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    auto next = args.begin();
    // The cap is checked before each character only, so one long argument can overshoot; the
    // resize below cuts it back.
    for (size_t i = 0; i < format.size() && out.size() < kStatusTextMax; ++i) {
        const char c = format[i];
        // A lone '%' at the very end is copied as it is.
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const char d = format[++i];
        if (d == '%') {
            out += '%';
        } else if (d == 's' || d == 'i' || d == 'd') {
            // A directive with no argument left is dropped: "%s of %i" with one text argument "x"
            // gives "x of ".
            if (next == args.end()) continue;
            const FormatArg& a = *next++;
            out += a.isText ? std::string(a.text) : std::to_string(a.number);
        } else {
            // Anything else stays literal, widths too: "%5d" comes out as "%5d".
            out += '%';
            out += d;
        }
    }
    if (out.size() > kStatusTextMax) out.resize(kStatusTextMax);
    return out;
}

FormatArg Text(std::string_view s) { return {true, s, 0}; }
FormatArg Number(int64_t n) { return {false, {}, n}; }

}   // namespace

int PositionPercent(bool hexMode, int64_t topLine, int64_t visibleRows, int64_t lineCount, int64_t fileSize) {
    int64_t percent = 100;
    if (hexMode) {
        // The offset just past the last visible row.
        const int64_t pos = (topLine + visibleRows + 1) * HexRowBytes;
        // Split into quotient and remainder so pos is not multiplied by 100 first: pos 150,
        // fileSize 200 gives 0 + 75 = 75; past the end it goes over 100 and is clamped.
        if (fileSize > 0) percent = pos / fileSize * 100 + pos % fileSize * 100 / fileSize;
    } else if (lineCount > 0) {
        // Counts the row below the last visible one: topLine 10, visibleRows 20, lineCount 100
        // gives last 31, so 31.
        const int64_t last = std::min(topLine + visibleRows + 1, lineCount);
        percent = last * 100 / lineCount;
    }
    // An empty file, or an empty hex file, reads 100.
    return static_cast<int>(std::clamp<int64_t>(percent, 0, 100));
}

std::string FormatPositionText(std::string_view format, std::string_view lineText, int64_t column, int64_t percent) {
    return FormatBounded(format, {Text(lineText), Number(column), Number(percent)});
}

std::string FileCounterText(std::string_view format, int64_t current, int64_t count) {
    // No files being walked: no counter at all.
    if (count == 0) return {};
    return FormatBounded(format, {Number(current), Number(count)});
}

std::string StatusPositionText(const StatusPosition& p, std::string_view positionFormat, std::string_view counterFormat,
                               std::string_view followLinesFormat, std::string_view followBytesFormat) {
    // Nothing open: the pane is blank.
    if (!p.documentOpen) return {};
    const int percent = PositionPercent(p.hexMode, p.topLine, p.visibleRows, p.lineCount, p.fileSize);
    std::string text = FormatPositionText(positionFormat, FormatThousands(p.topLine + 1), p.leftColumn + 1, percent);
    if (!p.time.empty()) {
        text += "  ";
        text += p.time;
    }
    if (!p.encoding.empty()) {
        text += "  ";
        text += p.encoding;
    }
    if (!p.compression.empty()) {
        text += "  ";
        text += p.compression;
    }
    text += FileCounterText(counterFormat, p.currentEntry, p.entryCount);
    if (p.following) {
        // Hex mode counts the followed file in bytes, text mode in lines.
        text += p.hexMode ? FormatBounded(followBytesFormat, {Text(FormatThousands(p.fileSize))})
                          : FormatBounded(followLinesFormat, {Text(FormatThousands(p.lineCount))});
    }
    if (text.size() > kStatusTextMax) text.resize(kStatusTextMax);
    return text;
}

std::string WaitingText(std::string_view name, std::string_view format) {
    // Only the first "%s" takes the name; a format without one is returned as it is, and the name
    // is not cut here.
    const size_t at = format.find("%s");
    if (at == std::string_view::npos) return std::string(format);
    return std::string(format.substr(0, at)).append(name).append(format.substr(at + 2));
}

std::string_view EncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Ansi:
        return "ANSI";
    case TextEncoding::Oem:
        return "OEM";
    case TextEncoding::Ebcdic:
        return "EBCDIC";
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf16Le:
        return "UTF-16 LE";
    case TextEncoding::Utf16Be:
        return "UTF-16 BE";
    }
    // A value not listed gives an empty name, so the caller adds nothing.
    return {};
}

int32_t StatusLineHeight(int32_t borderUnit, int32_t fontHeight, int32_t externalLeading) {
    // Border unit 1, font height 16, no leading: 8 + 16 + 0 = 24.
    return 8 * borderUnit + fontHeight + externalLeading;
}

StatusPane LayoutStatusPane(int32_t width, int32_t height, int32_t borderUnit, int32_t aveWidth, int backgroundIndex) {
    const int32_t b = borderUnit;
    StatusPane p;
    p.textX = 8 * b + aveWidth;
    p.textY = 4 * b;
    p.clipLeft = 10 * b;
    p.clipTop = 4 * b;
    // On a very narrow or low pane the clip box can come out inverted; Show clamps it to empty.
    p.clipRight = width - 9 * b;
    p.clipBottom = height - 3 * b;
    // The sunken look belongs to the light grey of the system's buttons only.
    p.frame = backgroundIndex == 8;
    p.topEdge[0] = {0, 0};
    p.topEdge[1] = {width, 0};
    // Light runs along the bottom then up the right, shadow along the top then down the left, each
    // drawn through its three points, so the pane looks sunken.
    p.light[0] = {8 * b, height - 3 * b};
    p.light[1] = {width - 8 * b, height - 3 * b};
    p.light[2] = {width - 8 * b, 3 * b};
    p.shadow[0] = {width - 8 * b, 3 * b};
    p.shadow[1] = {8 * b, 3 * b};
    p.shadow[2] = {8 * b, height - 3 * b};
    return p;
}

namespace {

// The help text for a menu's title: what the menu it opens holds (0: none).
int PopupHelp(MenuPopup popup) {
    switch (popup) {
    case MenuPopup::System:
        return IDS_HELP_SYSMENU;
    case MenuPopup::File:
        return IDS_HELP_FILEMENU;
    case MenuPopup::Edit:
        return IDS_HELP_EDITMENU;
    case MenuPopup::Search:
        return IDS_HELP_SEARCHMENU;
    case MenuPopup::View:
        return IDS_HELP_VIEWMENU;
    case MenuPopup::Options:
        return IDS_HELP_OPTIONSMENU;
    case MenuPopup::Help:
        return IDS_HELP_HELPMENU;
    case MenuPopup::Unknown:
        break;
    }
    return 0;
}

// The help text for a menu item: the system menu's commands, and ours from the command
// table; other system commands have none (0).
int ItemHelp(uint32_t itemId) {
    switch (itemId) {
    case SysRestore:
        return IDS_HELP_SC_RESTORE;
    case SysMove:
        return IDS_HELP_SC_MOVE;
    case SysSize:
        return IDS_HELP_SC_SIZE;
    case SysMinimize:
        return IDS_HELP_SC_MINIMIZE;
    case SysMaximize:
        return IDS_HELP_SC_MAXIMIZE;
    case SysClose:
        return IDS_HELP_SC_CLOSE;
    case SysTaskList:
        return IDS_HELP_SC_TASKLIST;
    default:
        break;
    }
    const CommandRow* row = FindCommandRow(static_cast<int>(itemId));
    return row ? row->statusHelp : 0;
}

}   // namespace

MenuHelp ChooseMenuHelp(uint32_t flags, uint32_t itemId, MenuPopup popup, bool launchAsProgram, bool launchInEditor) {
    MenuHelp help;
    // Only the exact closing flags restore the position; any other flags are a selection.
    if (flags == kMenuClosing) {
        help.showPosition = true;
        return help;
    }
    if (flags & kMenuFlagPopup) {
        help.stringId = PopupHelp(popup);
        return help;
    }
    help.stringId = ItemHelp(itemId);
    // The launch command's help follows how the shown document would be launched: as a program, in
    // an editor, or the plain text.
    if (help.stringId == IDS_HELP_LAUNCH) {
        if (launchAsProgram) help.stringId = IDS_HELP_LAUNCHPROGRAM;
        else if (launchInEditor) help.stringId = IDS_HELP_EDITFILE;
    }
    return help;
}
