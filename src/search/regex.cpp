#include "search/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include "base/translate.h"

namespace {

bool JitAllowed = true;
bool LiteralFilter = true;

// An engine that backtracks without end on one line gives up after this many steps (or
// this deep a recursion) from one place in it, and the search goes on with the next line.
// A line of a text document holds at most a few thousand bytes: an honest pattern stays
// far below. The allowance is what the interpreter spends in a few hundredths of a second
// (the JIT in a few thousandths), so that a file whose every line runs away still lets the
// window answer and Esc stop between two lines.
constexpr uint32_t MatchLimit = 200'000;
constexpr uint32_t DepthLimit = 10'000;

// Character tables for 8-bit text from the code page's letters and case (ASCII as the C
// locale has it), so a pattern folds a letter exactly as a literal does, on every system,
// whatever its locale.
struct ByteTables {
    std::array<uint8_t, 1088> t{};
    explicit ByteTables(const ByteCase& bc) {
        auto isUpper = [&](int c) { return bc.lower[c] != c; };
        auto isLower = [&](int c) { return bc.upper[c] != c; };
        auto isAlpha = [&](int c) { return bc.letter[c]; };
        auto isDigit = [](int c) { return c >= '0' && c <= '9'; };
        auto isSpace = [](int c) { return c == ' ' || (c >= 9 && c <= 13); };
        auto isCntrl = [](int c) { return c < 32 || c == 127; };
        auto isPrint = [&](int c) { return (c >= 32 && c < 127) || c >= 0xA0 || isAlpha(c); };
        auto isGraph = [&](int c) { return isPrint(c) && c != ' ' && c != 0xA0; };
        uint8_t* lcc = t.data();
        uint8_t* fcc = lcc + 256;
        uint8_t* cbits = fcc + 256;
        uint8_t* ctypes = cbits + 320;
        for (int c = 0; c < 256; ++c) {
            lcc[c] = bc.lower[c];
            fcc[c] = isLower(c) ? bc.upper[c] : bc.lower[c];
            auto set = [&](int offset, bool on) {
                if (on) cbits[offset + c / 8] |= static_cast<uint8_t>(1u << (c & 7));
            };
            const bool alnum = isAlpha(c) || isDigit(c);
            set(0, isSpace(c));
            set(32, isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
            set(64, isDigit(c));
            set(96, isUpper(c));
            set(128, isLower(c));
            set(160, alnum || c == '_');
            set(192, isGraph(c));
            set(224, isPrint(c));
            set(256, isGraph(c) && !alnum);
            set(288, isCntrl(c));
            ctypes[c] =
                static_cast<uint8_t>((isSpace(c) ? 0x01 : 0) | (isAlpha(c) ? 0x02 : 0) | (isLower(c) ? 0x04 : 0) |
                                     (isDigit(c) ? 0x08 : 0) | (alnum || c == '_' ? 0x10 : 0));
        }
    }
};

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// --- The literals every match holds ---------------------------------------------------

struct LiteralReader {
    std::string_view p;
    bool caseless;
    bool utf8;
    size_t i = 0;
    bool failed = false;

    // A quantifier at i: its least count (-1: none there). Skips it with any lazy or
    // possessive mark.
    int Quantifier() {
        if (i >= p.size()) return -1;
        int min = -1;
        const char c = p[i];
        if (c == '*' || c == '?') min = 0, ++i;
        else if (c == '+') min = 1, ++i;
        else if (c == '{') {
            size_t j = i + 1;
            int n = 0, digits = 0;
            while (j < p.size() && p[j] >= '0' && p[j] <= '9' && digits < 6) n = n * 10 + (p[j++] - '0'), ++digits;
            if (digits == 0) return -1;
            if (j < p.size() && p[j] == ',') {
                ++j;
                while (j < p.size() && p[j] >= '0' && p[j] <= '9') ++j;
            }
            if (j >= p.size() || p[j] != '}') return -1;
            i = j + 1;
            min = n;
        } else {
            return -1;
        }
        if (i < p.size() && (p[i] == '?' || p[i] == '+')) ++i;
        return min;
    }

    // Skips a bracketed class starting at i ('[').
    void SkipClass() {
        ++i;
        if (i < p.size() && p[i] == '^') ++i;
        if (i < p.size() && p[i] == ']') ++i;
        while (i < p.size() && p[i] != ']') {
            if (p[i] == '\\') i += 2;
            else if (p[i] == '[' && i + 1 < p.size() && p[i + 1] == ':') {
                const size_t e = p.find(":]", i + 2);
                if (e == std::string_view::npos) {
                    failed = true;
                    return;
                }
                i = e + 2;
            } else {
                ++i;
            }
        }
        if (i >= p.size()) failed = true;
        else ++i;
    }

    // Skips to just past the next close from i.
    void SkipTo(char close) {
        const size_t e = p.find(close, i);
        if (e == std::string_view::npos) failed = true;
        else i = e + 1;
    }

    // Skips an escape that is not one literal character; i at the backslash.
    void SkipEscape() {
        const char d = p[i + 1];
        i += 2;
        auto skipWhile = [&](auto pred, int max) {
            for (int k = 0; k < max && i < p.size() && pred(p[i]); ++k) ++i;
        };
        auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
        auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        const bool braced = i < p.size() && p[i] == '{';
        // Classes, anchors, line ends and control characters: the two characters alone.
        if (std::string_view("dDwWsSbBAzZGKRXhHvVntrfeaC").find(d) != std::string_view::npos) return;
        switch (d) {
        case 'p':
        case 'P':
            if (braced) SkipTo('}');
            else ++i;
            return;
        case 'x':
            if (braced) SkipTo('}');
            else skipWhile(isHex, 2);
            return;
        case 'o':
            if (braced) SkipTo('}');
            else failed = true;
            return;
        case 'N':
            if (braced) SkipTo('}');
            return;
        case 'c':
            ++i;
            return;
        case 'k':
            if (i >= p.size()) {
                failed = true;
                return;
            }
            SkipTo(p[i] == '<' ? '>' : p[i] == '{' ? '}' : '\'');
            return;
        case 'g':
            SkipGroupReference();
            return;
        default:
            if (isDigit(d)) {
                skipWhile(isDigit, 10);
                return;
            }
            failed = true;   // an escape this reader does not know: take nothing
        }
    }

    // Skips what follows \g, i just after it: a group's name or number, braced, in angle
    // brackets or quotes, or a plain (relative) number.
    void SkipGroupReference() {
        if (i >= p.size()) {
            failed = true;
            return;
        }
        if (p[i] == '{') SkipTo('}');
        else if (p[i] == '<') SkipTo('>');
        else if (p[i] == '\'') {
            ++i;
            SkipTo('\'');
        } else {
            if (p[i] == '-' || p[i] == '+') ++i;
            for (int k = 0; k < 10 && i < p.size() && p[i] >= '0' && p[i] <= '9'; ++k) ++i;
        }
    }

    // Skips a group starting at i ('('), nested groups, classes and escapes included.
    void SkipGroup() {
        int depth = 0;
        while (i < p.size()) {
            const char c = p[i];
            if (c == '\\') i += 2;
            else if (c == '[') {
                SkipClass();
                if (failed) return;
            } else if (c == '(') ++depth, ++i;
            else if (c == ')') {
                ++i;
                if (--depth == 0) return;
            } else {
                ++i;
            }
        }
        failed = true;
    }

    // Whether the group at i ('(') is one this reader cannot pass over: a verb, a comment,
    // or an option setting for the rest of the pattern ("(?x)"), which changes how
    // everything after it reads.
    bool UnreadableGroup() const {
        if (p.substr(i, 2) == "(*" || p.substr(i, 3) == "(?#") return true;
        if (p.substr(i, 2) != "(?") return false;
        size_t j = i + 2;
        while (j < p.size() && (std::isalpha(static_cast<unsigned char>(p[j])) || p[j] == '-' || p[j] == '^')) ++j;
        return j > i + 2 && j < p.size() && p[j] == ')';
    }

    // One character of the pattern at i, taken: a byte, or a whole UTF-8 sequence.
    std::string TakeCharacter() {
        size_t n = 1;
        if (utf8)
            while (i + n < p.size() && IsContinuation(static_cast<uint8_t>(p[i + n]))) ++n;
        std::string ch(p.substr(i, n));
        i += n;
        return ch;
    }

    // Whether a character of the pattern whose first byte is b matches only itself as the
    // literal scan compares bytes. Caseless, a letter outside ASCII folds by tables this
    // scan does not share, and in Unicode K and S have partners outside ASCII (the Kelvin
    // sign, the long s).
    bool ScansAsItself(uint8_t b) const {
        if (b == '\n' || b == '\r') return false;
        if (caseless && b >= 0x80) return false;
        return !(caseless && utf8 && (b == 'k' || b == 'K' || b == 's' || b == 'S'));
    }

    // The best literal of one alternative, up to '|' or the end.
    std::string Branch() {
        std::string run, best;
        auto endRun = [&] {
            if (run.size() > best.size()) best = run;
            run.clear();
        };
        while (i < p.size() && !failed) {
            const char c = p[i];
            if (c == '|') break;
            if (c == ')' || c == '*' || c == '+' || c == '?' || c == '{' || (c == '(' && UnreadableGroup())) {
                failed = true;
                break;
            }
            if (c == '(' || c == '[' || c == '.' || c == '^' || c == '$') {
                // A group, a class, any character or an anchor: no literal text here.
                endRun();
                if (c == '(') SkipGroup();
                else if (c == '[') SkipClass();
                else ++i;
                Quantifier();
                continue;
            }
            if (c == '\\') {
                if (i + 1 >= p.size() || p[i + 1] == 'Q' || p[i + 1] == 'E') {
                    failed = true;
                    break;
                }
                if (std::isalnum(static_cast<unsigned char>(p[i + 1]))) {
                    endRun();
                    SkipEscape();
                    Quantifier();
                    continue;
                }
                i += 1;   // an escaped sign or a character outside ASCII stands for itself
            }
            const std::string ch = TakeCharacter();
            const bool literal = ScansAsItself(static_cast<uint8_t>(ch[0]));
            const int min = Quantifier();
            if (!literal || min == 0) {
                endRun();
                continue;
            }
            run += ch;
            if (min > 0) {
                // At least one copy; the last copy is next to what follows.
                endRun();
                run = ch;
            }
        }
        endRun();
        return best;
    }
};

// Whether every match a pattern has in one line it also has, at the same place, when the
// line is followed by others: true where the pattern looks at nothing past what it takes
// and can always give back what it took. Refused: anchors and lookaround (they see the
// subject's ends, or the next line), \K (a match beginning in a later line than its try),
// verbs, atomic groups, possessive quantifiers and \R and \X (they keep a line end once
// taken), and what matches nearly anything including a line end (negated classes and
// escapes, (?s)), with which a failing try would run on over many lines. \b is kept: a
// line end is no word character, as the end of a line alone is not.
bool StaysInLine(std::string_view p) {
    size_t escapeEnd = std::string_view::npos;   // the closing brace of the last \p{..}
    for (size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '\\') {
            if (++i < p.size() && (p[i] == '\0' || std::strchr("AzZGKRXCQEDWHPg", p[i]))) return false;
            // The braces of \p{..}, \x{..}, \o{..}: a + after them repeats the character.
            if (i + 1 < p.size() && std::strchr("pxo", p[i]) && p[i + 1] == '{') {
                i = escapeEnd = p.find('}', i);
                if (i == std::string_view::npos) return false;
            }
        } else if (c == '$' || c == '^') {
            return false;
        } else if (c == '+' && i > 0 && i - 1 != escapeEnd && std::strchr("*+?}", p[i - 1])) {
            return false;
        } else if (c == '(' && i + 1 < p.size() && p[i + 1] == '*') {
            return false;
        } else if (c == '(' && i + 1 < p.size() && p[i + 1] == '?') {
            // Only (?:...) and option letters other than s.
            size_t j = i + 2;
            while (j < p.size() && (std::isalpha(static_cast<unsigned char>(p[j])) || p[j] == '-') && p[j] != 's') ++j;
            if (j >= p.size() || (p[j] != ')' && p[j] != ':')) return false;
            i = j;
        }
    }
    return true;
}

// Whether every match begins with a character of a script that has no character in ASCII:
// the pattern, without alternatives, begins with \p{Script} taken at least once.
bool BeginsOutsideAscii(std::string_view p) {
    static const char* const scripts[] = {"Cyrillic",   "Greek",    "Armenian", "Hebrew",   "Arabic",
                                          "Devanagari", "Bengali",  "Thai",     "Georgian", "Hangul",
                                          "Hiragana",   "Katakana", "Han",      "Ethiopic", "Tamil"};
    if (p.substr(0, 4) == "(?i)") p.remove_prefix(4);
    if (p.find('|') != std::string_view::npos || p.substr(0, 3) != "\\p{") return false;
    const size_t close = p.find('}');
    if (close == std::string_view::npos) return false;
    const std::string_view name = p.substr(3, close - 3);
    bool known = false;
    for (const char* s : scripts) known = known || name == s;
    if (!known) return false;
    const std::string_view rest = p.substr(close + 1);
    return rest.empty() || (rest[0] != '*' && rest[0] != '?' && rest.substr(0, 2) != "{0" && rest.substr(0, 2) != "{,");
}

}   // namespace

RequiredLiterals FindRequiredLiterals(std::string_view pattern, bool matchCase, RegexText text) {
    LiteralReader r{pattern, !matchCase, text == RegexText::Utf8};
    if (pattern.substr(0, 4) == "(?i)") {
        r.caseless = true;
        r.i = 4;
    }
    RequiredLiterals out;
    out.caseless = r.caseless;
    for (;;) {
        std::string best = r.Branch();
        if (r.failed || best.empty()) return {};
        out.any.push_back(std::move(best));
        if (r.i >= pattern.size()) break;
        ++r.i;   // the '|'
    }
    return out;
}

// --- The engine -----------------------------------------------------------------------

struct RegexCode {
    std::unique_ptr<ByteTables> tables;   // an 8-bit pattern's, used by the code as long as it lives
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;
    bool jit = false;
    ~RegexCode() {
        if (stack) pcre2_jit_stack_free(stack);
        if (context) pcre2_match_context_free(context);
        if (data) pcre2_match_data_free(data);
        if (code) pcre2_code_free(code);
    }
};

Regex::Regex() = default;
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::Jitted() const { return code_ && code_->jit; }

void SetRegexJit(bool allowed) { JitAllowed = allowed; }
void SetRegexLiteralFilter(bool on) { LiteralFilter = on; }

namespace {

// The pattern compiled, JIT-compiled where the system allows it, with its match data and
// limits; null with code and offset set when PCRE2 refuses it, with code 0 when memory ran out.
std::unique_ptr<RegexCode> MakeCode(std::string_view pattern, uint32_t options, RegexText text, const ByteCase* cases,
                                    int& code, PCRE2_SIZE& offset) {
    pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
    if (!cc) return nullptr;
    auto c = std::make_unique<RegexCode>();
    if (text == RegexText::Bytes) {
        c->tables = std::make_unique<ByteTables>(cases ? *cases : AnsiByteCase());
        pcre2_set_character_tables(cc, c->tables->t.data());
    }
    c->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &code, &offset, cc);
    pcre2_compile_context_free(cc);
    if (!c->code) return nullptr;
    code = 0;   // from here on, a failure is one of memory
    // The JIT may be missing, or the system may refuse memory that can be run: the
    // interpreter then gives the same answers, more slowly.
    c->jit = JitAllowed && pcre2_jit_compile(c->code, PCRE2_JIT_COMPLETE) == 0;
    c->data = pcre2_match_data_create_from_pattern(c->code, nullptr);
    c->context = pcre2_match_context_create(nullptr);
    if (!c->data || !c->context) return nullptr;
    pcre2_set_match_limit(c->context, MatchLimit);
    pcre2_set_depth_limit(c->context, DepthLimit);
    if (c->jit) {
        c->stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
        if (c->stack) pcre2_jit_stack_assign(c->context, nullptr, c->stack);
    }
    return c;
}

// A match of c in line beginning at or after start: Match, NoMatch or Limit.
Regex::Result Run(const RegexCode& c, std::string_view line, size_t start, size_t& begin, size_t& end) {
    if (start > line.size()) return Regex::Result::NoMatch;
    // The JIT's code reads malformed UTF-8 by itself (PCRE2_MATCH_INVALID_UTF): called
    // directly, it skips the checks of pcre2_match, a good part of a short line's cost.
    const auto subject = reinterpret_cast<PCRE2_SPTR>(line.data());
    const int rc = c.jit ? pcre2_jit_match(c.code, subject, line.size(), start, 0, c.data, c.context)
                         : pcre2_match(c.code, subject, line.size(), start, 0, c.data, c.context);
    if (rc >= 0) {
        const PCRE2_SIZE* v = pcre2_get_ovector_pointer(c.data);
        begin = v[0];
        end = v[1] < v[0] ? v[0] : v[1];   // \K in a lookahead can put the end first
        return Regex::Result::Match;
    }
    switch (rc) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
    case PCRE2_ERROR_NOMEMORY:
        return Regex::Result::Limit;
    default:
        return Regex::Result::NoMatch;
    }
}

}   // namespace

bool Regex::Compile(std::string_view pattern, bool matchCase, RegexText text, RegexError& error,
                    const ByteCase* cases) {
    code_.reset();
    literals_ = {};
    manyLines_ = false;
    text_ = text;
    uint32_t options = matchCase ? 0 : PCRE2_CASELESS;
    if (text == RegexText::Utf8) options |= PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    int code = 0;
    PCRE2_SIZE offset = 0;
    code_ = MakeCode(pattern, options, text, cases, code, offset);
    if (!code_) {
        if (code == 0) return false;   // out of memory
        PCRE2_UCHAR message[256] = {};
        pcre2_get_error_message(code, message, sizeof message);
        error.reason = reinterpret_cast<const char*>(message);
        // The offset is in bytes; the dialog counts characters.
        int column = 1;
        for (size_t k = 0; k < offset && k < pattern.size(); ++k)
            if (text == RegexText::Bytes || !IsContinuation(static_cast<uint8_t>(pattern[k]))) ++column;
        error.column = column;
        return false;
    }
    if (LiteralFilter) literals_ = FindRequiredLiterals(pattern, matchCase, text);
    if (LiteralFilter && text == RegexText::Utf8 && BeginsOutsideAscii(pattern)) {
        bool weak = true;   // a blank or a digit rules out fewer lines than a byte outside ASCII
        for (const std::string& l : literals_.any) weak = weak && l.size() < 3;
        if (weak) {
            literals_.any.clear();
            literals_.nonAscii = true;
        }
    }
    manyLines_ = LiteralFilter && StaysInLine(pattern);
    return true;
}

Regex::Result Regex::Find(std::string_view line, size_t start, size_t& begin, size_t& end) const {
    return code_ ? Run(*code_, line, start, begin, end) : Result::NoMatch;
}

// The matches Find Next steps through, each try from the end of the match before (one
// character on after an empty one), up to the last that begins at or before last.
Regex::Result Regex::FindLast(std::string_view line, size_t last, size_t& begin, size_t& end) const {
    bool found = false;
    size_t b = 0, e = 0;
    for (size_t q = 0; q <= line.size();) {
        const Result r = Find(line, q, b, e);
        if (r == Result::Limit) return r;
        if (r == Result::NoMatch || b > last) break;
        begin = b;
        end = e;
        found = true;
        q = e > b ? e : b + 1;
        if (text_ == RegexText::Utf8)
            while (q < line.size() && IsContinuation(static_cast<uint8_t>(line[q]))) ++q;
    }
    return found ? Result::Match : Result::NoMatch;
}
