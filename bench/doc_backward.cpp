// Walking a document backwards, GetLine(N), GetLine(N-1) ... 1, against the forward walk
// of the same document in the same run (the goal: at most 1.1 times its cost); on a log
// file and on a file of 3-byte lines ("x" CR LF), with `wc -l` on each as an outside
// reference. Usage: bench_doc_backward [megabytes=100] [three-byte-line megabytes=100]
#include <cinttypes>
#include "benchutil.h"
#include "document/lineindex.h"

namespace {

double Walk(Document& doc, bool backwards, int64_t& check) {
    const int64_t n = doc.Index.LineCount;
    const double t0 = bench::Now();
    for (int64_t i = 0; i < n; ++i) {
        int len = 0;
        const char* text = GetLine(doc, backwards ? n - i : i + 1, len);
        check += len + text[0];
    }
    return bench::Now() - t0;
}

void Run(const char* name, const std::string& path) {
    bench::TimeCommand("cat '" + path + "'", 1);
    const double size = static_cast<double>(std::filesystem::file_size(path));
    const double wc = bench::TimeCommand("wc -l '" + path + "'", 3) - bench::TimeCommand("wc -l /dev/null", 3);

    auto source = MakeFileSource();
    Document doc;
    doc.Settings.MaxTextSize = 114;
    doc.Cache.Source = source.get();
    FileKindInfo info;
    if (!PrepareCache(doc) || OpenDocument(doc, path.c_str(), info) != OpenResult::Opened || !doc.Index.IsText) {
        std::printf("%s: cannot open as text\n", name);
        return;
    }
    const int64_t n = doc.Index.LineCount;
    int64_t fwdCheck = 0, backCheck = 0;
    double fwd = 1e30, back = 1e30;
    for (int i = 0; i < 3; ++i) {
        // A fresh document each time, so that no walk profits from what another learnt.
        ReleaseCache(doc);
        PrepareCache(doc);
        OpenDocument(doc, path.c_str(), info);
        fwdCheck = 0;
        fwd = std::min(fwd, Walk(doc, false, fwdCheck));
        ReleaseCache(doc);
        PrepareCache(doc);
        OpenDocument(doc, path.c_str(), info);
        backCheck = 0;
        back = std::min(back, Walk(doc, true, backCheck));
    }
    if (fwdCheck != backCheck) std::printf("%s: forward and backward walks differ!\n", name);
    std::printf("%s: %.0f MB, %" PRId64 " lines; forward %.1f ns/line, backward %.1f ns/line\n", name, size / 1048576,
                n, fwd / static_cast<double>(n) * 1e9, back / static_cast<double>(n) * 1e9);
    std::printf(
        "bench backward %s: ours backward %.0f MB/s, reference forward walk %.0f MB/s, time ratio %.2f "
        "(%s; wc -l %.0f MB/s)\n",
        name, size / back / 1e6, size / fwd / 1e6, back / fwd, bench::Goal(back / fwd, 1.1, false).c_str(),
        size / wc / 1e6);
}

}   // namespace

int main(int argc, char** argv) {
    const int64_t mb = bench::ArgOr(argc, argv, 1, 100);
    const int64_t tinyMb = bench::ArgOr(argc, argv, 2, 100);
    bench::TempDir dir;
    const std::string log = (dir.path / "log.txt").string();
    bench::WriteLogFile(log, mb * 1048576);
    Run("log", log);
    std::filesystem::remove(log);

    const std::string tiny = (dir.path / "tiny.txt").string();
    {
        std::string chunk;
        for (int i = 0; i < 349525; ++i) chunk += "x\r\n";
        std::ofstream out(tiny, std::ios::binary);
        for (int64_t w = 0; w < tinyMb * 1048576; w += static_cast<int64_t>(chunk.size()))
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    Run("3-byte-lines", tiny);
    return 0;
}
