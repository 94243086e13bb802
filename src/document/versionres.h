// Our own reader of version resources, 16-bit and 32-bit (the layouts the version library reads):
// nodes of length, value length, zero-terminated key, value and children, each aligned
// to 4 bytes from the start of the resource.
#ifndef LECTORIX_DOCUMENT_VERSIONRES_H
#define LECTORIX_DOCUMENT_VERSIONRES_H

#include <cstdint>
#include <span>
#include <string_view>
#include "document/bytereader.h"

struct ProgramDetails;

// Looks up a value by its path, such as "\VarFileInfo\Translation"; keys compare
// without regard to case. On success value spans the value's
// bytes (possibly empty). A malformed node ends the walk and the lookup fails.
bool QueryVersionValue(std::span<const uint8_t> resource, std::string_view path, std::span<const uint8_t>& value);

// Fills Description, Version and Company of details from a version resource; without a
// FileVersion text, Version is the fixed file version ("3.1.4.15") unless that is zero.
void ReadVersionStringsFrom(std::span<const uint8_t> resource, ProgramDetails& details);

// The same from the 32-bit layout of PE programs (UTF-16 keys and texts); the texts are
// kept whole, as UTF-8 (ProgramDetails::AnsiTexts stays false).
void ReadWideVersionStringsFrom(std::span<const uint8_t> resource, ProgramDetails& details);

// Finds the version resource of an NE program through its resource table and reads its
// strings into details. Missing or malformed tables leave details as they were.
void ReadVersionStrings(ByteReader& file, int64_t fileSize, std::span<const uint8_t> header, int64_t headerOffset,
                        ProgramDetails& details);

#endif
