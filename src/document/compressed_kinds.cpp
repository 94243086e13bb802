// Which compression a file's first bytes show, the formats' names, and the summary the
// title and the status line give of a compressed file.
#include <cstdio>
#include <cstring>
#include <string>
#include "document/compressed.h"

namespace {

// A format's magic bytes at the file's start.
struct Magic {
    Compression kind;
    const char* name;
    const char* bytes;
    size_t length;
};

// gzip only with its one method, deflate: another method byte is not ours to read.
constexpr Magic Magics[] = {
    {Compression::Gzip, "gzip", "\x1F\x8B\x08", 3},
    {Compression::Zstd, "zstd", "\x28\xB5\x2F\xFD", 4},
    {Compression::Xz, "xz", "\xFD\x37zXZ\0", 6},
};

}   // namespace

Compression DetectCompression(const uint8_t* head, size_t n) {
    for (const Magic& m : Magics)
        if (n >= m.length && std::memcmp(head, m.bytes, m.length) == 0) return m.kind;
    return Compression::None;
}

const char* CompressionName(Compression kind) {
    for (const Magic& m : Magics)
        if (m.kind == kind) return m.name;
    return "";
}

std::string ShortSize(int64_t bytes) {
    static const char* units[] = {"bytes", "KB", "MB", "GB", "TB"};
    double v = static_cast<double>(bytes < 0 ? 0 : bytes);
    int u = 0;
    while (v >= 1024 && u < 4) {
        v /= 1024;
        ++u;
    }
    char buf[32];
    if (u == 0) std::snprintf(buf, sizeof buf, "%lld bytes", static_cast<long long>(bytes));
    else std::snprintf(buf, sizeof buf, v < 99.95 ? "%.1f %s" : "%.0f %s", v, units[u]);
    return buf;
}

std::string CompressionSummary(const CompressionFacts& f) {
    if (f.Kind == Compression::None) return {};
    if (f.Stored) return std::string(CompressionName(f.Kind)) + ", compressed bytes";
    std::string s = std::string(CompressionName(f.Kind)) + ", " + ShortSize(f.StoredSize) + " -> " + ShortSize(f.Size);
    if (!f.SizeKnown) s += " so far";
    if (f.Damaged) s += ", damaged";
    return s;
}
