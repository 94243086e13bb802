// The version-resource reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include "document/programdetails.h"
#include "document/versionres.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> res(data, size);
    ProgramDetails details;
    // Nothing is checked of details; the reader only has to return on arbitrary bytes.
    ReadVersionStringsFrom(res, details);
    std::span<const uint8_t> value;
    // Three paths: the root, the translation table and one string value. Each value found must lie
    // wholly inside the input bytes, or the run traps.
    for (const char* path : {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904E4\\CompanyName"}) {
        if (QueryVersionValue(res, path, value) && (value.data() < data || value.data() + value.size() > data + size))
            __builtin_trap();
    }
    return 0;
}
