// Details of a 32-bit or 64-bit Windows (PE) program: architecture, subsystem, library
// or program, link time, .NET, signature, version strings, imports and export count.
#ifndef LECTORIX_DOCUMENT_PEDETAILS_H
#define LECTORIX_DOCUMENT_PEDETAILS_H

#include <cstdint>
#include <string>
#include "document/bytereader.h"

struct ProgramDetails;

// Machine numbers we name.
constexpr uint16_t PeMachineI386 = 0x014C;
constexpr uint16_t PeMachineArm = 0x01C4;   // Thumb-2
constexpr uint16_t PeMachineAmd64 = 0x8664;
constexpr uint16_t PeMachineArm64 = 0xAA64;

constexpr uint16_t PeMagic32 = 0x010B;
constexpr uint16_t PeMagic64 = 0x020B;

// Fills details (PeFacts, version strings, ImportCount) from the PE header at
// headerOffset ("PE\0\0") of a file of fileSize bytes. Every offset is checked against
// the bytes read and the file's size; one that points outside ends that part of the
// walk, keeping what was learnt before it.
void GatherPeDetails(ByteReader& file, int64_t fileSize, int64_t headerOffset, ProgramDetails& details);

// "x64", "x86", "ARM64", "ARM", or the machine number in hex ("0x1234").
std::string PeMachineName(uint16_t machine);
// "GUI", "console", "native", ..., or the number.
std::string PeSubsystemName(uint16_t subsystem);

#endif
