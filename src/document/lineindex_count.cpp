// Counting the lines of a text document: at open, and again for bytes appended later.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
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

// Scans bytes [from, n) of block b; bytes before from were counted already. State
// carried between calls lives in k.
void ScanBlock(Document& doc, LineScan& k, int64_t maxLen, int64_t b, const uint8_t* d, int64_t from,
               int64_t n) {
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
    scan.longest = x.LongestLine;
    scan.limit = maxLen;
    const bool utf8 = doc.Encoding == TextEncoding::Utf8;
    if (utf8) {
        // A character takes at most 4 bytes: only lines longer in bytes need decoding.
        scan.longest = 0;
        scan.limit = 4 * maxLen;
    }
    if (wide) {
        ScanLineEnds16(d + from, n - from, big, scan);
    } else {
        const size_t steps = static_cast<size_t>(b) * StepsPerBlock;
        if (x.StepEnds.size() < steps) x.StepEnds.resize(steps, UnknownStep);
        // Steps are counted from the block's first byte only.
        if (from == 0) scan.stepEnds = x.StepEnds.data() + steps - StepsPerBlock;
        ScanLineEnds(d + from, n - from, scan);
    }
    if (utf8 && !scan.tooLong) {
        scan.tooLong = scan.longest > maxLen && !Utf8LinesFit(k, d, from, n, maxLen);
        // Bytes, but no line holds more characters than maxLen.
        scan.longest = std::min(std::max(scan.longest, x.LongestLine), maxLen);
    }
    if (scan.tooLong) {
        x.IsText = false;
        x.LongestLine = ClampedFixedLen(doc);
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
        k.runningChars = (k.running > n - from && before > 0 ? k.runningChars : 0) + static_cast<int64_t>(Utf8Length(tail));
    }
    k.unterminated = k.running > 0;
    // The last whole unit: an odd byte after it waits for its partner.
    const int64_t whole = wide ? n - (n - from) % 2 : n;
    if (whole - from >= unit) k.previousCR = wide ? Unit16(d + whole - 2, big) == CR : d[whole - 1] == CR;
    k.bytes = (b - 1) * BlockSize + n;
}

int64_t MaxTextLine(const Document& doc) { return std::clamp(doc.Settings.MaxLineLen, 80, MaxLineChars); }

// Hands the counting loop one block after another. It reads many blocks with one call:
// a call per 30000 bytes cost more than the scan of them. While the loop scans one run
// of blocks, a reader thread reads the next into a second buffer, so that the copy from
// the system and the scan overlap; it goes on by itself, so that it never waits to be
// woken while the scan waits for it. The buffers and the thread live only while counting;
// the thread only reads the file. Each block read from the file still shows "Reading...".
class CountFeed {
public:
    // A source that does not know its size yet (a compressed file) is read until it comes
    // back short.
    explicit CountFeed(Document& doc)
        : doc_(doc), end_(doc.Cache.Source && !doc.Cache.Source->SizeKnown() ? UnknownEnd : doc.Cache.FileSize) {}
    ~CountFeed() { StopReader(); }
    CountFeed(const CountFeed&) = delete;
    CountFeed& operator=(const CountFeed&) = delete;

    // The bytes of block b and how many there are (0 at the end or when unreadable).
    // keep: the block is read through the cache and stays there as the current one.
    const uint8_t* Block(int64_t b, int64_t& bytes, bool keep = false) {
        BlockCache& c = doc_.Cache;
        if (keep || b == c.CurrentBlock || !Buffers()) {
            // In memory already; or, without buffers of our own, through the cache.
            LoadBlock(doc_, b);
            bytes = c.BlockBytes;
            return c.Main->Data;
        }
        const int64_t start = (b - 1) * BlockSize;
        Run* r = &runs_[current_];
        if (r->first < 1 || b < r->first || start - (r->first - 1) * BlockSize >= ReadAheadBytes) r = &Take(b);
        const int64_t at = start - (r->first - 1) * BlockSize;
        bytes = std::clamp<int64_t>(r->got - at, 0, BlockSize);
        if (r->readable && start < end_ && c.StatusText) c.StatusText(StringReading);
        return r->data.get() + at;
    }

    static constexpr int64_t RunBlocks = 35;
    static constexpr int64_t RunBytes = RunBlocks * BlockSize;

private:
    static constexpr int64_t ReadAheadBytes = RunBytes;
    static constexpr int64_t UnknownEnd = INT64_MAX / 4;

    // The two run buffers, made when the first run is read.
    bool Buffers() {
        if (!madeBuffers_) {
            madeBuffers_ = true;
            for (Run& r : runs_) r.data.reset(new (std::nothrow) uint8_t[ReadAheadBytes]);
        }
        return runs_[0].data && runs_[1].data;
    }

    struct Run {
        std::unique_ptr<uint8_t[]> data;
        int64_t first = 0;   // the block at data[0]; 0: nothing read yet
        int64_t got = 0;     // the bytes read there
        bool readable = false;
    };

    // Reads into r from the first byte of block b up to the size taken at open. False
    // when the run came back short.
    bool Fill(Run& r, int64_t b) {
        BlockCache& c = doc_.Cache;
        const int64_t start = (b - 1) * BlockSize;
        const int64_t want = std::clamp<int64_t>(end_ - start, 0, ReadAheadBytes);
        r.first = b;
        r.got = 0;
        r.readable = c.Source && c.Source->IsOpen();
        if (want > 0 && r.readable) {
            const int64_t got = c.Source->ReadAt(start, r.data.get(), want);
            r.got = got < 0 ? 0 : std::min(got, want);
        }
        return r.got == want;
    }

    // The run that starts with block b: the one the reader thread read ahead, or read now.
    // The run scanned so far is given back to the reader, which fills the two buffers in
    // turn as soon as each is free, one run after another, without being asked.
    Run& Take(int64_t b) {
        const int other = 1 - current_;
        if (!reader_.joinable()) {
            // The reader is started first: its start costs as much as a third of a run's
            // read, and goes on while this run is read.
            current_ = other;
            if (!stop_) StartReader(b + RunBlocks);
            Fill(runs_[current_], b);
            return runs_[current_];
        }
        std::unique_lock<std::mutex> lock(mutex_);
        filled_[current_] = false;
        changed_.notify_all();
        changed_.wait(lock, [&] { return filled_[other] || readerEnded_; });
        if (!filled_[other] || runs_[other].first != b) {
            // Not the run the reader went on with: read in turn from here on.
            stop_ = true;
            changed_.notify_all();
            lock.unlock();
            reader_.join();
            Fill(runs_[other], b);
        }
        current_ = other;
        return runs_[current_];
    }

    // Starts the reader on the run of block first, into the buffer not scanned. Without a
    // thread, reading stays in turn with the scan.
    void StartReader(int64_t first) {
        if ((first - 1) * BlockSize >= end_) return;
        filled_[current_] = true;
        filled_[1 - current_] = false;
        try {
            reader_ = std::thread([this, first, slot = 1 - current_] { ReaderLoop(first, slot); });
        } catch (...) {
            stop_ = true;
        }
    }

    // Fills the buffers in turn from block b on, each once the loop has given it back.
    void ReaderLoop(int64_t b, int slot) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (; (b - 1) * BlockSize < end_; b += RunBlocks, slot = 1 - slot) {
            changed_.wait(lock, [&] { return stop_ || !filled_[slot]; });
            if (stop_) break;
            lock.unlock();
            const bool full = Fill(runs_[slot], b);
            lock.lock();
            filled_[slot] = true;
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
    const int64_t end_;   // the bytes to read: FileSize, or UnknownEnd
    Run runs_[2];
    bool madeBuffers_ = false;
    int current_ = 1;        // the run the loop scans
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Shared with the reader: the buffers filled and not yet given back (the one scanned
    // among them), the reader asked to stop or done.
    bool filled_[2] = {false, false};
    bool stop_ = false;
    bool readerEnded_ = false;
};

}  // namespace

namespace {

// Progress of the count: the bytes counted of the file's size, or for a compressed file,
// the file's own bytes used of all of them.
bool CountStep(Document& doc, int64_t counted) {
    const BlockCache& c = doc.Cache;
    int64_t done = counted, total = c.FileSize;
    if (c.Source && c.Source->Compressed()) c.Source->Progress(done, total);
    return doc.CountProgress(done, total);
}

}  // namespace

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

int64_t LineCountRunBytes() { return CountFeed::RunBytes; }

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
    // Block 1 read at open (to see the encoding) is not read twice.
    if (c.CurrentBlock != 1) c.CurrentBlock = 0;
    x.Scan = LineScan{};
    const int64_t maxLen = MaxTextLine(doc);
    CountFeed feed(doc);
    int64_t lastBytes = BlockSize;
    constexpr int64_t ProgressBlocks = 35;   // about a megabyte
    while (lastBytes == BlockSize && c.BlockCount < blocksInFile) {
        const uint8_t* data = feed.Block(c.BlockCount + 1, lastBytes);
        if (lastBytes <= 0) break;
        c.BlockCount += 1;
        x.LineCounts.push_back(0);
        const int64_t from = c.BlockCount == 1 ? std::min<int64_t>(x.TextStart, lastBytes) : 0;
        ScanBlock(doc, x.Scan, maxLen, c.BlockCount, data, from, lastBytes);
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

bool ExtendLines(Document& doc, int64_t newSize) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    const int64_t oldSize = c.FileSize;
    if (!c.Main || newSize < oldSize) return false;
    if (newSize == oldSize) return true;
    if (x.IsText && x.Scan.bytes != oldSize) return false;   // never counted as far as shown
    const int64_t last = std::max<int64_t>(1, c.BlockCount);
    // The old last block in memory lacks the new bytes, and a line start learnt at its old
    // end may have moved past an LF that completes a CR LF: read it again.
    for (SpareSlot& s : c.Spares)
        if (s.Block == last) s.Block = 0;
    if (c.CurrentBlock == last) c.CurrentBlock = 0;
    c.FileSize = newSize;
    x.CurrentLine = 0;
    c.BlockOffset = 0;
    // Bytes glimpsed of the old last block lack the new ones too.
    x.Glimpse.Block = 0;
    DropGlimpse(doc);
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
    CountFeed feed(doc);
    const int64_t lastNew = (newSize - 1) / BlockSize + 1;
    for (; b <= lastNew; ++b, from = 0) {
        if (b > c.BlockCount) {
            c.BlockCount = b;
            x.LineCounts.push_back(0);
        }
        int64_t bytes = 0;
        const uint8_t* data = feed.Block(b, bytes, b == lastNew);
        if (bytes < std::min<int64_t>(BlockSize, newSize - (b - 1) * BlockSize)) return false;
        ScanBlock(doc, x.Scan, maxLen, b, data, from, bytes);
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

