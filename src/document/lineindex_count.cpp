// Counting the lines of a text document: at open, and again for bytes appended later.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>
#include "base/bytescan.h"
#include "base/unicode.h"
#include "document/lineends16.h"
#include "document/lineindex_parts.h"

using namespace lineindex;

static_assert(StepsPerBlock == (BlockSize - 1) / LineEndStepBytes, "a step mark for each step inside a block");

namespace {

// UTF-8 lines of d[from, n) longer than maxLen bytes are decoded: true when each holds
// at most maxLen characters. The first goes on from the line in progress in k.
bool Utf8LinesFit(const LineScan& k, const uint8_t* d, int64_t from, int64_t n, int64_t maxLen) {
    int64_t carryBytes = k.running, carryChars = k.runningChars;
    for (const uint8_t* p = d + from;;) {
        const uint8_t* q = FindLineEnd(p, d + n);
        if (carryBytes + (q - p) > maxLen) {
            const std::string_view line(reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
            if (carryChars + static_cast<int64_t>(Utf8Length(line)) > maxLen) return false;
        }
        if (q == d + n) return true;
        carryBytes = carryChars = 0;
        p = q + 1;
        if (*q == CR && p < d + n && *p == LF) ++p;
    }
}

// The longest line a scan of bytes lets through before the document is no text: an 8-bit
// line's bytes, or four bytes for each UTF-8 character (decoded when longer).
int64_t ScanLimit(const Document& doc, int64_t maxLen) {
    return doc.Encoding == TextEncoding::Utf8 ? 4 * maxLen : maxLen;
}

// What the scan of a whole 8-bit or UTF-8 block learns on the core that read it, as if no
// line went on into it from the block before: the line ends are the same, and only the
// first line is longer by the line in progress, which ScanBlock adds once it knows it.
struct BlockScan {
    LineEndScan scan;
    int64_t firstEnd = 0;   // the first LF or CR, or the block's length
    uint16_t steps[StepsPerBlock];
};

void PreScan(const uint8_t* d, int64_t n, int64_t limit, BlockScan& out) {
    out.scan = LineEndScan{};
    out.scan.limit = limit;
    std::fill(std::begin(out.steps), std::end(out.steps), UnknownStep);
    out.scan.stepEnds = out.steps;
    ScanLineEnds(d, n, out.scan);
    out.firstEnd = out.scan.tooLong ? n : FindLineEnd(d, d + n) - d;
}

// Where the first line of d[from, n) longer than maxLen bytes begins in the file (going on
// from the line in progress in k); -1 when none is. The text before it is whole lines.
int64_t LongLineStart(const LineScan& k, int64_t b, const uint8_t* d, int64_t from, int64_t n, int64_t maxLen) {
    int64_t carry = k.running;
    for (const uint8_t* p = d + from;;) {
        const uint8_t* q = FindLineEnd(p, d + n);
        if (carry + (q - p) > maxLen) return (b - 1) * BlockSize + (p - d) - carry;
        if (q == d + n) return -1;
        carry = 0;
        p = q + 1;
        if (*q == CR && p < d + n && *p == LF) ++p;
    }
}

// Scans bytes [from, n) of block b; bytes before from were counted already. State
// carried between calls lives in k. pre: the block scanned already from its first byte
// (from is 0), by the thread that read it.
void ScanBlock(Document& doc, LineScan& k, int64_t maxLen, int64_t b, const uint8_t* d, int64_t from, int64_t n,
               const BlockScan* pre = nullptr) {
    LineIndex& x = doc.Index;
    const bool wide = Wide(doc), big = BigEndian(doc);
    const int64_t unit = wide ? 2 : 1;
    LineEndScan scan;
    scan.lineStart = -k.running;   // relative to the first byte scanned
    if (k.previousCR && n - from >= unit && (wide ? Unit16(d + from, big) == LF : d[from] == LF)) {
        if (from == 0 && b > 1) {
            // CR at the end of the last block, LF here: one line end, counted in this block.
            x.LineCounts[b - 1] -= 1;
            x.LineCount -= 1;
        } else if (from > 0) {
            // The CR before it ended the bytes counted last time, and the line with them.
            from += unit;
            scan.lineStart = 0;
        }
    }
    const bool utf8 = doc.Encoding == TextEncoding::Utf8;
    // A character takes at most 4 bytes: only UTF-8 lines longer in bytes need decoding.
    scan.longest = utf8 ? 0 : x.LongestLine;
    scan.limit = ScanLimit(doc, maxLen);
    if (wide) {
        ScanLineEnds16(d + from, n - from, big, scan);
    } else {
        const size_t steps = static_cast<size_t>(b) * StepsPerBlock;
        if (x.StepEnds.size() < steps) x.StepEnds.resize(steps, UnknownStep);
        // Steps are counted from the block's first byte only.
        if (from == 0) scan.stepEnds = x.StepEnds.data() + steps - StepsPerBlock;
        if (pre && from == 0) {
            // The scan done already, with the line in progress added to the first line
            // (or, without a line end, to the block).
            const int64_t first = -scan.lineStart + pre->firstEnd;
            for (int j = 0; j < StepsPerBlock; ++j)
                if (pre->steps[j] != UnknownStep) scan.stepEnds[j] = pre->steps[j];
            scan.tooLong = pre->scan.tooLong || first > scan.limit;
            scan.longest = std::max({scan.longest, pre->scan.longest, first});
            scan.ends = pre->scan.ends;
            if (pre->scan.ends > 0) scan.lineStart = pre->scan.lineStart;
        } else {
            ScanLineEnds(d + from, n - from, scan);
        }
    }
    if (utf8 && !scan.tooLong) {
        scan.tooLong = scan.longest > maxLen && !Utf8LinesFit(k, d, from, n, maxLen);
        // Bytes, but no line holds more characters than maxLen.
        scan.longest = std::min(std::max(scan.longest, x.LongestLine), maxLen);
    }
    if (scan.tooLong) {
        x.IsText = false;
        x.LongestLine = ClampedFixedLen(doc);
        if (!wide) x.NonTextFrom = LongLineStart(k, b, d, from, n, maxLen);
        return;
    }
    x.LongestLine = scan.longest;
    x.LineCount += scan.ends;
    x.LineCounts[b] += static_cast<uint32_t>(scan.ends);
    // Any byte after the last line end leaves the line open.
    const int64_t before = k.running;
    k.running = (n - from) - scan.lineStart;
    if (utf8) {
        // A character split by the seam counts twice here: a line may come out a little
        // long, never short.
        const int64_t here = std::min(k.running, n - from);
        const std::string_view tail(reinterpret_cast<const char*>(d + n - here), static_cast<size_t>(here));
        k.runningChars =
            (k.running > n - from && before > 0 ? k.runningChars : 0) + static_cast<int64_t>(Utf8Length(tail));
    }
    k.unterminated = k.running > 0;
    // The last whole unit: an odd byte after it waits for its partner.
    const int64_t whole = wide ? n - (n - from) % 2 : n;
    if (whole - from >= unit) k.previousCR = wide ? Unit16(d + whole - 2, big) == CR : d[whole - 1] == CR;
    k.bytes = (b - 1) * BlockSize + n;
}

// No line is too long for text when MaxLineLen is 0 (a limit ScanLimit cannot overflow),
// unless the file looks binary.
int64_t MaxTextLine(const Document& doc) {
    if (doc.Settings.MaxLineLen <= 0)
        return doc.Index.ZeroInHead && !IsUtf16(doc.Encoding) ? BinaryLineLen : INT64_MAX / 8;
    return std::clamp(doc.Settings.MaxLineLen, 80, MaxLineLenLimit);
}

// Hands the counting loop one block after another. It reads many blocks with one call:
// a call per 30000 bytes cost more than the scan of them. A reader thread reads every
// other run of blocks and scans its 8-bit or UTF-8 blocks (PreScan) on its own core,
// while the loop reads and scans the runs between on its: each run is scanned where it
// was just read, from that core's cache, and the loop only adds the line in progress to
// the runs the reader scanned. (Scanned by the loop instead, a run the other core read
// must first come across from that core's cache: that cost as much as the read.) Each
// thread scans a read before its next one, while the cache next to its core still holds
// it. The reader reads ahead of the loop by itself, so that neither waits to be woken. UTF-16 blocks, and the blocks of a
// compressed file (made in turn, one run after another), are all read by the reader and
// scanned by the loop. The buffers and the thread live only while counting; the thread
// only reads the file and scans its own buffers. Each block read from the file still
// shows "Reading...".
class CountFeed {
public:
    // A source that does not know its size yet (a compressed file) is read until it comes
    // back short.
    CountFeed(Document& doc, int64_t maxLen)
            : doc_(doc),
              end_(doc.Cache.Source && !doc.Cache.Source->SizeKnown() ? UnknownEnd : doc.Cache.FileSize),
              limit_(ScanLimit(doc, maxLen)),
              split_(!Wide(doc) && doc.Cache.Source && !doc.Cache.Source->Compressed() && end_ != UnknownEnd) {}
    ~CountFeed() { StopReader(); }
    CountFeed(const CountFeed&) = delete;
    CountFeed& operator=(const CountFeed&) = delete;

    // The bytes of block b and how many there are (0 at the end or when unreadable); pre:
    // the reader's scan of them, or null. keep: the block is read through the cache and
    // stays there as the current one.
    const uint8_t* Block(int64_t b, int64_t& bytes, const BlockScan*& pre, bool keep = false) {
        BlockCache& c = doc_.Cache;
        pre = nullptr;
        if (keep || b == c.CurrentBlock || !Buffers()) {
            // In memory already; or, without buffers of our own, through the cache.
            LoadBlock(doc_, b);
            bytes = c.BlockBytes;
            return c.Main->Data;
        }
        const int64_t start = (b - 1) * BlockSize;
        Run* r = current_;
        if (!r || b < r->first || b >= r->first + RunBlocks) r = &Take(b);
        const int64_t i = b - r->first;
        while (r->got <= i * BlockSize && ReadMore(*r)) {}
        bytes = std::clamp<int64_t>(r->got - i * BlockSize, 0, BlockSize);
        if (r->scanned && bytes > 0) pre = &r->scans[static_cast<size_t>(i)];
        if (r->readable && start < end_ && c.StatusText) c.StatusText(StringReading);
        return r->data.get() + i * BlockSize;
    }

    // Blocks read with one call, scanned before the next read while the cache still has
    // them; and the blocks a run hands over from one thread to the other at once, so that
    // neither waits on the other often.
    static constexpr int64_t ReadBlocks = 8;
    static constexpr int64_t ReadBytes = ReadBlocks * BlockSize;
    static constexpr int64_t RunBlocks = 4 * ReadBlocks;
    static constexpr int64_t RunBytes = RunBlocks * BlockSize;

private:
    static constexpr int64_t UnknownEnd = INT64_MAX / 4;

    struct Run {
        std::unique_ptr<uint8_t[]> data;
        std::vector<BlockScan> scans;   // the reader's, when scanned
        int64_t first = 0;              // the block at data[0]; 0: nothing read yet
        int64_t got = 0;                // the bytes read there
        int64_t want = 0;               // the bytes to read there, up to the size taken at open
        bool readable = false;
        bool ended = false;   // read as far as it goes
        bool scanned = false;
        bool filled = false;   // shared with the reader: its run is ready
    };

    // The loop's run and the reader's two, made when the first run is read.
    bool Buffers() {
        if (!madeBuffers_) {
            madeBuffers_ = true;
            for (Run& r : runs_) {
                r.data.reset(new (std::nothrow) uint8_t[RunBytes]);
                try {
                    r.scans.resize(RunBlocks);
                } catch (...) {
                    r.data.reset();
                }
            }
        }
        return runs_[0].data && runs_[1].data && runs_[2].data;
    }

    // Makes r the run from the first byte of block b, nothing read yet.
    void Start(Run& r, int64_t b) {
        BlockCache& c = doc_.Cache;
        r.first = b;
        r.got = 0;
        r.want = std::clamp<int64_t>(end_ - (b - 1) * BlockSize, 0, RunBytes);
        r.readable = c.Source && c.Source->IsOpen();
        r.ended = r.want == 0 || !r.readable;
        r.scanned = false;
    }

    // Reads the next blocks of r with one call. False once it has read as far as it goes
    // (or the read came back short).
    bool ReadMore(Run& r) {
        if (r.ended) return false;
        const int64_t take = std::min(ReadBytes, r.want - r.got);
        const int64_t got = doc_.Cache.Source->ReadAt((r.first - 1) * BlockSize + r.got, r.data.get() + r.got, take);
        r.got += std::clamp<int64_t>(got, 0, take);
        r.ended = got != take || r.got == r.want;
        return true;
    }

    // The reader's run: read, and each part scanned (when it scans) right after it was
    // read. False when the run came back short.
    bool Fill(Run& r, int64_t b) {
        Start(r, b);
        for (int64_t done = 0; ReadMore(r); done = r.got)
            for (int64_t i = done / BlockSize; split_ && i * BlockSize < r.got; ++i)
                PreScan(r.data.get() + i * BlockSize, std::min(BlockSize, r.got - i * BlockSize), limit_,
                        r.scans[static_cast<size_t>(i)]);
        r.scanned = split_;
        return r.got == r.want;
    }

    // The run that starts with block b. Runs follow one another from the first block
    // asked for; the reader takes every other one (every one after the first, when it
    // does not scan), the loop reads the others itself.
    Run& Take(int64_t b) {
        if (first_ == 0) {
            first_ = b;
            // The reader is started first: its start costs as much as a third of a run's
            // read, and goes on while this run is read.
            StartReader();
        }
        if (current_ && current_ != &runs_[0]) {
            // The reader's run scanned so far goes back to it.
            std::lock_guard<std::mutex> lock(mutex_);
            current_->filled = false;
            changed_.notify_all();
        }
        const int64_t n = (b - first_) / RunBlocks;
        if (b == first_ + n * RunBlocks && n == next_ && reader_.joinable() && ReaderRun(n)) {
            Run& r = runs_[1 + (n - 1) / Stride() % 2];
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return (r.filled && r.first == b) || readerEnded_; });
            if (r.filled && r.first == b) {
                ++next_;
                return *(current_ = &r);
            }
        }
        if (n != next_ || b != first_ + n * RunBlocks) StopReader();   // not the run the reader went on with
        ++next_;
        Start(runs_[0], b);   // read as the loop gets to its blocks
        return *(current_ = &runs_[0]);
    }

    // The reader's runs: 1, 3, 5... when it scans them, else 1, 2, 3...
    int64_t Stride() const { return split_ ? 2 : 1; }
    bool ReaderRun(int64_t n) const { return n >= 1 && (n - 1) % Stride() == 0; }

    // Starts the reader on the runs after the first. Without a thread, reading stays in
    // turn with the scan.
    void StartReader() {
        if ((first_ - 1 + RunBlocks) * BlockSize >= end_) return;
        try {
            reader_ = std::thread([this] { ReaderLoop(); });
        } catch (...) {}
    }

    // Reads and scans its runs in turn into its two buffers, each once the loop has given it back.
    void ReaderLoop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (int64_t n = 1, k = 0;; n += Stride(), ++k) {
            const int64_t b = first_ + n * RunBlocks;
            if ((b - 1) * BlockSize >= end_) break;
            Run& r = runs_[1 + k % 2];
            changed_.wait(lock, [&] { return stop_ || !r.filled; });
            if (stop_) break;
            lock.unlock();
            const bool full = Fill(r, b);
            lock.lock();
            r.filled = true;
            changed_.notify_all();
            if (!full) break;   // the end, or what cannot be read
        }
        readerEnded_ = true;
        changed_.notify_all();
    }

    void StopReader() {
        if (!reader_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        reader_.join();
    }

    Document& doc_;
    const int64_t end_;     // the bytes to read: FileSize, or UnknownEnd
    const int64_t limit_;   // the reader's PreScan limit
    const bool split_;      // the reader scans the runs it reads, and reads every other
    Run runs_[3];           // the loop's, then the reader's two
    Run* current_ = nullptr;
    bool madeBuffers_ = false;
    int64_t first_ = 0;   // the first run's first block
    int64_t next_ = 0;    // the run the loop takes next
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Shared with the reader besides each run's filled: asked to stop, done.
    bool stop_ = false;
    bool readerEnded_ = false;
};

}   // namespace

namespace {

// Progress of the count: the bytes counted of the file's size, or for a compressed file,
// the file's own bytes used of all of them.
bool CountStep(Document& doc, int64_t counted) {
    const BlockCache& c = doc.Cache;
    int64_t done = counted, total = c.FileSize;
    if (c.Source && c.Source->Compressed()) c.Source->Progress(done, total);
    return doc.CountProgress(done, total);
}

}   // namespace

// Reads a compressed file on to its end, so that its size is known: with the progress
// of a count, and Esc stops it where it is. FileSize becomes the bytes made.
void lineindex::ReadToEnd(Document& doc) {
    BlockCache& c = doc.Cache;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[BlockSize]);
    int64_t at = c.Source->Size();
    for (int n = 1; buffer && !c.Source->SizeKnown(); ++n) {
        if (c.Source->ReadAt(at, buffer.get(), BlockSize) <= 0) break;
        at += BlockSize;
        if (doc.CountProgress && n % 35 == 0 && !CountStep(doc, at)) break;
    }
    c.FileSize = c.Source->Size();
}

// Damaged compressed data turns into bytes that are no text (LZ77 copies a damaged line
// end on and on, into one line of megabytes): the text before the first line too long is
// shown as text, and the data is cut there. False when the data is not known damaged.
bool lineindex::TextBeforeDamage(Document& doc) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    if (x.NonTextFrom <= 0 || !c.Source || !c.Source->DataDamaged()) return false;
    c.Source->CutAt(x.NonTextFrom);
    c.FileSize = std::min(c.Source->Size(), x.NonTextFrom);
    TrimBlocks(doc);
    x.IsText = true;
    return true;
}

int64_t LineCountRunBytes() { return CountFeed::ReadBytes; }

void CountLines(Document& doc) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    // The size taken at open decides how many blocks there are, however the file grows.
    const bool sized = !c.Source || c.Source->SizeKnown();
    const int64_t blocksInFile = sized ? std::max<int64_t>(1, (c.FileSize + BlockSize - 1) / BlockSize) : INT64_MAX / 4;
    c.BlockCount = 0;
    x.LineCount = 0;
    x.LineCounts.assign(1, 0);
    const int64_t reserved = sized ? blocksInFile : 1;
    x.LineCounts.reserve(static_cast<size_t>(reserved) + 1);
    x.StepEnds.clear();
    x.StepEnds.reserve(static_cast<size_t>(reserved) * StepsPerBlock);
    x.LongestLine = 0;
    x.NonTextFrom = -1;
    // Block 1 read at open (to see the encoding) is not read twice.
    if (c.CurrentBlock != 1) c.CurrentBlock = 0;
    x.Scan = LineScan{};
    const int64_t maxLen = MaxTextLine(doc);
    CountFeed feed(doc, maxLen);
    int64_t lastBytes = BlockSize;
    constexpr int64_t ProgressBlocks = 35;   // about a megabyte
    while (lastBytes == BlockSize && c.BlockCount < blocksInFile) {
        const BlockScan* pre = nullptr;
        const uint8_t* data = feed.Block(c.BlockCount + 1, lastBytes, pre);
        if (lastBytes <= 0) break;
        c.BlockCount += 1;
        x.LineCounts.push_back(0);
        const int64_t from = c.BlockCount == 1 ? std::min<int64_t>(x.TextStart, lastBytes) : 0;
        ScanBlock(doc, x.Scan, maxLen, c.BlockCount, data, from, lastBytes, pre);
        if (!x.IsText) {
            // Not text after all; a compressed file is still read to its end for its size.
            if (!sized) ReadToEnd(doc);
            return;
        }
        if (doc.CountProgress && c.BlockCount % ProgressBlocks == 0 && !CountStep(doc, c.BlockCount * BlockSize)) {
            x.IsText = false;
            x.LongestLine = ClampedFixedLen(doc);
            if (!sized) c.FileSize = c.Source->Size();   // what was made when stopped
            return;
        }
    }
    if (!sized) c.FileSize = c.Source->Size();
    if (x.Scan.unterminated && c.BlockCount > 0) {
        x.LineCounts[c.BlockCount] += 1;
        x.LineCount += 1;
    }
}

namespace {

// The old last block in memory lacks the bytes appended, and a line start learnt at its
// old end may have moved past an LF that completes a CR LF: it is read again, and bytes
// glimpsed of it are dropped; the position is no line's.
void ForgetOldEnd(Document& doc, int64_t last) {
    BlockCache& c = doc.Cache;
    for (SpareSlot& s : c.Spares)
        if (s.Block == last) s.Block = 0;
    if (c.CurrentBlock == last) c.CurrentBlock = 0;
    doc.Index.CurrentLine = 0;
    c.BlockOffset = 0;
    doc.Index.Glimpse.Block = 0;
    DropGlimpse(doc);
}

}   // namespace

bool ExtendLines(Document& doc, int64_t newSize) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    const int64_t oldSize = c.FileSize;
    if (!c.Main || newSize < oldSize) return false;
    if (newSize == oldSize) return true;
    if (x.IsText && x.Scan.bytes != oldSize) return false;   // never counted as far as shown
    const int64_t last = std::max<int64_t>(1, c.BlockCount);
    ForgetOldEnd(doc, last);
    c.FileSize = newSize;
    if (!x.IsText) {
        const int64_t fixed = RowBytes(doc);
        c.BlockCount = (newSize + BlockSize - 1) / BlockSize;
        x.LineCount = newSize / fixed + (newSize % fixed ? 1 : 0);
        LoadBlock(doc, last);   // a block is current again, with the new bytes
        return true;
    }
    // The line counted for an unterminated end (or for an empty file) is counted anew.
    if (oldSize <= x.TextStart || x.Scan.unterminated) {
        x.LineCounts[last] -= 1;
        x.LineCount -= 1;
    }
    const int64_t maxLen = MaxTextLine(doc);
    int64_t b = last;
    int64_t from = oldSize - (last - 1) * BlockSize;
    if (Wide(doc) && oldSize % 2 != 0 && oldSize > x.TextStart) {
        // The odd last byte was half a unit: its other half has come.
        from -= 1;
        x.Scan.running -= 1;
    }
    if (from >= BlockSize) {
        ++b;
        from = 0;
    }
    // Many blocks may have come at once: they are read as at open, in runs. The last
    // stays in memory as the current block, where a follower reads next.
    CountFeed feed(doc, maxLen);
    const int64_t lastNew = (newSize - 1) / BlockSize + 1;
    for (; b <= lastNew; ++b, from = 0) {
        if (b > c.BlockCount) {
            c.BlockCount = b;
            x.LineCounts.push_back(0);
        }
        int64_t bytes = 0;
        const BlockScan* pre = nullptr;
        const uint8_t* data = feed.Block(b, bytes, pre, b == lastNew);
        if (bytes < std::min<int64_t>(BlockSize, newSize - (b - 1) * BlockSize)) return false;
        ScanBlock(doc, x.Scan, maxLen, b, data, from, bytes, pre);
        if (!x.IsText) return false;
    }
    if (x.Scan.unterminated) {
        x.LineCounts[c.BlockCount] += 1;
        x.LineCount += 1;
    }
    x.LinesThrough.resize(x.LineCounts.size(), 0);
    for (size_t i = static_cast<size_t>(std::max<int64_t>(1, last - 1)); i < x.LineCounts.size(); ++i)
        x.LinesThrough[i] = x.LinesThrough[i - 1] + x.LineCounts[i];
    c.BlockOffset = 0;
    return true;
}
