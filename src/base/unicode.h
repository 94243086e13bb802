// Unicode inside the program. Names, paths and texts travel as UTF-8 std::string; a file
// name may hold an unpaired surrogate (NTFS allows it), so the UTF-8 is really WTF-8: a
// lone surrogate is kept as its three-byte form and comes back as the same UTF-16 unit.
// Win32 gets UTF-16 at the boundary (base/wide_win.h); nothing else converts.
#ifndef LECTORIX_BASE_UNICODE_H
#define LECTORIX_BASE_UNICODE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr char32_t ReplacementChar = 0xFFFD;

// c up to 10FFFF; a surrogate is written in its three-byte (WTF-8) form.
void AppendUtf8(std::string& out, char32_t c);
// c up to 10FFFF; above FFFF as a surrogate pair, a lone surrogate as itself.
void AppendUtf16(std::u16string& out, char32_t c);

// The code point at s[pos], pos moved past it. A byte sequence that is not well formed
// gives U+FFFD for each maximal subpart (as the Unicode standard recommends), so an
// invalid sequence never swallows the valid bytes after it. With allowSurrogates the
// three-byte forms of surrogates (ED A0..BF xx) decode to themselves (WTF-8).
// pos must be below s.size().
char32_t NextUtf8(std::string_view s, size_t& pos, bool allowSurrogates = false);

// The code point at s[pos], pos moved past it: a surrogate pair joined, a lone surrogate
// as itself. pos must be below s.size().
char32_t NextUtf16(std::u16string_view s, size_t& pos);

// UTF-16 (lone surrogates included) to WTF-8, exactly reversible.
std::string Utf16ToUtf8(std::u16string_view s);
// WTF-8 to UTF-16; bytes that are not well formed become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);

// True when s is well-formed UTF-8 (surrogate forms not allowed).
bool IsValidUtf8(std::string_view s);

// Characters (code points; a maximal invalid subpart counts as one) in s.
size_t Utf8Length(std::string_view s);

// The cells c takes in a fixed-pitch row: 0 for a combining mark or a zero-width
// character (it sits on the character before it), 2 for an East Asian wide or fullwidth
// character, 1 for anything else.
int DisplayWidth(char32_t c);
// The cells the characters of s take together.
int64_t DisplayColumns(std::u32string_view s);

#endif
