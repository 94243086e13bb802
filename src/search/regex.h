// Patterns in Perl's syntax, compiled by PCRE2 (JIT where the system allows it), matched
// one line at a time; and the literals every match must contain, which a search scans
// for before it lets the engine look at a line.
#ifndef LECTORIX_SEARCH_REGEX_H
#define LECTORIX_SEARCH_REGEX_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ByteCase;

// How the bytes a pattern runs over are to be read.
enum class RegexText : uint8_t {
    Bytes,   // an 8-bit document's (translated) bytes, classes and case from its code page
    Utf8,    // UTF-8, Unicode classes and case folding; malformed bytes never match
};

struct RegexError {
    int column = 0;       // 1-based, in characters of the pattern
    std::string reason;   // PCRE2's words, e.g. "missing closing parenthesis"
};

// Every match holds one of these strings (compared with ASCII case folding when caseless);
// empty: no such set is known, and every line has to be tried.
struct RequiredLiterals {
    std::vector<std::string> any;
    bool caseless = false;
    // UTF-8: every match holds a byte of 0x80 or more (it begins with a character of a
    // script that has none in ASCII); looked for when no literal of 3 bytes is known.
    bool nonAscii = false;
};

struct RegexCode;   // PCRE2's compiled pattern, match data and limits

class Regex {
public:
    Regex();
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    // False with error filled for a pattern PCRE2 refuses. cases: the letters and case of
    // the code page Bytes are read in (nullptr: 1252).
    bool Compile(std::string_view pattern, bool matchCase, RegexText text, RegexError& error,
                 const ByteCase* cases = nullptr);
    bool Compiled() const { return code_ != nullptr; }
    bool Jitted() const;
    const RequiredLiterals& Literals() const { return literals_; }
    // Whether Find may run over many lines at once to find the first line worth trying: the
    // first match in a run of lines then begins in no line before the first line that has a
    // match of its own (a match may still run past a line end, so its line is tried again).
    bool ManyLines() const { return manyLines_; }

    enum class Result : uint8_t { Match, NoMatch, Limit };
    // The first match in line that begins at or after start (a byte offset); begin and end
    // are byte offsets. Limit: the engine gave up on this line (match or depth limit).
    Result Find(std::string_view line, size_t start, size_t& begin, size_t& end) const;
    // The last match that begins at or before last among those Find Next steps through:
    // the first in line, then each from the end of the one before (one character on after
    // an empty match).
    Result FindLast(std::string_view line, size_t last, size_t& begin, size_t& end) const;

private:
    std::unique_ptr<RegexCode> code_;
    RequiredLiterals literals_;
    RegexText text_ = RegexText::Bytes;
    bool manyLines_ = false;
};

// The literals a pattern's every match must contain, read from its text alone; only what
// is certain is taken (an unknown construct ends a run of literal characters).
RequiredLiterals FindRequiredLiterals(std::string_view pattern, bool matchCase, RegexText text);

// Tests: compile without the JIT, as on a system where it cannot run; take no literals
// from patterns and never run over many lines at once, so that every line goes through
// the engine on its own.
void SetRegexJit(bool allowed);
void SetRegexLiteralFilter(bool on);

#endif
