// Unicode documents beside reference figures taken in the same run:
//   opening a UTF-16 LE log file (line counting) against `wc -l` on the same file;
//   Find with Match case off in a UTF-8 log file against the same search in the same
//   file read as ANSI (an absent ASCII pattern, and an absent Cyrillic one).
// Usage: bench_unicode_text [UTF-16 MB=100] [UTF-8 MB=100] [runs=5]
#include <cinttypes>
#include "benchdoc.h"
#include "benchutil.h"
#include "base/bytescan.h"
#include "base/textcodec.h"
#include "base/unicode.h"
#include "document/lineindex.h"
#include "search/searchengine.h"

namespace {

// The log lines with a Cyrillic word in each (no character has a 0A byte in UTF-16),
// written in encoding, byte-order mark first for UTF-16.
void WriteUnicodeLog(const std::string& path, int64_t size, TextEncoding encoding) {
    const std::string ascii = path + ".ascii";
    bench::WriteLogFile(ascii, size / (IsUtf16(encoding) ? 2 : 1));
    std::ifstream in(ascii, std::ios::binary);
    std::ofstream out(path, std::ios::binary);
    std::string text = IsUtf16(encoding) ? "\xFF\xFE" : "", line;
    while (std::getline(in, line)) {
        const std::string utf8 = "журнал " + line + "\n";
        for (size_t i = 0; i < utf8.size();) AppendEncoded(encoding, NextUtf8(utf8, i), text);
        if (text.size() > (1 << 20)) out << text, text.clear();
    }
    out << text;
    std::filesystem::remove(ascii);
}

int Utf16Open(int64_t mb, int runs, const std::string& path) {
    WriteUnicodeLog(path, mb * 1048576, TextEncoding::Utf16Le);
    const double size = static_cast<double>(std::filesystem::file_size(path));
    bench::TimeCommand("cat '" + path + "'", 1);
    const double spawn = bench::TimeCommand("wc -l /dev/null", runs);
    const double wc = bench::TimeCommand("wc -l '" + path + "'", runs) - spawn;
    double best = 1e30;
    int64_t lines = 0;
    for (int i = 0; i < runs; ++i) {
        const double t0 = bench::Now();
        bench::OpenedDoc o(path, bench::WithLimit(114, EncodingChoice::Automatic));
        const double t = bench::Now() - t0;
        if (!o.ok || !o.doc.Index.IsText || o.doc.Encoding != TextEncoding::Utf16Le) {
            std::printf("utf-16: not opened as UTF-16 text\n");
            return 1;
        }
        best = std::min(best, t);
        lines = o.doc.Index.LineCount;
    }
    const int64_t wcLines = bench::CommandNumber("wc -l < '" + path + "'");
    if (wcLines != lines) {
        std::printf("line counts differ: ours %" PRId64 ", wc -l %" PRId64 "\n", lines, wcLines);
        return 1;
    }
    const double ours = size / best / 1e6, ref = size / wc / 1e6;
    std::printf("bench open UTF-16 LE: %.0f MB, %" PRId64
                " lines; ours %.0f MB/s, wc -l %.0f MB/s, ratio %.2f (%s; byte scans: %s)\n",
                size / 1048576, lines, ours, ref, ours / ref, bench::Goal(ours / ref, 0.5).c_str(), ByteScanLevel());
    return 0;
}

double TimeFind(const std::string& path, EncodingChoice choice, const std::string& pattern, int runs) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        bench::OpenedDoc o(path, bench::WithLimit(114, choice));
        if (!o.ok || !o.doc.Index.IsText) return -1;
        SearchRequest r;
        r.text = pattern;
        r.encoding = o.doc.Encoding;
        SearchMatch m;
        const double t0 = bench::Now();
        if (SearchDocument(o.doc, r, m))
            std::printf("find: %s was found; the figure is not for an absent pattern\n", pattern.c_str());
        best = std::min(best, bench::Now() - t0);
    }
    return best;
}

void Utf8Find(int64_t mb, int runs, const std::string& path) {
    WriteUnicodeLog(path, mb * 1000000, TextEncoding::Utf8);
    const double size = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    bench::TimeCommand("cat '" + path + "'", 1);
    const double ansi = TimeFind(path, EncodingChoice::Ansi, "timeout", runs);
    const double utf8 = TimeFind(path, EncodingChoice::Automatic, "timeout", runs);
    const double cyr = TimeFind(path, EncodingChoice::Automatic, "ОШИБКА", runs);
    std::printf(
        "bench find UTF-8, Match case off, \"timeout\": %.0f MB/s; the same file as ANSI %.0f MB/s; ratio %.2f (%s)\n",
        size / utf8, size / ansi, ansi / utf8, bench::Goal(ansi / utf8, 0.8).c_str());
    std::printf("bench find UTF-8, Match case off, \"ОШИБКА\": %.0f MB/s; ratio to the ANSI search %.2f (%s)\n",
                size / cyr, ansi / cyr, bench::Goal(ansi / cyr, 0.8).c_str());
}

}   // namespace

int main(int argc, char** argv) {
    const int64_t mb16 = bench::ArgOr(argc, argv, 1, 100);
    const int64_t mb8 = bench::ArgOr(argc, argv, 2, 100);
    const int runs = static_cast<int>(bench::ArgOr(argc, argv, 3, 5));
    bench::TempDir dir;
    const std::string wide = (dir.path / "log16.txt").string();
    if (Utf16Open(mb16, runs, wide) != 0) return 1;
    std::filesystem::remove(wide);
    Utf8Find(mb8, runs, (dir.path / "log8.txt").string());
    return 0;
}
