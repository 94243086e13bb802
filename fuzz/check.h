// The fuzz targets' invariant check: a broken one names its line, so a crash report says
// which one.
#ifndef LECTORIX_FUZZ_CHECK_H
#define LECTORIX_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

inline void Check(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "invariant broken at line %d\n", line);
    std::abort();
}

#endif
