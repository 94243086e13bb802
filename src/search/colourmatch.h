// The colour rules compiled for a document's encoding and matched line by line, through
// the same line matcher the match list marks its matches with, so that a rule finds what
// Find finds with the same options, at the same columns.
#ifndef LECTORIX_SEARCH_COLOURMATCH_H
#define LECTORIX_SEARCH_COLOURMATCH_H

#include <memory>
#include <vector>

#include "base/colourrules.h"
#include "search/searchengine.h"
#include "viewer/paintplan.h"

struct ByteCase;

struct CompiledRule {
    std::unique_ptr<LineMatcher> matcher;
    bool wholeLine = true;
    RuleColours colours;
    bool gated = false;   // the rule can match only in a line where one of its literals is
};

struct CompiledRules {
    std::vector<CompiledRule> rules;   // the rules turned on whose patterns compiled, in order
    std::vector<size_t> bad;           // the places in the list of rules whose patterns did not
    bool ebcdic = false;               // lines are EBCDIC-translated for the rules
    size_t lastMatchOnly = 0;          // the place in rules of the last match-only rule (0: none)
    MatcherLine line;                  // the line being coloured, fetched once for all rules
    // The gated rules' literals, all looked for in a line in a few passes (at most
    // MaxAnyPatterns a pass), and the rule of each; which rules' literals the line holds.
    std::vector<PairPattern> gate;
    std::vector<size_t> gateRule;
    std::vector<bool> maybe;
    int padByte = 0;                 // what no gate literal matches, padding the line's copy
    int64_t gateLongest = 1;         // the longest gate literal
    std::string padded;              // the line's copy the gate literals are looked for in
    std::vector<PairPattern> pass;   // scratch of one pass
    std::vector<size_t> passRule;
    std::vector<LineMatch> scratch;   // one rule's matches of the line being coloured
};

// Compiles the rules turned on for a document read in encoding (8-bit text in the code
// page whose letters and case cases gives; nullptr: 1252), EBCDIC-translated when ebcdic.
// A rule whose pattern does not compile is skipped and its place noted in bad.
CompiledRules CompileColourRules(const ColourRules& rules, TextEncoding encoding, const ByteCase* cases, bool ebcdic);

// What the rules make of line n of doc (the document's position moves): the first
// whole-line rule that matches gives the line's colours; every match of the others is
// coloured, the earlier rule's colours standing where two overlap. A rule colours at most
// MaxRuleMatches matches a line.
constexpr int MaxRuleMatches = 200;
void ColourLine(CompiledRules& compiled, Document& doc, int64_t n, LineColouring& out);

// The rules' colours of one document's lines, as the painters ask for them.
struct DocumentColours final : ColourSource {
    CompiledRules* compiled = nullptr;
    Document* doc = nullptr;
    void Colours(int64_t n, LineColouring& out) override { ColourLine(*compiled, *doc, n, out); }
};

#endif
