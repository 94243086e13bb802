// The times of a document's lines, read with GetLine: recognising their form, the time a
// line belongs to, and finding the first line at or after a time.
#include "document/timelines.h"

#include <algorithm>
#include <vector>
#include "document/compressed.h"

namespace {

// The sample the form is recognised on: the first lines, and a run at each of a few
// places further on.
constexpr int64_t HeadSample = 400;
constexpr int64_t PlaceSample = 40;
constexpr int SamplePlaces = 4;
constexpr int64_t ProgressLines = 65536;
constexpr int64_t CancelLines = 4096;

void AddLines(Document& doc, int64_t from, int64_t count, std::vector<std::string>& out) {
    std::string scratch;
    const int64_t last = std::min(doc.Index.LineCount, from + count - 1);
    for (int64_t l = std::max<int64_t>(1, from); l <= last; ++l) {
        int len = 0;
        const char* text = GetLine(doc, l, len);
        out.emplace_back(TimeText(doc.Encoding, std::string_view(text, static_cast<size_t>(len)), scratch));
    }
}

bool Stopped(const TimeScanControl& control, int64_t done, int64_t total) {
    if (done % CancelLines == 0 && control.Cancel && control.Cancel->load(std::memory_order_relaxed)) return true;
    return done % ProgressLines == 0 && control.Progress && !control.Progress(done, total);
}

// Every line in order, each with the time it belongs to (the last one seen carried over
// lines without one, however many): the line of the least time at or after target, the
// first of them.
TimeFound ScanForTime(Document& doc, const TimeRecogniser& r, TimeValue target, const TimeScanControl& control) {
    TimeFound best;
    const int64_t count = doc.Index.LineCount;
    TimeValue carried = NoTime;
    std::string scratch;
    for (int64_t l = 1; l <= count; ++l) {
        if (Stopped(control, l, count)) return {0, NoTime, false, true};
        int len = 0;
        const char* text = GetLine(doc, l, len);
        const TimeValue own =
            LineTime(r, TimeText(doc.Encoding, std::string_view(text, static_cast<size_t>(len)), scratch));
        if (own == NoTime) continue;   // it belongs to the line above, found before it
        carried = own;
        if (carried >= target && (best.Line == 0 || carried < best.Time)) {
            best.Line = l;
            best.Time = carried;
            if (carried == target) break;   // nothing can come nearer
        }
    }
    return best;
}

// Lines a compressed log reaches without decompressing much: for each checkpoint, the
// first line of the second block after the one that holds it (every byte of that line
// lies after the checkpoint). Increasing; empty for a file read as it is.
std::vector<int64_t> CheapLines(Document& doc) {
    std::vector<int64_t> lines;
    auto* source = dynamic_cast<CompressedSource*>(doc.Cache.Source);
    if (!source) return lines;
    const std::vector<int64_t>& through = doc.Index.LinesThrough;
    for (int64_t offset : source->CheckpointOffsets()) {
        const size_t b = static_cast<size_t>(offset / BlockSize + 2);   // the block after the next
        if (b >= through.size()) break;
        const int64_t line = through[b] + 1;
        if (line > doc.Index.LineCount) break;
        if (lines.empty() || line > lines.back()) lines.push_back(line);
    }
    return lines;
}

// The bisection of an ordered document: among the cheap lines first, then among the lines
// between the two it falls between, so that a compressed log decompresses little more
// than the stretch the line is in. False when a probe met a time out of order.
bool BisectDocument(Document& doc, const TimeRecogniser& r, TimeValue target, int64_t& n) {
    const std::vector<int64_t> cheap = CheapLines(doc);
    auto at = [&](int64_t line) { return LineTimeAt(doc, r, line); };
    int64_t k = 1;   // the first cheap line at or after target (size + 1: none)
    if (!cheap.empty() && !BisectTimes(
                              static_cast<int64_t>(cheap.size()),
                              [&](int64_t i) { return at(cheap[static_cast<size_t>(i - 1)]); }, target, k))
        return false;
    const int64_t base = k >= 2 ? cheap[static_cast<size_t>(k - 2)] : 0;
    const int64_t last =
        k <= static_cast<int64_t>(cheap.size()) ? cheap[static_cast<size_t>(k - 1)] : doc.Index.LineCount;
    int64_t m = 0;
    if (!BisectTimes(
            last - base, [&](int64_t i) { return at(base + i); }, target, m))
        return false;
    n = base + m;
    return true;
}

}   // namespace

std::string_view TimeText(TextEncoding encoding, std::string_view bytes, std::string& scratch) {
    if (!IsUtf16(encoding)) return bytes.substr(0, std::min<size_t>(bytes.size(), MaxTimeText));
    const bool big = encoding == TextEncoding::Utf16Be;
    const size_t units = std::min<size_t>(bytes.size() / 2, MaxTimeText);
    scratch.resize(units);
    for (size_t i = 0; i < units; ++i) {
        const uint8_t lo = static_cast<uint8_t>(bytes[2 * i + (big ? 1 : 0)]);
        const uint8_t hi = static_cast<uint8_t>(bytes[2 * i + (big ? 0 : 1)]);
        scratch[i] = static_cast<char>(hi == 0 && lo < 0x80 ? lo : 0x80);
    }
    return scratch;
}

TimeRecogniser RecogniseDocument(Document& doc, const TimeContext& context) {
    const int64_t count = doc.Index.LineCount;
    if (!doc.Index.IsText || count <= 0) return {};
    MutedNotices quiet(doc.Cache);
    std::vector<std::string> lines;
    AddLines(doc, 1, HeadSample, lines);
    if (count > HeadSample + SamplePlaces * PlaceSample)
        for (int i = 1; i <= SamplePlaces; ++i) AddLines(doc, count / (SamplePlaces + 1) * i, PlaceSample, lines);
    std::vector<std::string_view> views(lines.begin(), lines.end());
    return RecogniseTimes(views, context);
}

TimeValue OwnLineTime(Document& doc, const TimeRecogniser& r, int64_t line) {
    if (line < 1 || line > doc.Index.LineCount || r.Form == TimeForm::None) return NoTime;
    int len = 0;
    const char* text = GetLine(doc, line, len);
    std::string scratch;
    return LineTime(r, TimeText(doc.Encoding, std::string_view(text, static_cast<size_t>(len)), scratch));
}

TimeValue LineTimeAt(Document& doc, const TimeRecogniser& r, int64_t line, int64_t* from, int64_t lookBack) {
    if (from) *from = 0;
    if (line > doc.Index.LineCount) return NoTime;
    const int64_t stop = std::max<int64_t>(1, line - lookBack);
    for (int64_t l = line; l >= stop; --l) {
        const TimeValue t = OwnLineTime(doc, r, l);
        if (t == NoTime) continue;
        if (from) *from = l;
        return t;
    }
    return NoTime;
}

TimeSpan DocumentTimeSpan(Document& doc, const TimeRecogniser& r, int64_t lookAhead) {
    TimeSpan span;
    const int64_t count = doc.Index.LineCount;
    MutedNotices quiet(doc.Cache);
    for (int64_t l = 1; l <= std::min(count, lookAhead) && span.FirstLine == 0; ++l)
        if ((span.First = OwnLineTime(doc, r, l)) != NoTime) span.FirstLine = l;
    span.Last = LineTimeAt(doc, r, count, &span.LastLine, lookAhead);
    return span;
}

TimeOrder SampleTimeOrder(Document& doc, const TimeRecogniser& r, int samples) {
    const int64_t count = doc.Index.LineCount;
    if (r.Form == TimeForm::None || count <= 0) return TimeOrder::Unknown;
    MutedNotices quiet(doc.Cache);
    const int64_t n = std::min<int64_t>(std::max(samples, 2), count);
    TimeValue latest = NoTime;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t line = n == 1 ? 1 : 1 + (count - 1) * i / (n - 1);
        const TimeValue t = LineTimeAt(doc, r, line);
        if (t == NoTime) continue;   // before the first time, or too far below the last
        if (t < latest) return TimeOrder::Unordered;
        latest = t;
    }
    return TimeOrder::Ordered;
}

bool BisectTimes(int64_t count, const std::function<TimeValue(int64_t)>& at, TimeValue target, int64_t& n) {
    // lo is known to be before target, hi at or after it; 0 and count + 1 stand outside.
    int64_t lo = 0, hi = count + 1;
    TimeValue low = NoTime, high = INT64_MAX;
    while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        const TimeValue t = at(mid);
        if (t < low || t > high) return false;   // not in order after all
        if (t >= target) {
            hi = mid;
            high = t;
        } else {
            lo = mid;
            low = t;
        }
    }
    n = hi;
    return true;
}

TimeFound FindTime(Document& doc, const TimeRecogniser& r, TimeValue target, TimeOrder order,
                   const TimeScanControl& control) {
    const int64_t count = doc.Index.LineCount;
    if (r.Form == TimeForm::None || count <= 0 || !doc.Index.IsText) return {};
    MutedNotices quiet(doc.Cache);
    if (order == TimeOrder::Unknown) order = SampleTimeOrder(doc, r);
    int64_t n = 0;
    if (order == TimeOrder::Ordered && BisectDocument(doc, r, target, n)) {
        TimeFound found;
        found.Bisected = true;
        if (n <= count) {
            found.Line = n;
            found.Time = LineTimeAt(doc, r, n);
        }
        return found;
    }
    return ScanForTime(doc, r, std::max(target, NoTime + 1), control);
}
