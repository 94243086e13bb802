// 8-bit text under the system's own code pages: the status line names the view the user
// chose, Copy's Unicode text is what the bytes mean in that view, and Find looks for the
// typed text in the same code page. The test command runs these again under Russian
// (1251/866) and Japanese (932/932) locales; each run takes the cases of its code page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "base/wide_win.h"
#include "search/findsettings.h"
#include "search/search_win.h"
#include "statusline/statusline_win.h"
#include "viewer/encoding_win.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct LocaleCase {
    UINT acp;   // the ANSI code page the case belongs to
    const char* name;
    std::string contents;   // one line, CR LF
    UINT view;              // IDM_ENC_AUTO or the View menu's forced choice
    const char* status;     // the status line's encoding
    std::wstring unicode;   // CF_UNICODETEXT after Select All and Copy
    std::string ansi;       // CF_TEXT
    const char* find;       // UTF-8, as typed in the Find dialog
    int64_t column;         // where Find puts the match: a byte column of the line
};

const LocaleCase Cases[] = {
    {1252, "western.txt",
     "Gr\xFC\xDF"
     "e, caf\xE9!\r\n",
     IDM_ENC_AUTO, "  ANSI", L"Gr\u00FC\u00DFe, caf\u00E9!\r\n",
     "Gr\xFC\xDF"
     "e, caf\xE9!\r\n",
     "caf\xC3\xA9", 7},
    {1252, "dos437.txt",
     "Gr\x81\xE1"
     "e, caf\x82!\r\n",
     IDM_ENC_OEM, "  OEM", L"Gr\u00FC\u00DFe, caf\u00E9!\r\n",
     "Gr\xFC\xDF"
     "e, caf\xE9!\r\n",
     "caf\xC3\xA9", 7},
    {1251, "privet1251.txt", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!\r\n", IDM_ENC_AUTO, "  ANSI",
     L"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440!\r\n", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!\r\n",
     "\xD0\xBC\xD0\xB8\xD1\x80", 8},
    {1251, "privet866.txt", "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!\r\n", IDM_ENC_OEM, "  OEM",
     L"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440!\r\n", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!\r\n",
     "\xD0\xBC\xD0\xB8\xD1\x80", 8},
    {932, "sekai.txt",
     "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81"
     "A\x90\xA2\x8A"
     "E!\r\n",
     IDM_ENC_AUTO, "  ANSI", L"\u3053\u3093\u306B\u3061\u306F\u3001\u4E16\u754C!\r\n",
     "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81"
     "A\x90\xA2\x8A"
     "E!\r\n",
     "\xE4\xB8\x96\xE7\x95\x8C", 12},
};

struct LocaleTextTest : ::testing::Test {
    void SetUp() override {
        SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\n");
        Find = FindSettings{};
    }
    void TearDown() override {
        StopApp();
        ChosenEncoding = EncodingChoice::Automatic;
        EbcdicToAscii = false;
        Options.OemToAnsi = 0;
    }
};

}   // namespace

// The run is under the code page the test command meant (it sets LCX_EXPECT_ACP).
TEST(LocaleTextCodePage, IsTheOneThisRunAskedFor) {
    const char* want = std::getenv("LCX_EXPECT_ACP");
    if (want && *want) {
        EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(want)));
    }
}

// The system font of a Russian or Japanese Windows has a character set of its own; the
// 8-bit view is still the one chosen, whatever that font is.
TEST_F(LocaleTextTest, StatusCopyAndFindFollowTheChosenViewInThisCodePage) {
    int ran = 0;
    for (const LocaleCase& c : Cases) {
        if (c.acp != GetACP()) continue;
        ++ran;
        MessageRecorder rec;
        HWND main = StartApp(TempFile(c.name, c.contents));
        ASSERT_TRUE(main && Doc().open) << c.name;
        Pump();
        SendMessageW(main, WM_COMMAND, c.view, 0);
        Pump();
        EXPECT_NE(StatusLineText().find(c.status), std::string::npos) << c.name << ": " << StatusLineText();

        SendMessageW(main, WM_COMMAND, IDM_SELECTALL, 0);
        SendMessageW(main, WM_COMMAND, IDM_COPY, 0);
        EXPECT_EQ(ClipboardData<wchar_t>(CF_UNICODETEXT), c.unicode) << c.name;
        EXPECT_EQ(ClipboardData<char>(CF_TEXT), c.ansi) << c.name;

        ClearSelection(TheView(), Sel().startLine, Sel().endLine);
        Find.matchCase = true;
        RunSearch(main, TheView(), c.find, 1, 0);
        Pump();
        EXPECT_EQ(LastMatch().line, 1) << c.name;
        EXPECT_EQ(LastMatch().column, c.column) << c.name;
        EXPECT_TRUE(rec.messages.empty()) << c.name << ": a message box (not found?)";
        StopApp();
        ChosenEncoding = EncodingChoice::Automatic;
        Options.OemToAnsi = 0;
    }
    if (ran == 0) GTEST_SKIP() << "no 8-bit cases for code page " << GetACP();
}

// Find with Match case off folds 8-bit text through the code page of the view shown: a
// Russian system's 1251 (ANSI) and 866 (OEM) know Ч, Я and Ё as letters with a case, as
// code page 437 knows É; the fixed 1252 tables do not. A Japanese (932) or Chinese (936)
// system's full-width letters fold as pairs of bytes (Wine here gives no 936 from zh_CN:
// the native tests read GBK through glibc). Each run takes its code page's cases.
TEST_F(LocaleTextTest, FindWithCaseIgnoredFoldsThroughTheViewsCodePage) {
    struct Found {
        const char* typed;
        int64_t column;
    };
    struct FoldCase {
        UINT acp;            // the ANSI code page the case belongs to
        UINT fileCodePage;   // the file's bytes are the text in this code page
        UINT view;
        const char* text;   // UTF-8, one line
        std::vector<Found> finds;
    };
    const FoldCase cases[] = {
        {1252,
         1252,
         IDM_ENC_AUTO,
         "Gr\xC3\xBC\xC3\x9F"
         "e aus dem CAF\xC3\x89",
         {{"caf\xC3\xA9", 14}}},
        {1252,
         437,
         IDM_ENC_OEM,
         "Gr\xC3\xBC\xC3\x9F"
         "e aus dem CAF\xC3\x89",
         {{"caf\xC3\xA9", 14}}},
        {1251, 1251, IDM_ENC_AUTO, "Привет, МИР! ЯЧМЕНЬ и ЁЖИК", {{"мир", 8}, {"ячмень", 13}, {"ёжик", 22}}},
        {1251, 866, IDM_ENC_OEM, "Привет, МИР! ЯЧМЕНЬ и ЁЖИК", {{"мир", 8}, {"ячмень", 13}, {"ёжик", 22}}},
        {932, 932, IDM_ENC_AUTO, "こんにちは WORLD", {{"world", 11}}},
        // Full-width letters are two bytes each; their cases differ in the second.
        {932, 932, IDM_ENC_AUTO, "全角 ａｂｃｄ ＡＢＣＤ", {{"ＡＢＣＤ", 5}, {"ｂｃｄ", 7}, {"Ｃ", 9}}},
        {936, 936, IDM_ENC_AUTO, "全角 ａｂｃｄ ＡＢＣＤ", {{"ＡＢＣＤ", 5}, {"ｂｃｄ", 7}, {"Ｃ", 9}}},
    };
    int ran = 0;
    for (const FoldCase& c : cases) {
        if (c.acp != GetACP()) continue;
        ++ran;
        const std::string name = "fold" + std::to_string(c.fileCodePage) + ".txt";
        MessageRecorder rec;
        HWND main = StartApp(TempFile(name, BytesInCodePage(Wide(c.text), c.fileCodePage) + "\r\n"));
        ASSERT_TRUE(main && Doc().open) << name;
        Pump();
        SendMessageW(main, WM_COMMAND, c.view, 0);
        Pump();
        for (const Found& f : c.finds) {
            Find.matchCase = false;
            RunSearch(main, TheView(), f.typed, 1, 0);
            Pump();
            EXPECT_EQ(LastMatch().line, 1) << name << ": " << f.typed;
            EXPECT_EQ(LastMatch().column, f.column) << name << ": " << f.typed;
        }
        EXPECT_TRUE(rec.messages.empty()) << name << ": a message box (not found?)";
        StopApp();
        ChosenEncoding = EncodingChoice::Automatic;
        Options.OemToAnsi = 0;
    }
    if (ran == 0) GTEST_SKIP() << "no cases for code page " << GetACP();
}
