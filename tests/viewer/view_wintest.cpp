// The view window in the real main window: what it paints (pixels and the rows it drew),
// scrolling by keys, scroll bars, UM_SCROLLTO and the mouse, and the two modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/search_win.h"
#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "viewer/encoding_win.h"
#include "viewer/palette_win.h"
#include "viewer/selection.h"
#include "base/translate.h"
#include "base/unicode.h"
#include "viewer/selection_win.h"
#include "viewer/textout_win.h"
#include "viewer/match_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

// The colours the tests expect: blue background, white text, yellow behind a match or selection
// with black glyphs on it, and dark blue behind locked rows.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kDarkBlue = RGB(0, 0, 128);

// An 8-bit row's characters back as the bytes they stand for.
std::string Bytes(std::u32string_view chars) {
    // Used on a painted row's text in 8-bit and hex views, where each character stands for the
    // byte of the same value.
    std::string out;
    CharsToBytes(chars, out);
    return out;
}

// Line n of the result reads "Line n" followed by the tail, so a window row's text tells which
// file line it shows.
std::string NumberedLines(int count, const std::string& tail = " of some text") {
    std::string s;
    for (int i = 1; i <= count; ++i) s += "Line " + std::to_string(i) + tail + "\r\n";
    return s;
}

// Paints the whole view now and gives back what it drew.
const PaintPlan& RepaintAll() {
    // The whole client area is invalidated without erasing, and UpdateWindow paints it at once, so
    // the plan returned below belongs to this paint.
    InvalidateRect(Frame.view, nullptr, FALSE);
    UpdateWindow(Frame.view);
    return LastViewPaint(TheView());
}

// Takes a window row counted from 0 at the top; returns nullptr when the plan drew no such row.
const PlanRow* RowAt(const PaintPlan& plan, int64_t row) {
    for (const PlanRow& r : plan.rows)
        if (r.row == row) return &r;
    return nullptr;
}

// How many pixels of the view's rectangle have colour c.
int CountPixels(RECT r, COLORREF c) {
    // Reads every pixel with GetPixel, so it is only suitable for small rectangles; the rectangle
    // is in client coordinates.
    HDC dc = GetDC(Frame.view);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) == c;
    ReleaseDC(Frame.view, dc);
    return n;
}

COLORREF PixelAt(int x, int y) {
    HDC dc = GetDC(Frame.view);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(Frame.view, dc);
    return c;
}

// Window row r as a rectangle from x0 to x1.
RECT RowRect(int64_t row, int x0, int x1) {
    // Row r spans lineHeight pixels from r * lineHeight; with a line height of 16, row 2 covers y
    // 32 to 47.
    const int lh = Vs().lineHeight;
    return RECT{x0, static_cast<LONG>(row * lh), x1, static_cast<LONG>((row + 1) * lh)};
}

// Every third pixel of the view, row by row.
std::vector<COLORREF> Snapshot() {
    // Sampling every third pixel in both directions is enough to compare two paints of the same
    // state cheaply.
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(Frame.view);
    for (int y = 0; y < Vs().clientHeight; y += 3)
        for (int x = 0; x < Vs().clientWidth; x += 3) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(Frame.view, dc);
    return pixels;
}

// SetUp writes an ini file with a fixed window size before each test, and TearDown stops the app,
// so every test starts a fresh instance. Open expects the document to open and pumps messages so
// that layout and the first paints are done before any check.
struct ViewTest : ::testing::Test {
    MessageRecorder rec;
    void SetUp() override { SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\n"); }
    void TearDown() override { StopApp(); }
    HWND Open(const std::string& name, const std::string& contents) {
        HWND hwnd = StartApp(TempFile(name, contents));
        EXPECT_TRUE(hwnd);
        EXPECT_TRUE(Doc().open);
        Pump();
        return hwnd;
    }
    // Keys are sent to the main window, not the view; the view hands the focus to the frame, as a
    // later test checks.
    void Key(WPARAM vk) { SendMessageA(App.mainWindow, WM_KEYDOWN, vk, 0); }
};

TEST_F(ViewTest, TextIsWhiteOnBlueInTheDefaultColours) {
    Open("colours.txt", NumberedLines(5));
    const PaintPlan& plan = RepaintAll();
    ASSERT_TRUE(RowAt(plan, 0));
    EXPECT_EQ(Bytes(RowAt(plan, 0)->text), "Line 1 of some text");
    const int w = Vs().clientWidth;
    EXPECT_GT(CountPixels(RowRect(0, 0, w / 2), kWhite), 20) << "the glyphs of line 1";
    EXPECT_EQ(PixelAt(w - 5, Vs().lineHeight / 2), kBlue) << "right of the text";
    EXPECT_EQ(PixelAt(w / 2, Vs().lineHeight * 8 + 2), kBlue) << "below the last line";
    EXPECT_EQ(PixelAt(2, 2), kBlue) << "the left margin";
    // The file has five lines on window rows 0 to 4, so row 7 must hold no text pixels.
    EXPECT_EQ(CountPixels(RowRect(7, 0, w), kWhite), 0) << "rows beyond the file are background only";
}

TEST_F(ViewTest, SearchMatchIsBlackOnYellowAndOnlyOverItsCharacters) {
    Open("match.txt", NumberedLines(5));
    ShowFoundMatch(TheView(), ViewMatch{true, 2, 5, 2}, MatchPlacement::IntoSight);   // "2 " of "Line 2 of some text"
    Pump();
    const PaintPlan& plan = RepaintAll();
    int marked = 0;
    for (const PaintRun& run : plan.runs) {
        if (run.region != PaintRegion::Marked) continue;
        ++marked;
        EXPECT_EQ(plan.rows[run.planRow].line, 2);
        EXPECT_EQ(run.start, 5);
        EXPECT_EQ(run.count, 2);
    }
    EXPECT_EQ(marked, 1);
    const int w = Vs().clientWidth;
    EXPECT_GT(CountPixels(RowRect(1, 0, w), kYellow), 20);
    EXPECT_GT(CountPixels(RowRect(1, 0, w), kBlack), 5) << "the matched glyphs";
    EXPECT_EQ(CountPixels(RowRect(0, 0, w), kYellow), 0);
    EXPECT_EQ(CountPixels(RowRect(2, 0, w), kYellow), 0);

    // The highlight goes away.
    ClearFoundMatch(TheView());
    Pump();
    EXPECT_EQ(CountPixels(RowRect(1, 0, w), kYellow), 0);
}

// The view's pixels, read once (a GetPixel each is a trip to the display under Wine).
struct Shot {
    // Pixels are stored as the 32-bit DIB holds them; At turns one into a COLORREF so that it can
    // be compared with the RGB constants above.
    int width = 0, height = 0;
    std::vector<uint32_t> bits;   // 0x00RRGGBB, top row first
    COLORREF At(int x, int y) const {
        const uint32_t p = bits[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

// Copies the view's client area into a top-down 32-bit DIB section, where the negative height puts
// the top row first. GdiFlush makes sure the BitBlt has finished before the bits are read, and
// they are copied out before the section is deleted.
Shot Capture() {
    Shot s;
    s.width = Vs().clientWidth;
    s.height = Vs().clientHeight;
    HDC screen = GetDC(Frame.view);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = s.width;
    bi.bmiHeader.biHeight = -s.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, s.width, s.height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    s.bits.assign(p, p + static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(Frame.view, screen);
    return s;
}

// A marked piece draws its characters where the row draws them: the yellow of a Find match
// and of the selection lie over their glyphs, in the default proportional font, in UTF-8,
// UTF-16 and 8-bit text. Three equal lines: the match in the first, the second as it is,
// the same columns selected in the third. In the yellow, the pixels that are not yellow
// must be exactly those where the second line has ink.
TEST_F(ViewTest, MarkedPiecesDrawTheirCharactersWhereTheRowDrawsThem) {
    const std::string cyrillic =
        "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2 \xD0\x9C\xD0\x98\xD0\xA0"
        " \xD0\xB7\xD0\xB4\xD0\xB5\xD1\x81\xD1\x8C\r\n";   // ПРИВЕТ МИР здесь
    // Adds the FF FE byte order mark, then writes each UTF-16 unit low byte first.
    auto utf16 = [](const std::string& utf8) {
        std::string out = "\xFF\xFE";
        for (const char16_t u : Utf8ToUtf16(utf8)) out += static_cast<char>(u & 0xFF), out += static_cast<char>(u >> 8);
        return out;
    };
    const std::string latin =
        "Gr\xFC\xDF"
        "e, WELT hier, Welt!\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* find;
        int64_t column;
    } cases[] = {
        {"marked8.txt", cyrillic + cyrillic + cyrillic, "\xD0\xBC\xD0\xB8\xD1\x80", 7},   // мир
        {"marked16.txt", utf16(cyrillic + cyrillic + cyrillic), "\xD0\xBC\xD0\xB8\xD1\x80", 7},
        {"markedansi.txt", latin + latin + latin, "welt", 7},
    };
    for (const Case& c : cases) {
        Open(c.name, c.bytes);
        Find.matchCase = false;
        RunSearch(App.mainWindow, TheView(), c.find, 1, 0);
        Pump();
        ASSERT_EQ(LastMatch().line, 1) << c.name;
        ASSERT_EQ(LastMatch().column, c.column) << c.name;
        Sel().anchorLine = Sel().startLine = Sel().endLine = 3;
        Sel().anchorColumn = LastMatch().column;
        Sel().endColumn = LastMatch().column + LastMatch().length;
        RepaintAll();
        const Shot shot = Capture();
        const int lh = Vs().lineHeight;
        // For window rows 0 and 2, the yellow extent is taken from the row's top pixel line.
        // Inside it, a pixel that is not yellow must be exactly a pixel where row 1 is not blue,
        // at the same x and the same offset within the row.
        for (const int row : {0, 2}) {
            int first = -1, last = -1;
            for (int x = 0; x < shot.width; ++x)
                if (shot.At(x, row * lh) == kYellow) {
                    if (first < 0) first = x;
                    last = x;
                }
            // The match starts at column 7, so its yellow must begin to the right of the margin.
            ASSERT_GT(first, ViewState::leftMargin) << c.name << " row " << row;
            int ink = 0, strays = 0;
            for (int x = first; x <= last; ++x)
                for (int y = 0; y < lh; ++y) {
                    const bool marked = shot.At(x, row * lh + y) != kYellow;
                    const bool plain = shot.At(x, lh + y) != kBlue;
                    ink += plain;
                    strays += marked != plain;
                }
            EXPECT_GT(ink, 20) << c.name << " row " << row;
            EXPECT_EQ(strays, 0) << c.name << " row " << row << ": pixels of the marked glyphs off the row's glyphs";
        }
        // The next case starts the app again; TearDown stops the last one.
        StopApp();
    }
}

// In a fixed-pitch font a combining mark takes no column of its own and a CJK character
// takes two: the x after them is counted in cells, for the highlight and the mouse alike.
TEST_F(ViewTest, FixedPitchColumnsFollowTheDisplayWidthOfUnicodeCharacters) {
    SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\nFontName=DejaVu Sans Mono\r\nFontSize=20\r\n");
    // e + combining acute, x / two CJK characters, x / a plain pair, x
    Open("cells.txt", "e\xCC\x81x\r\n\xE4\xB8\x96\xE7\x95\x8Cx\r\nabx\r\n");
    ASSERT_TRUE(ViewFont.fixedPitch);
    ASSERT_EQ(Doc().doc.Encoding, TextEncoding::Utf8);
    struct Case {
        int64_t line;
        int32_t column;
        int cells;
    } cases[] = {{1, 2, 1}, {2, 2, 4}, {3, 2, 2}};
    for (const Case& c : cases) {
        Vs().highlightLine = c.line;
        Vs().highlightColumn = c.column;
        Vs().highlightLength = 1;
        RepaintAll();
        const int y = static_cast<int>((c.line - 1) * Vs().lineHeight) + 1;
        int first = -1;
        for (int x = 0; x < Vs().clientWidth && first < 0; ++x)
            if (PixelAt(x, y) == kYellow) first = x;
        EXPECT_EQ(first, ViewState::leftMargin + c.cells * Vs().charWidth) << "line " << c.line;
        // The mouse a little inside the x's cell finds the x's column (the mark's and its
        // base's right edges are one: either column will do there).
        if (c.line != 1) {
            EXPECT_EQ(
                ColumnFromX(TheView(), c.line, ViewState::leftMargin + c.cells * Vs().charWidth + Vs().charWidth / 4),
                c.column)
                << "line " << c.line;
        }
    }
}

TEST_F(ViewTest, MatchAtColumnZeroCoversTheMargin) {
    Open("match0.txt", NumberedLines(5));
    Vs().highlightLine = 3;
    Vs().highlightColumn = 0;
    Vs().highlightLength = 4;
    RepaintAll();
    EXPECT_EQ(PixelAt(1, Vs().lineHeight * 2 + 1), kYellow);
}

TEST_F(ViewTest, LockedRowsAreWhiteOnDarkBlueAcrossTheWidthAndStayWhileScrolling) {
    Open("locked.txt", NumberedLines(300));
    // WM_SIZE is sent so that the geometry is recomputed with the new count of locked rows.
    Vs().lockedRows = 2;
    SendMessageA(Frame.view, WM_SIZE, 0, MAKELPARAM(Vs().clientWidth, Vs().clientHeight));
    const int w = Vs().clientWidth;
    const int64_t visible = VisibleRows(Vs());
    ASSERT_GT(visible, 5);

    // A page moves by the rows below the two locked ones, a down arrow by one and two up arrows
    // back by two, ending at visible - 3.
    Key(VK_NEXT);
    EXPECT_EQ(Vs().topLine, visible - 2) << "a page is the rows below the headings";
    Key(VK_DOWN);
    EXPECT_EQ(Vs().topLine, visible - 1);
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(Vs().topLine, visible - 3);

    const PaintPlan& plan = RepaintAll();
    EXPECT_EQ(RowAt(plan, 0)->line, 1);
    EXPECT_EQ(RowAt(plan, 1)->line, 2);
    EXPECT_EQ(RowAt(plan, 2)->line, Vs().topLine + 3);
    EXPECT_EQ(Bytes(RowAt(plan, 2)->text), "Line " + std::to_string(Vs().topLine + 3) + " of some text");
    EXPECT_EQ(PixelAt(w - 5, 2), kDarkBlue);
    EXPECT_EQ(PixelAt(w - 5, Vs().lineHeight + 2), kDarkBlue);
    EXPECT_EQ(PixelAt(w - 5, Vs().lineHeight * 2 + 2), kBlue);
    EXPECT_GT(CountPixels(RowRect(0, 0, w / 2), kWhite), 20);

    // Locked rows do not shorten the scroll range: maxTopLine stays 300 - visible. An up arrow at
    // the top is refused and sets beepLatch.
    Key(VK_END);
    EXPECT_EQ(Vs().topLine, Vs().maxTopLine);
    EXPECT_EQ(Vs().maxTopLine, 300 - visible);
    Key(VK_HOME);
    EXPECT_EQ(Vs().topLine, 0);
    Key(VK_UP);
    EXPECT_EQ(Vs().topLine, 0) << "refused at the top";
    EXPECT_TRUE(Vs().beepLatch);
}

TEST_F(ViewTest, ScrolledPixelsAreWhatAFullRepaintDraws) {
    Open("scrollpx.txt", NumberedLines(300, std::string(120, '#')));
    Vs().lockedRows = 2;
    SendMessageA(Frame.view, WM_SIZE, 0, MAKELPARAM(Vs().clientWidth, Vs().clientHeight));
    RepaintAll();
    // A mix of vertical and horizontal steps with locked rows, each of which may redraw only part
    // of the view. The pixels left behind must equal a full repaint.
    for (WPARAM vk : {VK_DOWN, VK_DOWN, VK_NEXT, VK_UP, VK_RIGHT, VK_DOWN, VK_LEFT}) Key(vk);
    UpdateWindow(Frame.view);
    const std::vector<COLORREF> scrolled = Snapshot();
    RepaintAll();
    EXPECT_TRUE(scrolled == Snapshot());
    // A double-click on window row 6 scrolls and repaints again, and that result is checked the
    // same way.
    SendMessageA(Frame.view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, Vs().lineHeight * 6 + 1));
    UpdateWindow(Frame.view);
    const std::vector<COLORREF> clicked = Snapshot();
    RepaintAll();
    EXPECT_TRUE(clicked == Snapshot());
}

TEST_F(ViewTest, LockedColumnsShowTheirPieceAndTheScrolledRest) {
    Open("lockcols.txt", "0123456789ABCDEFGHIJ\r\nabcdefghijklmnopqrst\r\n");
    Vs().lockedColumns = 3;
    Vs().leftColumn = 4;
    Vs().highlightLine = 2;
    Vs().highlightColumn = 1;
    Vs().highlightLength = 8;   // "bcdefghi": b, c in the heading; h, i after it
    const PaintPlan& plan = RepaintAll();
    std::vector<std::string> pieces;
    for (const PaintRun& run : plan.runs)
        if (plan.rows[run.planRow].line == 2)
            pieces.push_back(Bytes(plan.rows[run.planRow].text).substr(run.start, run.count));
    EXPECT_EQ(pieces, (std::vector<std::string>{"abc", "hijklmnopqrst", "bc", "hi"}));
}

// Unicode text in a fixed-pitch font: locked columns count display width as the rest of
// the view does. Three columns hold the first CJK character and half the second, which
// the scrolled part draws from its own first column, clipped; the match on "b" (column 5)
// is yellow from that column's pixel.
TEST_F(ViewTest, LockedColumnsOfUnicodeTextCountDisplayWidth) {
    SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\nFontName=DejaVu Sans Mono\r\nFontSize=20\r\n");
    Open("lockcjk.txt",
         "\xE4\xB8\xAD\xE6\x96\x87"
         "abcdefgh\r\n");   // 中文abcdefgh
    ASSERT_TRUE(ViewFont.fixedPitch);
    ASSERT_EQ(Doc().doc.Encoding, TextEncoding::Utf8);
    // 中 and 文 take two cells each, so three locked cells hold 中 and half of 文. Column 3 counts
    // characters, so it is b, which sits after 2 + 2 + 1 = 5 cells.
    Vs().lockedColumns = 3;
    Vs().highlightLine = 1;
    Vs().highlightColumn = 3;
    Vs().highlightLength = 1;
    const PaintPlan& plan = RepaintAll();
    std::vector<std::string> pieces;
    for (const PaintRun& run : plan.runs)
        if (plan.rows[run.planRow].line == 1) {
            std::string utf8;
            for (char32_t c : plan.rows[run.planRow].text.substr(run.start, run.count)) AppendUtf8(utf8, c);
            pieces.push_back(utf8);
        }
    EXPECT_EQ(pieces, (std::vector<std::string>{"\xE4\xB8\xAD",
                                                "\xE6\x96\x87"
                                                "abcdefgh",
                                                "b"}));
    int first = -1;
    for (int x = 0; x < Vs().clientWidth && first < 0; ++x)
        if (PixelAt(x, 1) == kYellow) first = x;
    EXPECT_EQ(first, ViewState::leftMargin + 5 * Vs().charWidth);
    // The heading is dark blue up to its third column; the scrolled part's blue after it.
    EXPECT_EQ(PixelAt(ViewState::leftMargin + 3 * Vs().charWidth - 1, Vs().lineHeight - 1), kDarkBlue);
    EXPECT_EQ(PixelAt(ViewState::leftMargin + 3 * Vs().charWidth + 1, Vs().lineHeight - 1), kBlue);
}

TEST_F(ViewTest, ScrollToMessageSetsTheTopLineWithinItsLimits) {
    Open("scrollto.txt", NumberedLines(1000));
    // The lParam is the wanted top line, clamped to 0 through maxTopLine. Window row 0 then shows
    // line topLine + 1, which is 51.
    SendMessageA(Frame.view, UM_SCROLLTO, 99, 50);
    EXPECT_EQ(Vs().topLine, 50);
    EXPECT_EQ(RowAt(RepaintAll(), 0)->line, 51);
    SendMessageA(Frame.view, UM_SCROLLTO, 99, 5000);
    EXPECT_EQ(Vs().topLine, Vs().maxTopLine);
    // With 1000 lines the bar is unscaled, so its position equals the top line.
    EXPECT_EQ(GetScrollPos(Frame.view, SB_VERT), Vs().maxTopLine);
    SendMessageA(Frame.view, UM_SCROLLTO, 99, -3);
    EXPECT_EQ(Vs().topLine, 0);
}

TEST_F(ViewTest, LongFileScrollBarIsScaledAndItsLastUnitReachesTheEnd) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "x\r\n";
    Open("long.txt", text);
    int lo = -1, hi = -1;
    GetScrollRange(Frame.view, SB_VERT, &lo, &hi);
    // With 100000 lines the bar's range is maxTopLine / 4. Its last unit maps to maxTopLine itself
    // rather than to hi * 4, and other positions map to position * 4.
    EXPECT_EQ(Vs().maxTopLine, 100000 - VisibleRows(Vs()));
    EXPECT_EQ(Vs().scrollScale, 4);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, Vs().maxTopLine / 4);
    SendMessageA(Frame.view, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, hi), 0);
    EXPECT_EQ(Vs().topLine, Vs().maxTopLine);
    SendMessageA(Frame.view, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, hi - 1), 0);
    EXPECT_EQ(Vs().topLine, (hi - 1) * 4);
    EXPECT_EQ(GetScrollPos(Frame.view, SB_VERT), hi - 1);
    // A dragged thumb over so long a file moves nothing until it is released.
    SendMessageA(Frame.view, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 10), 0);
    EXPECT_EQ(Vs().topLine, (hi - 1) * 4);
}

TEST_F(ViewTest, ResizingKeepsGeometryAndBarsInStepWithTheClientArea) {
    HWND hwnd = Open("resize.txt", NumberedLines(40, std::string(70, '*')));
    // After each resize, the stored client size, maxTopLine, and both bar ranges and styles must
    // match the window as it now is. Sizes that leave room for all 40 lines bring maxTopLine to 0
    // and remove the vertical bar.
    const SIZE sizes[] = {{800, 600}, {400, 600}, {400, 250}, {900, 900}, {250, 200}, {800, 600}};
    for (const SIZE& sz : sizes) {
        MoveWindow(hwnd, 0, 0, sz.cx, sz.cy, TRUE);
        Pump();
        RECT r;
        GetClientRect(Frame.view, &r);
        EXPECT_EQ(Vs().clientWidth, r.right) << sz.cx << "x" << sz.cy;
        EXPECT_EQ(Vs().clientHeight, r.bottom) << sz.cx << "x" << sz.cy;
        EXPECT_EQ(Vs().maxTopLine, std::max<int64_t>(40 - VisibleRows(Vs()), 0));
        int lo = -1, hi = -1;
        GetScrollRange(Frame.view, SB_HORZ, &lo, &hi);
        EXPECT_EQ(hi, Vs().maxLeftColumn) << sz.cx << "x" << sz.cy;
        GetScrollRange(Frame.view, SB_VERT, &lo, &hi);
        EXPECT_EQ(hi, Vs().maxTopLine) << sz.cx << "x" << sz.cy;
        // A bar is there exactly when there is somewhere to scroll.
        const LONG style = GetWindowLongA(Frame.view, GWL_STYLE);
        EXPECT_EQ((style & WS_HSCROLL) != 0, Vs().maxLeftColumn > 0);
        EXPECT_EQ((style & WS_VSCROLL) != 0, Vs().maxTopLine > 0);
    }
}

// A paint draws into a bitmap of the client area's size and copies its band out: after the
// window grows, the new part must show the document, not a bitmap of the old size.
TEST_F(ViewTest, GrowingTheWindowPaintsTheNewAreaInFull) {
    HWND hwnd = Open("grow.txt", NumberedLines(60, std::string(150, '=')));
    // Starting small and painting first leaves the paint bitmap at the old size before the window
    // grows to 900 by 700.
    MoveWindow(hwnd, 0, 0, 300, 200, TRUE);
    Pump();
    RepaintAll();
    const int oldWidth = Vs().clientWidth, oldHeight = Vs().clientHeight;
    MoveWindow(hwnd, 0, 0, 900, 700, TRUE);
    Pump();
    ASSERT_GT(Vs().clientWidth, oldWidth + 100);
    ASSERT_GT(Vs().clientHeight, oldHeight + 100);
    const std::vector<COLORREF> grown = Snapshot();
    const int w = Vs().clientWidth;
    // The bottom row to the right of the old width must show text from the long lines, with no
    // black pixels.
    const int lastRow = Vs().clientHeight / Vs().lineHeight - 1;
    EXPECT_GT(CountPixels(RowRect(lastRow, oldWidth, w), kWhite), 20) << "text right of the old width, last row";
    EXPECT_EQ(CountPixels(RowRect(lastRow, oldWidth, w), kBlack), 0) << "nothing left unpainted";
    // A band painted alone shows what the whole repaint shows.
    RECT band{w / 3, Vs().lineHeight * 2 + 3, w - 7, Vs().lineHeight * 5 + 1};
    InvalidateRect(Frame.view, &band, FALSE);
    UpdateWindow(Frame.view);
    EXPECT_TRUE(grown == Snapshot());
    RepaintAll();
    EXPECT_TRUE(grown == Snapshot());
}

// The pixels of the view's vertical scroll bar as the screen shows them.
std::vector<COLORREF> VerticalBarPixels() {
    // rcScrollBar is in screen coordinates, so the window rectangle is subtracted to read from the
    // window DC. Every second column is sampled. If GetScrollBarInfo fails, the result is empty,
    // which the test rejects.
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    std::vector<COLORREF> pixels;
    if (!GetScrollBarInfo(Frame.view, OBJID_VSCROLL, &info)) return pixels;
    RECT window;
    GetWindowRect(Frame.view, &window);
    HDC dc = GetWindowDC(Frame.view);
    const RECT& bar = info.rcScrollBar;
    for (int y = bar.top; y < bar.bottom; ++y)
        for (int x = bar.left; x < bar.right; x += 2) pixels.push_back(GetPixel(dc, x - window.left, y - window.top));
    ReleaseDC(Frame.view, dc);
    return pixels;
}

// Scrolling skips drawing the bar when its thumb stays on the same pixels: after every
// step the bar must look as a full redraw of it does, whether the thumb moved or not.
TEST_F(ViewTest, ScrollBarShowsTheThumbWhereAFullRedrawPutsIt) {
    Open("thumb.txt", NumberedLines(3000));
    const int codes[] = {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_PAGEDOWN, SB_LINEDOWN, SB_PAGEDOWN,
                         SB_PAGEDOWN, SB_LINEUP,   SB_BOTTOM,   SB_PAGEUP,   SB_LINEUP,   SB_TOP};
    int moved = 0, stayed = 0;
    for (int code : codes) {
        const std::vector<COLORREF> before = VerticalBarPixels();
        const int64_t top = Vs().topLine;
        SendMessageA(Frame.view, WM_VSCROLL, code, 0);
        Pump();
        const std::vector<COLORREF> shown = VerticalBarPixels();
        ASSERT_FALSE(shown.empty());
        (shown == before ? stayed : moved) += Vs().topLine != top;
        // RDW_FRAME also redraws the non-client area, where the scroll bar is drawn.
        RedrawWindow(Frame.view, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_TRUE(shown == VerticalBarPixels()) << "after code " << code << " at line " << Vs().topLine;
    }
    EXPECT_GT(moved, 0) << "steps that moved the thumb";
    EXPECT_GT(stayed, 0) << "steps that left it where it was";
}

TEST_F(ViewTest, WithoutScrollBarsKeysStillScroll) {
    // ScrollBars=0 opens the view without either bar. With no locked rows, a page is all visible
    // rows and a right arrow is 8 columns.
    SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\nScrollBars=0\r\n");
    Open("nobars.txt", NumberedLines(200, std::string(300, '-')));
    EXPECT_EQ(GetWindowLongA(Frame.view, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
    Key(VK_NEXT);
    EXPECT_EQ(Vs().topLine, VisibleRows(Vs()));
    Key(VK_RIGHT);
    EXPECT_EQ(Vs().leftColumn, 8);
}

TEST_F(ViewTest, ArrowKeysMoveEightColumnsAndTheBarArrowOne) {
    Open("wide.txt", NumberedLines(10, std::string(300, '=')));
    ASSERT_GT(Vs().maxLeftColumn, 20);
    Key(VK_RIGHT);
    EXPECT_EQ(Vs().leftColumn, 8);
    SendMessageA(Frame.view, WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(Vs().leftColumn, 9);
    EXPECT_EQ(GetScrollPos(Frame.view, SB_HORZ), 9);
    const PaintPlan& plan = RepaintAll();
    ASSERT_FALSE(plan.runs.empty());
    // The text is drawn from leftMargin minus the scrolled columns' width: with a charWidth of 8,
    // that is 72 pixels left of the margin.
    EXPECT_EQ(plan.runs[0].origin, ViewState::leftMargin - 9 * Vs().charWidth);
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(Vs().leftColumn, 0);
    // A thumb position beyond the range is clamped to maxLeftColumn.
    SendMessageA(Frame.view, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, Vs().maxLeftColumn + 50), 0);
    EXPECT_EQ(Vs().leftColumn, Vs().maxLeftColumn);
}

TEST_F(ViewTest, DoubleClicksSetTheBookmarkAndRightDoubleClicksAlternate) {
    Open("marks.txt", NumberedLines(500));
    // A double-click on the fifth window row brings that line to the top and sets the bookmark
    // there. A double-click on the top row changes nothing.
    const int y = Vs().lineHeight * 4 + 1;   // the fifth row
    SendMessageA(Frame.view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, y));
    EXPECT_EQ(Vs().topLine, 4);
    EXPECT_EQ(Vs().bookmarkLine, 4);
    SendMessageA(Frame.view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 1));
    EXPECT_EQ(Vs().topLine, 4) << "the top row is already at the top";

    SendMessageA(Frame.view, UM_SCROLLTO, 99, 200);
    SendMessageA(Frame.view, WM_RBUTTONDBLCLK, MK_RBUTTON, 0);
    EXPECT_EQ(Vs().topLine, 4) << "to the bookmark";
    SendMessageA(Frame.view, WM_RBUTTONDBLCLK, MK_RBUTTON, 0);
    EXPECT_EQ(Vs().topLine, 200) << "back where the bookmark was reached from";
    SendMessageA(Frame.view, WM_RBUTTONDBLCLK, MK_RBUTTON, 0);
    EXPECT_EQ(Vs().topLine, 4);
}

TEST_F(ViewTest, RightClickWithoutAListOpensNothing) {
    Open("rclick.txt", NumberedLines(5));
    SendMessageA(Frame.view, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    // Waits longer than the double-click time, so the single right-click is handled as such. The
    // recorder must see no messages, and the document stays open.
    Pump(static_cast<int>(GetDoubleClickTime()) + 200);
    EXPECT_FALSE(Vs().rightDoubleClicked);
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_TRUE(Doc().open);
}

TEST_F(ViewTest, HexModeShowsSixteenBytesARowAndThePartialLastRow) {
    // The 30 bytes make two rows. In the second row, the two missing pairs and characters are
    // padded with blanks to the same 76 characters, and CR and LF are shown as dots.
    Open("hex.txt", "Hello, hex world!\r\nsecond line");   // 30 bytes
    SendMessageA(App.mainWindow, WM_COMMAND, IDM_HEXMODE, 0);
    Pump();
    ASSERT_TRUE(TheView().hexMode);
    const PaintPlan& plan = RepaintAll();
    ASSERT_TRUE(RowAt(plan, 0) && RowAt(plan, 1));
    EXPECT_EQ(Bytes(RowAt(plan, 0)->text),
              "00000000  48 65 6C 6C 6F 2C 20 68-65 78 20 77 6F 72 6C 64   Hello, hex world");
    EXPECT_EQ(Bytes(RowAt(plan, 1)->text),
              "00000010  21 0D 0A 73 65 63 6F 6E-64 20 6C 69 6E 65         !..second line  ");
    EXPECT_EQ(Bytes(RowAt(plan, 0)->text).size(), 76u);
    EXPECT_EQ(RowAt(plan, 2)->line, 0) << "background below the last row";
    // The fixed font stands in for the proportional system font in hex mode.
    EXPECT_TRUE(ViewFont.fixedPitch);
    const int w = Vs().clientWidth;
    EXPECT_GT(CountPixels(RowRect(0, 0, w), kWhite), 50);
    EXPECT_EQ(PixelAt(w - 5, 2), kBlue);
}

TEST_F(ViewTest, HexMatchMarksOnlyTheHexPairsOverTwoRows) {
    std::string bytes;
    for (int i = 0; i < 96; ++i) bytes += static_cast<char>('A' + i % 26);
    Open("hexmatch.txt", bytes);
    SendMessageA(App.mainWindow, WM_COMMAND, IDM_HEXMODE, 0);
    // Six rows of 16; row 4 holds bytes 48 to 63, so column 14 is byte 62, and a length of 5 runs
    // through byte 66 into row 5. Only the hex pairs are marked, never the separators or the
    // character column.
    Vs().highlightLine = 4;   // row 4 counted from 1
    Vs().highlightColumn = 14;
    Vs().highlightLength = 5;
    const PaintPlan& plan = RepaintAll();
    std::vector<std::pair<int64_t, std::string>> marked;
    for (const PaintRun& run : plan.runs)
        if (run.region == PaintRegion::Marked)
            marked.emplace_back(plan.rows[run.planRow].line,
                                Bytes(plan.rows[run.planRow].text).substr(run.start, run.count));
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0], (std::pair<int64_t, std::string>{4, "4B 4C"}));      // bytes 62, 63
    EXPECT_EQ(marked[1], (std::pair<int64_t, std::string>{5, "4D 4E 4F"}));   // bytes 64..66
    EXPECT_GT(CountPixels(RowRect(3, 0, Vs().clientWidth), kYellow), 10);
}

TEST_F(ViewTest, TranslationsApplyToTheTextAndTheHexCharacterColumn) {
    SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\nOemToAnsi=1\r\n");
    Open("ebcdic.txt", "\xC8\x85\x93\x93\x96\r\n\x82t\x82\r\n");
    EXPECT_EQ(Bytes(RowAt(RepaintAll(), 1)->text), "\x82t\x82") << "OEM text keeps its bytes";
    EXPECT_EQ(UnitsFromCodePage("\x82t\x82", ShownCodePage()), L"\u00E9t\u00E9") << "read as code page 437";
    // EbcdicToAscii is a global setting. It is restored right after the hex row is painted and
    // before the checks, so later tests start without it.
    EbcdicToAscii = true;
    EXPECT_EQ(Bytes(RowAt(RepaintAll(), 0)->text), "Hello");
    SendMessageA(App.mainWindow, WM_COMMAND, IDM_HEXMODE, 0);
    const std::string row = Bytes(RowAt(RepaintAll(), 0)->text);
    EbcdicToAscii = false;
    // Five pairs take 14 characters from column 10, and the character column begins at 60, where
    // the translation applies.
    EXPECT_EQ(row.substr(10, 14), "C8 85 93 93 96") << "the pairs show the raw bytes";
    EXPECT_EQ(row.substr(60, 5), "Hello");
}

TEST_F(ViewTest, ProgramFileOpensInHexMode) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    // Opens the test's own executable. Its first two bytes, the letters shown at offset 60, make
    // the view choose hex mode and check the menu item.
    HWND hwnd = StartApp(self);
    ASSERT_TRUE(hwnd && Doc().open);
    Pump();
    EXPECT_TRUE(TheView().hexMode);
    EXPECT_TRUE(MenuChecked(GetMenu(hwnd), IDM_HEXMODE));
    const PaintPlan& plan = RepaintAll();
    ASSERT_TRUE(RowAt(plan, 0));
    EXPECT_EQ(Bytes(RowAt(plan, 0)->text).substr(0, 16), "00000000  4D 5A ");
    EXPECT_EQ(Bytes(RowAt(plan, 0)->text).substr(60, 2), "MZ");
}

TEST_F(ViewTest, LongLineFileShowsFixedLengthLinesInTextMode) {
    const std::string line(600, 'w');
    // A zero byte makes it look binary, where a line of 600 characters is no text.
    Open("long600.txt", "first\r\n" + line + std::string("\r\nlast\0\r\n", 9));
    EXPECT_TRUE(TheView().hexMode) << "a 600-character line makes the file non-text";
    SendMessageA(App.mainWindow, WM_COMMAND, IDM_TEXTMODE, 0);
    Pump();
    ASSERT_FALSE(TheView().hexMode);
    const PaintPlan& plan = RepaintAll();
    ASSERT_TRUE(RowAt(plan, 0) && RowAt(plan, 1));
    EXPECT_EQ(Bytes(RowAt(plan, 0)->text), "first\r\n" + std::string(68, 'w'));
    EXPECT_EQ(Bytes(RowAt(plan, 1)->text), std::string(75, 'w'));
    EXPECT_EQ(Doc().doc.Index.LineCount, (7 + 602 + 7 + 74) / 75);
}

TEST_F(ViewTest, ColumnFromXFindsTheNearestCharacterBoundary) {
    Open("columns.txt", "iiiiWWWW\r\nshort\r\n");
    HDC dc = GetDC(Frame.view);
    HGDIOBJ old = SelectObject(dc, ViewFont.viewFont);
    SIZE i4{}, w1{};
    GetTextExtentPoint32A(dc, "iiii", 4, &i4);
    GetTextExtentPoint32A(dc, "W", 1, &w1);
    SelectObject(dc, old);
    ReleaseDC(Frame.view, dc);
    const int text0 = ViewState::leftMargin;   // where the unscrolled text starts
    ForgetMeasuredLine(TheView());
    // The result is the column of the nearest character boundary: just past "iiii" gives 4, nearly
    // across the W gives 5, and right of the text gives the line's length. Another line must be
    // measured in its own right, and a line beyond the file gives 0.
    EXPECT_EQ(ColumnFromX(TheView(), 1, 5), 0) << "left of the text";
    EXPECT_EQ(ColumnFromX(TheView(), 1, text0 + i4.cx + 1), 4) << "just into the first W";
    EXPECT_EQ(ColumnFromX(TheView(), 1, text0 + i4.cx + w1.cx - 1), 5) << "most of the way across it";
    EXPECT_EQ(ColumnFromX(TheView(), 1, 700), 8) << "right of the line";
    EXPECT_EQ(ColumnFromX(TheView(), 2, 700), 5) << "another line is fetched";
    EXPECT_EQ(ColumnFromX(TheView(), 9, 700), 0) << "beyond the file";
}

TEST_F(ViewTest, ViewGivesTheFocusBackToTheFrame) {
    HWND hwnd = Open("focus.txt", NumberedLines(3));
    // The view passes the focus on to the frame window, which handles the keys.
    SetFocus(Frame.view);
    EXPECT_EQ(GetFocus(), hwnd);
}

TEST_F(ViewTest, ClearSelectionEmptiesItAndRepaintsItsRows) {
    Open("sel.txt", NumberedLines(20));
    Sel().startLine = 2;
    Sel().endLine = 4;
    Sel().anchorLine = 2;
    Sel().anchorColumn = 5;
    Sel().endColumn = 3;
    RepaintAll();
    const int w = Vs().clientWidth;
    EXPECT_GT(CountPixels(RowRect(2, 0, w), kYellow), 20) << "line 3 lies inside the selection";
    ClearSelection(TheView(), Sel().startLine, Sel().endLine);
    EXPECT_EQ(Sel().startLine, 0);
    UpdateWindow(Frame.view);
    EXPECT_EQ(CountPixels(RowRect(2, 0, w), kYellow), 0);
}

}   // namespace
