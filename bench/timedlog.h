// A log whose lines are stamped in time order, for the benchmarks of the times of lines:
// ISO times with milliseconds that step forward by 0..2 * step, 60 to 140 bytes a line,
// optionally a three-line stack trace after one line in fifty.
#ifndef LECTORIX_BENCH_TIMEDLOG_H
#define LECTORIX_BENCH_TIMEDLOG_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include "document/timestamps.h"

namespace bench {

// 2026-12-12 00:00:00 UTC
constexpr TimeValue TimedLogStart = 1796947200LL * NanosPerSecond;

// Writes lines until the file has size bytes; returns the last time written.
inline TimeValue WriteTimedLog(const std::string& path, int64_t size, uint32_t seed, TimeValue step = 1000000,
                               bool frames = false) {
    static const char* levels[] = {"INFO ", "DEBUG", "WARN ", "ERROR"};
    static const char* paths[] = {"/api/v1/items", "/api/v1/users/42", "/static/app.js", "/health",
                                  "/api/v2/search?q=viewer&page=3"};
    std::mt19937 rng(seed);
    std::ofstream out(path, std::ios::binary);
    std::string buf;
    buf.reserve(1 << 20);
    TimeValue t = TimedLogStart;
    int64_t written = 0;
    char line[256];
    for (int64_t n = 0; written + static_cast<int64_t>(buf.size()) < size; ++n) {
        t += static_cast<TimeValue>(rng() % 3) * step;
        const CivilTime c = CivilFromTime(t);
        const int len =
            std::snprintf(line, sizeof line,
                          "%04d-%02d-%02d %02d:%02d:%02d.%03d %s [worker-%u] req=%08x path=%s status=%d took=%ums\n",
                          c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second, static_cast<int>(c.Nanos / 1000000),
                          levels[rng() % 4], static_cast<unsigned>(rng() % 16), static_cast<unsigned>(rng()),
                          paths[rng() % 5], (rng() % 10) ? 200 : 404, static_cast<unsigned>(rng() % 900));
        buf.append(line, static_cast<size_t>(len));
        if (frames && rng() % 50 == 0)
            buf +=
                "java.lang.IllegalStateException: worker busy\n    at app.Worker.run(Worker.java:42)\n"
                "    at java.lang.Thread.run(Thread.java:833)\n";
        if (buf.size() > (1 << 20) - 512) {
            written += static_cast<int64_t>(buf.size());
            out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
            buf.clear();
        }
    }
    out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
    return t;
}

// The text of a time as the log writes it (to the millisecond).
inline std::string TimedLogText(TimeValue t) {
    const CivilTime c = CivilFromTime(t);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", c.Year, c.Month, c.Day, c.Hour, c.Minute,
                  c.Second, static_cast<int>(c.Nanos / 1000000));
    return text;
}

// A size in megabytes from the environment, else fallback.
inline int64_t EnvMegabytes(const char* name, int64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoll(v) : fallback;
}

}   // namespace bench

#endif
