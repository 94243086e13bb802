// The line index: opening, seeking by line or offset, fetching lines and bytes. Counting
// is in lineindex_count.cpp.
#include "document/lineindex.h"

#include <algorithm>
#include <cstring>
#include "base/bytescan.h"
#include "document/lineends16.h"
#include "document/lineindex_parts.h"
#include "document/programdetails.h"
#include "base/translate.h"

using namespace lineindex;

namespace {

bool Ready(const Document& doc) { return doc.Cache.Main && doc.Cache.CurrentBlock > 0 && doc.Index.LineCount > 0; }

char* EmptyLine(Document& doc, int& len) {
    len = 0;
    doc.Index.LineBuffer[0] = 0;
    return doc.Index.LineBuffer.data();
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

// A CR ended the line at the position; the LF of a CR LF after it is skipped, in this
// block or at the start of the next.
bool SkipLfAfterCr(Document& doc, int unit) {
    BlockCache& c = doc.Cache;
    const bool wide = unit == 2;
    auto isLf = [&](const uint8_t* p) { return wide ? Unit16(p, BigEndian(doc)) == LF : *p == LF; };
    if (c.BlockOffset + unit <= c.BlockBytes) {
        if (!isLf(c.Main->Data + c.BlockOffset)) return false;
        c.BlockOffset += unit;
        return true;
    } else if (c.BlockOffset >= c.BlockBytes && c.CurrentBlock < c.BlockCount) {
        // CR LF split by the block seam.
        LoadBlock(doc, c.CurrentBlock + 1);
        if (c.BlockBytes >= unit && isLf(c.Main->Data)) {
            c.BlockOffset = unit;
            return true;
        }
    }
    return false;
}

// The line at the position when the block has recorded where it and the next line start:
// the line's end is known without looking for it, which is every step of a walk through
// an indexed block. False (nothing done) when those starts are not known, or the next
// line starts at the block's end (its line end may go on in the next block).
bool KnownTextLine(Document& doc, bool copy, int& len) {
    const BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    const int64_t b = c.CurrentBlock;
    if (x.CurrentLine <= 0 || b < 1 || b >= static_cast<int64_t>(x.LinesThrough.size())) return false;
    const BlockBuffer& m = *c.Main;
    const int64_t i = x.CurrentLine - (x.LinesThrough[b - 1] + 1);
    if (i < 1 || i + 1 > m.KnownLines || m.LineCheckpoints[i] != c.BlockOffset) return false;
    const int64_t start = c.BlockOffset, next = m.LineCheckpoints[i + 1];
    if (next >= c.BlockBytes || next <= start) return false;
    const bool wide = Wide(doc), big = BigEndian(doc);
    const int64_t unit = wide ? 2 : 1;
    const uint8_t* d = m.Data;
    auto at = [&](int64_t k) { return wide ? Unit16(d + k, big) : d[k]; };
    // Only an LF can stand after a CR here: a CR followed by an LF is no end of its own.
    int64_t end = next - unit;
    x.LastLineEnd = at(end) == CR ? LineEnd::Cr : LineEnd::Lf;
    if (x.LastLineEnd == LineEnd::Lf && end - unit >= start && at(end - unit) == CR) {
        end -= unit;
        x.LastLineEnd = LineEnd::CrLf;
    }
    const bool raw = IsUnicode(doc.Encoding);
    len = copy ? AppendLineText(x, 0, d + start, end - start, raw ? MaxLineBytes : MaxLineChars, raw) : 0;
    x.LineBuffer[len] = 0;
    doc.Cache.BlockOffset = next;
    ++x.CurrentLine;
    return true;
}

// Makes the next block current. A position past the current block's end (a line whose
// end was read alone, below) goes on at the same distance into the next block.
void NextBlockKeepingOffset(Document& doc) {
    BlockCache& c = doc.Cache;
    const int64_t past = std::max<int64_t>(0, c.BlockOffset - c.BlockBytes);
    LoadBlock(doc, c.CurrentBlock + 1);
    c.BlockOffset = std::min(past, c.BlockBytes);
}

// A sought 8-bit line that goes on into the next block, when that block is not in memory:
// a small read of the next block's first bytes finds the line's end, and the position
// stays past the current block's end until the next block is needed. A jump to such a
// line reads one block, not two. False (nothing done) when the end is not in those bytes.
bool TailFromNextBlock(Document& doc, bool copy, int& len) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    constexpr int64_t TailBytes = 256;
    if (!x.ShortTail || Wide(doc) || c.BlockBytes != BlockSize || c.BlockOffset != BlockSize ||
        c.CurrentBlock >= c.BlockCount || !c.Source || !c.Source->IsOpen() || InSpare(c, c.CurrentBlock + 1))
        return false;
    const int64_t start = c.CurrentBlock * BlockSize;
    const int64_t want = std::min(TailBytes, c.FileSize - start);
    uint8_t tail[TailBytes];
    if (want <= 0 || c.Source->ReadAt(start, tail, want) != want) return false;
    int64_t text = 0, used = 0;
    if (!LineEndWithin(tail, tail + want, start + want < c.FileSize, text, used, x.LastLineEnd)) return false;
    if (copy)
        len = AppendLineText(x, len, tail, text, IsUnicode(doc.Encoding) ? MaxLineBytes : MaxLineChars,
                             IsUnicode(doc.Encoding));
    c.BlockOffset += used;
    return true;
}

// At the end of the current block, inside a line nothing more of which is copied: the
// blocks after it that the count found no line end in are passed without reading them,
// so that the line after a line of a hundred megabytes costs the read of its own block.
// True when it made the block after those current.
bool PassBlocksWithoutEnds(Document& doc) {
    BlockCache& c = doc.Cache;
    const LineIndex& x = doc.Index;
    const int64_t counted = static_cast<int64_t>(x.LineCounts.size());
    int64_t k = c.CurrentBlock + 1;
    // The last block is always read: its count holds an unterminated last line.
    while (k < c.BlockCount && k < counted && x.LineCounts[k] == 0) ++k;
    if (k == c.CurrentBlock + 1 || c.BlockOffset != c.BlockBytes) return false;
    LoadBlock(doc, k);
    c.BlockOffset = 0;
    return true;
}

// One line of a text document from the position; copies it into LineBuffer when asked
// (its first MaxLineChars characters).
int TextLine(Document& doc, bool copy) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    RecordLineStart(doc);
    int len = 0;
    if (KnownTextLine(doc, copy, len)) return len;
    const bool wide = Wide(doc), big = BigEndian(doc), raw = IsUnicode(doc.Encoding);
    const int unit = wide ? 2 : 1;
    const int cap = raw ? MaxLineBytes : MaxLineChars;
    x.LastLineEnd = LineEnd::None;
    for (;;) {
        if (c.BlockOffset >= c.BlockBytes) {
            if (c.CurrentBlock >= c.BlockCount) break;   // unterminated last line
            if (TailFromNextBlock(doc, copy, len)) break;
            if ((!copy || len >= cap) && PassBlocksWithoutEnds(doc)) continue;
            NextBlockKeepingOffset(doc);
            continue;
        }
        const uint8_t* d = c.Main->Data;
        const uint8_t* p = d + c.BlockOffset;
        const uint8_t* e = d + c.BlockBytes;
        const uint8_t* q = wide ? FindLineEnd16(p, e, big) : FindLineEnd(p, e);
        if (copy) len = AppendLineText(x, len, p, q - p, cap, raw);
        c.BlockOffset = q - d;
        if (q == e) continue;
        const bool cr = wide ? Unit16(q, big) == CR : *q == CR;
        c.BlockOffset += unit;
        x.LastLineEnd = cr ? LineEnd::Cr : LineEnd::Lf;
        if (cr && SkipLfAfterCr(doc, unit)) x.LastLineEnd = LineEnd::CrLf;
        break;
    }
    x.LineBuffer[len] = 0;
    if (x.CurrentLine > 0) ++x.CurrentLine;
    return len;
}

// Learns where the lines of the current block start, going on from the last start it
// knows until it knows want of them (or all), so that a seek into a block met for the
// first time needs no walk, and a jump into it scans only as far as the line asked for.
void IndexBlock(Document& doc, int64_t want) {
    BlockCache& c = doc.Cache;
    const int64_t b = c.CurrentBlock;
    if (b < 1 || b >= static_cast<int64_t>(doc.Index.LineCounts.size())) return;
    BlockBuffer& m = *c.Main;
    // A CR ending the block whose LF opens the next is counted there: the count says so.
    const int64_t goal =
        std::min({want, static_cast<int64_t>(doc.Index.LineCounts[b]), int64_t{CheckpointEntries - 1}});
    const int64_t known = m.KnownLines;
    const int64_t from = known > 0 ? m.LineCheckpoints[known] : 0;
    if (known >= goal || from >= c.BlockBytes) return;
    uint16_t* out = m.LineCheckpoints + known + 1;
    const int64_t found =
        Wide(doc) ? LineStartsAfterEnds16(m.Data + from, c.BlockBytes - from, BigEndian(doc), out, goal - known)
                  : LineStartsAfterEnds(m.Data + from, c.BlockBytes - from, out, goal - known);
    for (int64_t i = 0; i < found; ++i) out[i] = static_cast<uint16_t>(out[i] + from);
    m.KnownLines = static_cast<int32_t>(known + found);
}

// The first seek into block k (current, nothing learnt yet) to its line BaseLine + i
// counts line ends up to it and records nothing: a jump to a random line costs a count
// of part of the block. A second seek into the same block (a walk backwards goes on from
// there) indexes it instead. False when the line is not found that way.
bool JumpIntoBlock(Document& doc, int64_t k, int64_t i) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    if (Wide(doc) || c.Main->KnownLines > 0 || x.JumpedBlock == k) return false;
    x.JumpedBlock = k;
    // The count starts at the last step of the block with fewer ends before it than i.
    int64_t from = 0, before = 0;
    StepBefore(x, k, i, from, before);
    if (from >= c.BlockBytes) return false;
    const int64_t at = NthLineStart(c.Main->Data + from, c.BlockBytes - from, i - before);
    if (at < 0) return false;
    c.BlockOffset = from + at;
    x.CurrentLine = x.BaseLine + i;
    return true;
}

// A line whose start the current block has recorded: the position goes straight there,
// which is every step of a walk backwards through a block once it is indexed.
bool SeekKnownLine(Document& doc, int64_t line) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    const int64_t b = c.CurrentBlock;
    if (!x.IsText || b < 1 || b >= static_cast<int64_t>(x.LinesThrough.size())) return false;
    const int64_t i = line - (x.LinesThrough[b - 1] + 1);
    if (i < 1 || i > c.Main->KnownLines || c.Main->LineCheckpoints[i] >= c.BlockBytes) return false;
    c.BlockOffset = c.Main->LineCheckpoints[i];
    x.CurrentLine = line;
    return true;
}

}   // namespace

namespace {

// Counts the lines (when the file is text so far) and settles the index: a non-text
// document gets its fixed-length lines, a text one its running totals.
void BuildIndex(Document& doc) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    x.LineCount = 0;
    x.LongestLine = 0;
    x.LineCounts.clear();
    x.LinesThrough.clear();
    x.StepEnds.clear();
    x.Scan = LineScan{};
    x.JumpedBlock = 0;
    x.RecheckBlock = 0;
    x.Glimpse.Block = 0;
    DropGlimpse(doc);
    if (x.KindNotText) x.IsText = false;
    if (x.IsText && c.FileSize > 0) {
        CountLines(doc);
        if (!x.IsText && TextBeforeDamage(doc)) CountLines(doc);
    } else if (!x.IsText && c.Source && !c.Source->SizeKnown()) {
        // A compressed file that is no text is still read whole, for its size.
        ReadToEnd(doc);
    } else if (x.IsText) {
        c.BlockCount = 1;
        x.LineCounts.assign({0, 1});
        c.CurrentBlock = 1;
        c.BlockBytes = 0;
        c.Main->KnownLines = 0;
    }
    if (!x.IsText) {
        const int64_t fixed = RowBytes(doc);
        c.BlockCount = std::max<int64_t>(1, (c.FileSize + BlockSize - 1) / BlockSize);
        x.LineCount = c.FileSize / fixed + (c.FileSize % fixed ? 1 : 0);
        x.LongestLine = fixed;
        x.LineCounts.clear();
        x.LineCounts.shrink_to_fit();
        x.StepEnds.clear();
        x.StepEnds.shrink_to_fit();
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
        for (size_t b = 1; b < x.LineCounts.size(); ++b) x.LinesThrough[b] = x.LinesThrough[b - 1] + x.LineCounts[b];
    }
}

// The position at line 1: after the byte-order mark in a text document.
void ToFirstLine(Document& doc) {
    BlockCache& c = doc.Cache;
    DropGlimpse(doc);
    if (c.CurrentBlock != 1) LoadBlock(doc, 1);
    c.BlockOffset = doc.Index.IsText ? std::min<int64_t>(doc.Index.TextStart, c.BlockBytes) : 0;
    doc.Index.CurrentLine = 1;
    doc.Index.BaseLine = 1;
}

// Up to SizeLimit bytes are counted for lines. A compressed file is read whole at open in
// any case, so its lines are counted whatever its size.
bool TextSizeAllowed(const Document& doc) {
    const BlockCache& c = doc.Cache;
    return c.FileSize <= c.SizeLimit || (c.Source && c.Source->Compressed());
}

// The first block as detection and the byte-order mark see it (the block is loaded).
std::string_view Head(Document& doc) {
    BlockCache& c = doc.Cache;
    if (c.FileSize <= 0) return {};
    LoadBlock(doc, 1);
    if (c.CurrentBlock != 1) return {};
    return {reinterpret_cast<const char*>(c.Main->Data), static_cast<size_t>(c.BlockBytes)};
}

}   // namespace

TextEncoding ChooseEncoding(EncodingChoice choice, std::string_view head) {
    switch (choice) {
    case EncodingChoice::Automatic:
        return DetectEncoding(head);
    case EncodingChoice::Ansi:
        return TextEncoding::Ansi;
    case EncodingChoice::Oem:
        return TextEncoding::Oem;
    case EncodingChoice::Ebcdic:
        return TextEncoding::Ebcdic;
    case EncodingChoice::Utf8:
        return TextEncoding::Utf8;
    case EncodingChoice::Utf16Le:
        return TextEncoding::Utf16Le;
    case EncodingChoice::Utf16Be:
        return TextEncoding::Utf16Be;
    }
    return TextEncoding::Ansi;
}

OpenResult OpenDocument(Document& doc, const char* path, FileKindInfo& info) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    if (!c.Main || !c.Source || !c.Source->Open(path)) return OpenResult::CannotOpen;
    FileStat st;
    if (!c.Source->Stat(path, st)) {
        c.Source->Close();
        return OpenResult::CannotStat;
    }
    c.FileSize = st.size < 0 ? 0 : st.size;
    // A compressed file: the bytes made so far, all of them once the count has read on.
    if (c.Source->Compressed()) c.FileSize = c.Source->Size();
    x.FileTime = st.time < 0 ? 0 : st.time;
    ClearProgramDetails(doc.Details);
    const std::string_view head = Head(doc);
    doc.Encoding = ChooseEncoding(doc.Settings.Encoding, head);
    x.TextStart = ByteOrderMarkLength(doc.Encoding, head);
    x.ZeroInHead = head.find('\0') != std::string_view::npos;

    // Identification first: its reads do not disturb the block in memory.
    DocumentReader reader(doc);
    IdentifyFile(reader, &st, info, &doc.Details);
    if (IsUtf16(doc.Encoding)) {
        // UTF-16 text is text, whatever bytes happen to stand where headers would.
        info.Kind = NotIdentified;
        info.Archive = ArchiveFormat::None;
        info.ArchiveOffset = 0;
        ClearProgramDetails(doc.Details);
    }
    x.KindNotText = info.Archive != ArchiveFormat::None || info.Kind > 0;
    x.IsText = TextSizeAllowed(doc);
    BuildIndex(doc);
    ToFirstLine(doc);
    RememberEndBytes(doc);
    if (c.BlockCount == 1) c.Source->Close();   // the whole file is in memory
    return OpenResult::Opened;
}

void SetDocumentEncoding(Document& doc, TextEncoding encoding) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    const TextEncoding old = doc.Encoding;
    doc.Encoding = encoding;
    if (!c.Main || doc.Index.LineCount < 1) return;
    const int start = ByteOrderMarkLength(encoding, Head(doc));
    const auto shape = [](TextEncoding e) { return IsUtf16(e) ? static_cast<int>(e) : 0; };
    if (shape(old) == shape(encoding) && start == x.TextStart) {
        ToFirstLine(doc);
        return;
    }
    x.TextStart = start;
    // Line starts learnt in the old encoding are wrong in the new one.
    for (SpareSlot& s : c.Spares)
        if (s.Buffer) s.Buffer->KnownLines = 0;
    c.Main->KnownLines = 0;
    x.IsText = TextSizeAllowed(doc);
    BuildIndex(doc);
    ToFirstLine(doc);
}

void SeekLine(Document& doc, int64_t line) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    if (!Ready(doc)) return;
    DropGlimpse(doc);
    if (line < 1) line = 1;
    if (line > x.LineCount) {
        SeekOffset(doc, c.FileSize);
        return;
    }
    if (!x.IsText) {
        const int64_t offset = (line - 1) * RowBytes(doc);
        const int64_t block = offset / BlockSize + 1;
        if (block != c.CurrentBlock) LoadBlock(doc, block);
        c.BlockOffset = offset % BlockSize;
        x.CurrentLine = 0;
        return;
    }
    // k: the block in which line - 1 ends (line 1: block 1).
    const int64_t k = BlockOfLineEnd(x, c.CurrentBlock, line - 1);
    const auto& through = x.LinesThrough;
    x.BaseLine = through[k - 1] + 1;
    if (k != c.CurrentBlock) {
        // The block's step counts are wanted right after the read: fetch them meanwhile.
        if (x.StepEnds.size() >= static_cast<size_t>(k) * StepsPerBlock) {
            __builtin_prefetch(x.StepEnds.data() + (k - 1) * StepsPerBlock);
            __builtin_prefetch(x.StepEnds.data() + k * StepsPerBlock - 1);
        }
        LoadBlock(doc, k);
    }
    c.BlockOffset = k == 1 ? std::min<int64_t>(x.TextStart, c.BlockBytes) : 0;
    x.CurrentLine = x.BaseLine;
    const int64_t i = line - x.BaseLine;
    if (!(i > c.Main->KnownLines && JumpIntoBlock(doc, k, i))) {
        // The start of the line after it too: then the line's end needs no search either.
        if (i + 1 > c.Main->KnownLines) IndexBlock(doc, i + 1);
        const int64_t known = std::min<int64_t>(i, c.Main->KnownLines);
        if (known > 0) {
            c.BlockOffset = c.Main->LineCheckpoints[known];
            x.CurrentLine = x.BaseLine + known;
        }
    }
    if (line > x.CurrentLine) SkipLines(doc, line - x.CurrentLine);
    // A line that starts right after the block's last byte lies in the next block.
    if (c.BlockOffset >= BlockSize && c.CurrentBlock < c.BlockCount) NextBlockKeepingOffset(doc);
}

void SkipLines(Document& doc, int64_t n) {
    if (!Ready(doc)) return;
    SettleGlimpse(doc);
    int len = 0;
    for (int64_t i = 0; i < n; ++i) {
        if (doc.Index.IsText) TextLine(doc, false);
        else NextLine(doc, len);
    }
}

void SeekOffset(Document& doc, int64_t offset) {
    BlockCache& c = doc.Cache;
    if (!Ready(doc)) return;
    DropGlimpse(doc);
    offset = std::clamp<int64_t>(offset, 0, c.FileSize);
    const int64_t block = std::min(offset / BlockSize + 1, std::max<int64_t>(1, c.BlockCount));
    if (block != c.CurrentBlock) LoadBlock(doc, block);
    c.BlockOffset = offset - (block - 1) * BlockSize;
    doc.Index.CurrentLine = 0;
}

namespace {

// A fixed-length row of Unicode text, cut on character boundaries: what RowOfCharacters
// keeps of the row's bytes and those round it; at, when given, is where that begins in
// the file. The position moves to the next row.
char* UnicodeRow(Document& doc, int& len, int64_t* at = nullptr) {
    BlockCache& c = doc.Cache;
    const int64_t start = (c.CurrentBlock - 1) * BlockSize + c.BlockOffset;
    const int64_t rowBytes = RowBytes(doc);
    const int64_t around = Wide(doc) ? 2 : 3;
    const int64_t back = std::min(start, around);
    if (back > 0) SeekOffset(doc, start - back);
    int n = 0;
    char* text = ReadBytes(doc, n, static_cast<int>(back + rowBytes + around));
    const std::string_view row = RowOfCharacters(doc.Encoding, {text, static_cast<size_t>(n)},
                                                 static_cast<size_t>(back), static_cast<size_t>(rowBytes));
    SeekOffset(doc, start + rowBytes);
    len = static_cast<int>(row.size());
    if (at) *at = start - back + (row.data() - text);
    if (!row.empty()) std::memmove(text, row.data(), row.size());
    text[len] = 0;
    return text;
}

}   // namespace

char* NextLine(Document& doc, int& len) {
    if (!Ready(doc)) return EmptyLine(doc, len);
    SettleGlimpse(doc);
    if (doc.Index.IsText) {
        len = TextLine(doc, true);
        return doc.Index.LineBuffer.data();
    }
    if (IsUnicode(doc.Encoding)) return UnicodeRow(doc, len);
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
    SettleGlimpse(doc);
    x.CurrentLine = 0;
    n = std::clamp(n, 0, MaxLineChars);
    len = 0;
    while (len < n) {
        if (c.BlockOffset >= c.BlockBytes) {
            const int64_t position = (c.CurrentBlock - 1) * BlockSize + c.BlockOffset;
            if (c.CurrentBlock >= c.BlockCount || position >= c.FileSize) break;
            NextBlockKeepingOffset(doc);
            continue;
        }
        const int take = static_cast<int>(std::min<int64_t>(n - len, c.BlockBytes - c.BlockOffset));
        std::memcpy(x.LineBuffer.data() + len, c.Main->Data + c.BlockOffset, static_cast<size_t>(take));
        len += take;
        c.BlockOffset += take;
    }
    x.LineBuffer[len] = 0;
    return x.LineBuffer.data();
}

char* GetUnicodeRow(Document& doc, int64_t row, int& len, int64_t& at) {
    at = 0;
    if (!Ready(doc) || doc.Index.IsText || !IsUnicode(doc.Encoding) || row < 1 || row > doc.Index.LineCount)
        return EmptyLine(doc, len);
    SeekLine(doc, row);
    return UnicodeRow(doc, len, &at);
}

char* GetLine(Document& doc, int64_t line, int& len) {
    LineIndex& x = doc.Index;
    if (!Ready(doc) || line < 1 || line > x.LineCount) return EmptyLine(doc, len);
    // Going on from a glimpsed line makes its block current; any other line leaves it.
    if (line == x.Glimpse.NextLine) SettleGlimpse(doc);
    else DropGlimpse(doc);
    x.ShortTail = line != x.CurrentLine;
    bool glimpsed = false;
    if (x.ShortTail && !SeekKnownLine(doc, line)) {
        glimpsed = GlimpseLine(doc, line, len);
        if (!glimpsed) SeekLine(doc, line);
    }
    char* text = glimpsed ? x.LineBuffer.data() : NextLine(doc, len);
    x.ShortTail = false;
    // Unicode lines go out raw: the view expands tabs as it decodes.
    if (!doc.Settings.Ptabs || IsUnicode(doc.Encoding)) return text;

    // A tab moves to the next tab stop.
    const int tab = std::clamp(doc.Settings.TabSize, 2, 16);
    char* out = x.ExpandBuffer.data();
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
    return ((doc.Cache.CurrentBlock - 1) * BlockSize + doc.Cache.BlockOffset) / HexRowBytes;
}
