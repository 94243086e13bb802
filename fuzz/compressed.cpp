// A compressed log read in place, over any bytes (see compressedcheck.h).
#include <cstddef>
#include <cstdint>
#include <string>

#include "compressedcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckCompressedSource(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
