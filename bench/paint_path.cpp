// The view's paint path through the document core, without GDI: page downs and line ups
// over a large text file, each step building the paint plan of the repainted band and
// fetching its rows. Printed beside a plain read of the same bytes and `wc -l` over the
// whole file, so that the per-page cost can be seen not to grow with the file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "document/filesource.h"
#include "document/lineindex.h"
#include "viewer/paintplan.h"
#include "viewer/paintsource.h"
#include "viewer/viewstate.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Forwards to the real file and counts the reads that reach it (block loads).
struct CountingSource final : FileSource {
    std::unique_ptr<FileSource> inner = MakeFileSource();
    int64_t reads = 0;
    bool Open(const char* path) override { return inner->Open(path); }
    void Close() override { inner->Close(); }
    bool IsOpen() const override { return inner->IsOpen(); }
    bool Stat(const char* path, FileStat& out) override { return inner->Stat(path, out); }
    int64_t Size() const override { return inner->Size(); }
    int64_t ReadAt(int64_t offset, void* dst, int64_t n) override {
        ++reads;
        return inner->ReadAt(offset, dst, n);
    }
};

// Counts fetched lines and the fetches that had to position (a line other than the one
// at the document's position).
struct CountingLines final : LineSource {
    DocumentLines lines;
    int64_t fetched = 0;
    int64_t seeks = 0;
    explicit CountingLines(Document& d) : lines(d, {}) {}
    std::u32string_view Line(int64_t n) override {
        ++fetched;
        if (n != lines.doc.Index.CurrentLine) ++seeks;
        return lines.Line(n);
    }
};

struct CountingRows final : RowSource {
    DocumentRows rows;
    int64_t seeks = 0;
    int64_t reads = 0;
    explicit CountingRows(Document& d) : rows(d) {}
    void Seek(int64_t offset) override {
        ++seeks;
        rows.Seek(offset);
    }
    int64_t Read(uint8_t* dst, int64_t n) override {
        ++reads;
        return rows.Read(dst, n);
    }
};

// Lines of 0 to 120 characters, in a pattern that does not repeat block by block.
std::vector<int64_t> WriteTextFile(const fs::path& path, int64_t size) {
    std::vector<int64_t> starts;
    std::ofstream out(path, std::ios::binary);
    std::string line;
    int64_t written = 0;
    for (int64_t i = 0; written < size; ++i) {
        const int64_t len = (i * 7919) % 121;
        line.assign(static_cast<size_t>(len), ' ');
        for (int64_t k = 0; k < len; ++k) line[static_cast<size_t>(k)] = static_cast<char>('a' + (i + k) % 26);
        line += "\r\n";
        starts.push_back(written);
        out << line;
        written += static_cast<int64_t>(line.size());
    }
    starts.push_back(written);
    return starts;
}

struct Phase {
    const char* name;
    int steps;
    int code;
    bool bandOnly;   // repaint only the band a ScrollWindow exposes
};

void Report(const char* name, int steps, double secs, int64_t fetched, int64_t seeks, int64_t blocks) {
    std::printf("  %-34s %8.2f us/page  %6.1f rows/page  %5.2f seeks/page  %6.3f block reads/page\n", name,
                secs * 1e6 / steps, double(fetched) / steps, double(seeks) / steps, double(blocks) / steps);
}

int RunSize(const fs::path& dir, int64_t size) {
    const fs::path file = dir / ("paint_" + std::to_string(size) + ".txt");
    const std::vector<int64_t> starts = WriteTextFile(file, size);

    CountingSource source;
    Document doc;
    doc.Settings.MaxTextSize = 120;   // count lines of files up to the largest limit
    doc.Cache.Source = &source;
    if (!PrepareCache(doc)) return 1;
    FileKindInfo info;
    auto t0 = Clock::now();
    if (OpenDocument(doc, file.string().c_str(), info) != OpenResult::Opened || !doc.Index.IsText) {
        std::fprintf(stderr, "cannot open %s as text\n", file.string().c_str());
        return 1;
    }
    const double openSecs = Seconds(t0);

    std::printf("\n%lld bytes, %lld lines; opening (line count) %.3f s\n", static_cast<long long>(size),
                static_cast<long long>(doc.Index.LineCount), openSecs);

    // Reference 1: wc -l over the same file, in this run.
    t0 = Clock::now();
    const std::string cmd = "wc -l < '" + file.string() + "' > /dev/null";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "wc failed\n");
    std::printf("  reference: wc -l over the whole file  %.3f s\n", Seconds(t0));

    ViewState vs;
    vs.charWidth = vs.maxCharWidth = 8;
    vs.lineHeight = 16;
    ViewContent content;
    content.lineCount = doc.Index.LineCount;
    content.longestLine = doc.Index.LongestLine;
    ResizeView(vs, content, 800, 800, true);   // 50 rows
    const int64_t rows = VisibleRows(vs);

    // Reference 2: a plain read of each page's bytes at its offset, no line logic.
    {
        const int fd = ::open(file.string().c_str(), O_RDONLY);
        std::vector<char> buf(1 << 16);
        t0 = Clock::now();
        const int steps = 10000;
        int64_t got = 0;
        for (int i = 0; i < steps; ++i) {
            const int64_t first = (int64_t{i} * rows) % (static_cast<int64_t>(starts.size()) - rows - 1);
            const int64_t bytes = starts[static_cast<size_t>(first + rows)] - starts[static_cast<size_t>(first)];
            got += ::pread(fd, buf.data(), static_cast<size_t>(bytes), starts[static_cast<size_t>(first)]);
        }
        const double secs = Seconds(t0);
        ::close(fd);
        std::printf("  reference: pread of one page's bytes   %8.2f us/page  (%lld bytes read)\n", secs * 1e6 / steps,
                    static_cast<long long>(got));
    }

    CountingLines lines(doc);
    PaintPlan plan;
    const Phase phases[] = {
        {"10000 page downs, full repaint", 10000, ScrollPageDown, false},
        {"10000 line ups, full repaint", 10000, ScrollLineUp, false},
        {"10000 line ups, exposed band only", 10000, ScrollLineUp, true},
    };
    for (const Phase& ph : phases) {
        if (ph.code == ScrollPageDown) VerticalScroll(vs, ScrollTop, 0);
        const int64_t fetched0 = lines.fetched, seeks0 = lines.seeks, blocks0 = source.reads;
        t0 = Clock::now();
        for (int i = 0; i < ph.steps; ++i) {
            const ScrollStep step = VerticalScroll(vs, ph.code, 0);
            if (step.outcome != ScrollOutcome::Moved) VerticalScroll(vs, ScrollAbsolute, vs.maxTopLine / 2);
            const int32_t bottom = ph.bandOnly && step.scrollPixels ? vs.lineHeight : vs.clientHeight;
            BuildTextPlan(plan, vs, {}, doc.Index.LineCount, 0, bottom, lines);
        }
        Report(ph.name, ph.steps, Seconds(t0), lines.fetched - fetched0, lines.seeks - seeks0, source.reads - blocks0);
    }

    // Hex mode over the same file: one positioning and one 16-byte read per row.
    {
        ViewContent hex;
        hex.hexMode = true;
        hex.fileSize = doc.Cache.FileSize;
        vs.topLine = 0;
        ResizeView(vs, hex, 800, 800, true);
        CountingRows hexRows(doc);
        const HexFormatter format = HexRowFormatter(false);
        const int64_t blocks0 = source.reads;
        t0 = Clock::now();
        const int steps = 10000;
        for (int i = 0; i < steps; ++i) {
            VerticalScroll(vs, ScrollPageDown, 0);
            BuildHexPlan(plan, vs, {}, doc.Cache.FileSize, 0, vs.clientHeight, &hexRows, format);
        }
        Report("10000 hex page downs, full repaint", steps, Seconds(t0), hexRows.reads, hexRows.seeks,
               source.reads - blocks0);
    }

    ReleaseCache(doc);
    fs::remove(file);
    return 0;
}

}   // namespace

int main(int argc, char** argv) {
    const int64_t mb = 1024 * 1024;
    std::vector<int64_t> sizes = {10 * mb, 100 * mb};
    if (argc > 1) sizes = {std::atoll(argv[1]) * mb};
    const fs::path dir = fs::temp_directory_path() / ("lcx_bench_paint_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::printf("paint path through the core: view 800x800, 8x16 font, 50 rows a page\n");
    int rc = 0;
    for (int64_t size : sizes) rc |= RunSize(dir, size);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}
