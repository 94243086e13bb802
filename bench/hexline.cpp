// Hex rows per second: FormatHexLine over every row of a 64 MB file, beside `xxd`
// dumping the same file in the same run (to /dev/null).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>
#include "base/translate.h"

namespace {

// Times FormatHexLine on 64 MB of generated bytes held in memory, once plain and once with the
// EBCDIC flag, then times xxd on the same bytes written to a temporary file. Each row is copied
// into a 16-byte scratch buffer before formatting, and bytes of each formatted row are summed into
// a printed check so that the formatted rows are used.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double TimeCommand(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    // A failing command gives -1, and main then prints no reference line.
    if (std::system(command.c_str()) != 0) return -1;
    return Seconds(start);
}

}   // namespace

int main() {
    const size_t size = 64u << 20;
    char path[] = "/tmp/lcxhexbenchXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return 1;
    close(fd);
    std::vector<uint8_t> data(size);
    uint32_t x = 1;
    for (uint8_t& b : data) {
        // A fixed linear congruential sequence from seed 1, keeping the top byte of each step, so
        // every run formats the same bytes.
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(size));

    for (int ebcdic = 0; ebcdic < 2; ++ebcdic) {
        const auto start = std::chrono::steady_clock::now();
        char row[HexLineCapacity];
        uint8_t scratch[16];
        uint64_t check = 0;
        for (size_t at = 0; at < size; at += 16) {
            // Since 64 MB is a multiple of 16, n is 16 on every row here; the clamp only matters
            // for other sizes.
            const size_t n = size - at < 16 ? size - at : 16;
            std::memcpy(scratch, data.data() + at, n);
            const size_t len = FormatHexLine(scratch, n, static_cast<int64_t>(at / 16), ebcdic != 0, row);
            check += static_cast<uint8_t>(row[len - 1]) + static_cast<uint8_t>(row[20]);
        }
        const double s = Seconds(start);
        std::printf("FormatHexLine%s: %.0f MB/s (%.3f s, check %llu)\n", ebcdic ? " +EBCDIC" : "", size / 1e6 / s, s,
                    static_cast<unsigned long long>(check));
    }
    const std::string p = path;
    const double xxd = TimeCommand("xxd '" + p + "' > /dev/null");
    if (xxd > 0) std::printf("reference xxd: %.0f MB/s (%.3f s)\n", size / 1e6 / xxd, xxd);
    std::remove(path);
    return 0;
}
