// Unicode documents in the real main window: the View menu's encodings, what the rows
// show, the status line, columns under the mouse, and Copy's two clipboard formats.
#include <gtest/gtest.h>

#include <string>

#include "shell/document_win.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "base/translate.h"
#include "statusline/statusline_win.h"
#include "viewer/encoding_win.h"
#include "viewer/palette_win.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

const PaintPlan& RepaintAll() {
    InvalidateRect(Frame.view, nullptr, FALSE);
    UpdateWindow(Frame.view);
    return LastViewPaint(TheView());
}

std::u32string FirstRow() {
    const PaintPlan& plan = RepaintAll();
    for (const PlanRow& r : plan.rows)
        if (r.row == 0) return r.text;
    return {};
}

bool Checked(UINT id) { return (GetMenuState(Frame.mainMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

struct EncodingTest : ::testing::Test {
    MessageRecorder rec;
    void SetUp() override { SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\n"); }
    void TearDown() override {
        StopApp();
        ChosenEncoding = EncodingChoice::Automatic;
        EbcdicToAscii = false;
    }
    HWND Open(const std::string& name, const std::string& contents) {
        HWND hwnd = StartApp(TempFile(name, contents));
        EXPECT_TRUE(hwnd);
        EXPECT_TRUE(Doc().open);
        Pump();
        return hwnd;
    }
    void Choose(UINT id) {
        SendMessageW(App.mainWindow, WM_COMMAND, id, 0);
        Pump();
    }
};

// "Жук" in UTF-8 is six bytes: read as UTF-8 three characters, in an 8-bit view six.
TEST_F(EncodingTest, EachChoiceRereadsTheOpenDocumentAndSaysSo) {
    Open("zhuk.txt", "\xD0\x96\xD1\x83\xD0\xBA\r\nabc\r\n");
    EXPECT_EQ(Doc().doc.Encoding, TextEncoding::Utf8) << "detected at open";
    EXPECT_TRUE(Checked(IDM_ENC_AUTO));
    EXPECT_EQ(FirstRow(), U"\u0416\u0443\u043A");
    EXPECT_NE(StatusLineText().find("  UTF-8"), std::string::npos) << StatusLineText();

    struct Case {
        UINT id;
        TextEncoding encoding;
        size_t rowLength;
        bool ebcdic;
        int oemToAnsi;
        const char* status;
    } cases[] = {
        {IDM_ENC_ANSI, TextEncoding::Ansi, 6, false, 0, "  ANSI"},
        {IDM_ENC_EBCDIC, TextEncoding::Ebcdic, 6, true, 0, "  EBCDIC"},
        {IDM_ENC_OEM, TextEncoding::Oem, 6, false, 1, "  OEM"},
        {IDM_ENC_UTF8, TextEncoding::Utf8, 3, false, 1, "  UTF-8"},
        // 13 bytes with no UTF-16 line end: one line of six units and an odd last byte
        {IDM_ENC_UTF16LE, TextEncoding::Utf16Le, 7, false, 1, "  UTF-16 LE"},
    };
    for (const Case& c : cases) {
        Choose(c.id);
        EXPECT_EQ(Doc().doc.Encoding, c.encoding) << c.id;
        EXPECT_TRUE(Checked(c.id)) << c.id;
        EXPECT_FALSE(Checked(IDM_ENC_AUTO)) << c.id;
        EXPECT_EQ(FirstRow().size(), c.rowLength) << c.id;
        EXPECT_EQ(EbcdicToAscii, c.ebcdic) << c.id;
        EXPECT_EQ(Options.OemToAnsi, c.oemToAnsi) << c.id;
        EXPECT_NE(StatusLineText().find(c.status), std::string::npos) << StatusLineText();
    }
    // Automatic reads the file again and detects it.
    Choose(IDM_ENC_AUTO);
    EXPECT_TRUE(Doc().open);
    EXPECT_EQ(Doc().doc.Encoding, TextEncoding::Utf8);
    EXPECT_TRUE(Checked(IDM_ENC_AUTO));
    EXPECT_EQ(FirstRow(), U"\u0416\u0443\u043A");
    EXPECT_TRUE(rec.messages.empty());
}

// Automatic detects again with no translation forced: EBCDIC and OEM chosen before are off.
TEST_F(EncodingTest, AutomaticTakesBackEbcdicAndOem) {
    Open("plain.txt", "Hello\r\n");
    for (const UINT forced : {IDM_ENC_EBCDIC, IDM_ENC_OEM}) {
        Choose(forced);
        Choose(IDM_ENC_AUTO);
        EXPECT_FALSE(EbcdicToAscii) << forced;
        EXPECT_EQ(Options.OemToAnsi, 0) << forced;
        EXPECT_EQ(FirstRow(), U"Hello") << forced;
        EXPECT_NE(StatusLineText().find("  ANSI"), std::string::npos) << StatusLineText();
    }
}

TEST_F(EncodingTest, AForcedChoiceHoldsForTheNextDocument) {
    Open("first.txt", "plain\r\n");
    Choose(IDM_ENC_UTF16LE);
    const std::string next = TempFile("next.txt", std::string("h\0i\0\r\0\n\0", 8));
    OpenSession(App.mainWindow, ActiveTab(), OpenRequest{next});
    Pump();
    EXPECT_EQ(Doc().doc.Encoding, TextEncoding::Utf16Le);
    EXPECT_EQ(FirstRow(), U"hi");
}

// Columns under the mouse count characters: the emoji outside the BMP is one.
TEST_F(EncodingTest, ColumnFromXCountsCharactersOfAUnicodeLine) {
    // A font with the glyphs, large enough that the first character is wider than the
    // margin a press must pass before it counts.
    SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\nFontName=DejaVu Sans Mono\r\nFontSize=24\r\n");
    Open("columns.txt", "\xD0\x96\xF0\x9F\x98\x80z\r\n");
    ASSERT_EQ(Doc().doc.Encoding, TextEncoding::Utf8);
    HDC dc = GetDC(Frame.view);
    HGDIOBJ old = SelectObject(dc, ViewFont.viewFont);
    SIZE zhe{}, both{}, all{};
    GetTextExtentPoint32W(dc, L"\u0416", 1, &zhe);
    GetTextExtentPoint32W(dc, L"\u0416\U0001F600", 3, &both);
    GetTextExtentPoint32W(dc, L"\u0416\U0001F600z", 4, &all);
    SelectObject(dc, old);
    ReleaseDC(Frame.view, dc);
    const int x0 = ViewState::leftMargin;
    EXPECT_EQ(ColumnFromX(TheView(), 1, x0 + zhe.cx + 1), 1);
    EXPECT_EQ(ColumnFromX(TheView(), 1, x0 + both.cx + 1), 2);
    EXPECT_EQ(ColumnFromX(TheView(), 1, x0 + all.cx + 40), 3);
}

TEST_F(EncodingTest, CopyGivesUnicodeTextAndAnsiTextForOldPrograms) {
    struct Case {
        const char* name;
        std::string contents;
        std::wstring unicode;
        std::string ansi;
    } cases[] = {
        // Cyrillic has no place in code page 1252: the ANSI copy shows question marks.
        {"privet.txt", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 caf\xC3\xA9\r\n",
         L"\u041F\u0440\u0438\u0432\u0435\u0442 caf\u00E9\r\n", "?????? caf\xE9\r\n"},
        // An 8-bit document's bytes are ANSI text; its Unicode copy is what they mean.
        {"ansi.txt", "caf\xE9 cr\xE8me\r\n", L"caf\u00E9 cr\u00E8me\r\n", "caf\xE9 cr\xE8me\r\n"},
    };
    for (const Case& c : cases) {
        Open(c.name, c.contents);
        SendMessageW(App.mainWindow, WM_COMMAND, IDM_SELECTALL, 0);
        SendMessageW(App.mainWindow, WM_COMMAND, IDM_COPY, 0);
        EXPECT_EQ(ClipboardData<wchar_t>(CF_UNICODETEXT), c.unicode) << c.name;
        EXPECT_EQ(ClipboardData<char>(CF_TEXT), c.ansi) << c.name;
        StopApp();
    }
}

}   // namespace
