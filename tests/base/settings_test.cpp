/*
 * Tests that ReadSettings fills a Settings from a profile section with defaults, clamps and
 * compacted recent files, that SaveSettings and WriteRecentFiles write values back in range, in
 * table order and in one write, and never into a nameless section. It also tests IniFileStore's
 * raw key writes, the section-line helpers SetSectionKeys and FindSectionLines, and ReadIntl.
 * SettingsFiles gives each test a fresh temporary folder whose LECTORIX.INI is copied from a
 * fixture or written by Spit, while the win.ini read by the store is taken from the fixture folder
 * itself.
 */
#include "base/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/numtext.h"
#include "shell/startup.h"

namespace fs = std::filesystem;

namespace {

// LCX_SOURCE_DIR is supplied by the build, so the fixtures are found in the source tree wherever
// the tests run.
const std::string DataDir = std::string(LCX_SOURCE_DIR) + "/tests/data/shell/";

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Binary mode writes the text byte for byte, so the \r\n line ends stay exactly as given.
void Spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Each test works on copies in its own temporary directory.
class SettingsFiles : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX in place, which is why the template is a writable std::string;
    // on failure the ASSERT ends SetUp before dir is set.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "lcxshellXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    // Removes the folder with every copy and file a test made in it.
    void TearDown() override { fs::remove_all(dir); }

    // A store over a copy of fixture (or a new file when fixture is empty).
    IniFileStore Store(const std::string& fixture, const std::string& winIni = "win.ini") {
        const fs::path own = dir / "LECTORIX.INI";
        // overwrite_existing lets one test call Store again in the same folder, as the loops below
        // do; an empty fixture leaves whatever Spit wrote, or no file at all.
        if (!fixture.empty()) fs::copy_file(DataDir + fixture, own, fs::copy_options::overwrite_existing);
        return IniFileStore(own.string(), DataDir + winIni);
    }
    std::string OwnText() { return Slurp(dir / "LECTORIX.INI"); }

    fs::path dir;
};

// Only text with nothing but blanks falls back to the default (99 here); text without digits, such
// as "abc" or "-", reads as 0, and numbers past 32 bits hold at the int32 limits.
TEST(ProfileInt, SignsBlanksAndJunk) {
    const struct {
        const char* text;
        int32_t expect;
    } cases[] = {
        {"13", 13},
        {"-13", -13},
        {"+5", 5},
        {"   7", 7},
        {"\t-2", -2},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {"", 99},
        {"   ", 99},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseProfileInt(c.text, 99), c.expect);
    }
}

// Every row at its default, as an empty file, a missing section or a nameless section
// (after a command-line error) must give.
void ExpectDefaults(const Settings& s) {
    for (const SettingRow& row : SettingsTable) {
        SCOPED_TRACE(row.key);
        const std::string_view key = row.key;
        // HdFontSize and BdFontSize are expected at -13 rather than their row default, matching
        // the rule checked below that a 0 there takes FontSize.
        const int16_t expect = (key == "HdFontSize" || key == "BdFontSize") ? -13 : row.def;
        EXPECT_EQ(s.*row.value, expect);
    }
    EXPECT_EQ(s.FontName, "System");
    EXPECT_EQ(s.EditorName, "notepad");
    EXPECT_EQ(s.FilterSpec, "");
    EXPECT_EQ(s.WindowSize, "");
    EXPECT_EQ(s.Recent.count, 0);
}

TEST_F(SettingsFiles, DefaultsFromEmptyFileMissingSectionAndEmptyName) {
    const struct {
        const char* fixture;
        const char* section;
    } cases[] = {
        {"empty.ini", "Lectorix"},
        {"settings.ini", "Nowhere"},
        {"settings.ini", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " [" + c.section + "]");
        IniFileStore store = Store(c.fixture);
        Settings s;
        // The count starts at 5 so a read that left the old count in place would fail.
        s.Recent.count = 5;   // must be reset
        ReadSettings({&store, c.section}, s);
        ExpectDefaults(s);
    }
    // The table keeps its order, first and last rows included.
    EXPECT_STREQ(SettingsTable.front().key, "Fcolour");
    // FontSize must stay at index 16 of the table.
    EXPECT_STREQ(SettingsTable[16].key, "FontSize");
    EXPECT_STREQ(SettingsTable.back().key, "WrapLines");
}

// The fixture's [Lectorix] section holds sizes, signs and out-of-range colours; the recent paths
// are packed into the first three slots and every later slot up to RecentFileSlots is empty.
TEST_F(SettingsFiles, SizesSignsClampsAndCompaction) {
    IniFileStore store = Store("settings.ini");
    Settings s;
    ReadSettings({&store, "Lectorix"}, s);
    EXPECT_EQ(s.FontSize, -13);
    EXPECT_EQ(s.HdFontSize, -13);   // 0: takes FontSize
    EXPECT_EQ(s.BdFontSize, -20);
    EXPECT_EQ(s.MaxLineLen, 80);
    EXPECT_EQ(s.TabSize, 2);
    EXPECT_EQ(s.FixedLineLen, 255);
    EXPECT_EQ(s.Fcolour, 7);   // 16 is no palette index: default
    EXPECT_EQ(s.Bcolour, 1);   // -1 likewise
    EXPECT_EQ(s.RlFcolour, 15);
    EXPECT_EQ(s.FontWeight, 400);   // the second [Lectorix] section is never read
    EXPECT_EQ(s.FontName, "Courier New");
    EXPECT_EQ(s.EditorName, "c:\\tools\\edit.exe");
    EXPECT_EQ(s.WindowSize, "100 50 640 480");
    ASSERT_EQ(s.Recent.count, 3);
    EXPECT_EQ(s.Recent.path[0], "c:\\a.txt");
    EXPECT_EQ(s.Recent.path[1], "c:\\b.txt");
    EXPECT_EQ(s.Recent.path[2], "c:\\c.txt");
    for (int k = 3; k < RecentFileSlots; ++k) EXPECT_EQ(s.Recent.path[static_cast<size_t>(k)], "");
}

// Keys are read from the fixture's [Work] section; FilterSpec is cut to 127 characters, and
// HdFontSize follows FontSize to -9.
TEST_F(SettingsFiles, CaseBlanksQuotesAndUpperClamps) {
    IniFileStore store = Store("settings.ini");
    Settings s;
    ReadSettings({&store, "work"}, s);   // section and keys compare without case
    EXPECT_EQ(s.FontSize, -9);
    EXPECT_EQ(s.MaxLineLen, 5000);
    EXPECT_EQ(s.TabSize, 16);
    EXPECT_EQ(s.FixedLineLen, 1);
    EXPECT_EQ(s.Ptabs, 1);
    EXPECT_EQ(s.Ruler, 1);
    EXPECT_EQ(s.StatusLine, 0);   // not a number
    EXPECT_EQ(s.ButtonBar, 1);    // empty: default
    EXPECT_EQ(s.ScrollBars, 0);
    EXPECT_EQ(s.FontWeight, 700);
    EXPECT_EQ(s.FontName, "Lucida Console");
    EXPECT_EQ(s.FilterSpec.size(), 127u);
    EXPECT_EQ(s.FilterSpec.substr(0, 18), "Logs (*.log)|*.log");
    EXPECT_EQ(s.HdFontSize, -9);
}

// Hostile or mistyped values are brought into range when read, and a Save never writes
// one back out of range (a huge font size made the program grow by gigabytes).
TEST_F(SettingsFiles, OutOfRangeNumbersAreClampedAndNeverWrittenBack) {
    // Every value here is outside its allowed range or choices; the file is written directly, and
    // Store("") keeps it.
    Spit(dir / "LECTORIX.INI",
         "[Lectorix]\r\nFontSize=32767\r\nHdFontSize=-32768\r\nBdFontSize=144\r\n"
         "FontWeight=32767\r\nHdFontWeight=-5\r\nPtabs=7\r\nRuler=-1\r\nAutoZip=0\r\n"
         "MaxLineLen=99999\r\nStBcolour=99\r\nShowTabs=3\r\nRestoreTabs=5\r\nSingleInstance=-2\r\n"
         "WrapLines=9\r\n");
    IniFileStore store = Store("");
    const ProfileSection section{&store, "Lectorix"};
    Settings s;
    ReadSettings(section, s);
    struct Expect {
        int16_t Settings::*value;
        int16_t held;
    };
    // Font sizes are held as negative heights: FontSize=32767 reads as -MaxFontHeight and
    // BdFontSize=144 as -144. Other out-of-range values go to a limit (MaxLineLen 99999 to
    // INT16_MAX, HdFontWeight -5 to 0) or to the row's default (StBcolour 99 to 8).
    const Expect expects[] = {
        {&Settings::FontSize, -MaxFontHeight},
        {&Settings::HdFontSize, -MaxFontHeight},
        {&Settings::BdFontSize, -144},
        {&Settings::FontWeight, MaxFontWeight},
        {&Settings::HdFontWeight, 0},
        {&Settings::Ptabs, 1},
        {&Settings::Ruler, 1},
        {&Settings::AutoZip, 0},
        {&Settings::MaxLineLen, INT16_MAX},
        {&Settings::StBcolour, 8},
        {&Settings::ShowTabs, 1},   // not one of its three choices: the default
        {&Settings::RestoreTabs, 1},
        {&Settings::SingleInstance, 1},
        {&Settings::WrapLines, 1},
    };
    for (const Expect& e : expects) EXPECT_EQ(s.*e.value, e.held);

    // Values set out of range during the run (a dialog, a typed size) are saved in range.
    s.FontSize = -30000;
    s.BdFontSize = 20000;
    s.TabSize = 99;
    s.FontWeight = -1;
    s.ShowTabs = -4;
    s.MaxLineLen = -7;   // no limit, as 0
    SaveSettings(section, s, SavedWindow{});
    const std::string text = OwnText();
    for (const char* line : {"FontSize=144\r\n", "BdFontSize=-144\r\n", "TabSize=16\r\n", "FontWeight=0\r\n",
                             "ShowTabs=1\r\n", "MaxLineLen=0\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Neither raw value may appear anywhere in the saved file.
    EXPECT_EQ(text.find("30000"), std::string::npos);
    EXPECT_EQ(text.find("20000"), std::string::npos);
}

TEST_F(SettingsFiles, LongTextsAreCutOrRefused) {
    // longPath is MaxPathChars + 7 characters, over the limit; okPath is exactly MaxPathChars
    // ("c:\" plus MaxPathChars - 3 letters).
    const std::string longPath = "c:\\" + std::string(MaxPathChars, 'x') + ".txt";
    const std::string okPath = "c:\\" + std::string(MaxPathChars - 3, 'y');   // as long as a path may be
    Spit(dir / "LECTORIX.INI", "[Lectorix]\r\nFontName=" + std::string(40, 'F') + "\r\nEditorName=" + longPath +
                                   "\r\nSavedFile1=" + longPath + "\r\nSavedFile2=" + okPath + "\r\n");
    IniFileStore store = Store("");
    Settings s;
    ReadSettings({&store, "Lectorix"}, s);
    // A 40-character font name is cut to FontNameChars, whereas the editor path is refused whole.
    EXPECT_EQ(s.FontName, std::string(FontNameChars, 'F'));
    EXPECT_EQ(s.EditorName, "notepad");   // a cut program path would run something else
    // The too-long SavedFile1 is dropped and SavedFile2 moves into slot 0.
    ASSERT_EQ(s.Recent.count, 1);
    EXPECT_EQ(s.Recent.path[0], okPath);
}

TEST_F(SettingsFiles, SaveWritesTableInOrderAndReadsBackTheSame) {
    IniFileStore store = Store("settings.ini");
    const ProfileSection section{&store, "Lectorix"};
    Settings s;
    ReadSettings(section, s);
    SavedWindow w;
    w.left = 100;
    w.top = 50;
    w.right = 740;
    w.bottom = 530;
    w.screenWidth = 1024;
    w.screenHeight = 768;
    // The rectangle 100,50 to 740,530 is saved as left, top, width and height: "100 50 640 480".
    SaveSettings(section, s, w);

    const std::string text = OwnText();
    // FontSize read as -13 is written as 13, while HdFontSize keeps its sign.
    EXPECT_NE(text.find("FontSize=13\r\n"), std::string::npos);
    EXPECT_NE(text.find("HdFontSize=-13\r\n"), std::string::npos);
    EXPECT_NE(text.find("WindowSize=100 50 640 480\r\n"), std::string::npos);
    // Keys new to the section follow in table order after the ones it held.
    EXPECT_LT(text.find("RlBcolour=6"), text.find("MkFcolour=0"));
    EXPECT_LT(text.find("MkFcolour=0"), text.find("LoadOnDelete=0"));
    // The other section is untouched.
    EXPECT_NE(text.find("[Work]\r\nfontsize = -9\r\n"), std::string::npos);

    // Every table row and both texts must read back equal to what was saved.
    Settings back;
    ReadSettings(section, back);
    for (const SettingRow& row : SettingsTable) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(back.*row.value, s.*row.value);
    }
    EXPECT_EQ(back.FontName, s.FontName);
    EXPECT_EQ(back.EditorName, s.EditorName);
}

TEST_F(SettingsFiles, SaveIntoEmptyFileWritesKeysInTableOrder) {
    IniFileStore store = Store("empty.ini");
    const ProfileSection section{&store, "Lectorix"};
    Settings s;
    ReadSettings(section, s);
    // The fields are show, left, top, right, bottom, screen width and screen height, in that
    // order.
    SaveSettings(section, s, {WindowShow::Normal, 0, 0, 640, 480, 1024, 768});
    std::string expect = "[Lectorix]\r\n";
    for (const SettingRow& row : SettingsTable) {
        // Only FontSize is written with its sign turned; every other row is written as held.
        const int value = std::string_view(row.key) == "FontSize" ? 13 : s.*row.value;
        expect += std::string(row.key) + "=" + std::to_string(value) + "\r\n";
    }
    // The text keys and the window size follow the table rows, in this order.
    expect += "FontName=System\r\nEditorName=notepad\r\nWindowSize=0 0 640 480\r\n";
    EXPECT_EQ(OwnText(), expect);
}

TEST_F(SettingsFiles, SavedWindowComesBackInItsState) {
    struct Case {
        WindowShow show;
        int32_t left, top, right, bottom;
        const char* text;
        bool maximise;
        int32_t x, y, width, height;
    };
    // Each case saves a rectangle, reads the WindowSize text back and places the window on a 1024
    // by 768 screen; a maximised window keeps its saved rectangle in the text but is placed at 0,0
    // as 1024 by 696 with the heights given here.
    const Case cases[] = {
        {WindowShow::Normal, 100, 50, 740, 530, "100 50 640 480", false, 100, 50, 640, 480},
        // Maximised over the whole screen, and over a work area that a task bar shortens.
        {WindowShow::Maximised, -4, -4, 1028, 772, "-4 -4 1032 776", true, 0, 0, 1024, 696},
        {WindowShow::Maximised, -8, -8, 1032, 736, "-8 -8 1040 776", true, 0, 0, 1024, 696},
        // Minimised: the restored rectangle is what counts.
        {WindowShow::Minimised, 30, 40, 530, 440, "30 40 500 400", false, 30, 40, 500, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh store per case, so one case's saved window cannot feed the next.
        IniFileStore store = Store("empty.ini");
        const ProfileSection section{&store, "Lectorix"};
        Settings s;
        ReadSettings(section, s);
        SaveSettings(section, s, {c.show, c.left, c.top, c.right, c.bottom, 1024, 768});
        // Reading again takes WindowSize from the file rather than the value just saved.
        ReadSettings(section, s);
        EXPECT_EQ(s.WindowSize, c.text);
        PlacementInput in;
        in.screenWidth = 1024;
        in.screenHeight = 768;
        in.iconHeight = 32;
        in.captionHeight = 20;
        in.windowSize = s.WindowSize;
        const WindowPlacement p = ComputePlacement(in);
        EXPECT_EQ(p.maximise, c.maximise);
        EXPECT_FALSE(p.minimise);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
    }
}

TEST_F(SettingsFiles, RecentFilesRoundTripRemovesStaleKeys) {
    // Nine SavedFile keys followed by another key, so the test can check that only the stale
    // recent keys go.
    std::string nine = "[Lectorix]\r\n";
    for (int k = 1; k <= 9; ++k) nine += "SavedFile" + std::to_string(k) + "=c:\\old" + std::to_string(k) + "\r\n";
    nine += "TabSize=4\r\n";
    Spit(dir / "LECTORIX.INI", nine);
    IniFileStore store = Store("");
    const ProfileSection section{&store, "Lectorix"};

    RecentFiles recent;
    recent.path[0] = "c:\\new.txt";
    recent.path[1] = "c:\\old1";
    recent.count = 2;
    WriteRecentFiles(section, recent);

    const std::string text = OwnText();
    EXPECT_EQ(text.find("SavedFile3"), std::string::npos);
    EXPECT_EQ(text.find("SavedFile9"), std::string::npos);
    EXPECT_NE(text.find("TabSize=4"), std::string::npos);
    Settings s;
    ReadSettings(section, s);
    ASSERT_EQ(s.Recent.count, 2);   // not 9 with old entries compacted in after them
    EXPECT_EQ(s.Recent.path[0], "c:\\new.txt");
    EXPECT_EQ(s.Recent.path[1], "c:\\old1");

    // An emptied list removes every key.
    WriteRecentFiles(section, RecentFiles{});
    EXPECT_EQ(OwnText().find("SavedFile"), std::string::npos);
}

// A nameless section comes from a command-line error; every write path must leave the file byte
// for byte as before.
TEST_F(SettingsFiles, NamelessSectionNeverWrites) {
    IniFileStore store = Store("settings.ini");
    const std::string before = OwnText();
    const ProfileSection nameless{&store, ""};
    Settings s;
    ReadSettings(nameless, s);
    WriteSetting(nameless, "IconOnTop", 1);
    SaveSettings(nameless, s, {WindowShow::Normal, 0, 0, 10, 10, 1024, 768});
    RecentFiles r;
    r.path[0] = "c:\\x";
    r.count = 1;
    WriteRecentFiles(nameless, r);
    EXPECT_EQ(OwnText(), before);
}

TEST_F(SettingsFiles, WritesCreateUpdateInsertAndDelete) {
    // No file yet: the first write creates it; sections and keys are found without regard to case.
    IniFileStore store = Store("");   // no file yet
    store.WriteString("One", "A", "1");
    store.WriteString("Two", "B", "2");
    store.WriteString("one", "C", "3");    // into the existing section, before the blank line
    store.WriteString("ONE", "a", "10");   // updates in place, keeps the key's spelling
    // C is placed before the blank line that ends [One], and A keeps its first spelling with its
    // new value.
    EXPECT_EQ(OwnText(), "[One]\r\nA=10\r\nC=3\r\n\r\n[Two]\r\nB=2\r\n");
    EXPECT_EQ(store.GetString("two", "b", "x"), "2");
    EXPECT_EQ(store.GetString("Two", "Missing", "x"), "x");
    store.DeleteKey("One", "A");
    store.DeleteKey("One", "Nothing");
    EXPECT_EQ(OwnText(), "[One]\r\nC=3\r\n\r\n[Two]\r\nB=2\r\n");
    // A key line is found only in its own section.
    EXPECT_EQ(store.GetString("Two", "C", "none"), "none");
}

// A section's keys set at once end as they would set one by one: in place with the
// file's spelling, new ones after the last non-blank line, comments and blanks kept.
TEST(SectionKeys, SetInPlaceOrAfterTheLastLine) {
    // Each case starts from a section's lines and sets several keys at once; keys compare without
    // case, only the first line of a key is changed, a key given twice ends with its last value at
    // its first spelling, and a line starting with ";" is never a key.
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::vector<ProfileEntry> entries;
        std::vector<std::string> expect;
    } cases[] = {
        {"empty section", {}, {{"A", "1"}, {"B", "2"}}, {"A=1", "B=2"}},
        {"in place, spelling kept",
         {"; note", "  tabSIZE = 4 ", "Other=x"},
         {{"TabSize", "8"}},
         {"; note", "tabSIZE=8", "Other=x"}},
        {"the first of two", {"A=1", "A=2"}, {{"a", "3"}}, {"A=3", "A=2"}},
        {"new keys before trailing blanks",
         {"A=1", "", "  "},
         {{"B", "2"}, {"C", "3"}},
         {"A=1", "B=2", "C=3", "", "  "}},
        {"a key given twice", {"X=0"}, {{"N", "1"}, {"X", "1"}, {"n", "2"}}, {"X=1", "N=2"}},
        {"a comment is no key", {";A=1"}, {{";A", "2"}, {"A", "3"}}, {";A=1", ";A=2", "A=3"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = c.lines;
        SetSectionKeys(lines, c.entries);
        EXPECT_EQ(lines, c.expect) << c.what;
    }
}

// The section's own lines, as the readers find it: the first of its name, without regard
// to case, up to the next header, comments and blanks included.
TEST(SectionKeys, TheLinesOfTheFirstSectionOfItsName) {
    // A=0 stands before any header and belongs to no section; " [ ONE ] " counts as a header and
    // ends the first [one], and the later [One] is never read.
    const std::string text = "A=0\r\n[one]\r\nA=1\r\n; c\r\n\r\n [ ONE ] \nB=2\n[two]\r\nC=3\r\n[One]\r\nD=4";
    const struct {
        const char* section;
        std::vector<std::string> expect;
    } cases[] = {
        {"One", {"A=1", "; c", ""}},
        {"Two", {"C=3"}},
        {"three", {}},
    };
    for (const auto& c : cases) {
        // The vector starts non-empty to show FindSectionLines replaces its contents, leaving it
        // empty for a missing section.
        std::vector<std::string> lines{"left over"};
        FindSectionLines(text, c.section, lines);
        EXPECT_EQ(lines, c.expect) << c.section;
    }
}

// The file ends as key by key writes would leave it, other sections untouched, and is
// written once.
TEST_F(SettingsFiles, SectionWrittenAtOnceEndsAsKeyByKey) {
    const std::string text =
        "; top\r\n[Other]\r\nTabSize=3\r\n\r\n[lectorix]\r\n; "
        "mine\r\nTABSIZE=5\r\nButtons=0102\r\n\r\n[Last]\r\nA=1\r\n";
    const std::vector<ProfileEntry> entries = {{"TabSize", "8"}, {"Fcolour", "2"}, {"FontName", "Lucida Console"}};
    // Once into the existing [lectorix] section, spelled differently, and once into a section the
    // file lacks.
    for (const char* section : {"Lectorix", "New"}) {
        SCOPED_TRACE(section);
        // The file is reset before each way of writing so the two results are compared from the
        // same start.
        Spit(dir / "LECTORIX.INI", text);
        IniFileStore store = Store("");
        for (const ProfileEntry& e : entries) store.WriteString(section, e.key, e.value);
        const std::string oneByOne = OwnText();
        Spit(dir / "LECTORIX.INI", text);
        store.WriteStrings(section, entries);
        EXPECT_EQ(OwnText(), oneByOne);
    }
}

// Save Settings hands the store the whole section in one write.
TEST_F(SettingsFiles, SaveSettingsWritesTheFileOnce) {
    // Counts each write, multi-key write and delete passed on to the real store; reads pass
    // through uncounted.
    struct CountingStore final : ProfileStore {
        IniFileStore& file;
        int writes = 0;
        explicit CountingStore(IniFileStore& f) : file(f) {}
        std::string GetString(std::string_view s, std::string_view k, std::string_view d) override {
            return file.GetString(s, k, d);
        }
        void WriteString(std::string_view s, std::string_view k, std::string_view v) override {
            ++writes;
            file.WriteString(s, k, v);
        }
        void WriteStrings(std::string_view s, const std::vector<ProfileEntry>& e) override {
            ++writes;
            file.WriteStrings(s, e);
        }
        void DeleteKey(std::string_view s, std::string_view k) override {
            ++writes;
            file.DeleteKey(s, k);
        }
        std::string GetWinIniString(std::string_view s, std::string_view k, std::string_view d) override {
            return file.GetWinIniString(s, k, d);
        }
    };
    IniFileStore file = Store("settings.ini");
    CountingStore store(file);
    const ProfileSection section{&store, "Lectorix"};
    Settings s;
    ReadSettings(section, s);
    s.TabSize = 6;
    SaveSettings(section, s, {WindowShow::Normal, 0, 0, 640, 480, 1024, 768});
    // Settings, text keys and window size together arrive as a single store call.
    EXPECT_EQ(store.writes, 1);
    Settings back;
    ReadSettings(section, back);
    EXPECT_EQ(back.TabSize, 6);
    EXPECT_EQ(back.FontName, "Courier New");
    EXPECT_EQ(back.WindowSize, "0 0 640 480");
}

TEST_F(SettingsFiles, IntlValuesTruncatedAndDefaults) {
    IniFileStore store = Store("empty.ini");
    IntlSettings intl;
    // ReadIntl reads the win.ini fixture; a key present but empty stays empty.
    ReadIntl(store, intl);
    EXPECT_EQ(intl.iDate, 1);
    EXPECT_EQ(intl.iTime, 1);
    EXPECT_EQ(intl.iMeasure, 1);
    EXPECT_EQ(intl.sDate, ".");
    EXPECT_EQ(intl.sTime, ":");
    EXPECT_EQ(intl.s1159, "morn");
    EXPECT_EQ(intl.s2359, "");   // present but empty stays empty, as Windows gives it

    // The empty fixture serves as win.ini too, so every value comes from the defaults, overwriting
    // the 2 and "x" set first.
    IniFileStore bare = Store("empty.ini", "empty.ini");
    IntlSettings def;
    def.iDate = 2;
    def.sDate = "x";
    ReadIntl(bare, def);
    EXPECT_EQ(def.iDate, 0);
    EXPECT_EQ(def.iTime, 0);
    EXPECT_EQ(def.iMeasure, 0);
    EXPECT_EQ(def.sDate, "/");
    EXPECT_EQ(def.sTime, ":");
    EXPECT_EQ(def.s1159, "AM");
    EXPECT_EQ(def.s2359, "PM");
}

}   // namespace
