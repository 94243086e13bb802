// Which compression a file's first bytes show, the formats' names, and what the title, the
// status line, File Information and the messages say of a compressed file.
#include <cstdio>
#include <cstring>
#include <string>
#include "base/ids.h"
#include "document/compressed.h"
#include "document/format.h"
#include "document/littleendian.h"

namespace {

// bzip2: "BZh", the level, then a block's magic or (an empty stream) the end's.
bool Bzip2Rest(const uint8_t* p, size_t n) {
    return n >= 10 && p[3] >= '1' && p[3] <= '9' &&
           (std::memcmp(p + 4, "\x31\x41\x59\x26\x53\x59", 6) == 0 ||
            std::memcmp(p + 4, "\x17\x72\x45\x38\x50\x90", 6) == 0);
}

// lz4: a frame descriptor of version 01.
bool Lz4Rest(const uint8_t* p, size_t n) { return n >= 7 && (p[4] & 0xC0) == 0x40; }

// A format's magic bytes at a frame's or member's start, and its names.
struct Magic {
    Compression kind;
    const char* name;
    const char* part;   // what it calls one checked part of the data
    const char* bytes;
    size_t length;
    bool (*rest)(const uint8_t* p, size_t n);   // what must follow them, when anything must
    bool afterSkippable;                        // may follow skippable frames
};

// gzip only with its one method, deflate: another method byte is not ours to read.
constexpr Magic Magics[] = {
    {Compression::Gzip, "gzip", "member", "\x1F\x8B\x08", 3, nullptr, false},
    {Compression::Zstd, "zstd", "frame", "\x28\xB5\x2F\xFD", 4, nullptr, true},
    {Compression::Xz, "xz", "block", "\xFD\x37zXZ\0", 6, nullptr, false},
    {Compression::Bzip2, "bzip2", "block", "BZh", 3, Bzip2Rest, false},
    {Compression::Lz4, "lz4", "frame", "\x04\x22\x4D\x18", 4, Lz4Rest, true},
};

const Magic* FindMagic(const uint8_t* head, size_t n) {
    for (const Magic& m : Magics)
        if (n >= m.length && std::memcmp(head, m.bytes, m.length) == 0 && (!m.rest || m.rest(head, n))) return &m;
    return nullptr;
}

// Skippable frames (zstd's and lz4's alike): the magic 0x184D2A50 to 0x184D2A5F, a
// 32-bit length, and that many bytes.
constexpr int64_t SkippableHeader = 8;
constexpr int MaxSkippableFrames = 4096;

bool Skippable(const uint8_t* p) { return (p[0] & 0xF0) == 0x50 && p[1] == 0x2A && p[2] == 0x4D && p[3] == 0x18; }

}   // namespace

Compression DetectCompression(const uint8_t* head, size_t n) {
    const Magic* m = FindMagic(head, n);
    return m ? m->kind : Compression::None;
}

CompressionSniff SniffCompression(ByteReader& file) {
    CompressionSniff s;
    int64_t at = 0;
    uint8_t head[16] = {};
    bool skipped = false;
    for (int frames = 0; frames < MaxSkippableFrames; ++frames) {
        const int64_t got = file.ReadAt(at, head, sizeof head);
        if (got <= 0) {
            // Nothing but skippable frames: zstd reads that as nothing at all.
            if (skipped && got == 0 && at == file.Size()) s.kind = Compression::Zstd;
            return s;
        }
        if (got < SkippableHeader || !Skippable(head)) {
            const Magic* m = FindMagic(head, static_cast<size_t>(got));
            if (m && (!skipped || m->afterSkippable)) s.kind = m->kind;
            if (s.kind == Compression::None && !skipped && got >= 3 && head[0] == 0x1F && head[1] == 0x8B) {
                s.resembles = Compression::Gzip;
                s.method = head[2];
            }
            return s;
        }
        at += SkippableHeader + Le32(head + 4);
        skipped = true;
    }
    return s;
}

const char* CompressionName(Compression kind) {
    for (const Magic& m : Magics)
        if (m.kind == kind) return m.name;
    return "";
}

const char* CompressionPartName(Compression kind) {
    for (const Magic& m : Magics)
        if (m.kind == kind) return m.part;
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

namespace {

// Windows up to this size are within the memory the program keeps for itself anyway.
constexpr uint64_t OrdinaryWindow = 64 << 20;

std::string LooksLike(const CompressionFacts& f) {
    return std::string("looks like ") + CompressionName(f.Resembles) + ", method " + std::to_string(f.Method);
}

}   // namespace

std::string CompressionSummary(const CompressionFacts& f) {
    if (f.Kind == Compression::None) return f.Resembles == Compression::None ? std::string() : LooksLike(f);
    if (f.Stored) return std::string(CompressionName(f.Kind)) + ", compressed bytes";
    std::string s = std::string(CompressionName(f.Kind)) + ", " + ShortSize(f.StoredSize) + " -> " + ShortSize(f.Size);
    if (!f.SizeKnown) s += " so far";
    if (f.Damaged) s += ", damaged";
    if (f.Fault == CompressionFault::NeedsMemory) s += ", window too large";
    else if (f.Window > OrdinaryWindow) s += ", window " + ShortSize(static_cast<int64_t>(f.Window));
    return s;
}

std::string CompressionNote(const CompressionFacts& f) {
    if (f.Kind == Compression::None) return f.Resembles == Compression::None ? std::string() : LooksLike(f);
    return std::string(CompressionName(f.Kind)) + (f.Stored ? ", compressed bytes" : "");
}

int CompressionFaultMessage(const CompressionFacts& f, std::string (&args)[3]) {
    for (std::string& a : args) a.clear();
    if (f.Kind == Compression::None || f.Stored) return 0;
    switch (f.Fault) {
    case CompressionFault::None:
        return 0;
    case CompressionFault::Damaged:
        args[0] = FormatThousands(f.Size);
        return IDS_COMPRESSEDDAMAGED;
    case CompressionFault::CheckFailed:
        args[0] = CompressionPartName(f.Kind);
        args[1] = FormatThousands(f.FaultPart);
        args[2] = FormatThousands(f.TextCut ? f.Size : f.FaultPartStart);
        return f.TextCut ? IDS_COMPRESSEDCHECKCUT : IDS_COMPRESSEDCHECK;
    case CompressionFault::NeedsMemory:
        args[0] = FormatThousands(static_cast<int64_t>((f.Window + (1 << 20) - 1) >> 20));
        args[1] = FormatThousands(static_cast<int64_t>(f.WindowAllowed >> 20));
        args[2] = FormatThousands(f.Size);
        return IDS_COMPRESSEDWINDOW;
    }
    return 0;
}
