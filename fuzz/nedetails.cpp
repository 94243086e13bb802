// NE program details from a header anywhere in the input: the first two bytes give the
// header's offset, so the fuzzer reaches the tables without first finding MZ and NE.
#include <cstddef>
#include <cstdint>
#include "document/littleendian.h"
#include "document/programdetails.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t at = Le16(data);
    if (at > size || size - at < 64) return 0;
    MemoryReader reader(std::span<const uint8_t>(data, size));
    ProgramDetails details;
    GatherProgramDetails(reader, static_cast<int64_t>(size), std::span<const uint8_t>(data + at, 64),
                         static_cast<int64_t>(at), details);
    if (details.Description.size() > DescriptionMax || details.Version.size() > VersionMax ||
        details.Company.size() > CompanyMax)
        __builtin_trap();
    ImportedModuleNames(reader, details);
    return 0;
}
