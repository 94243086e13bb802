// The match list beside rg -n and grep -n on the same files, in the same run: every
// matching line of a log listed as the pane lists it (slices of lines through the
// filler), the memory the list's line numbers take for ten million matching lines, and
// how soon the first match of a large sparse file is in the list.
// Usage: bench_matchlist [MB=100] [MILLION_LINES=10] [SPARSE_GB=5]
#include <cinttypes>
#include <cmath>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "benchdoc.h"
#include "benchutil.h"
#include "document/lineindex.h"
#include "search/matchlist.h"
#include "search/searchengine.h"

namespace {

// Fills lines as the pane does: slices of `slice` lines from the filler's next line.
// Returns the seconds to the first line listed (firstAt) and to the end.
double Fill(Document& doc, const std::string& text, bool regex, LineNumbers& lines, double* firstAt = nullptr,
            int64_t slice = 1 << 18, int64_t last = 0) {
    lines.Clear();
    ListFiller filler(lines);
    const int64_t count = last > 0 ? std::min(last, doc.Index.LineCount) : doc.Index.LineCount;
    const double t0 = bench::Now();
    while (filler.Next() <= count) {
        SearchRequest r;
        r.text = text;
        r.regex = regex;
        r.matchCase = true;
        r.encoding = doc.Encoding;
        r.startLine = filler.Next();
        r.endLine = std::min(count, filler.Next() + slice - 1);
        ForEachMatch(doc, r, [&](const SearchMatch& m) {
            filler.Reported(m.line);
            if (firstAt && lines.Size() == 1) *firstAt = bench::Now() - t0;
            return !firstAt;
        });
        if (firstAt && lines.Size() > 0) break;
        filler.SearchedThrough(r.endLine);
    }
    return bench::Now() - t0;
}

void ListBesideRg(const std::string& path, const std::string& text, bool regex) {
    bench::OpenedDoc o(path);
    if (!o.ok) {
        std::printf("bench matchlist: %s does not open\n", path.c_str());
        return;
    }
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    const std::string quoted = "'" + text + "' '" + path + "'";
    const std::string fixed = regex ? "" : "-F ";
    // Through a pipe: grep whose output is /dev/null stops at the first match.
    const double rg = bench::TimeCommand("rg -n " + fixed + quoted + " | cat", 3);
    const double grep =
        bench::TimeCommand("LC_ALL=C grep -n " + (regex ? std::string("-P ") : fixed) + quoted + " | cat", 3);
    const int64_t want = bench::CommandNumber("rg -c " + fixed + quoted + " || echo 0");
    LineNumbers lines;
    double best = 1e30;
    for (int i = 0; i < 3; ++i) best = std::min(best, Fill(o.doc, text, regex, lines));
    std::printf("bench matchlist `%s`: %" PRId64
                " lines listed in %.3f s (%.0f MB/s); rg -n %.3f s, grep -n %.3f s; "
                "ratio to rg %.2f (%s)%s\n",
                text.c_str(), lines.Size(), best, mb / best, rg, grep, rg / best,
                bench::Goal(rg / best, regex ? 0.5 : 1.0).c_str(),
                lines.Size() == want ? "" : "; COUNT DIFFERS from rg -c");
}

}   // namespace

int main(int argc, char** argv) {
    const int64_t mb = bench::ArgOr(argc, argv, 1, 100);
    const int64_t million = bench::ArgOr(argc, argv, 2, 10);
    const int64_t sparseGb = bench::ArgOr(argc, argv, 3, 5);
    std::printf("bench matchlist: load %.2f\n", bench::LoadAverage());
    bench::TempDir dir;

    // Every matching line of the benchmark log, listed.
    const std::string log = (dir.path / "log.txt").string();
    bench::WriteLogFile(log, mb * 1000000);
    ListBesideRg(log, "ERROR", false);
    ListBesideRg(log, "status=404", false);
    ListBesideRg(log, "took=8[0-9]{2}ms", true);
    std::filesystem::remove(log);

    // Memory: ten million lines, every one of them listed.
    const std::string every = (dir.path / "every.txt").string();
    {
        std::ofstream out(every, std::ios::binary);
        std::string buf;
        for (int64_t i = 0; i < million * 1000000; ++i) {
            buf += "hit ";
            buf += std::to_string(i);
            buf += '\n';
            if (buf.size() > (1 << 20)) {
                out << buf;
                buf.clear();
            }
        }
        out << buf;
    }
    {
        // Each list is made in a process of its own, from the same start: what the list of
        // every line costs beyond the list of half of them is the lines' own cost, the
        // fixed amount (the block cache, the search's buffers) being the same in both.
        struct Growth {
            int64_t kb = 0, lines = 0;
            double seconds = 0;
        };
        auto growth = [&every](int64_t last) {
            Growth g;
            int fds[2];
            if (::pipe(fds) != 0) return g;
            const pid_t pid = ::fork();
            if (pid == 0) {
                bench::OpenedDoc o(every);
                LineNumbers lines;
                const int64_t before = bench::StatusKb("VmRSS:");
                g.seconds = Fill(o.doc, "hit", false, lines, nullptr, 1 << 18, last);
                g.kb = bench::StatusKb("VmRSS:") - before;
                g.lines = lines.Size();
                if (::write(fds[1], &g, sizeof g) != sizeof g) _exit(1);
                _exit(0);
            }
            if (::read(fds[0], &g, sizeof g) != sizeof g) g = Growth{};
            ::close(fds[0]);
            ::close(fds[1]);
            ::waitpid(pid, nullptr, 0);
            return g;
        };
        const Growth half = growth(million * 500000);
        const Growth all = growth(0);
        // RSS moves in pages: the figure is good to two places, and is compared as printed.
        const double perLine = std::round(static_cast<double>(all.kb - half.kb) * 1024.0 /
                                          static_cast<double>(std::max<int64_t>(all.lines - half.lines, 1)) * 100) /
                               100;
        const double rg = bench::TimeCommand("rg -n -F hit '" + every + "' | cat", 1);
        std::printf("bench matchlist memory: %" PRId64 " lines listed in %.2f s (rg -n %.2f s); RSS grows %" PRId64
                    " kB for %" PRId64 " lines, %" PRId64 " kB for %" PRId64
                    " lines: %.2f bytes a line beyond the "
                    "fixed amount (%s)\n",
                    all.lines, all.seconds, rg, half.kb, half.lines, all.kb, all.lines, perLine,
                    bench::Goal(perLine, 8.0, false).c_str());
    }
    std::filesystem::remove(every);

    // The first match of a sparse file with a marker every 100 MB.
    const std::string sparse = (dir.path / "sparse.bin").string();
    {
        const int fd = ::open(sparse.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        const char marker[] = "\nMARKER here\n";
        for (int64_t at = 100000000; at < sparseGb * 1000000000; at += 100000000)
            if (::pwrite(fd, marker, sizeof marker - 1, at) < 0) break;
        if (::ftruncate(fd, sparseGb * 1000000000) != 0) std::perror("ftruncate");
        ::close(fd);
    }
    {
        const double t0 = bench::Now();
        bench::OpenedDoc o(sparse);
        const double opened = bench::Now() - t0;
        LineNumbers lines;
        double first = -1;
        Fill(o.doc, "MARKER", false, lines, &first);
        const double grep = bench::TimeCommand("LC_ALL=C grep -a -m1 -n MARKER '" + sparse + "'", 1);
        std::printf("bench matchlist sparse %" PRId64
                    " GB: opened in %.2f s (%s); first match in the list after "
                    "%.3f s; grep -m1 %.3f s (%s)\n",
                    sparseGb, opened, o.doc.Index.IsText ? "text" : "fixed-length rows", first, grep,
                    bench::Goal(first, 0.5, false).c_str());
    }
    return 0;
}
