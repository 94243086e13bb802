// The whole identification of a file: headers, ZIP end record, and for NE programs the
// version resource, module description and import names.
#include <cstddef>
#include <cstdint>
#include "document/filekind.h"
#include "document/programdetails.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryReader reader(std::span<const uint8_t>(data, size));
    FileStat st{static_cast<int64_t>(size), 0, 0};
    FileKindInfo info;
    info.WantDetails = 1;
    ProgramDetails details;
    IdentifyFile(reader, &st, info, &details);
    ImportedModuleNames(reader, details);
    return 0;
}
