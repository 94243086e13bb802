// The byte scans in the Windows build: the native cases once more, at every level the
// processor has (the Windows calling convention keeps vector registers and the stack its
// own way), and the dispatch picks the widest level the processor and the system allow.
#include "base/bytescan_test.cpp"

#include <cpuid.h>
#include <string>

namespace {

// The widest level by asking the processor directly: the instructions, and the vector
// state the system saves on a task switch (XCR0).
std::string WidestLevel() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return "sse2";
    unsigned lo = 0, hi = 0;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return "sse2";
    if ((b & bit_AVX512BW) && (lo & 0xE6) == 0xE6) return "avx512";
    if ((b & bit_AVX2) && (lo & 0x6) == 0x6) return "avx2";
    return "sse2";
}

TEST(ByteScanDispatch, TheWindowsBuildRunsTheWidestLevelTheProcessorHas) {
    SetByteScanLevel(nullptr);
    EXPECT_EQ(std::string(ByteScanLevel()), WidestLevel());
}

}   // namespace
