// The encodings a document's text can be read in, and decoding a line of it into the
// characters the view shows.
#ifndef LECTORIX_BASE_TEXTCODEC_H
#define LECTORIX_BASE_TEXTCODEC_H

#include <cstdint>
#include <string>
#include <string_view>

// Ansi, Oem and Ebcdic are the 8-bit views: a character is a byte, shown through the
// program's translations (EBCDIC to ASCII, OEM to ANSI) and the view font's character
// set. Utf8, Utf16Le and Utf16Be are decoded into Unicode characters.
enum class TextEncoding : uint8_t { Ansi, Oem, Ebcdic, Utf8, Utf16Le, Utf16Be };

// The View menu's choice: Automatic detects the encoding when a file opens (a byte-order
// mark, the zero bytes of UTF-16, valid UTF-8 with non-ASCII characters, else the 8-bit
// view), the others force one.
enum class EncodingChoice : uint8_t { Automatic, Ansi, Oem, Ebcdic, Utf8, Utf16Le, Utf16Be };

constexpr bool IsUnicode(TextEncoding e) { return e >= TextEncoding::Utf8; }
constexpr bool IsUtf16(TextEncoding e) { return e == TextEncoding::Utf16Le || e == TextEncoding::Utf16Be; }

// The characters of one line's bytes (no line end), appended to out: in an 8-bit
// encoding each byte as its own value (translations are the caller's), UTF-8 with U+FFFD for each maximal invalid subpart, UTF-16 with surrogate pairs
// joined into one character, a lone surrogate or an odd last byte as U+FFFD. A zero
// character becomes a blank, as in the 8-bit views. tabSize 0 keeps tabs; otherwise a tab
// becomes the blanks up to the next multiple of tabSize characters. At most maxChars
// characters are appended.
void DecodeLine(TextEncoding encoding, std::string_view bytes, int tabSize, size_t maxChars, std::u32string& out);

// The encoding the first bytes of a file are written in: a byte-order mark (EF BB BF,
// FF FE, FE FF), else UTF-16 when the zero bytes fall as in UTF-16 text, else UTF-8 when
// the bytes are UTF-8 holding non-ASCII characters, valid but for a rare bad sequence (at
// most one in a thousand characters, among at least 20 good multibyte ones; a character
// cut off by the end of head counts as good: head may end anywhere in the file), else Ansi.
TextEncoding DetectEncoding(std::string_view head);
// The length of the byte-order mark of encoding at the start of head: 3, 2 or 0.
int ByteOrderMarkLength(TextEncoding encoding, std::string_view head);

// The character c compares as when case does not matter: ASCII, Latin-1, Latin
// Extended-A, Greek, Cyrillic and full-width Latin letters in their lower-case form. Every pair folded
// together has the same length in UTF-8 and in UTF-16, so a match with case ignored is
// as long as the pattern. Anything else is itself.
char32_t FoldCase(char32_t c);
// The characters (upper, lower, and for sigma the final form) that fold to f = FoldCase(c);
// returns how many were written (1..3), f among them.
int CaseVariants(char32_t f, char32_t out[3]);

// One character of text in encoding at bytes[pos], pos moved past it, as DecodeLine reads
// it (an invalid sequence or a lone surrogate as U+FFFD, a zero kept as zero).
char32_t NextChar(TextEncoding encoding, std::string_view bytes, size_t& pos);
// A fixed-length row of Unicode text cut on character boundaries. bytes runs from back
// bytes before the row's own rowBytes bytes to a few bytes after them (3 in UTF-8, 2 in
// UTF-16, fewer at the end of the file). The row holds each character that begins inside
// its own bytes, whole: the rest of one begun in the row before is left to that row, and
// the rest of its own last character is taken from the bytes after.
std::string_view RowOfCharacters(TextEncoding encoding, std::string_view bytes, size_t back, size_t rowBytes);

// c appended to out in encoding (UTF-8, UTF-16 LE or BE; 8-bit encodings take the low byte).
void AppendEncoded(TextEncoding encoding, char32_t c, std::string& out);

#endif
