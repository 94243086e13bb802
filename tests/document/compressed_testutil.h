// Helpers of the compressed-log tests: files in a temporary folder, made by the real tools
// (gzip, zstd, pzstd, xz, bzip2, pbzip2, lz4), what the tools make of them, and reads compared with that.
#ifndef LECTORIX_TESTS_COMPRESSED_TESTUTIL_H
#define LECTORIX_TESTS_COMPRESSED_TESTUTIL_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "document/compressed.h"

namespace compressedtest {

std::string ReadWhole(const std::filesystem::path& p);
void WriteWhole(const std::filesystem::path& p, const std::string& bytes);
// What a command prints on its standard output (its errors are not wanted).
std::string Output(const std::string& command);
// Log lines that compress about as a real log does: a repeated frame, varying fields.
std::string LogText(int64_t size, uint32_t seed);
// Everything, read in order in pieces of an odd size, as the count reads it.
std::string ReadAll(CompressedSource& s);
// Reads at the given offsets, n bytes each, compared with the reference.
void ExpectReads(CompressedSource& s, const std::string& ref, const std::vector<int64_t>& offsets, int64_t n);

struct Tool {
    const char* compress;
    const char* suffix;
    const char* cat;
    Compression kind;
};
extern const Tool Gzip, Zstd, Xz, Bzip2, Lz4;

class Compressed : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override;
    void TearDown() override;

    std::string Path(const char* name) const { return (dir / name).string(); }
    // Writes text under name and compresses it with command ("gzip -6", "zstd -q"),
    // leaving name plus the tool's suffix.
    std::string Make(const char* name, const std::string& text, const std::string& command, const char* suffix);
    static std::unique_ptr<CompressedSource> Source(int64_t spacing = 0, int maxCount = 0, int64_t memory = 32 << 20);
};

}   // namespace compressedtest

#endif
