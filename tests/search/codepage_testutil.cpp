/*
 * Converts text between code pages with glibc's iconv and builds a code page's ByteCase table from
 * the C.UTF-8 locale's wide-character letter and case functions. GlibcCase decodes each byte, and
 * each lead byte's pairs, to a character. It classifies that character and maps its upper and
 * lower case back to single bytes before IndexCodePage finishes the table. It sets the process's
 * LC_CTYPE, which stays set after it returns.
 */
#include "search/codepage_testutil.h"

#include <iconv.h>
#include <clocale>
#include <cwctype>
#include "base/unicode.h"

std::string Iconv(const std::string& in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // Four bytes of room per input byte plus four; output that needs more makes iconv fail, and
    // the result is then empty.
    std::string out(in.size() * 4 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    char* dst = out.data();
    size_t left = in.size(), room = out.size();
    const bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) return {};
    // room is what iconv left unused: with a 16-byte buffer and 3 bytes written, room is 13 and
    // out shrinks to 3.
    out.resize(out.size() - room);
    return out;
}

std::string InCodePage(const std::string& utf8, const char* cp) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const size_t at = i;
        NextUtf8(utf8, i);
        // One character at a time, so a character the code page refuses becomes '?' without
        // emptying the rest.
        const std::string bytes = Iconv(utf8.substr(at, i - at), cp, "UTF-8");
        out += bytes.empty() ? std::string("?") : bytes;
    }
    return out;
}

namespace {

// The one character bytes stand for in the code page cd reads, or U+FFFD.
char32_t DecodeOne(iconv_t cd, const std::string& bytes) {
    // Resets cd's shift state, since one cd decodes many separate byte strings.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(bytes.data());
    size_t left = bytes.size();
    char32_t out[4] = {};
    char* dst = reinterpret_cast<char*>(out);
    size_t room = sizeof out;
    // Only when all input is consumed into exactly one 4-byte UTF-32 unit is the result a
    // character.
    if (iconv(cd, &src, &left, &dst, &room) == static_cast<size_t>(-1) || left != 0 || sizeof out - room != 4)
        return 0xFFFD;
    return out[0];
}

}   // namespace

ByteCase GlibcCase(const char* cp) {
    // iswalpha, towupper and towlower read LC_CTYPE.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    ByteCase c;
    iconv_t cd = iconv_open("UTF-32LE", cp);
    std::vector<char16_t> pairs(0x10000, u'\xFFFD');
    bool twoByte = false;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<size_t>(b);
        c.upper[byte] = c.lower[byte] = static_cast<uint8_t>(b);
        const char32_t ch = DecodeOne(cd, std::string(1, static_cast<char>(b)));
        c.chars[byte] = ch;
        if (ch == 0xFFFD) {
            // A lead byte: some pair with it is one character.
            bool lead = false;
            // Pairs are stored at lead*256+trail; characters above U+FFFF do not fit a char16_t
            // and are skipped.
            for (int t = 0x40; t < 256; ++t) {
                const char32_t p = DecodeOne(cd, std::string{static_cast<char>(b), static_cast<char>(t)});
                if (p != 0xFFFD && p < 0x10000) {
                    pairs[byte * 256 + static_cast<size_t>(t)] = static_cast<char16_t>(p);
                    lead = true;
                }
            }
            // A byte that no pair completes keeps U+FFFD and maps to itself in both cases.
            if (lead) c.chars[byte] = 0, twoByte = true;
            continue;
        }
        const auto wc = static_cast<wint_t>(ch);
        c.letter[byte] = std::iswalpha(wc) != 0;
        auto byteOf = [&](wint_t m) {
            std::string m8;
            AppendUtf8(m8, static_cast<char32_t>(m));
            const std::string back = Iconv(m8, cp, "UTF-8");
            // A case partner without a single byte in this code page leaves the byte as its own
            // case.
            return back.size() == 1 ? static_cast<uint8_t>(back[0]) : static_cast<uint8_t>(b);
        };
        c.upper[byte] = byteOf(std::towupper(wc));
        c.lower[byte] = byteOf(std::towlower(wc));
    }
    iconv_close(cd);
    if (twoByte) c.pairs = std::move(pairs);
    IndexCodePage(c);
    return c;
}
