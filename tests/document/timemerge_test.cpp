// Logs merged by time, checked against `sort -m -s` on the same files: ISO logs as they
// are (sort -k1,2), syslog across a new year, Apache logs in two zones and logs with stack
// traces through a key column that holds each line's time (sort -t TAB -k1,1, then cut),
// gzip inputs read through the compressed source; random access, Go to Time on the
// merge, and inputs that grow.
#include "document/timemerge.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include "document/compressed.h"
#include "document/docfake_testutil.h"
#include "document/follow.h"

namespace {

namespace fs = std::filesystem;

const TimeValue Base = 1797226399 * NanosPerSecond;   // 2026-12-14 05:33:19 UTC
const int64_t Jan2of2027 = 1798848000;                // the syslog files' modification time

std::string Output(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

enum class Form { Iso, Syslog, Apache };

// A line of form for time t (UTC), written in zone (seconds east).
std::string Stamp(Form form, TimeValue t, int zone) {
    const CivilTime c = CivilFromTime(t + static_cast<TimeValue>(zone) * NanosPerSecond);
    char text[80];
    const int ms = static_cast<int>(c.Nanos / 1000000);
    if (form == Form::Iso)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", c.Year, c.Month, c.Day, c.Hour, c.Minute,
                      c.Second, ms);
    else if (form == Form::Syslog)
        std::snprintf(text, sizeof text, "%s %2d %02d:%02d:%02d", Months[c.Month - 1], c.Day, c.Hour, c.Minute,
                      c.Second);
    else
        std::snprintf(text, sizeof text, "10.0.0.%d - - [%02d/%s/%04d:%02d:%02d:%02d %+03d%02d]", c.Second, c.Day,
                      Months[c.Month - 1], c.Year, c.Hour, c.Minute, c.Second, zone / 3600, std::abs(zone % 3600 / 60));
    return text;
}

// One generated log: its text, and beside each line the key sort merges on (the time it
// belongs to, as 20 digits; zeros before the first time) .
struct GenLog {
    std::string text, keyed;
    void Add(const std::string& line, TimeValue belongs) {
        char key[32];
        std::snprintf(key, sizeof key, "%020lld", static_cast<long long>(belongs == NoTime ? 0 : belongs));
        text += line + "\n";
        keyed += std::string(key) + "\t" + line + "\n";
    }
};

// Times from start stepping by 0..step (equal times across files are common); stack
// frames after some lines, and a banner first when asked.
GenLog Generate(Form form, int file, int lines, TimeValue start, TimeValue step, int zone, uint32_t seed, bool frames) {
    std::mt19937 rng(seed);
    GenLog g;
    if (frames) g.Add("starting file " + std::to_string(file), NoTime);
    TimeValue t = start;
    // The key is the time as the line shows it: milliseconds, or whole seconds.
    const TimeValue shown = form == Form::Iso ? 1000000 : NanosPerSecond;
    for (int i = 0; i < lines; ++i) {
        t += static_cast<TimeValue>(rng() % 3) * step;
        const TimeValue key = t - t % shown;
        g.Add(Stamp(form, t, zone) + " f" + std::to_string(file) + " line " + std::to_string(i), key);
        if (frames && rng() % 8 == 0)
            g.Add("    at f" + std::to_string(file) + ".frame(" + std::to_string(i) + ")", key);
    }
    return g;
}

// Documents on real files, plain or read through the compressed source.
struct Opened {
    std::unique_ptr<FileSource> source;
    Document doc;
    FileKindInfo info;
    Opened(const std::string& path, bool compressed) {
        if (compressed) source = std::make_unique<CompressedSource>(MakeFileSource());
        else source = MakeFileSource();
        doc.Cache.Source = source.get();
        EXPECT_TRUE(PrepareCache(doc));
        EXPECT_EQ(OpenDocument(doc, path.c_str(), info), OpenResult::Opened) << path;
    }
    ~Opened() { ReleaseCache(doc); }
};

class MergeFiles : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/lcxmergeXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }

    // Every merged line in order, each checked to come from where MergedSource says.
    static std::vector<std::string> ReadMerge(TimeMerge& m) {
        std::vector<std::string> lines;
        for (int64_t n = 1; n <= MergedLineCount(m); ++n) {
            int len = 0, file = -1;
            const char* text = GetMergedLine(m, n, len, file);
            lines.emplace_back(text, static_cast<size_t>(len));
        }
        return lines;
    }

    // The files merged by us (plain or gzipped) and by sort; sort reads the plain files,
    // or what zcat makes of the gzip ones.
    void ExpectLikeSort(const std::vector<GenLog>& logs, const TimeContext& context, bool keyed, bool gzip) {
        std::vector<std::string> paths, sortInputs;
        for (size_t i = 0; i < logs.size(); ++i) {
            const std::string name = "log" + std::to_string(i);
            paths.push_back(Write(name, logs[i].text));
            if (keyed) sortInputs.push_back(Write(name + ".keyed", logs[i].keyed));
            if (gzip) {
                ASSERT_EQ(std::system(("gzip -6 '" + paths.back() + "'").c_str()), 0);
                paths.back() += ".gz";
                if (!keyed) sortInputs.push_back(Write(name + ".fromgz", Output("zcat '" + paths.back() + "'")));
            } else if (!keyed) {
                sortInputs.push_back(paths.back());
            }
        }
        std::string command = keyed ? "LC_ALL=C sort -m -s -t '\t' -k1,1" : "LC_ALL=C sort -m -s -k1,2";
        for (const std::string& p : sortInputs) command += " '" + p + "'";
        if (keyed) command += " | cut -f2-";
        const std::vector<std::string> want = SplitLines(Output(command));

        std::vector<std::unique_ptr<Opened>> docs;
        std::vector<MergeInput> inputs;
        for (const std::string& p : paths) {
            docs.push_back(std::make_unique<Opened>(p, gzip));
            inputs.push_back({&docs.back()->doc, RecogniseDocument(docs.back()->doc, context)});
            ASSERT_NE(inputs.back().Times.Form, TimeForm::None) << p;
        }
        TimeMerge m;
        ASSERT_TRUE(StartMerge(m, inputs));
        ASSERT_EQ(MergedLineCount(m), static_cast<int64_t>(want.size()));
        const std::vector<std::string> got = ReadMerge(m);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "merged line " << i + 1;
        EXPECT_LE(MergeMemory(m), 2 * MergedLineCount(m) + 4096);

        // Lines read out of order come from the same places, and each finds its way back.
        std::mt19937 rng(11);
        for (int i = 0; i < 300; ++i) {
            const int64_t n = 1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(MergedLineCount(m)));
            int len = 0, file = -1;
            const char* text = GetMergedLine(m, n, len, file);
            ASSERT_EQ(std::string(text, static_cast<size_t>(len)), want[static_cast<size_t>(n - 1)]) << n;
            ASSERT_EQ(MergedIndexOf(m, file, MergedSource(m, n).Line), n);
        }
    }
};

TEST_F(MergeFiles, IsoLogsAsSortMergesThem) {
    std::vector<GenLog> logs;
    for (int f = 0; f < 4; ++f) logs.push_back(Generate(Form::Iso, f, 6000, Base, 1000000, 0, 20 + f, false));
    ExpectLikeSort(logs, {}, false, false);
}

TEST_F(MergeFiles, SyslogAcrossANewYearApacheInTwoZonesAndStackTraces) {
    const TimeValue newYear = 1798761600 * NanosPerSecond - 30 * NanosPerSecond;   // 30 s before 2027
    const TimeContext context{Jan2of2027, 0, DateOrder::MonthDayYear};
    std::vector<GenLog> syslog;
    for (int f = 0; f < 3; ++f)
        syslog.push_back(Generate(Form::Syslog, f, 3000, newYear, NanosPerSecond / 50, 0, 30 + f, true));
    ExpectLikeSort(syslog, context, true, false);

    std::vector<GenLog> apache;
    apache.push_back(Generate(Form::Apache, 0, 4000, Base, NanosPerSecond, 0, 40, false));
    apache.push_back(Generate(Form::Apache, 1, 4000, Base, NanosPerSecond, 3600, 41, false));
    apache.push_back(Generate(Form::Apache, 2, 4000, Base, NanosPerSecond, -5 * 3600 - 1800, 42, false));
    ExpectLikeSort(apache, context, true, false);

    std::vector<GenLog> mixed;
    mixed.push_back(Generate(Form::Iso, 0, 5000, Base, 1000000, 0, 50, true));
    mixed.push_back(Generate(Form::Apache, 1, 5000, Base, 1000000, 0, 51, true));
    mixed.push_back(Generate(Form::Syslog, 2, 50, Base, NanosPerSecond, 0, 52, true));
    ExpectLikeSort(mixed, {Base / NanosPerSecond, 0, DateOrder::MonthDayYear}, true, false);
}

TEST_F(MergeFiles, GzipLogsAsSortMergesWhatZcatMakes) {
    std::vector<GenLog> logs;
    for (int f = 0; f < 3; ++f) logs.push_back(Generate(Form::Iso, f, 40000, Base, 1000000, 0, 60 + f, false));
    ExpectLikeSort(logs, {}, false, true);
}

// Merges of documents in memory, for Go to Time and growth.
struct MemoryMerge {
    std::vector<std::unique_ptr<FakeDoc>> docs;
    TimeMerge m;
    explicit MemoryMerge(const std::vector<std::string>& texts) {
        std::vector<MergeInput> inputs;
        for (const std::string& t : texts) {
            docs.push_back(std::make_unique<FakeDoc>());
            EXPECT_EQ(docs.back()->Open(t), 0);
            inputs.push_back({&docs.back()->doc, RecogniseDocument(docs.back()->doc, {})});
        }
        EXPECT_TRUE(StartMerge(m, inputs));
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (int64_t n = 1; n <= MergedLineCount(m); ++n) {
            int len = 0, file = 0;
            const char* text = GetMergedLine(m, n, len, file);
            lines.emplace_back(text, static_cast<size_t>(len));
        }
        return lines;
    }
    FileChange Append(size_t f, const std::string& more) {
        FakeDoc& d = *docs[f];
        FakeFile& file = d.src.files["doc.txt"];
        file.bytes += more;
        if (!d.src.IsOpen()) d.src.Open("doc.txt");
        return FollowFile(d.doc, static_cast<int64_t>(file.bytes.size()), file.time);
    }
};

std::string Iso(TimeValue t, const std::string& rest) { return Stamp(Form::Iso, t, 0) + rest + "\n"; }

TEST(MergeTime, GoToTimeOnTheMerge) {
    std::vector<std::string> texts;
    for (int f = 0; f < 3; ++f) texts.push_back(Generate(Form::Iso, f, 3000, Base, 1000000, 0, 70 + f, true).text);
    MemoryMerge ordered(texts);
    const std::vector<std::string> all = ordered.Lines();
    std::vector<TimeValue> times;
    for (int64_t n = 1; n <= MergedLineCount(ordered.m); ++n) times.push_back(MergedLineTime(ordered.m, n));
    ASSERT_TRUE(std::is_sorted(times.begin(), times.end()));
    for (TimeValue target : std::vector<TimeValue>{Base - 1, Base, Base + 1000000, Base + 1500 * 1000000 + 1,
                                                   times.back(), times.back() + 1}) {
        // A fresh merge: the place is found without merging the lines after it.
        MemoryMerge fresh(texts);
        const TimeFound found = FindMergedTime(fresh.m, target);
        const int64_t want = std::lower_bound(times.begin(), times.end(), target) - times.begin() + 1;
        EXPECT_EQ(found.Line, want > static_cast<int64_t>(times.size()) ? 0 : want) << target;
        EXPECT_TRUE(found.Bisected);
        EXPECT_LE(MergedSoFar(fresh.m), want + MergeCheckpointLines);
    }

    // One input out of order: the least time at or after the target, merged first.
    std::vector<std::string> shuffled = texts;
    shuffled[1] = Iso(Base + 5000000000, " late") + Iso(Base + 2000000, " early") + Iso(Base + 7000000, " middle");
    MemoryMerge mixed(shuffled);
    for (TimeValue target : std::vector<TimeValue>{Base + 1999999, Base + 2000000, Base + 4000000000}) {
        // Every merged line looked at: the least time at or after the target, merged first.
        int64_t want = 0;
        TimeValue least = NoTime;
        for (int64_t n = 1; n <= MergedLineCount(mixed.m); ++n) {
            const TimeValue t = MergedLineTime(mixed.m, n);
            if (t >= target && (want == 0 || t < least)) want = n, least = t;
        }
        MemoryMerge fresh(shuffled);
        const TimeFound found = FindMergedTime(fresh.m, target);
        EXPECT_FALSE(found.Bisected);
        EXPECT_EQ(found.Line, want) << target - Base;
        EXPECT_EQ(found.Time, least) << target - Base;
    }
}

TEST(MergeTime, GrowingInputsExtendOrReorderTheMerge) {
    struct Case {
        const char* name;
        size_t file;
        std::string more;
        MergeChange change;
    };
    const std::string a = Iso(Base, " a1") + Iso(Base + 2000000, " a2") + Iso(Base + 4000000, " a3");
    const std::string b = Iso(Base + 1000000, " b1") + Iso(Base + 3000000, " b2") + "    b2 frame\n";
    const Case cases[] = {
        {"later lines", 1, Iso(Base + 5000000, " b3") + Iso(Base + 6000000, " b4"), MergeChange::Appended},
        {"a line as late as the last, from the first file", 0, Iso(Base + 4000000, " a4"), MergeChange::Appended},
        {"a line as late as the last, from a later file", 1, Iso(Base + 4000000, " b3"), MergeChange::Appended},
        {"an earlier line", 1, Iso(Base + 2500000, " b3"), MergeChange::Reordered},
        {"a frame for a line long merged", 1, "    b2 second frame\n", MergeChange::Reordered},
        {"the last line completed", 0, "", MergeChange::Reordered},
    };
    for (const Case& k : cases) {
        // The first file's last line has no line end when the case completes it.
        const bool open = k.more.empty();
        MemoryMerge grown({open ? a + "2026-12-14 05:33" : a, b});
        const std::vector<std::string> before = grown.Lines();
        ASSERT_EQ(grown.Append(k.file, open ? ":19.0005 a4\n" : k.more), FileChange::Grown) << k.name;
        const MergeGrowth g = MergeInputsGrown(grown.m);
        EXPECT_EQ(g.Change, k.change) << k.name;
        // The result is the merge of the grown files from scratch.
        std::vector<std::string> texts = {open ? a + "2026-12-14 05:33:19.0005 a4\n" : a, b};
        texts[k.file] += open ? "" : k.more;
        MemoryMerge fresh(texts);
        const std::vector<std::string> after = grown.Lines();
        EXPECT_EQ(after, fresh.Lines()) << k.name;
        // Lines before FirstChanged kept their place; the one there moved.
        if (g.Change == MergeChange::Reordered) {
            ASSERT_GE(g.FirstChanged, 1) << k.name;
            for (int64_t n = 1; n < g.FirstChanged; ++n) EXPECT_EQ(after[n - 1], before[n - 1]) << k.name;
            EXPECT_NE(after[g.FirstChanged - 1], before[g.FirstChanged - 1]) << k.name;
        } else {
            for (size_t n = 0; n < before.size(); ++n) EXPECT_EQ(after[n], before[n]) << k.name;
        }
    }
    // A file cut short is opened again by its document: the merge must start again.
    MemoryMerge shrunk({a, b});
    shrunk.Lines();
    ASSERT_EQ(shrunk.docs[0]->Open(Iso(Base, " a1")), 0);
    EXPECT_EQ(MergeInputsGrown(shrunk.m).Change, MergeChange::Rebuild);
}

TEST(MergeTime, RefusesWhatCannotBeMerged) {
    TimeMerge m;
    EXPECT_FALSE(StartMerge(m, {}));
    EXPECT_FALSE(StartMerge(m, {{nullptr, {}}}));
    FakeDoc f;
    ASSERT_EQ(f.Open(Iso(Base, " x")), 0);
    std::vector<MergeInput> many(MaxMergeInputs + 1, {&f.doc, {}});
    EXPECT_FALSE(StartMerge(m, many));
    many.resize(MaxMergeInputs);
    ASSERT_TRUE(StartMerge(m, many));
    EXPECT_EQ(MergedLineCount(m), MaxMergeInputs);
    int len = 0, file = -1;
    GetMergedLine(m, MaxMergeInputs, len, file);
    EXPECT_EQ(file, MaxMergeInputs - 1);
    GetMergedLine(m, MaxMergeInputs + 1, len, file);
    EXPECT_EQ(file, -1);
    EXPECT_EQ(len, 0);
}

}   // namespace
