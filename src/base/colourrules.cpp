/*
 * Converts colour rules to settings values and back, and reads and writes their numbered list in a
 * settings section. ColourRuleText and ParseColourRule are a pair: flags, two colours, then the
 * rest of the value as the pattern. ReadColourRules reads keys in order until the first empty one.
 * WriteColourRules numbers the rules it can write without gaps, so that reading finds them all,
 * then deletes the stale keys after them. LogLevelRules builds a fixed preset.
 */
#include "base/colourrules.h"

#include "base/numtext.h"

namespace {

// Keys are numbered from 1, so rule 3 is kept under ColourRule3.
std::string RuleKey(size_t number) { return "ColourRule" + std::to_string(number); }

// Flags, two colours and their commas, then the text.
constexpr size_t MaxValueChars = ColourRuleTextMax + 32;

bool ParseColour(std::string_view field, int8_t& colour) {
    int value = 0;
    if (!WholeNumber(field, value)) return false;
    // Only -1 (the window's own colour) through 15, the palette's last index, pass; 16 or -2 makes
    // the whole rule malformed.
    if (value < RuleDefaultColour || value > 15) return false;
    colour = static_cast<int8_t>(value);
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}   // namespace

std::string ColourRuleText(const ColourRule& rule) {
    if (rule.text.empty() || rule.text.size() > ColourRuleTextMax) return {};
    if (rule.text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return {};
    std::string flags;
    if (rule.wholeLine) flags += 'L';
    if (rule.regex) flags += 'R';
    if (rule.matchCase) flags += 'C';
    if (!rule.enabled) flags += 'X';
    // Flags come in the order L, R, C, X. A rule with none writes "-", because an empty first
    // field is read back as malformed.
    if (flags.empty()) flags = "-";
    std::string value = flags + "," + std::to_string(rule.fore) + "," + std::to_string(rule.back) + "," + rule.text;
    // The settings file drops blanks at a value's ends and a pair of quotes around it: a
    // text that ends in a blank or a quote goes in quotes, which the reading takes off.
    if (IsBlank(value.back()) || value.back() == '"') value = "\"" + value + "\"";
    return value;
}

std::optional<ColourRule> ParseColourRule(std::string_view text) {
    std::string_view flags, fore, back;
    if (!NextField(text, flags) || !NextField(text, fore) || !NextField(text, back)) return std::nullopt;
    ColourRule rule;
    // The struct's default is a whole line, but here only an L flag gives one, so "-" reads back
    // as matches only, as ColourRuleText writes it.
    rule.wholeLine = false;
    if (flags != "-") {
        if (flags.empty()) return std::nullopt;
        for (char f : flags) {
            switch (f) {
            case 'L':
                rule.wholeLine = true;
                break;
            case 'R':
                rule.regex = true;
                break;
            case 'C':
                rule.matchCase = true;
                break;
            case 'X':
                rule.enabled = false;
                break;
            default:
                return std::nullopt;
            }
        }
    }
    if (!ParseColour(fore, rule.fore) || !ParseColour(back, rule.back)) return std::nullopt;
    // Whatever is left after the third comma is the text, commas included.
    if (text.empty() || text.size() > ColourRuleTextMax) return std::nullopt;
    rule.text = std::string(text);
    return rule;
}

ColourRules ReadColourRules(const ProfileSection& section) {
    ColourRules rules;
    for (size_t number = 1; number <= MaxColourRules; ++number) {
        const std::string value = ReadSettingText(section, RuleKey(number), "", MaxValueChars);
        // An empty value ends the list, while a malformed one is skipped and reading goes on.
        if (value.empty()) break;
        if (std::optional<ColourRule> rule = ParseColourRule(value)) rules.push_back(std::move(*rule));
    }
    return rules;
}

void WriteColourRules(const ProfileSection& section, const ColourRules& rules) {
    std::vector<ProfileEntry> entries;
    for (const ColourRule& rule : rules) {
        if (entries.size() >= MaxColourRules) break;
        std::string text = ColourRuleText(rule);
        // Keys follow the entries written, not the rules' places, so an unwritable rule leaves no
        // gap that would end reading early.
        if (!text.empty()) entries.push_back({RuleKey(entries.size() + 1), std::move(text)});
    }
    const size_t written = entries.size();
    if (!entries.empty()) WriteSettingTexts(section, entries);
    // The keys of a longer list go, so that none of its rules comes back.
    for (size_t number = written + 1; number <= MaxColourRules; ++number) {
        // Reading one character is enough to tell whether the key exists; the first missing one
        // ends the old list.
        if (ReadSettingText(section, RuleKey(number), "", 1).empty()) break;
        DeleteSetting(section, RuleKey(number));
    }
}

ColourRules LogLevelRules() {
    // Palette indexes: 0 black, 2 green, 4 red, 6 yellow, 7 white, 8 light grey, 12 dark red.
    auto rule = [](const char* pattern, bool wholeLine, int fore, int back) {
        ColourRule r;
        r.text = pattern;
        r.regex = true;
        r.matchCase = true;
        r.wholeLine = wholeLine;
        r.fore = static_cast<int8_t>(fore);
        r.back = static_cast<int8_t>(back);
        return r;
    };
    return {
        rule("\\bFATAL\\b", true, 7, 12),
        rule("\\bERROR\\b", true, 7, 4),
        rule("\\bWARN(ING)?\\b", true, 0, 6),
        rule("\\bINFO\\b", false, 0, 2),
        rule("\\bDEBUG\\b", true, 8, RuleDefaultColour),
    };
}
