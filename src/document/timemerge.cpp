// The merge of several logs by time: a k-way merge that settles one line at a time, taking
// from the input whose next line is earliest (the first input on a tie) as long as it
// stays so, and remembering only which input each line came from.
#include "document/timemerge.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int64_t K = MergeCheckpointLines;
constexpr int64_t CheckEvery = 4096;

size_t Inputs(const TimeMerge& m) { return m.Inputs.size(); }

// The time written on line of input f.
TimeValue OwnTime(TimeMerge& m, size_t f, int64_t line) {
    Document& doc = *m.Inputs[f].Doc;
    int len = 0;
    const char* text = GetLine(doc, line, len);
    return LineTime(m.Inputs[f].Times,
                    TimeText(doc.Encoding, std::string_view(text, static_cast<size_t>(len)), m.Scratch));
}

bool Exhausted(const MergeFront& front) { return front.Next > front.Lines; }

// Reads the time of f's next line, which lines without one take from the line above.
void ReadHead(TimeMerge& m, size_t f) {
    MergeFront& front = m.Front[f];
    if (Exhausted(front)) return;
    const TimeValue own = OwnTime(m, f, front.Next);
    front.NextTime = own != NoTime ? own : front.Carried;
}

void TakeSizes(TimeMerge& m, size_t f) {
    const Document& doc = *m.Inputs[f].Doc;
    MergeFront& front = m.Front[f];
    front.Lines = doc.Index.LineCount;
    front.Bytes = doc.Cache.FileSize;
    front.LastOpen = doc.Index.Scan.unterminated;
}

void SumTotal(TimeMerge& m) {
    m.Total = 0;
    for (const MergeFront& front : m.Front) m.Total += front.Lines;
}

// Merged line Order.size() + 1 comes from f.
void Emit(TimeMerge& m, size_t f) {
    if (static_cast<int64_t>(m.Order.size()) % K == 0 &&
        static_cast<int64_t>(m.CheckpointLatest.size()) == static_cast<int64_t>(m.Order.size()) / K) {
        for (const MergeFront& front : m.Front) {
            m.CheckpointLines.push_back(front.Next - 1);
            m.CheckpointCarried.push_back(front.Carried);
        }
        m.CheckpointLatest.push_back(m.Latest);
    }
    m.Order.push_back(static_cast<uint8_t>(f));
    MergeFront& front = m.Front[f];
    m.Latest = std::max(m.Latest, front.NextTime);
    front.Carried = front.NextTime;
    ++front.Next;
    ReadHead(m, f);
}

// The input whose next line goes first, and the one after it (-1 when none): a line of
// a goes before one of b when it is earlier, or as early and a is the earlier input.
bool Before(const TimeMerge& m, size_t a, size_t b) {
    const TimeValue ta = m.Front[a].NextTime, tb = m.Front[b].NextTime;
    return ta < tb || (ta == tb && a < b);
}

void Leaders(const TimeMerge& m, int& first, int& second) {
    first = second = -1;
    for (size_t f = 0; f < Inputs(m); ++f) {
        if (Exhausted(m.Front[f])) continue;
        const int i = static_cast<int>(f);
        if (first < 0 || Before(m, f, static_cast<size_t>(first))) {
            second = first;
            first = i;
        } else if (second < 0 || Before(m, f, static_cast<size_t>(second))) {
            second = i;
        }
    }
}

bool Stop(const TimeScanControl& control, int64_t done, int64_t total) {
    if (control.Cancel && control.Cancel->load(std::memory_order_relaxed)) return true;
    return control.Progress && !control.Progress(done, total);
}

// The state at checkpoint c: each input's line counts before it go to counts.
void CountsAt(const TimeMerge& m, int64_t c, std::vector<int64_t>& counts) {
    const size_t k = Inputs(m);
    counts.assign(m.CheckpointLines.begin() + static_cast<std::ptrdiff_t>(c * static_cast<int64_t>(k)),
                  m.CheckpointLines.begin() + static_cast<std::ptrdiff_t>((c + 1) * static_cast<int64_t>(k)));
}

// Each input's lines before merged line n (settled), in m.AtCounts, going on from the
// last line looked at when that is near enough before n.
void Locate(TimeMerge& m, int64_t n) {
    const int64_t idx = n - 1;
    if (m.AtLine == 0 || m.AtLine - 1 > idx || idx - (m.AtLine - 1) > K) {
        CountsAt(m, idx / K, m.AtCounts);
        m.AtLine = idx / K * K + 1;
    }
    for (int64_t i = m.AtLine - 1; i < idx; ++i) ++m.AtCounts[m.Order[static_cast<size_t>(i)]];
    m.AtLine = n;
}

// Truncates the settled order to checkpoint c and puts each input's front back there.
void RewindTo(TimeMerge& m, int64_t c) {
    const size_t k = Inputs(m);
    m.Order.resize(static_cast<size_t>(c * K));
    m.CheckpointLines.resize((static_cast<size_t>(c) + 1) * k);
    m.CheckpointCarried.resize((static_cast<size_t>(c) + 1) * k);
    m.CheckpointLatest.resize(static_cast<size_t>(c) + 1);
    m.Latest = m.CheckpointLatest[static_cast<size_t>(c)];
    for (size_t f = 0; f < k; ++f) {
        MergeFront& front = m.Front[f];
        front.Next = m.CheckpointLines[static_cast<size_t>(c) * k + f] + 1;
        front.Carried = m.CheckpointCarried[static_cast<size_t>(c) * k + f];
        front.NextTime = NoTime;
        ReadHead(m, f);
    }
    m.AtLine = 0;
}

// The time the first new (or changed) line first of input f belongs to.
TimeValue NewLineTime(TimeMerge& m, size_t f, int64_t first) {
    const TimeValue own = OwnTime(m, f, first);
    if (own != NoTime || first <= 1) return own;
    return LineTimeAt(*m.Inputs[f].Doc, m.Inputs[f].Times, first - 1);
}

// May the merge go on from checkpoint c (or from its front, c = -1) with input f's lines
// from first on changed, first belonging to time? Yes when no line before it was merged
// while f's next line was first or later, or when none of those is as late as time.
bool StillValid(const TimeMerge& m, int64_t c, size_t f, int64_t first, TimeValue time) {
    if (c == 0) return true;   // nothing is merged before the first checkpoint
    const size_t k = Inputs(m);
    const int64_t next = 1 + (c < 0 ? m.Front[f].Next - 1 : m.CheckpointLines[static_cast<size_t>(c) * k + f]);
    const TimeValue latest = c < 0 ? m.Latest : m.CheckpointLatest[static_cast<size_t>(c)];
    return next < first || (next == first && latest < time);
}

// The merge settled again from checkpoint c up to where it had been: the first line whose
// input changed, or 0 when none did.
int64_t Remerge(TimeMerge& m, int64_t c) {
    const std::vector<uint8_t> old(m.Order.begin() + static_cast<std::ptrdiff_t>(c * K), m.Order.end());
    RewindTo(m, c);
    FillMerge(m, c * K + static_cast<int64_t>(old.size()));
    for (size_t i = 0; i < old.size(); ++i)
        if (i >= m.Order.size() - static_cast<size_t>(c * K) || m.Order[static_cast<size_t>(c * K) + i] != old[i])
            return c * K + static_cast<int64_t>(i) + 1;
    return 0;
}

}   // namespace

bool StartMerge(TimeMerge& m, std::vector<MergeInput> inputs) {
    m = TimeMerge{};
    if (inputs.empty() || inputs.size() > static_cast<size_t>(MaxMergeInputs)) return false;
    for (const MergeInput& in : inputs)
        if (!in.Doc || !in.Doc->Index.IsText) return false;
    m.Inputs = std::move(inputs);
    m.Front.resize(m.Inputs.size());
    for (size_t f = 0; f < m.Inputs.size(); ++f) {
        TakeSizes(m, f);
        ReadHead(m, f);
    }
    SumTotal(m);
    m.Order.reserve(static_cast<size_t>(m.Total));
    m.Orders.assign(m.Inputs.size(), TimeOrder::Unknown);
    return true;
}

bool FillMerge(TimeMerge& m, int64_t upTo, const TimeScanControl& control) {
    upTo = std::min(upTo, m.Total);
    int64_t checked = MergedSoFar(m);
    while (MergedSoFar(m) < upTo) {
        int first = -1, second = -1;
        Leaders(m, first, second);
        if (first < 0) break;
        const size_t f = static_cast<size_t>(first);
        // Take from f as long as its lines stay ahead of the runner-up's next.
        do {
            Emit(m, f);
        } while (MergedSoFar(m) < upTo && MergedSoFar(m) - checked < CheckEvery && !Exhausted(m.Front[f]) &&
                 (second < 0 || Before(m, f, static_cast<size_t>(second))));
        if (MergedSoFar(m) - checked >= CheckEvery) {
            checked = MergedSoFar(m);
            if (Stop(control, checked, m.Total)) return false;
        }
    }
    return true;
}

MergedLine MergedSource(TimeMerge& m, int64_t n) {
    if (n < 1 || n > m.Total) return {};
    // Settled a little ahead: reading on in order then merges in runs.
    if (n > MergedSoFar(m)) FillMerge(m, n + K);
    if (n > MergedSoFar(m)) return {};
    Locate(m, n);
    const uint8_t f = m.Order[static_cast<size_t>(n - 1)];
    return {f, m.AtCounts[f] + 1};
}

char* GetMergedLine(TimeMerge& m, int64_t n, int& len, int& file) {
    const MergedLine at = MergedSource(m, n);
    file = at.File;
    len = 0;
    if (at.File < 0) {
        m.Empty[0] = 0;
        return m.Empty;
    }
    return GetLine(*m.Inputs[static_cast<size_t>(at.File)].Doc, at.Line, len);
}

TimeValue MergedLineTime(TimeMerge& m, int64_t n) {
    const MergedLine at = MergedSource(m, n);
    if (at.File < 0) return NoTime;
    const MergeInput& in = m.Inputs[static_cast<size_t>(at.File)];
    return LineTimeAt(*in.Doc, in.Times, at.Line);
}

int64_t MergedIndexOf(TimeMerge& m, int file, int64_t line) {
    if (file < 0 || static_cast<size_t>(file) >= Inputs(m) || line < 1 ||
        line > m.Front[static_cast<size_t>(file)].Lines)
        return 0;
    const size_t f = static_cast<size_t>(file), k = Inputs(m);
    while (m.Front[f].Next <= line && MergedSoFar(m) < m.Total) FillMerge(m, MergedSoFar(m) + K);
    if (m.Front[f].Next <= line) return 0;
    // The last checkpoint before which f had merged fewer than line lines.
    const int64_t points = static_cast<int64_t>(m.CheckpointLatest.size());
    int64_t lo = 0, hi = points;   // lo holds, hi does not
    while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        (m.CheckpointLines[static_cast<size_t>(mid) * k + f] < line ? lo : hi) = mid;
    }
    int64_t seen = m.CheckpointLines[static_cast<size_t>(lo) * k + f];
    for (int64_t i = lo * K; i < MergedSoFar(m); ++i)
        if (m.Order[static_cast<size_t>(i)] == f && ++seen == line) return i + 1;
    return 0;
}

// Each grown input's first new or changed line in first (0: not grown): the line after its
// last, or its last when that had no line end. Where an unfinished last line already
// merged stands goes to shown (0: none). False when an input shrank or is no longer text.
bool GrownInputs(TimeMerge& m, std::vector<int64_t>& first, int64_t& shown) {
    shown = 0;
    for (size_t f = 0; f < Inputs(m); ++f) {
        const Document& doc = *m.Inputs[f].Doc;
        const MergeFront& front = m.Front[f];
        if (!doc.Index.IsText || doc.Index.LineCount < front.Lines || doc.Cache.FileSize < front.Bytes) return false;
        if (doc.Cache.FileSize == front.Bytes) continue;
        first[f] = front.LastOpen ? std::max<int64_t>(front.Lines, 1) : front.Lines + 1;
        if (front.LastOpen && front.Next > first[f]) {
            const int64_t at = MergedIndexOf(m, static_cast<int>(f), first[f]);
            shown = shown && shown < at ? shown : at;
        }
    }
    return true;
}

MergeGrowth MergeInputsGrown(TimeMerge& m) {
    const size_t k = Inputs(m);
    std::vector<int64_t> first(k, 0);
    int64_t shown = 0;
    if (!GrownInputs(m, first, shown)) return {MergeChange::Rebuild, 0};
    if (std::all_of(first.begin(), first.end(), [](int64_t l) { return l == 0; })) return {};
    std::vector<TimeValue> times(k, NoTime);
    for (size_t f = 0; f < k; ++f) {
        TakeSizes(m, f);
        if (first[f] > 0 && first[f] <= m.Front[f].Lines) times[f] = NewLineTime(m, f, first[f]);
    }
    SumTotal(m);
    auto valid = [&](int64_t at) {
        for (size_t f = 0; f < k; ++f)
            if (first[f] > 0 && first[f] <= m.Front[f].Lines && !StillValid(m, at, f, first[f], times[f])) return false;
        return true;
    };
    // The latest place the merge stands valid at for every grown input: its front, or a checkpoint.
    int64_t changed = 0;
    if (valid(-1)) {
        for (size_t f = 0; f < k; ++f)
            if (first[f] > 0 && m.Front[f].Next >= first[f]) ReadHead(m, f);
        m.AtLine = 0;
    } else {
        int64_t c = static_cast<int64_t>(m.CheckpointLatest.size()) - 1;
        while (c > 0 && !valid(c)) --c;
        changed = Remerge(m, std::max<int64_t>(c, 0));
    }
    if (shown && (!changed || shown < changed)) changed = shown;
    return changed ? MergeGrowth{MergeChange::Reordered, changed} : MergeGrowth{MergeChange::Appended, 0};
}

TimeFound FindMergedTime(TimeMerge& m, TimeValue target, const TimeScanControl& control) {
    const size_t k = Inputs(m);
    bool ordered = true;
    std::vector<TimeFound> found(k);
    for (size_t f = 0; f < k; ++f) {
        MergeInput& in = m.Inputs[f];
        if (m.Orders[f] == TimeOrder::Unknown) m.Orders[f] = SampleTimeOrder(*in.Doc, in.Times);
        found[f] = FindTime(*in.Doc, in.Times, target, m.Orders[f], control);
        if (found[f].Cancelled) return {0, NoTime, false, true};
        ordered = ordered && found[f].Bisected;
    }
    TimeFound best;
    if (ordered) {
        // Every line before each file's first at or after target goes first.
        int64_t before = 0;
        for (size_t f = 0; f < k; ++f) before += (found[f].Line ? found[f].Line : m.Front[f].Lines + 1) - 1;
        if (before >= m.Total) return {0, NoTime, true, false};
        if (!FillMerge(m, before + 1, control)) return {0, NoTime, false, true};
        best.Line = before + 1;
        best.Time = MergedLineTime(m, best.Line);
        best.Bisected = true;
        return best;
    }
    // The least time at or after target; of inputs that have it, the line merged first.
    for (size_t f = 0; f < k; ++f) {
        if (found[f].Line == 0 || (best.Line != 0 && found[f].Time > best.Time)) continue;
        const int64_t at = MergedIndexOf(m, static_cast<int>(f), found[f].Line);
        if (at && (best.Line == 0 || found[f].Time < best.Time || at < best.Line)) {
            best.Line = at;
            best.Time = found[f].Time;
        }
    }
    return best;
}

int64_t MergeMemory(const TimeMerge& m) {
    return static_cast<int64_t>(m.Order.capacity() + m.CheckpointLines.capacity() * sizeof(int64_t) +
                                m.CheckpointCarried.capacity() * sizeof(TimeValue) +
                                m.CheckpointLatest.capacity() * sizeof(TimeValue) +
                                m.Front.capacity() * sizeof(MergeFront) + m.AtCounts.capacity() * sizeof(int64_t));
}
