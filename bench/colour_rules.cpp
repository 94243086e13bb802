// Colour rules on the paint path: page downs over a log, each building the paint plan of a
// full page (50 rows) as the view does, without rules and then with 20 rules (the Log
// levels preset and fifteen more, literal and regular expressions, whole-line and
// match-only), in the same run over the same file. The rules are matched only for the rows
// drawn, each line fetched once for all of them, so the ratio of the two figures is the
// cost they add to building a page. This is the plan alone: the GDI drawing, which the
// rules do not make longer, comes on top of both figures on the screen.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/colourrules.h"
#include "document/filesource.h"
#include "document/lineindex.h"
#include "search/colourmatch.h"
#include "viewer/paintplan.h"
#include "viewer/paintsource.h"
#include "viewer/viewstate.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Lines of a service log, 60 to 160 characters: a time, a level, a component, a request id
// and a message.
void WriteLog(const fs::path& path, int64_t size) {
    static const char* levels[] = {"INFO", "INFO", "INFO", "DEBUG", "DEBUG", "WARN", "ERROR", "INFO", "TRACE"};
    static const char* parts[] = {"http", "db.pool", "auth", "cache", "scheduler", "mailer"};
    std::ofstream out(path, std::ios::binary);
    int64_t written = 0;
    std::string line;
    for (int64_t i = 0; written < size; ++i) {
        line = "2024-03-0" + std::to_string(1 + i % 9) + " 12:" + std::to_string(10 + i % 50) + ":" +
               std::to_string(10 + i * 7 % 50) + "." + std::to_string(100 + i % 900) + " " + levels[i % 9] + " [" +
               parts[i * 5 % 6] + "] request id=" + std::to_string(i * 7919 % 100000) + " user=u" +
               std::to_string(i % 313) + " ";
        const int64_t extra = (i * 31) % 100;
        for (int64_t k = 0; k < extra; ++k) line += static_cast<char>('a' + (i + k * 3) % 26);
        if (i % 97 == 0) line += " timeout after 30000 ms";
        line += "\r\n";
        out << line;
        written += static_cast<int64_t>(line.size());
    }
}

ColourRules TwentyRules() {
    ColourRules rules = LogLevelRules();
    auto add = [&](const char* text, bool regex, bool wholeLine, int fore, int back, bool matchCase = false) {
        ColourRule r;
        r.text = text;
        r.regex = regex;
        r.wholeLine = wholeLine;
        r.matchCase = matchCase;
        r.fore = static_cast<int8_t>(fore);
        r.back = static_cast<int8_t>(back);
        rules.push_back(r);
    };
    add("id=\\d+", true, false, 1, -1);
    add("timeout", false, true, 0, 3);
    add("user=u1\\d\\b", true, false, 5, -1);
    add("[db.pool]", false, false, 2, -1);
    add("exception", false, true, 7, 12);
    add("\\b(GET|POST|PUT|DELETE)\\b", true, false, 3, -1, true);
    add("refused", false, true, 7, 4);
    add("\\d+ ms\\b", true, false, 6, -1);
    add("[auth]", false, false, 13, -1);
    add("TRACE", false, true, 8, -1, true);
    add("Stack trace", false, true, 7, 12);
    add("\\bretry(ing)?\\b", true, false, 14, -1);
    add("scheduler", false, false, 11, -1);
    add("zzzzqq", false, false, 1, 6);
    add("^2024-03-09", true, false, 15, -1);
    return rules;
}

int Run(const fs::path& dir, int64_t size) {
    const fs::path file = dir / "colour_rules.log";
    WriteLog(file, size);
    std::unique_ptr<FileSource> source = MakeFileSource();
    Document doc;
    doc.Cache.Source = source.get();
    FileKindInfo info;
    if (!PrepareCache(doc) || OpenDocument(doc, file.string().c_str(), info) != OpenResult::Opened ||
        !doc.Index.IsText) {
        std::fprintf(stderr, "cannot open %s as text\n", file.string().c_str());
        return 1;
    }
    ViewState vs;
    vs.charWidth = vs.maxCharWidth = 8;
    vs.lineHeight = 16;
    ViewContent content;
    content.lineCount = doc.Index.LineCount;
    content.longestLine = doc.Index.LongestLine;
    ResizeView(vs, content, 1200, 800, true);   // 50 rows of 150 columns

    const ColourRules rules = TwentyRules();
    CompiledRules compiled = CompileColourRules(rules, doc.Encoding, nullptr, false);
    if (compiled.rules.size() != 20 || !compiled.bad.empty()) {
        std::fprintf(stderr, "the 20 rules did not all compile\n");
        return 1;
    }
    DocumentColours coloured;
    coloured.compiled = &compiled;
    coloured.doc = &doc;

    std::printf("%lld bytes, %lld lines; view 1200x800, 50 rows a page\n", static_cast<long long>(size),
                static_cast<long long>(doc.Index.LineCount));
    DocumentLines lines(doc, {});
    PaintPlan plan;
    const int steps = 4000;
    double figures[2] = {};
    int64_t ruleRuns = 0;
    // Twice each, alternating, so that neither gets a warmer cache; the better of each kept.
    for (int round = 0; round < 4; ++round) {
        const bool withRules = round % 2 == 1;
        VerticalScroll(vs, ScrollTop, 0);
        const auto t0 = Clock::now();
        for (int i = 0; i < steps; ++i) {
            const ScrollStep step = VerticalScroll(vs, ScrollPageDown, 0);
            if (step.outcome != ScrollOutcome::Moved) VerticalScroll(vs, ScrollTop, 0);
            BuildTextPlan(plan, vs, {}, doc.Index.LineCount, 0, vs.clientHeight, lines, nullptr, false, nullptr,
                          withRules ? &coloured : nullptr);
            if (withRules && i == steps / 2)
                for (const PaintRun& run : plan.runs) ruleRuns += run.region == PaintRegion::Rule;
        }
        const double us = Seconds(t0) * 1e6 / steps;
        double& best = figures[withRules ? 1 : 0];
        if (best == 0 || us < best) best = us;
    }
    std::printf("  reference: page without rules   %8.2f us/page\n", figures[0]);
    std::printf("  page with 20 colour rules       %8.2f us/page  (%.2f x the reference; %lld rule runs on a page)\n",
                figures[1], figures[1] / figures[0], static_cast<long long>(ruleRuns));
    ReleaseCache(doc);
    fs::remove(file);
    return 0;
}

}   // namespace

int main(int argc, char** argv) {
    const int64_t mb = 1024 * 1024;
    const int64_t size = argc > 1 ? std::atoll(argv[1]) * mb : 20 * mb;
    const fs::path dir = fs::temp_directory_path() / ("lcx_bench_colour_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::printf("colour rules on the paint path through the core\n");
    const int rc = Run(dir, size);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}
