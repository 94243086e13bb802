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

// What the headers of a PE32 or PE32+ program say beyond its version strings.
struct PeFacts {
    bool Present = false;   // a PE header was walked
    bool Plus = false;      // PE32+ (64-bit)
    uint16_t Machine = 0;
    uint16_t Subsystem = 0;
    bool IsDll = false;
    uint32_t TimeStamp = 0;             // the linker's, seconds since 1970
    bool DotNet = false;                // a CLR header is present
    bool Signed = false;                // the security directory holds a certificate
    int64_t ExportCount = 0;            // functions in the export address table
    std::vector<std::string> Imports;   // module names, lower case, sorted, each once
};

struct ProgramDetails {
    // An NE program's texts are bytes in the system's ANSI code page, as its resources hold
    // them (AnsiTexts); a PE program's are UTF-16 in the file and UTF-8 here.
    std::string Description;
    std::string Version;
    std::string Company;
    bool AnsiTexts = false;
    int32_t ImportCount = 0;           // module references of the NE header; 0 = none known
    int64_t ModuleRefOffset = 0;       // file offset of the module-reference table
    int64_t ImportedNamesOffset = 0;   // file offset of the imported-names table
    PeFacts Pe;                        // PE programs only
};

void ClearProgramDetails(ProgramDetails& details);

// Fills details from the NE header (the 64 bytes read at headerOffset) of a file of
// fileSize bytes: version strings (Windows targets only), the import table's place and
// the module description as a fallback. Bad header values end the gathering quietly.
void GatherProgramDetails(ByteReader& file, int64_t fileSize, std::span<const uint8_t> header, int64_t headerOffset,
                          ProgramDetails& details);

// The imported module names, lower case with ".dll" appended, each once, in table order
// (the dialog's list box sorts them). ImportCount is limited to 256 in place. For a PE
// program, the names its import directory gave.
std::vector<std::string> ImportedModuleNames(ByteReader& file, ProgramDetails& details);

#endif
