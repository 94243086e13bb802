// Lines longer than a window, up to megabytes: with no MaxLineLen they are text, counted
// and numbered as the file's lines, each shown by its first MaxLineChars characters, and
// the line after a huge one is read without reading the huge one through. Expected lines
// come from Python reading the same bytes.
#include "document/lineindex.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "base/unicode.h"
#include "command_output.h"
#include "document/docfake_testutil.h"

namespace {

std::string Encode(const std::string& utf8, TextEncoding e) {
    if (e == TextEncoding::Ansi || e == TextEncoding::Utf8) return utf8;
    std::string out = "\xFF\xFE";   // a byte-order mark, as Windows writes UTF-16
    const std::u16string units = Utf8ToUtf16(utf8);
    for (size_t i = 0; i < units.size();) AppendEncoded(e, NextUtf16(units, i), out);
    return out;
}

// Line n as shown, in UTF-8.
std::string Shown(FakeDoc& f, int64_t line) {
    int len = 0;
    const char* text = GetLine(f.doc, line, len);
    if (f.doc.Encoding == TextEncoding::Ansi) return std::string(text, static_cast<size_t>(len));
    std::u32string chars;
    DecodeLine(f.doc.Encoding, std::string_view(text, static_cast<size_t>(len)), 0, MaxLineChars, chars);
    std::string out;
    for (char32_t c : chars) AppendUtf8(out, c);
    return out;
}

// Python's lines of bytes read as codec, split at CR LF, CR and LF, each cut to its first
// MaxLineChars characters, written back as UTF-8 (8-bit bytes as they are).
std::vector<std::string> PythonLines(const std::string& bytes, const char* codec) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto in = dir / ("lcx_long_in" + std::to_string(getpid()));
    const auto out = dir / ("lcx_long_out" + std::to_string(getpid()));
    std::ofstream(in, std::ios::binary) << bytes;
    const std::string script =
        "import re,sys\n"
        "t=open(sys.argv[1],'rb').read().decode(sys.argv[2])\n"
        "lines=re.split('\\r\\n|\\r|\\n',t)\n"
        "if len(lines)>1 and lines[-1]=='': lines.pop()\n"
        "enc='latin-1' if sys.argv[2]=='latin-1' else 'utf-8'\n"
        "open(sys.argv[3],'wb').write(b'\\0'.join(l[:int(sys.argv[4])].encode(enc) for l in lines))\n";
    const auto py = dir / ("lcx_long" + std::to_string(getpid()) + ".py");
    std::ofstream(py) << script;
    CommandOutput("python3 " + py.string() + " " + in.string() + " " + codec + " " + out.string() + " " +
                  std::to_string(MaxLineChars));
    std::ifstream s(out, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(s)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    for (size_t at = 0;;) {
        const size_t end = all.find('\0', at);
        lines.push_back(all.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    std::filesystem::remove(py);
    return lines;
}

// chars characters of piece over and over (bytes of an 8-bit piece, else UTF-8).
std::string Repeated(const std::string& piece, int64_t chars, bool eightBit) {
    std::u32string unit;
    for (size_t i = 0; i < piece.size();) unit += eightBit ? static_cast<uint8_t>(piece[i++]) : NextUtf8(piece, i);
    std::string s;
    for (int64_t k = 0; k < chars; ++k) {
        const char32_t c = unit[static_cast<size_t>(k) % unit.size()];
        if (eightBit) s += static_cast<char>(c);
        else AppendUtf8(s, c);
    }
    return s;
}

TEST(LongLines, AreTextCountedAndShownAsPythonReadsThem) {
    struct Enc {
        TextEncoding encoding;
        const char* codec;
        std::string piece;   // what the long lines are made of
    };
    const Enc encodings[] = {
        {TextEncoding::Ansi, "latin-1", "log entry \xE9t\xE9 {\"id\":42}\t"},
        {TextEncoding::Utf8, "utf-8", "запись {\"id\":42} ✓ "},
        {TextEncoding::Utf16Le, "utf-16", "запись {\"id\":42} ✓ "},
    };
    // Shorter than a block, across a seam, just under and over what a line shows, 1 MB.
    const int64_t lengths[] = {1024, 40000, MaxLineChars - 1, MaxLineChars + 10, 1 << 20};
    for (const Enc& e : encodings) {
        std::string utf8 = "first\r\n";
        const bool eightBit = e.encoding == TextEncoding::Ansi;
        for (const int64_t n : lengths)
            utf8 += Repeated(e.piece, n, eightBit) + "\nshort " + std::to_string(n) + "\r\n";
        utf8 += Repeated(e.piece, 3000, eightBit);   // unterminated
        const std::string bytes = Encode(utf8, e.encoding);
        SCOPED_TRACE(e.codec);
        FakeDoc f;
        ASSERT_EQ(f.Open(bytes), 0);
        ASSERT_EQ(f.doc.Encoding, e.encoding);
        ASSERT_TRUE(f.doc.Index.IsText);
        const std::vector<std::string> ref = PythonLines(bytes, e.codec);
        ASSERT_EQ(f.doc.Index.LineCount, static_cast<int64_t>(ref.size()));
        EXPECT_GE(f.doc.Index.LongestLine, 1 << 20);
        for (int64_t l = 1; l <= f.doc.Index.LineCount; ++l)
            EXPECT_EQ(Shown(f, l), ref[static_cast<size_t>(l - 1)]) << "line " << l;
        // Backwards, each line found by a seek.
        for (int64_t l = f.doc.Index.LineCount; l >= 1; --l)
            ASSERT_EQ(Shown(f, l), ref[static_cast<size_t>(l - 1)]) << "line " << l << " backwards";
    }
}

TEST(LongLines, TheLineAfterAHugeOneIsReadWithoutReadingItThrough) {
    DocumentSettings s;
    s.Buffers = 0;
    FakeDoc f(s);
    const int64_t huge = 100LL << 20;   // 100 MB, about 3,500 blocks
    std::string bytes = "first\n" + std::string(static_cast<size_t>(huge), 'x') + "\nafter\nlast\n";
    ASSERT_EQ(f.Open(bytes), 0);
    ASSERT_TRUE(f.doc.Index.IsText);
    EXPECT_EQ(f.doc.Index.LineCount, 4);
    EXPECT_EQ(f.doc.Index.LongestLine, huge);
    // A screen of the file from its top: the huge line's first characters, the rest passed.
    const int before = f.src.reads;
    EXPECT_EQ(f.Line(1), "first");
    EXPECT_EQ(f.Line(2), std::string(MaxLineChars, 'x'));
    EXPECT_EQ(f.Line(3), "after");
    EXPECT_EQ(f.Line(4), "last");
    EXPECT_LE(f.src.reads - before, 10);
    // Upwards, from the last line, and straight to it.
    EXPECT_EQ(f.Line(3), "after");
    EXPECT_EQ(f.Line(2), std::string(MaxLineChars, 'x'));
    EXPECT_EQ(f.Line(3), "after");
    EXPECT_LE(f.src.reads - before, 20);
}

TEST(LongLines, WithNoLimitOnlyABinaryLookingFileIsHeldToShortLines) {
    struct Case {
        const char* name;
        std::string bytes;
        int maxLineLen;
        bool text;
    };
    const std::string line600(600, 'a');
    const Case cases[] = {
        {"long line", "x\n" + line600 + "\n", 0, true},
        {"zero byte and a long line", std::string("x\0\n", 3) + line600 + "\n", 0, false},
        {"zero byte and short lines", std::string("x\0\nshort\n", 9), 0, true},
        {"long line past a limit set", "x\n" + line600 + "\n", 512, false},
        {"UTF-16 zeros and a long line", Encode("x\n" + line600 + "\n", TextEncoding::Utf16Le), 0, true},
    };
    for (const Case& c : cases) {
        DocumentSettings s;
        s.MaxLineLen = c.maxLineLen;
        FakeDoc f(s);
        ASSERT_EQ(f.Open(c.bytes), 0) << c.name;
        EXPECT_EQ(f.doc.Index.IsText, c.text) << c.name;
    }
}

}   // namespace
