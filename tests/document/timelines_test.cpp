// Go to a time: the first line at or after it, found by bisection in logs in time order
// (plain, UTF-16 and gzip, whose bisection reads a small part of the file) and by a scan
// with progress and cancel otherwise; checked against the generated lines' own times.
#include "document/timelines.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include "document/compressed.h"
#include "document/docfake_testutil.h"

namespace {

namespace fs = std::filesystem;

const TimeValue Base = 1797226399 * NanosPerSecond;   // 2026-12-14 05:33:19 UTC

std::string IsoText(TimeValue t) {
    const CivilTime c = CivilFromTime(t);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", c.Year, c.Month, c.Day, c.Hour, c.Minute,
                  c.Second, static_cast<int>(c.Nanos / 1000000));
    return text;
}

// A generated log: each line's text, and the time it belongs to (its own, the line
// above's for a stack frame, NoTime for the banner before the first).
struct Log {
    std::string bytes;
    std::vector<TimeValue> belongs;
    void Add(const std::string& text, TimeValue t) {
        bytes += text + "\n";
        belongs.push_back(t);
    }
};

// A banner, then lines whose times step forward by 0..3 ms (equal times in runs), some
// followed by stack frames. shuffled: the stamped lines' times drawn at random instead.
Log MakeLog(int lines, uint32_t seed, bool shuffled = false) {
    std::mt19937 rng(seed);
    Log log;
    log.Add("Service starting, build 1.2.3.4", NoTime);
    TimeValue t = Base;
    for (int i = 0; i < lines; ++i) {
        t = shuffled ? Base + static_cast<TimeValue>(rng() % 100000) * 1000000
                     : t + static_cast<TimeValue>(rng() % 4) * 1000000;
        log.Add(IsoText(t) + " INFO worker-" + std::to_string(rng() % 8) + " request " + std::to_string(i), t);
        if (rng() % 10 == 0)
            for (int k = 0, n = 1 + static_cast<int>(rng() % 5); k < n; ++k)
                log.Add("    at frame " + std::to_string(k), t);
    }
    return log;
}

// The line FindTime must give: in order, the first belonging at or after target; out of
// order, the first stamped line of the least time at or after target.
int64_t Expected(const Log& log, TimeValue target, bool ordered) {
    int64_t best = 0;
    for (size_t i = 0; i < log.belongs.size(); ++i) {
        const TimeValue t = log.belongs[i];
        if (t == NoTime || t < target) continue;
        if (ordered) return static_cast<int64_t>(i) + 1;
        if (best == 0 || t < log.belongs[static_cast<size_t>(best - 1)]) best = static_cast<int64_t>(i) + 1;
    }
    return best;
}

std::vector<TimeValue> Targets(const Log& log, uint32_t seed, int random = 60) {
    std::mt19937 rng(seed);
    std::vector<TimeValue> targets = {
        NoTime + 1, Base - 1, Base, log.belongs.back(), log.belongs.back() + 1, Base + 100000LL * 1000000 + 1};
    for (int i = 0; i < random; ++i) {
        const TimeValue t = log.belongs[1 + rng() % (log.belongs.size() - 1)];
        targets.push_back(t);
        targets.push_back(t + 1);
        targets.push_back(t - 1);
    }
    return targets;
}

TimeRecogniser Recognised(Document& doc) {
    const TimeRecogniser r = RecogniseDocument(doc, {});
    EXPECT_EQ(r.Form, TimeForm::Iso);
    return r;
}

TEST(GoToTime, BisectsALogInTimeOrder) {
    const Log log = MakeLog(20000, 1);
    FakeDoc f;
    ASSERT_EQ(f.Open(log.bytes), 0);
    ASSERT_EQ(f.doc.Index.LineCount, static_cast<int64_t>(log.belongs.size()));
    const TimeRecogniser r = Recognised(f.doc);
    EXPECT_EQ(SampleTimeOrder(f.doc, r), TimeOrder::Ordered);
    for (TimeValue target : Targets(log, 2)) {
        const TimeFound found = FindTime(f.doc, r, target);
        EXPECT_TRUE(found.Bisected);
        ASSERT_EQ(found.Line, Expected(log, target, true)) << IsoText(target);
        if (found.Line) {
            EXPECT_EQ(found.Time, log.belongs[static_cast<size_t>(found.Line - 1)]);
        }
    }
    const TimeSpan span = DocumentTimeSpan(f.doc, r);
    EXPECT_EQ(span.FirstLine, 2);
    EXPECT_EQ(span.First, log.belongs[1]);
    EXPECT_EQ(span.Last, log.belongs.back());
}

TEST(GoToTime, ScansALogOutOfOrderWithProgressAndCancel) {
    const Log log = MakeLog(60000, 3, true);
    FakeDoc f;
    ASSERT_EQ(f.Open(log.bytes), 0);
    const TimeRecogniser r = Recognised(f.doc);
    EXPECT_EQ(SampleTimeOrder(f.doc, r), TimeOrder::Unordered);
    for (TimeValue target : Targets(log, 4, 8)) {
        const TimeFound found = FindTime(f.doc, r, target);
        EXPECT_FALSE(found.Bisected);
        ASSERT_EQ(found.Line, Expected(log, target, false)) << IsoText(target);
    }
    // Told it is in order, the bisection meets times out of order and scans all the same.
    const TimeValue late = log.belongs[log.belongs.size() / 2];
    EXPECT_EQ(FindTime(f.doc, r, late, TimeOrder::Ordered).Line, Expected(log, late, false));

    // Progress sees the lines go by and stops the scan; so does the flag.
    std::vector<int64_t> seen;
    TimeScanControl control;
    control.Progress = [&](int64_t done, int64_t total) {
        seen.push_back(done);
        EXPECT_EQ(total, f.doc.Index.LineCount);
        return false;
    };
    const TimeFound stopped = FindTime(f.doc, r, Base + 99999LL * 1000000 + 5, TimeOrder::Unordered, control);
    EXPECT_TRUE(stopped.Cancelled);
    EXPECT_EQ(stopped.Line, 0);
    EXPECT_EQ(seen, std::vector<int64_t>{65536});
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(FindTime(f.doc, r, Base + 99999LL * 1000000 + 5, TimeOrder::Unordered, {nullptr, &cancel}).Cancelled);
}

TEST(GoToTime, LinesWithoutATimeBelongToTheLineAbove) {
    Log log;
    log.Add("banner", NoTime);
    log.Add(IsoText(Base) + " one", Base);
    for (int i = 0; i < 50; ++i) log.Add("    at frame", Base);
    log.Add(IsoText(Base + NanosPerSecond) + " two", Base + NanosPerSecond);
    FakeDoc f;
    ASSERT_EQ(f.Open(log.bytes), 0);
    // Two stamped lines in 53 are too few to recognise the form by; it is given here.
    const TimeRecogniser r = RecogniserFor(TimeForm::Iso, {});
    int64_t from = -1;
    EXPECT_EQ(LineTimeAt(f.doc, r, 1, &from), NoTime);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(LineTimeAt(f.doc, r, 40, &from), Base);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(LineTimeAt(f.doc, r, 40, &from, 10), NoTime);   // the look up stops short
    EXPECT_EQ(LineTimeAt(f.doc, r, 53, &from), Base + NanosPerSecond);
    EXPECT_EQ(from, 53);
    EXPECT_EQ(FindTime(f.doc, r, Base + 1).Line, 53);
    EXPECT_EQ(FindTime(f.doc, r, Base).Line, 2);
}

TEST(GoToTime, ReadsUtf16Lines) {
    const Log log = MakeLog(3000, 5);
    std::string wide = "\xFF\xFE";
    for (char c : log.bytes) wide += std::string{c, '\0'};
    FakeDoc f;
    ASSERT_EQ(f.Open(wide), 0);
    ASSERT_EQ(f.doc.Encoding, TextEncoding::Utf16Le);
    const TimeRecogniser r = Recognised(f.doc);
    for (TimeValue target : Targets(log, 6)) ASSERT_EQ(FindTime(f.doc, r, target).Line, Expected(log, target, true));
}

// The compressed bytes a source reads, for telling how much of a file a bisection needs.
struct CountingSource final : FileSource {
    std::unique_ptr<FileSource> inner = MakeFileSource();
    std::atomic<int64_t> read{0};
    bool Open(const char* path) override { return inner->Open(path); }
    void Close() override { inner->Close(); }
    bool IsOpen() const override { return inner->IsOpen(); }
    bool Stat(const char* path, FileStat& out) override { return inner->Stat(path, out); }
    int64_t Size() const override { return inner->Size(); }
    int64_t ReadAt(int64_t offset, void* dst, int64_t n) override {
        const int64_t got = inner->ReadAt(offset, dst, n);
        if (got > 0) read += got;
        return got;
    }
};

TEST(GoToTime, BisectsAGzipLogReadingLittleOfIt) {
    char tmpl[] = "/tmp/lcxtimeXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const Log log = MakeLog(300000, 7);
    {
        std::ofstream out(dir / "app.log", std::ios::binary);
        out << log.bytes;
    }
    ASSERT_EQ(std::system(("gzip -6 '" + (dir / "app.log").string() + "'").c_str()), 0);
    const std::string path = (dir / "app.log.gz").string();
    auto counting = std::make_unique<CountingSource>();
    CountingSource* raw = counting.get();
    CompressedSource source(std::move(counting));
    source.SetCheckpointSpacing(256 << 10, 4096);
    Document doc;
    doc.Cache.Source = &source;
    FileKindInfo info;
    ASSERT_TRUE(PrepareCache(doc));
    ASSERT_EQ(OpenDocument(doc, path.c_str(), info), OpenResult::Opened);
    ASSERT_EQ(doc.Index.LineCount, static_cast<int64_t>(log.belongs.size()));
    const TimeRecogniser r = Recognised(doc);
    const int64_t stored = static_cast<int64_t>(fs::file_size(path));
    std::mt19937 rng(8);
    for (int i = 0; i < 20; ++i) {
        const TimeValue target = log.belongs[1 + rng() % (log.belongs.size() - 1)] + (i % 2);
        raw->read = 0;
        const TimeFound found = FindTime(doc, r, target, TimeOrder::Ordered);
        ASSERT_EQ(found.Line, Expected(log, target, true));
        EXPECT_TRUE(found.Bisected);
        // Each jump to a checkpoint reads 128 KB of input, so the dozen jumps of a bisection
        // read a good part of this small file; a scan reads all of it, and a bisection
        // that decompressed from the start for each probe would read it many times over.
        EXPECT_LT(raw->read, stored) << "read " << raw->read << " of " << stored << " bytes";
    }
    // Before the first checkpoint's line, at the last line, after it.
    for (TimeValue target : {Base - 1, Base, log.belongs.back(), log.belongs.back() + 1})
        EXPECT_EQ(FindTime(doc, r, target, TimeOrder::Ordered).Line, Expected(log, target, true)) << IsoText(target);
    ReleaseCache(doc);
    fs::remove_all(dir);
}

}   // namespace
