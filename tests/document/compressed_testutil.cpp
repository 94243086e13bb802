/*
 * Test helpers that build compressed files with the real command-line tools, in a temporary folder
 * per test, and compare a CompressedSource's reads with what those tools decompress. SetUp makes
 * the folder. Make writes text there and runs a tool on it. Output captures a tool's decompressed
 * stream as the reference. ReadAll and ExpectReads read the source back, in order or at chosen
 * offsets, and TearDown removes the folder and everything made in it.
 */
#include "document/compressed_testutil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace compressedtest {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteWhole(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Output(const std::string& command) {
    std::string out;
    // Standard error goes to /dev/null, so a tool's complaints about cut or damaged input stay out
    // of the reference; a failed popen gives an empty string, and the exit status from pclose is
    // not checked.
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    return out;
}

std::string LogText(int64_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    static const char* words[] = {"GET /index.html", "POST /api/v1/items", "connection reset",
                                  "user logged in",  "cache miss",         "timeout after 30s"};
    std::string s;
    char line[200];
    // The loop stops only once size is reached, so the text can run past it by less than one line;
    // the same seed always gives the same text.
    for (int64_t n = 0; static_cast<int64_t>(s.size()) < size; ++n) {
        const int len = std::snprintf(line, sizeof line, "2026-12-13 %02d:%02d:%02d.%03u host%u %s id=%08x\n",
                                      static_cast<int>(n / 3600 % 24), static_cast<int>(n / 60 % 60),
                                      static_cast<int>(n % 60), static_cast<unsigned>(rng() % 1000),
                                      static_cast<unsigned>(rng() % 9), words[rng() % 6], static_cast<unsigned>(rng()));
        s.append(line, static_cast<size_t>(len));
    }
    return s;
}

std::string ReadAll(CompressedSource& s) {
    std::string all;
    // An odd size, so the reads do not line up with power-of-two block sizes or checkpoint
    // spacings.
    std::vector<char> buf(70001);
    for (int64_t at = 0;;) {
        const int64_t got = s.ReadAt(at, buf.data(), static_cast<int64_t>(buf.size()));
        // A zero or negative return ends the loop, so a failed read shows up only as a short
        // result.
        if (got <= 0) break;
        all.append(buf.data(), static_cast<size_t>(got));
        at += got;
    }
    return all;
}

void ExpectReads(CompressedSource& s, const std::string& ref, const std::vector<int64_t>& offsets, int64_t n) {
    std::string buf(static_cast<size_t>(n), '\0');
    for (int64_t at : offsets) {
        // The bytes expected before the end: with a 1000-byte ref and n of 30, offset 990 wants 10
        // and offset 1100 wants 0.
        const int64_t want = std::clamp<int64_t>(static_cast<int64_t>(ref.size()) - at, 0, n);
        ASSERT_EQ(s.ReadAt(at, buf.data(), n), want) << "at " << at;
        ASSERT_EQ(buf.compare(0, static_cast<size_t>(want), ref, static_cast<size_t>(at), static_cast<size_t>(want)), 0)
            << "bytes differ at " << at;
    }
}

const Tool Gzip{"gzip -6", ".gz", "zcat", Compression::Gzip};
const Tool Zstd{"zstd -q --rm", ".zst", "zstdcat", Compression::Zstd};
// Blocks of 1 MB, as `xz -T0` writes them (of 24 MB there): a checkpoint at each.
const Tool Xz{"xz -q -T2 --block-size=1000000", ".xz", "xzcat", Compression::Xz};
// Blocks of 100 KB: many of them, each a checkpoint.
const Tool Bzip2{"bzip2 -1", ".bz2", "bzcat", Compression::Bzip2};
// Independent blocks of 64 KB, each a checkpoint, with the content checksum lz4 writes.
const Tool Lz4{"lz4 -q -f -m --rm -B4", ".lz4", "lz4cat", Compression::Lz4};

void Compressed::SetUp() {
    char tmpl[] = "/tmp/lcxgzXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
}

void Compressed::TearDown() { fs::remove_all(dir); }

std::string Compressed::Make(const char* name, const std::string& text, const std::string& command,
                             const char* suffix) {
    WriteWhole(dir / name, text);
    // The tool compresses in place, leaving name plus suffix; a nonzero exit is recorded but does
    // not stop the test.
    EXPECT_EQ(std::system((command + " '" + Path(name) + "'").c_str()), 0);
    return Path(name) + suffix;
}

std::unique_ptr<CompressedSource> Compressed::Source(int64_t spacing, int maxCount, int64_t memory) {
    auto s = std::make_unique<CompressedSource>(MakeFileSource());
    // A spacing of 0 keeps the source's own checkpoint settings, and maxCount and memory then go
    // unused.
    if (spacing) s->SetCheckpointSpacing(spacing, maxCount, memory);
    return s;
}

}   // namespace compressedtest
