// PE details from any bytes: identification finds the header as it would in a file, and
// the details must stay within their fields, name each import once, in order, and never
// claim more exports than the file could hold addresses for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/filekind.h"
#include "document/pedetails.h"
#include "document/programdetails.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryReader reader(std::span<const uint8_t>(data, size));
    FileStat st{static_cast<int64_t>(size), 0, 0};
    FileKindInfo info;
    info.WantDetails = 1;
    ProgramDetails details;
    IdentifyFile(reader, &st, info, &details);
    const PeFacts& pe = details.Pe;
    if (!pe.Present) return 0;
    if (info.Kind != Win32Program && info.Kind != Win64Program && info.Kind != SelfExtractingZip) abort();
    if (details.Description.size() > DescriptionMax || details.Version.size() > VersionMax ||
        details.Company.size() > CompanyMax)
        abort();
    if (!std::is_sorted(pe.Imports.begin(), pe.Imports.end()) ||
        std::adjacent_find(pe.Imports.begin(), pe.Imports.end()) != pe.Imports.end())
        abort();
    if (details.ImportCount != static_cast<int32_t>(pe.Imports.size())) abort();
    if (pe.ExportCount < 0 || pe.ExportCount * 4 > static_cast<int64_t>(size)) abort();
    for (const std::string& name : pe.Imports)
        if (name.size() > 255 || name.find('\0') != std::string::npos) abort();
    PeMachineName(pe.Machine);
    PeSubsystemName(pe.Subsystem);
    return 0;
}
