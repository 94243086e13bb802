// The bzip2 reader over any bytes after a stream's header and a block's magic, so that the
// fuzzer works on blocks, their CRCs, the magics it finds in them and the streams after
// them (see compressedcheck.h).
#include <cstddef>
#include <cstdint>
#include <string>

#include "compressedcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string head("BZh9\x31\x41\x59\x26\x53\x59", 10);
    CheckCompressedSource(head + std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
