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
void DecodeLine(TextEncoding encoding, std::string_view bytes, int tabSize, size_t maxChars,
                std::u32string& out);

#endif
