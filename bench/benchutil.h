// Small helpers shared by the document benchmarks: test files in a temporary directory,
// a clock, a reference tool run on the same file, and the process's peak memory.
#ifndef LECTORIX_BENCH_BENCHUTIL_H
#define LECTORIX_BENCH_BENCHUTIL_H

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace bench {

inline double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char tmpl[] = "/tmp/lcxbenchXXXXXX";
        if (!mkdtemp(tmpl)) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        path = tmpl;
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// Ordinary log lines, 60 to 140 bytes, LF-terminated, until the file has size bytes.
inline void WriteLogFile(const std::string& path, int64_t size) {
    static const char* levels[] = {"INFO ", "DEBUG", "WARN ", "ERROR"};
    static const char* paths[] = {"/api/v1/items", "/api/v1/users/42", "/static/app.js", "/health",
                                  "/api/v2/search?q=viewer&page=3"};
    std::mt19937 rng(12345);
    std::string buf;
    buf.reserve(1 << 20);
    std::ofstream out(path, std::ios::binary);
    int64_t written = 0;
    char line[256];
    int64_t n = 0;
    while (written < size) {
        const int len = std::snprintf(
            line, sizeof line, "2026-12-12 15:%02d:%02d.%03d %s [worker-%u] req=%08x path=%s status=%d took=%ums\n",
            static_cast<int>(n / 60000 % 60), static_cast<int>(n / 1000 % 60), static_cast<int>(n % 1000),
            levels[rng() % 4], static_cast<unsigned>(rng() % 16), static_cast<unsigned>(rng()), paths[rng() % 5],
            (rng() % 10) ? 200 : 404, static_cast<unsigned>(rng() % 900));
        buf.append(line, static_cast<size_t>(len));
        written += len;
        ++n;
        if (buf.size() > (1 << 20) - 256) {
            out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
            buf.clear();
        }
    }
    out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
}

// A log of JSON lines of 4 to 64 KB each (a request with its trace spans), at least size
// bytes long.
inline void WriteJsonLinesFile(const std::string& path, int64_t size) {
    std::mt19937 rng(2026);
    std::ofstream out(path, std::ios::binary);
    std::string line;
    char span[96];
    for (int64_t written = 0, n = 0; written < size; ++n) {
        const int64_t want = 4096 + rng() % (65536 - 4096);
        line = "{\"ts\":\"2026-12-14T10:00:00Z\",\"level\":\"" + std::string(n % 13 ? "INFO" : "ERROR") +
               "\",\"id\":" + std::to_string(n) + ",\"trace\":[";
        while (static_cast<int64_t>(line.size()) < want - 64) {
            const int len = std::snprintf(span, sizeof span, "{\"span\":\"s%08x\",\"took_us\":%u,\"tag\":\"db\"},",
                                          static_cast<unsigned>(rng()), static_cast<unsigned>(rng() % 99999));
            line.append(span, static_cast<size_t>(len));
        }
        line += "{}]}\n";
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        written += static_cast<int64_t>(line.size());
    }
}

// Seconds a shell command takes (output discarded), best of runs.
inline double TimeCommand(const std::string& cmd, int runs = 3) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double t0 = Now();
        if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0) return -1;
        best = std::min(best, Now() - t0);
    }
    return best;
}

// First number a shell command prints (for checking counts against a reference tool).
inline int64_t CommandNumber(const std::string& cmd) {
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    long long v = -1;
    if (std::fscanf(p, "%lld", &v) != 1) v = -1;
    pclose(p);
    return v;
}

// Peak and current resident set of this process, in kB.
inline int64_t StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::atoll(line.c_str() + n + 1);
    return -1;
}

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

// "goal >= 1.50: reached" (or "not reached"), for the line that prints a ratio.
inline std::string Goal(double ratio, double goal, bool atLeast = true) {
    char text[64];
    const bool reached = atLeast ? ratio >= goal : ratio <= goal;
    std::snprintf(text, sizeof text, "goal %s %.2f: %s", atLeast ? ">=" : "<=", goal,
                  reached ? "reached" : "NOT reached");
    return text;
}

// The first CPU's caches as the system lists them: "L1d 32K, L2 1024K, L3 32768K
// (shared by cpus 0-1)"; a figure that depends on what fits in a cache is read beside it.
inline std::string CacheSizes() {
    std::string text;
    for (int i = 0;; ++i) {
        const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/";
        auto field = [&](const char* name) {
            std::ifstream in(dir + name);
            std::string v;
            std::getline(in, v);
            return v;
        };
        const std::string level = field("level"), type = field("type");
        if (level.empty()) break;
        if (type == "Instruction") continue;
        if (!text.empty()) text += ", ";
        text += "L" + level + (type == "Data" ? "d " : " ") + field("size");
        const std::string shared = field("shared_cpu_list");
        if (shared.find_first_of(",-") != std::string::npos) text += " (shared by cpus " + shared + ")";
    }
    return text.empty() ? "unknown" : text;
}

// The load average over the last minute, for a figure taken on a shared machine.
inline double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

inline int64_t ArgOr(int argc, char** argv, int i, int64_t fallback) {
    return argc > i ? std::atoll(argv[i]) : fallback;
}

}   // namespace bench

#endif
