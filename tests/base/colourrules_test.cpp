// Colour rules kept in the settings file: what is written reads back the same whatever the
// pattern holds, a malformed key is passed over without losing the others, and a shorter
// list leaves none of a longer one's keys behind.
#include "base/colourrules.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/settings.h"

#include "base/inifile_testutil.h"

namespace fs = std::filesystem;

namespace {

using ColourRuleFiles = IniFileTest;

ColourRule Rule(std::string text, bool regex, bool matchCase, bool wholeLine, bool enabled, int fore, int back) {
    return ColourRule{std::move(text),          regex, matchCase, wholeLine, enabled, static_cast<int8_t>(fore),
                      static_cast<int8_t>(back)};
}

void ExpectSame(const ColourRules& got, const ColourRules& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << i;
        EXPECT_EQ(got[i].regex, want[i].regex) << i;
        EXPECT_EQ(got[i].matchCase, want[i].matchCase) << i;
        EXPECT_EQ(got[i].wholeLine, want[i].wholeLine) << i;
        EXPECT_EQ(got[i].enabled, want[i].enabled) << i;
        EXPECT_EQ(got[i].fore, want[i].fore) << i;
        EXPECT_EQ(got[i].back, want[i].back) << i;
    }
}

}   // namespace

// Every flag and colour, and texts holding the characters a value could be split or cut
// at (commas, "=", quotes, blanks at the end, UTF-8) come back as written, through
// ReadSettings too.
TEST_F(ColourRuleFiles, RoundTripKeepsFlagsColoursAndOddTexts) {
    const ColourRules rules = {
        Rule("ERROR", false, false, true, true, 7, 4),
        Rule("\\b(WARN|WARNING)\\b,=x", true, true, false, true, 0, 6),
        Rule("trailing blank ", false, true, false, false, -1, 2),
        Rule("\"quoted\"", false, false, true, true, 15, -1),
        Rule(" lead=\xC3\xBC\xE6\x97\xA5", true, false, false, true, -1, -1),
    };
    Write("[Other]\r\nColourRule1=L,1,2,other\r\n[Lectorix]\r\nFontName=Courier\r\n");
    WriteColourRules(Section(), rules);
    ExpectSame(ReadColourRules(Section()), rules);
    Settings s;
    ReadSettings(Section(), s);
    ExpectSame(s.ColourRuleList, rules);
    const std::string text = Text();
    EXPECT_NE(text.find("ColourRule1=L,7,4,ERROR\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ColourRule2=RC,0,6,\\b(WARN|WARNING)\\b,=x\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ColourRule3=\"CX,-1,2,trailing blank \"\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Other]\r\nColourRule1=L,1,2,other\r\n"), std::string::npos) << "another section stays";
}

// A shorter list removes the keys of the longer one; an empty list removes them all; a
// rule that cannot be one value (empty, a line break) is left out without a gap.
TEST_F(ColourRuleFiles, ShorterListLeavesNoStaleKeys) {
    WriteColourRules(Section(), LogLevelRules());
    ASSERT_EQ(ReadColourRules(Section()).size(), 5u);
    WriteColourRules(Section(), {Rule("", false, false, true, true, 1, 2), Rule("a\nb", false, false, true, true, 1, 2),
                                 Rule("only", false, false, true, true, 1, 2)});
    ExpectSame(ReadColourRules(Section()), {Rule("only", false, false, true, true, 1, 2)});
    EXPECT_EQ(Text().find("ColourRule2"), std::string::npos) << Text();
    WriteColourRules(Section(), {});
    EXPECT_TRUE(ReadColourRules(Section()).empty());
    EXPECT_EQ(Text().find("ColourRule"), std::string::npos) << Text();
}

// Malformed values are passed over (the later rules still read); reading stops at the
// first missing number.
TEST_F(ColourRuleFiles, MalformedValuesArePassedOver) {
    Write(
        "[Lectorix]\r\n"
        "ColourRule1=L,7,4,good one\r\n"
        "ColourRule2=Q,7,4,unknown flag\r\n"
        "ColourRule3=L,16,4,colour out of range\r\n"
        "ColourRule4=L,7,-2,colour out of range\r\n"
        "ColourRule5=L,7,x,not a number\r\n"
        "ColourRule6=L,7,4,\r\n"
        "ColourRule7=L,7\r\n"
        "ColourRule8=,7,4,empty flags\r\n"
        "ColourRule9=-,-1,-1,no flags\r\n"
        "ColourRule11=L,1,1,after a gap\r\n");
    ExpectSame(ReadColourRules(Section()),
               {Rule("good one", false, false, true, true, 7, 4), Rule("no flags", false, false, false, true, -1, -1)});
}

// The preset: five regular expressions, in order of severity, case kept, each with a colour.
TEST(ColourRulePreset, LogLevels) {
    const ColourRules rules = LogLevelRules();
    ASSERT_EQ(rules.size(), 5u);
    const char* words[] = {"FATAL", "ERROR", "WARN", "INFO", "DEBUG"};
    for (size_t i = 0; i < rules.size(); ++i) {
        EXPECT_NE(rules[i].text.find(words[i]), std::string::npos) << rules[i].text;
        EXPECT_TRUE(rules[i].regex && rules[i].matchCase && rules[i].enabled) << i;
        EXPECT_FALSE(rules[i].fore == RuleDefaultColour && rules[i].back == RuleDefaultColour) << i;
        EXPECT_FALSE(ColourRuleText(rules[i]).empty()) << i;
    }
}
