// The line index: counting at open, seeking by line or offset, fetching lines and bytes.
#include "document/lineindex.h"

#include <algorithm>
#include <cstring>
#include "document/programdetails.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint8_t CR = '\r';
constexpr uint8_t LF = '\n';

// First CR or LF in [p, e), or e. Sixteen bytes a step where the processor allows.
inline const uint8_t* FindLineEnd(const uint8_t* p, const uint8_t* e) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(static_cast<char>(CR));
    const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
    while (e - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned m = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        if (m) return p + __builtin_ctz(m);
        p += 16;
    }
#endif
    while (p < e && *p != CR && *p != LF) ++p;
    return p;
}

// Calls f(i) for every offset i in [0, n) holding CR or LF, in order, until f returns
// false. The hot loop of counting: 64 bytes a step, one bit per byte.
template <class F>
inline bool ForEachLineEnd(const uint8_t* d, int64_t n, F&& f) {
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(static_cast<char>(CR));
    const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
    auto mask = [&](int64_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
        return static_cast<uint64_t>(static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)))));
    };
    for (; i + 64 <= n; i += 64) {
        uint64_t m = mask(i) | mask(i + 16) << 16 | mask(i + 32) << 32 | mask(i + 48) << 48;
        while (m) {
            if (!f(i + __builtin_ctzll(m))) return false;
            m &= m - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if ((d[i] == CR || d[i] == LF) && !f(i)) return false;
    return true;
}

int ClampedFixedLen(const Document& doc) { return std::clamp(doc.Settings.FixedLineLen, 1, 255); }

bool Ready(const Document& doc) {
    return doc.Cache.Main && doc.Cache.CurrentBlock > 0 && doc.Index.LineCount > 0;
}

char* EmptyLine(Document& doc, int& len) {
    len = 0;
    doc.Index.LineBuffer[0] = 0;
    return doc.Index.LineBuffer;
}

// Remembers where the line at the position starts, when it extends the run of known
// starts of the current block. Known starts are always lines 1..KnownLines after the
// block's base line, so a seek into that run needs no walk at all.
void RecordLineStart(Document& doc) {
    const BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    const int64_t b = c.CurrentBlock;
    if (x.CurrentLine <= 0 || b < 1 || b >= static_cast<int64_t>(x.LinesThrough.size())) return;
    BlockBuffer& m = *c.Main;
    const int64_t i = x.CurrentLine - (x.LinesThrough[b - 1] + 1);
    if (i == m.KnownLines + 1 && i < CheckpointEntries && c.BlockOffset <= BlockSize) {
        m.LineCheckpoints[i] = static_cast<uint16_t>(c.BlockOffset);
        m.KnownLines = static_cast<int32_t>(i);
    }
}

// One line of a text document from the position; copies it into LineBuffer when asked.
int TextLine(Document& doc, bool copy) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    RecordLineStart(doc);
    int len = 0;
    for (;;) {
        if (c.BlockOffset >= c.BlockBytes) {
            if (c.CurrentBlock >= c.BlockCount) break;   // unterminated last line
            LoadBlock(doc, c.CurrentBlock + 1);
            continue;
        }
        const uint8_t* d = c.Main->Data;
        const uint8_t* p = d + c.BlockOffset;
        const uint8_t* e = d + c.BlockBytes;
        const uint8_t* q = FindLineEnd(p, e);
        if (copy) {
            // A file changed after counting may hold a longer line: keep 1024 bytes.
            const int take = static_cast<int>(std::min<int64_t>(q - p, MaxLineChars - len));
            char* out = x.LineBuffer + len;
            std::memcpy(out, p, static_cast<size_t>(take));
            for (char* z = out; (z = static_cast<char*>(std::memchr(z, 0, static_cast<size_t>(out + take - z)))); )
                *z++ = ' ';
            len += take;
        }
        c.BlockOffset = q - d;
        if (q == e) continue;
        const uint8_t end = *q;
        ++c.BlockOffset;
        if (end == CR) {
            if (c.BlockOffset < c.BlockBytes) {
                if (d[c.BlockOffset] == LF) ++c.BlockOffset;
            } else if (c.CurrentBlock < c.BlockCount) {
                // CR LF split by the block seam.
                LoadBlock(doc, c.CurrentBlock + 1);
                if (c.BlockBytes > 0 && c.Main->Data[0] == LF) c.BlockOffset = 1;
            }
        }
        break;
    }
    x.LineBuffer[len] = 0;
    if (x.CurrentLine > 0) ++x.CurrentLine;
    return len;
}

// Scans block b of the counting pass. State carried between blocks lives in Count.
struct Count {
    int64_t running = 0;       // length of the line in progress
    bool unterminated = false;
    bool previousCR = false;
    int64_t maxLen = 512;
};

void ScanBlock(Document& doc, Count& k, int64_t b, const uint8_t* d, int64_t n) {
    LineIndex& x = doc.Index;
    if (b > 1 && d[0] == LF && k.previousCR) {
        // CR at the end of the last block, LF here: one line end, counted in this block.
        x.LineCounts[b - 1] -= 1;
        x.LineCount -= 1;
    }
    int64_t lineStart = -k.running;   // virtual start of the line in progress
    int64_t skip = -1;                // LF of a CR LF pair
    int64_t ends = 0;
    int64_t longest = x.LongestLine;
    bool tooLong = false;
    ForEachLineEnd(d, n, [&](int64_t i) {
        if (i == skip) return true;
        const int64_t len = i - lineStart;
        if (len > longest) {
            longest = len;
            if (len > k.maxLen) {
                tooLong = true;
                return false;
            }
        }
        ++ends;
        if (d[i] == CR && i + 1 < n && d[i + 1] == LF) {
            skip = i + 1;
            lineStart = i + 2;
        } else {
            lineStart = i + 1;
        }
        return true;
    });
    const int64_t tail = n - lineStart;
    if (!tooLong && tail > longest) {
        longest = tail;
        tooLong = tail > k.maxLen;
    }
    if (tooLong) {
        x.IsText = false;
        x.LongestLine = ClampedFixedLen(doc);
        return;
    }
    x.LongestLine = longest;
    x.LineCount += ends;
    x.LineCounts[b] = static_cast<uint32_t>(ends);
    k.running = tail;
    // Any byte after the last line end leaves the line open.
    const int64_t afterLastEnd = ends > 0 ? lineStart : 0;
    k.unterminated = n > afterLastEnd;
    k.previousCR = d[n - 1] == CR;
}

}  // namespace

void CountLines(Document& doc) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    // The size taken at open decides how many blocks there are, however the file grows.
    const int64_t blocksInFile = std::max<int64_t>(1, (c.FileSize + BlockSize - 1) / BlockSize);
    c.BlockCount = 0;
    x.LineCount = 0;
    x.LineCounts.assign(1, 0);
    x.LineCounts.reserve(static_cast<size_t>(blocksInFile) + 1);
    x.LongestLine = 0;
    c.CurrentBlock = 0;
    Count k;
    k.maxLen = std::clamp(doc.Settings.MaxLineLen, 80, MaxLineChars);
    int64_t lastBytes = BlockSize;
    while (lastBytes == BlockSize && c.CurrentBlock < blocksInFile) {
        LoadBlock(doc, c.CurrentBlock + 1);
        lastBytes = c.BlockBytes;
        if (lastBytes <= 0) break;
        c.BlockCount += 1;
        x.LineCounts.push_back(0);
        ScanBlock(doc, k, c.BlockCount, c.Main->Data, lastBytes);
        if (!x.IsText) return;
    }
    if (k.unterminated && c.BlockCount > 0) {
        x.LineCounts[c.BlockCount] += 1;
        x.LineCount += 1;
    }
}

int OpenDocument(Document& doc, const char* path, FileKindInfo& info) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    if (!c.Main || !c.Source || !c.Source->Open(path)) return 1;
    FileStat st;
    if (!c.Source->Stat(path, st)) {
        c.Source->Close();
        return 2;
    }
    c.FileSize = st.size < 0 ? 0 : st.size;
    x.FileTime = st.time < 0 ? 0 : st.time;
    x.IsText = true;
    ClearProgramDetails(doc.Details);
    x.LineCount = 0;
    x.LongestLine = 0;
    x.LineCounts.clear();
    x.LinesThrough.clear();

    if (c.FileSize > c.SizeLimit) {
        x.IsText = false;
        c.CurrentBlock = 0;
    } else if (c.FileSize > 0) {
        CountLines(doc);
    } else {
        c.BlockCount = 1;
        x.LineCounts.assign({0, 1});
        c.CurrentBlock = 1;
        c.BlockBytes = 0;
        c.Main->KnownLines = 0;
    }

    DocumentReader reader(doc);
    IdentifyFile(reader, &st, info, &doc.Details);
    if (info.ZipEndOffset != 0 || info.Kind > 0) x.IsText = false;

    if (!x.IsText) {
        const int64_t fixed = ClampedFixedLen(doc);
        c.BlockCount = std::max<int64_t>(1, (c.FileSize + BlockSize - 1) / BlockSize);
        x.LineCount = c.FileSize / fixed + (c.FileSize % fixed ? 1 : 0);
        x.LongestLine = fixed;
        x.LineCounts.clear();
        x.LineCounts.shrink_to_fit();
    } else {
        // A file that read back empty still has its one block.
        if (c.BlockCount < 1) c.BlockCount = 1;
        x.LineCounts.resize(static_cast<size_t>(c.BlockCount) + 1, 0);
        x.LineCounts.shrink_to_fit();
    }
    if (x.LineCount == 0) {
        x.LineCount = 1;
        if (x.IsText) x.LineCounts[1] = 1;
    }
    if (x.IsText) {
        x.LinesThrough.assign(x.LineCounts.size(), 0);
        for (size_t b = 1; b < x.LineCounts.size(); ++b)
            x.LinesThrough[b] = x.LinesThrough[b - 1] + x.LineCounts[b];
    }

    c.BlockOffset = 0;
    if (c.CurrentBlock != 1) LoadBlock(doc, 1);
    c.BlockOffset = 0;
    x.CurrentLine = 1;
    x.BaseLine = 1;
    if (c.BlockCount == 1) c.Source->Close();   // the whole file is in memory
    return 0;
}

void SeekLine(Document& doc, int64_t line) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    if (!Ready(doc)) return;
    if (line < 1) line = 1;
    if (line > x.LineCount) {
        SeekOffset(doc, c.FileSize);
        return;
    }
    if (!x.IsText) {
        const int64_t offset = (line - 1) * ClampedFixedLen(doc);
        const int64_t block = offset / BlockSize + 1;
        if (block != c.CurrentBlock) LoadBlock(doc, block);
        c.BlockOffset = offset % BlockSize;
        x.CurrentLine = 0;
        return;
    }
    // k: the block in which line - 1 ends (line 1: block 1).
    int64_t k = c.CurrentBlock;
    const auto& through = x.LinesThrough;
    if (!(k >= 1 && k < static_cast<int64_t>(through.size()) && through[k] >= line - 1 &&
          (k == 1 || through[k - 1] < line - 1))) {
        k = std::lower_bound(through.begin() + 1, through.end(), line - 1) - through.begin();
    }
    x.BaseLine = through[k - 1] + 1;
    if (k != c.CurrentBlock) LoadBlock(doc, k);
    c.BlockOffset = 0;
    x.CurrentLine = x.BaseLine;
    const int64_t known = std::min<int64_t>(line - x.BaseLine, c.Main->KnownLines);
    if (known > 0) {
        c.BlockOffset = c.Main->LineCheckpoints[known];
        x.CurrentLine = x.BaseLine + known;
    }
    if (line > x.CurrentLine) SkipLines(doc, line - x.CurrentLine);
    // A line that starts right after the block's last byte lies in the next block.
    if (c.BlockOffset >= BlockSize && c.CurrentBlock < c.BlockCount) LoadBlock(doc, c.CurrentBlock + 1);
}

void SkipLines(Document& doc, int64_t n) {
    if (!Ready(doc)) return;
    int len = 0;
    for (int64_t i = 0; i < n; ++i) {
        if (doc.Index.IsText) TextLine(doc, false);
        else NextLine(doc, len);
    }
}

void SeekOffset(Document& doc, int64_t offset) {
    BlockCache& c = doc.Cache;
    if (!Ready(doc)) return;
    offset = std::clamp<int64_t>(offset, 0, c.FileSize);
    const int64_t block = std::min(offset / BlockSize + 1, std::max<int64_t>(1, c.BlockCount));
    if (block != c.CurrentBlock) LoadBlock(doc, block);
    c.BlockOffset = offset - (block - 1) * BlockSize;
    doc.Index.CurrentLine = 0;
}

char* NextLine(Document& doc, int& len) {
    if (!Ready(doc)) return EmptyLine(doc, len);
    if (doc.Index.IsText) {
        len = TextLine(doc, true);
        return doc.Index.LineBuffer;
    }
    char* text = ReadBytes(doc, len, ClampedFixedLen(doc));
    for (int i = 0; i < len; ++i)
        if (text[i] == 0) text[i] = ' ';
    return text;
}

char* ReadBytes(Document& doc, int& len, int n) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    x.CurrentLine = 0;
    if (!Ready(doc)) return EmptyLine(doc, len);
    n = std::clamp(n, 0, MaxLineChars);
    len = 0;
    while (len < n) {
        if (c.BlockOffset >= c.BlockBytes) {
            const int64_t position = (c.CurrentBlock - 1) * BlockSize + c.BlockOffset;
            if (c.CurrentBlock >= c.BlockCount || position >= c.FileSize) break;
            LoadBlock(doc, c.CurrentBlock + 1);
            continue;
        }
        const int take = static_cast<int>(std::min<int64_t>(n - len, c.BlockBytes - c.BlockOffset));
        std::memcpy(x.LineBuffer + len, c.Main->Data + c.BlockOffset, static_cast<size_t>(take));
        len += take;
        c.BlockOffset += take;
    }
    x.LineBuffer[len] = 0;
    return x.LineBuffer;
}

char* GetLine(Document& doc, int64_t line, int& len) {
    LineIndex& x = doc.Index;
    if (!Ready(doc) || line < 1 || line > x.LineCount) return EmptyLine(doc, len);
    if (line != x.CurrentLine) SeekLine(doc, line);
    char* text = NextLine(doc, len);
    if (!doc.Settings.Ptabs) return text;

    // A tab moves to the next tab stop.
    const int tab = std::clamp(doc.Settings.TabSize, 2, 16);
    char* out = x.ExpandBuffer;
    int col = 0;
    for (int i = 0; i < len && col <= MaxLineChars; ++i) {
        if (text[i] == '\t') {
            const int blanks = tab - col % tab;
            std::memset(out + col, ' ', static_cast<size_t>(blanks));
            col += blanks;
        } else {
            out[col++] = text[i];
        }
    }
    len = std::min(col, MaxLineChars);
    out[len] = 0;
    return out;
}

int64_t HexRowOfLine(Document& doc, int64_t line) {
    if (!Ready(doc)) return 0;
    SeekLine(doc, line);
    return ((doc.Cache.CurrentBlock - 1) * BlockSize + doc.Cache.BlockOffset) / 16;
}

void SetFixedLineLength(Document& doc, int n) {
    n = std::clamp(n, 1, 255);
    doc.Settings.FixedLineLen = n;
    if (doc.Cache.FileSize != 0 && !doc.Index.IsText) {
        doc.Index.LineCount = doc.Cache.FileSize / n + (doc.Cache.FileSize % n ? 1 : 0);
        doc.Index.LongestLine = n;
        doc.Index.CurrentLine = 0;
    }
}

int CheckFileChanged(Document& doc, const char* path) {
    BlockCache& c = doc.Cache;
    if (!c.Source || !c.Source->Open(path)) return 2;
    FileStat st;
    if (!c.Source->Stat(path, st)) {
        c.Source->Close();
        return 2;
    }
    if (st.time != doc.Index.FileTime) {
        c.Source->Close();
        return 1;
    }
    // A block that had to be taken while the handle was closed came back empty or
    // short: read it again now that the file can be read.
    if (c.Main && c.CurrentBlock > 0) {
        const int64_t start = (c.CurrentBlock - 1) * BlockSize;
        const int64_t expected = std::clamp<int64_t>(c.FileSize - start, 0, BlockSize);
        if (c.BlockBytes < expected) {
            const int64_t block = c.CurrentBlock;
            c.CurrentBlock = 0;
            LoadBlock(doc, block);
            doc.Index.CurrentLine = 0;
        }
    }
    return 0;
}

bool ParseLineLength(std::string_view field, int& value) {
    field = field.substr(0, 4);
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    long v = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) v = v * 10 + (field[i] - '0');
    if (negative) v = -v;
    if (v < 1 || v > 255) return false;
    value = static_cast<int>(v);
    return true;
}
