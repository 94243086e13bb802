// Description, version, company and imported modules of a 16-bit (NE) program.
#ifndef LECTORIX_DOCUMENT_PROGRAMDETAILS_H
#define LECTORIX_DOCUMENT_PROGRAMDETAILS_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>
#include "document/bytereader.h"

// Field widths as the dialogs show them: at most 79, 29 and 39 characters.
constexpr size_t DescriptionMax = 79;
constexpr size_t VersionMax = 29;
constexpr size_t CompanyMax = 39;
constexpr int ImportCountMax = 256;

struct ProgramDetails {
    std::string Description;
    std::string Version;
    std::string Company;
    int32_t ImportCount = 0;          // module references of the NE header; 0 = none known
    int64_t ModuleRefOffset = 0;      // file offset of the module-reference table
    int64_t ImportedNamesOffset = 0;  // file offset of the imported-names table
};

void ClearProgramDetails(ProgramDetails& details);

// Fills details from the NE header (the 64 bytes read at headerOffset) of a file of
// fileSize bytes: version strings (Windows targets only), the import table's place and
// the module description as a fallback. Bad header values end the gathering quietly.
void GatherProgramDetails(ByteReader& file, int64_t fileSize, std::span<const uint8_t> header,
                          int64_t headerOffset, ProgramDetails& details);

// The imported module names, lower case with ".dll" appended, each once, in table order
// (the dialog's list box sorts them). ImportCount is limited to 256 in place.
std::vector<std::string> ImportedModuleNames(ByteReader& file, ProgramDetails& details);

#endif
