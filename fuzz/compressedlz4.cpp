// The lz4 reader over any bytes after a frame's magic: the frame descriptor (its version
// bits set, so that every input is a frame), blocks, checksums and the frames after it
// (see compressedcheck.h).
#include <cstddef>
#include <cstdint>
#include <string>

#include "compressedcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes("\x04\x22\x4d\x18", 4);
    bytes.append(reinterpret_cast<const char*>(data), size);
    if (bytes.size() > 4) bytes[4] = static_cast<char>((bytes[4] & 0x3F) | 0x40);
    CheckCompressedSource(bytes);
    return 0;
}
