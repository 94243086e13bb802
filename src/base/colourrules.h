// Colour rules: lines coloured by what they hold. Each rule is a text or a regular
// expression (the Find dialog's options), a foreground and background colour, and whether
// it colours its matching lines whole or only its matches. They are kept in the settings
// section, one key a rule, "ColourRuleN=flags,fore,back,text": the text comes last and
// runs to the end of the line, so that a comma or "=" in a pattern comes back as it was.
#ifndef LECTORIX_BASE_COLOURRULES_H
#define LECTORIX_BASE_COLOURRULES_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/profile.h"

// At most this many rules are kept; reading stops there too.
constexpr size_t MaxColourRules = 64;
// The longest text a rule keeps: the Find dialog's field.
constexpr size_t ColourRuleTextMax = 4096;
// A rule's colour that leaves the output window's own colour (fore or back) as it is.
constexpr int8_t RuleDefaultColour = -1;

struct ColourRule {
    std::string text;   // UTF-8, as typed
    bool regex = false;
    bool matchCase = false;
    bool wholeLine = true;   // else only the matches are coloured
    bool enabled = true;
    int8_t fore = RuleDefaultColour;   // a palette index 0..15, or RuleDefaultColour
    int8_t back = RuleDefaultColour;
};

using ColourRules = std::vector<ColourRule>;

// "LRC,15,4,ERROR": flags (L whole line, R regular expression, C match case, X turned off;
// "-" for none), the colours (-1 the window's own), the text. Empty when the rule cannot be
// written as one value (an empty text, a line break in it).
std::string ColourRuleText(const ColourRule& rule);
// The rule of one key's value; none when it is not one ColourRuleText makes (a malformed
// value is passed over, never half read). The pattern itself is not checked here.
std::optional<ColourRule> ParseColourRule(std::string_view text);

// ColourRule1.., up to the first missing key, skipping malformed ones.
ColourRules ReadColourRules(const ProfileSection& section);
// Replaces the rules kept with these in one write (at most MaxColourRules; those that
// cannot be written are left out), and removes the keys of a longer list kept before.
void WriteColourRules(const ProfileSection& section, const ColourRules& rules);

// The preset "Log levels": FATAL and ERROR lines white on red, WARN lines black on yellow,
// INFO in green and DEBUG lines grey.
ColourRules LogLevelRules();

#endif
