// A small PE program built byte by byte: headers, one section holding the import,
// export, CLR and resource directories, and an optional certificate after it.
#ifndef LECTORIX_TESTS_PEFIXTURES_H
#define LECTORIX_TESTS_PEFIXTURES_H

#include <cstdint>
#include <string>
#include <vector>
#include "document/kindfixtures_testutil.h"

// A node of a 32-bit version resource; text values are UTF-16 (given here as UTF-16
// code units) and counted in characters.
Bytes WideVersionNode(const std::u16string& key, const Bytes& value, bool text, const std::vector<Bytes>& children);
Bytes WideVersionResource(const std::u16string& lang, const std::u16string& description, const std::u16string& version,
                          const std::u16string& company, uint16_t translationLang, uint16_t translationCodePage);

constexpr uint32_t PeSectionRva = 0x1000;
constexpr uint32_t PeSectionFileOffset = 0x400;
constexpr uint32_t PeSectionSize = 0x1000;

struct PeProgram {
    uint16_t machine = 0x8664;
    uint16_t magic = 0x20B;
    uint16_t characteristics = 0x0022;   // executable, large address aware
    uint16_t subsystem = 2;
    uint32_t timeStamp = 1700000000;
    std::vector<std::string> imports = {"KERNEL32.dll", "user32.dll"};
    int64_t exportCount = -1;   // -1: no export directory
    Bytes version;              // empty: no resources
    bool clr = false;
    bool certificate = false;
    uint32_t sectionFileOffset = PeSectionFileOffset;   // where the section table says
    uint16_t sectionCount = 1;
};

Bytes BuildPeProgram(const PeProgram& p);

#endif
