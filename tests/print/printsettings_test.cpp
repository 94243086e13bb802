/*
 * Tests the print settings against a real INI file: loading defaults, trimming stored values,
 * saving them and reading them back, plus the conversion of margin text to device units. TempIni
 * gives each test its own temporary directory holding LECTORIX.INI and WIN.INI. It points an
 * IniFileStore at those two paths and lays a ProfileSection for the "Lectorix" section over that
 * store, then deletes the directory when the test ends. The load tests check the defaults for each
 * measure and how stored values are cut to size. The save test checks key order and the exact CRLF
 * text, then loads the file back.
 */
#include "print/printsettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Members are built in declaration order: dir gets its value before store takes paths from it, and
// store exists before section takes its address, so reordering these fields would break the
// constructor.
struct TempIni {
    std::filesystem::path dir;
    IniFileStore store;
    ProfileSection section;

    // The directory name joins the run's random seed and the current test's name, so each test in
    // a run writes its own files.
    explicit TempIni(const std::string& text)
            : dir(std::filesystem::temp_directory_path() /
                  ("lcxprint-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())),
              store((dir / "LECTORIX.INI").string(), (dir / "WIN.INI").string()),
              section{&store, "Lectorix"} {
        // The file is written only after the directory exists; binary mode writes the given text
        // byte for byte, so any \r\n stays as it was given.
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "LECTORIX.INI", std::ios::binary) << text;
    }
    // Removes the directory with both INI files and anything else written there.
    ~TempIni() { std::filesystem::remove_all(dir); }
    // Reads the INI back in binary mode so the save test can look for \r\n line ends exactly as
    // they were written.
    std::string Text() const {
        std::ifstream in(dir / "LECTORIX.INI", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST(MarginToDevice, Conversions) {
    struct Case {
        const char* text;
        int32_t dpi;
        // Only 1 (inches) and 0 (centimetres) are used below.
        int measure;   // iMeasure: 1 inches, 0 centimetres
        int32_t device;
    };
    // Results are truncated, not rounded: 2.5 cm at 300 dpi is 2.5 / 2.54 * 300 = 295.3, expected
    // 295, and 1.25 cm is 147.6, expected 147; "1.255" is expected to give the same 147. Empty
    // text means a zero margin. A comma, a sign, a blank, a unit, a second point, too many digits
    // or too many decimals each give -1.
    const Case cases[] = {
        {"1", 300, 1, 300},
        {"0.5", 300, 1, 150},
        {"2.5", 300, 0, 295},
        {"1.25", 300, 0, 147},
        {"1.255", 300, 0, 147},
        {".5", 300, 1, 150},
        {"", 300, 1, 0},
        {"0.0", 300, 1, 0},
        {"1.", 600, 1, 600},
        {"99999", 600, 1, 59999400},   // would overflow 32 bits on the way
        {"1,5", 300, 1, -1},
        {"-1", 300, 1, -1},
        {"1.2.3", 300, 1, -1},
        {"1 cm", 300, 0, -1},
        {" 1", 300, 1, -1},
        {"+1", 300, 1, -1},
        {"123456789012345678901234567890", 300, 1, -1},
        {"0.00000000000000000000001", 300, 1, -1},
    };
    // One test covers every case, so the message names the text and dpi that failed.
    for (const Case& c : cases)
        EXPECT_EQ(MarginToDevice(c.text, c.dpi, c.measure), c.device) << '"' << c.text << "\" at " << c.dpi;
}

TEST(PrintSettings, DefaultsFollowTheMeasure) {
    // A fresh TempIni on each pass means the empty file holds nothing saved by the other measure.
    for (int measure : {1, 0}) {
        TempIni ini("");
        PrintSettings p;
        LoadPrintSettings(ini.section, measure, "Courier New", p);
        EXPECT_EQ(p.Header, "&f&l");
        EXPECT_EQ(p.Footer, "/-&p-");
        if (measure) {
            EXPECT_EQ(p.LeftMargin, "1");
            EXPECT_EQ(p.TopMargin, "0.5");
            EXPECT_EQ(p.BottomMargin, "0.5");
        } else {
            EXPECT_EQ(p.LeftMargin, "2.5");
            EXPECT_EQ(p.TopMargin, "1.25");
            EXPECT_EQ(p.BottomMargin, "1.25");
        }
        EXPECT_EQ(p.RightMargin, "0.0");
        EXPECT_EQ(p.HdFontName, "Courier New");
        EXPECT_EQ(p.BdFontName, "Courier New");
        // All four flags default to off; they are checked together through their sum.
        EXPECT_EQ(p.PrintHF + p.PrintDefFont + p.ProcFF + p.WrapOutput, 0);
    }
}

TEST(PrintSettings, ReadsAndCutsStoredValues) {
    TempIni ini(
        "[Lectorix]\r\nHeader=&d/&f/&t and a great deal more text than fifty-nine characters\r\n"
        "Footer=\r\nLeftMargin=1.2345678\r\nTopMargin=2\r\nBottomMargin=abc\r\nRightMargin=.5\r\n"
        "PrintHF=1\r\nPrintDefFont=1\r\nProcFF=1\r\nWrapOutput=1\r\n"
        "HdFontName=Arial\r\nBdFontName=A face name much longer than thirty-one characters\r\n");
    PrintSettings p;
    LoadPrintSettings(ini.section, 1, "Courier New", p);
    // The over-long header is cut to exactly HeaderFooterMax characters, keeping its start.
    EXPECT_EQ(p.Header.size(), HeaderFooterMax);
    EXPECT_EQ(p.Header.substr(0, 10), "&d/&f/&t a");
    EXPECT_EQ(p.Footer, "");   // an empty footer prints none
    // Margin text is cut to its first five characters: "1.2345678" becomes "1.234".
    EXPECT_EQ(p.LeftMargin, "1.234");
    EXPECT_EQ(p.TopMargin, "2");
    EXPECT_EQ(p.BottomMargin, "abc");   // refused later, when converted
    EXPECT_EQ(p.RightMargin, ".5");
    EXPECT_EQ(p.PrintHF, 1);
    EXPECT_EQ(p.PrintDefFont, 1);
    EXPECT_EQ(p.ProcFF, 1);
    EXPECT_EQ(p.WrapOutput, 1);
    EXPECT_EQ(p.HdFontName, "Arial");
    // The over-long face name is cut to FontFaceMax characters.
    EXPECT_EQ(p.BdFontName.size(), FontFaceMax);
}

TEST(PrintSettings, SaveWritesTwentyKeysInOrderAndReadsBack) {
    TempIni ini("");
    PrintSettings p;
    // Measure 0, so the top and bottom margins left untouched save as the centimetre default 1.25.
    LoadPrintSettings(ini.section, 0, "Fixedsys", p);
    p.Header = "&f";
    p.LeftMargin = "3";
    p.WrapOutput = 1;
    Settings o{};
    o.HdFontSize = -16;   // held negative, written as its size
    o.HdFontWeight = 700;
    o.UseHeadFont = 1;
    o.BdFontSize = -11;
    o.BdFontItalic = 1;
    SavePrintSettings(ini.section, p, o);
    const std::string text = ini.Text();
    const char* keys[] = {"Header=&f",        "Footer=/-&p-",      "LeftMargin=3",        "RightMargin=0.0",
                          "TopMargin=1.25",   "BottomMargin=1.25", "PrintHF=0",           "ProcFF=0",
                          "PrintDefFont=0",   "WrapOutput=1",      "HdFontName=Fixedsys", "HdFontSize=16",
                          "HdFontWeight=700", "HdFontItalic=0",    "UseHeadFont=1",       "BdFontName=Fixedsys",
                          "BdFontSize=11",    "BdFontWeight=0",    "BdFontItalic=1",      "UseBodyFont=0"};
    size_t at = 0;
    // Each key with its CRLF is searched for from where the previous key was found, so a key
    // written out of order is missed and the ASSERT ends the test; the \r\n also stops a key from
    // matching the start of a longer value.
    for (const char* key : keys) {
        const size_t found = text.find(std::string(key) + "\r\n", at);
        ASSERT_NE(found, std::string::npos) << key << " after offset " << at << " in\n" << text;
        at = found;
    }
    PrintSettings back;
    // Loading with a different default face shows that Fixedsys can only have come from the saved
    // file.
    LoadPrintSettings(ini.section, 0, "Other", back);
    EXPECT_EQ(back.Header, "&f");
    EXPECT_EQ(back.LeftMargin, "3");
    EXPECT_EQ(back.WrapOutput, 1);
    EXPECT_EQ(back.HdFontName, "Fixedsys");
}

}   // namespace
