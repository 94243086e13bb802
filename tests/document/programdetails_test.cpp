/*
 * Tests how program details are gathered from 16-bit NE programs built by the fixtures. They cover
 * version strings chosen through the translation, fallback to the module description, the cutting
 * of values to their fields, the imported module names, and quiet ends on corrupt headers. Gather
 * runs IdentifyFile with WantDetails set, then passes the same reader and record to
 * ImportedModuleNames. QueryVersionValue and ReadVersionStringsFrom are also called directly on
 * resources made by VersionResource, including truncated and self-contradicting ones.
 */
#include "document/programdetails.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "document/filekind.h"
#include "document/kindfixtures_testutil.h"
#include "document/versionres.h"

namespace {

// The reader stays alive until ImportedModuleNames has run, because the names are read from the
// file through offsets in the record.
ProgramDetails Gather(const Bytes& b, std::vector<std::string>* imports = nullptr) {
    MemoryReader reader(b);
    FileStat st{static_cast<int64_t>(b.size()), 0, 0};
    FileKindInfo info;
    info.WantDetails = 1;
    ProgramDetails details;
    IdentifyFile(reader, &st, info, &details);
    if (imports) *imports = ImportedModuleNames(reader, details);
    return details;
}

TEST(ProgramDetails, VersionStringsAndImportsOfWindowsProgram) {
    NeProgram p;
    p.version = UsEnglishVersion();
    // KERNEL appears twice. The count follows the module reference table (4), while the name list
    // holds each module once, lowercased with ".dll" added.
    p.imports = {"KERNEL", "USER", "GDI", "KERNEL"};
    std::vector<std::string> imports;
    ProgramDetails d = Gather(BuildNeProgram(p), &imports);
    EXPECT_EQ(d.Description, "Sample Editor");
    EXPECT_EQ(d.Version, "3.10.042");
    EXPECT_EQ(d.Company, "Sample Company");
    EXPECT_EQ(d.ImportCount, 4);
    EXPECT_EQ(d.ModuleRefOffset, static_cast<int64_t>(ModRefAt));
    EXPECT_EQ(d.ImportedNamesOffset, static_cast<int64_t>(ImpNamesAt));
    EXPECT_EQ(imports, (std::vector<std::string>{"kernel.dll", "user.dll", "gdi.dll"}));
}

// Each part rebuilds the program and gathers again into the same variable, so each checks a fresh
// record.
TEST(ProgramDetails, TranslationChoosesStringTable) {
    // German with Latin 1: the 040704e4 table is read, whatever the case of its key.
    NeProgram p;
    p.version =
        VersionResource({VersionNode("StringFileInfo", {},
                                     {StringTable("040904E4", "English", "1.0", "English Co"),
                                      StringTable("040704E4", "Deutsch \xFC\xE4\xDF", "2.0", "Deutsche Firma \xA9")}),
                         Translation(0x0407, 0x04E4)});
    ProgramDetails d = Gather(BuildNeProgram(p));
    // A 16-bit resource's texts stay bytes of their code page (1252: ü is ü), for
    // the dialog to show through the ANSI code page.
    EXPECT_EQ(d.Description, "Deutsch \xFC\xE4\xDF");
    EXPECT_EQ(d.Version, "2.0");
    EXPECT_EQ(d.Company, "Deutsche Firma \xA9");
    // The texts stay in their code page, and AnsiTexts marks them for conversion when shown.
    EXPECT_TRUE(d.AnsiTexts);

    // Without a translation entry the U.S. English, Latin 1 table is read.
    p.version = VersionResource({VersionNode("StringFileInfo", {},
                                             {StringTable("040704E4", "Deutsch", "2.0", "Deutsche Firma"),
                                              StringTable("040904e4", "English", "1.0", "English Co")})});
    // With no Translation node, the 040904e4 table is chosen even though it is listed second and
    // written in lower case.
    d = Gather(BuildNeProgram(p));
    EXPECT_EQ(d.Description, "English");

    // A translation of length 0 means no strings; the module description stands in.
    p.version = VersionResource({VersionNode("StringFileInfo", {}, {StringTable("040904E4", "English", "1.0", "Co")}),
                                 VersionNode("VarFileInfo", {}, {VersionNode("Translation", {}, {})})});
    d = Gather(BuildNeProgram(p));
    // An empty Translation value selects no table, so the strings are empty and the description
    // comes from the module description instead.
    EXPECT_EQ(d.Description, "Sample Program Editor");
    EXPECT_EQ(d.Version, "");
}

TEST(ProgramDetails, TheFixedVersionOfA16BitProgramWithoutStrings) {
    // The same resource with a fixed file version of 3.1.4.15 stands in for FileVersion.
    NeProgram p;
    // A resource with a translation but no string table leaves only the fixed info to supply a
    // version.
    p.version = VersionResource({Translation(0x0409, 0x04E4)});
    EXPECT_EQ(Gather(BuildNeProgram(p)).Version, "") << "0.0.0.0 is no version";
    // The 4-byte node header plus the 16 bytes of "VS_VERSION_INFO" and its NUL put the fixed info
    // at offset 20.
    const size_t fixedAt = 4 + 16;   // after the head and "VS_VERSION_INFO" with its NUL
    // The file version's high word at +8 holds major and minor, and the low word at +12 holds
    // build and revision: (3 << 16) | 1 and (4 << 16) | 15 give 3.1.4.15.
    Put32(p.version, fixedAt + 8, (3u << 16) | 1);
    Put32(p.version, fixedAt + 12, (4u << 16) | 15);
    EXPECT_EQ(Gather(BuildNeProgram(p)).Version, "3.1.4.15");
}

TEST(ProgramDetails, ValuesAreCutToTheirFields) {
    NeProgram p;
    const std::string longName = "LongModuleNameOfTwentyFive";   // 26: one more than asked
    // The name passed is 25 characters long; the result below shows the name cut to 19 characters
    // before ".dll" is added.
    p.imports = {longName.substr(0, 25), "NET"};
    p.version = VersionResource(
        {VersionNode("StringFileInfo", {},
                     {StringTable("040904E4", std::string(100, 'd'), std::string(40, '9'), std::string(60, 'c'))}),
         Translation(0x0409, 0x04E4)});
    std::vector<std::string> imports;
    ProgramDetails d = Gather(BuildNeProgram(p), &imports);
    // Each value is cut to one less than its field: 100 'd's become 79, 40 '9's become 29, 60 'c's
    // become 39.
    EXPECT_EQ(d.Description, std::string(79, 'd'));
    EXPECT_EQ(d.Version, std::string(29, '9'));
    EXPECT_EQ(d.Company, std::string(39, 'c'));
    EXPECT_EQ(imports, (std::vector<std::string>{"longmodulenameoftwe.dll", "net.dll"}));
}

TEST(ProgramDetails, ModuleDescriptionFallback) {
    struct Case {
        const char* name;
        uint8_t targetOs;
        std::string module;
        bool withVersion;
        std::string description;
    };
    // Target OS 0x02 reads the version resource and 0x01 ignores it. A module description counts
    // only if it has a blank within its first 79 characters.
    const std::vector<Case> cases = {
        {"no version, description with blank", 0x02, "Sample Program Editor", false, "Sample Program Editor"},
        {"no version, bare module name", 0x02, "SAMPED", false, ""},
        {"os/2 ignores the version resource", 0x01, "OS2 Sample Tool", true, "OS2 Sample Tool"},
        {"version wins over the module description", 0x02, "Sample Program Editor", true, "Sample Editor"},
        {"description cut to 79", 0x02, std::string(70, 'x') + " " + std::string(20, 'y'), false,
         std::string(70, 'x') + " " + std::string(8, 'y')},
        {"blank beyond the cut does not count", 0x02, std::string(90, 'x') + " y", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NeProgram p;
        p.targetOs = c.targetOs;
        p.moduleDescription = c.module;
        if (c.withVersion) p.version = UsEnglishVersion();
        ProgramDetails d = Gather(BuildNeProgram(p));
        EXPECT_EQ(d.Description, c.description);
        // The default NeProgram imports three modules in every case.
        EXPECT_EQ(d.ImportCount, 3);
    }
}

TEST(ProgramDetails, OnlyForWantedDetailsAndTheRecordIsEmptiedFirst) {
    NeProgram p;
    p.version = UsEnglishVersion();
    Bytes b = BuildNeProgram(p);
    MemoryReader reader(b);
    FileStat st{static_cast<int64_t>(b.size()), 0, 0};

    ProgramDetails details;
    details.Company = "stale";
    FileKindInfo quiet;
    // Without WantDetails the record keeps its stale company, even though the file is still
    // identified as a Win16 program.
    IdentifyFile(reader, &st, quiet, &details);
    EXPECT_EQ(quiet.Kind, Win16Program);
    EXPECT_EQ(details.Company, "stale");

    FileKindInfo open;
    open.WantDetails = 1;
    IdentifyFile(reader, &st, open, &details);
    EXPECT_EQ(details.Company, "Sample Company");

    // A DOS program afterwards leaves the record empty, not stale.
    Bytes dos = MakeMz(0x1C, 0, 200);
    MemoryReader dosReader(dos);
    FileStat dosSt{200, 0, 0};
    IdentifyFile(dosReader, &dosSt, open, &details);
    EXPECT_EQ(details.Company, "");
    EXPECT_EQ(details.ImportCount, 0);
}

// Corrupt header values must end the gathering quietly, never read outside the file: a
// broken version resource leaves the module description, broken import tables leave
// what can still be read.
TEST(ProgramDetails, CorruptHeadersEndQuietly) {
    const std::string fallback = "Sample Program Editor";
    const std::vector<std::string> all = {"kernel.dll", "user.dll", "gdi.dll"};
    struct Case {
        const char* name;
        bool withVersion;
        void (*corrupt)(Bytes&);
        std::string description;
        std::vector<std::string> imports;
    };
    // Each case damages one header field of an otherwise good program. The expectations show how
    // far gathering gets: a broken resource falls back to the module description, and a broken
    // table drops only the names it covers.
    const std::vector<Case> cases = {
        {"resource table past the end", true, [](Bytes& b) { Put16(b, NeAt + 0x24, 0xFFF0); }, fallback, all},
        {"huge alignment shift", true, [](Bytes& b) { Put16(b, ResTableAt, 40); }, fallback, all},
        {"shift pushes resource past the end", true, [](Bytes& b) { Put16(b, ResTableAt, 15); }, fallback, all},
        {"resource count runs off the table", true, [](Bytes& b) { Put16(b, ResTableAt + 4, 0xFFFF); }, fallback, all},
        {"version length past the end", true, [](Bytes& b) { Put16(b, ResTableAt + 2 + 20 + 10, 0xFFFF); }, fallback,
         all},
        {"root node of length 0", true, [](Bytes& b) { Put16(b, VersionAt, 0); }, fallback, all},
        {"root node longer than the resource", true, [](Bytes& b) { Put16(b, VersionAt, 0xFFF0); }, fallback, all},
        {"value longer than its node", true, [](Bytes& b) { Put16(b, VersionAt + 2, 0x4000); }, fallback, all},
        {"non-resident table past the end", false, [](Bytes& b) { Put32(b, NeAt + 0x2C, 0xFFFFFF00u); }, "", all},
        {"non-resident table at the very end", false,
         [](Bytes& b) { Put32(b, NeAt + 0x2C, static_cast<uint32_t>(b.size() - 3)); }, "", all},
        {"description length beyond the table", false, [](Bytes& b) { Put16(b, NeAt + 0x20, 8); }, "Sample ", all},
        {"module references past the end", false, [](Bytes& b) { Put16(b, NeAt + 0x28, 0xFFF0); }, fallback, {}},
        {"imported names past the end", false, [](Bytes& b) { Put16(b, NeAt + 0x2A, 0xFFF0); }, fallback, {}},
        {"name reference past the end",
         false,
         [](Bytes& b) { Put16(b, ModRefAt, 0xFFFF); },
         fallback,
         {"user.dll", "gdi.dll"}},
        {"name length byte of 0x80 or more",
         false,
         [](Bytes& b) { b[ImpNamesAt + 1] = 0x86; },
         fallback,
         {".dll", "user.dll", "gdi.dll"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NeProgram p;
        if (c.withVersion) p.version = UsEnglishVersion();
        Bytes b = BuildNeProgram(p);
        // Damage is applied after building, so the fixture's own offsets still point at the fields
        // being changed.
        c.corrupt(b);
        std::vector<std::string> imports;
        ProgramDetails d = Gather(b, &imports);
        EXPECT_EQ(d.Description, c.description);
        EXPECT_EQ(d.Version, "");
        EXPECT_EQ(imports, c.imports);
    }
}

TEST(ProgramDetails, ImportCountIsLimitedTo256) {
    NeProgram p;
    Bytes b = BuildNeProgram(p);
    // Sets the module reference count to 65535; the gathered count is held at 256, and the names
    // read stay within that limit.
    Put16(b, NeAt + 0x1E, 0xFFFF);
    std::vector<std::string> imports;
    ProgramDetails d = Gather(b, &imports);
    EXPECT_EQ(d.ImportCount, 256);
    ASSERT_GE(imports.size(), 3u);
    EXPECT_EQ(imports[0], "kernel.dll");
    EXPECT_LE(imports.size(), 256u);
}

TEST(QueryVersionValue, WalksKeysWithoutRegardToCase) {
    Bytes res = UsEnglishVersion();
    std::span<const uint8_t> v;
    // Keys match regardless of case at every level of the path.
    ASSERT_TRUE(QueryVersionValue(res, "\\stringfileinfo\\040904e4\\COMPANYNAME", v));
    // The value returned for a text entry includes its terminating NUL: 14 characters plus the NUL
    // make 15 bytes.
    EXPECT_EQ(std::string(v.begin(), v.end()), std::string("Sample Company\0", 15));
    EXPECT_TRUE(QueryVersionValue(res, "\\VarFileInfo\\Translation", v));
    EXPECT_EQ(v.size(), 4u);
    EXPECT_FALSE(QueryVersionValue(res, "\\VarFileInfo\\Missing", v));
    // A key that is only a prefix of a real key does not match.
    EXPECT_FALSE(QueryVersionValue(res, "\\StringFileInfo\\040904E4\\FileDescriptio", v));
    // A path of just "\" returns the root's own value, the 52-byte fixed info.
    EXPECT_TRUE(QueryVersionValue(res, "\\", v));   // the root's own value
    EXPECT_EQ(v.size(), 52u);
}

TEST(QueryVersionValue, NodeOfLengthZeroEndsTheWalk) {
    // StringFileInfo is followed by VarFileInfo; zeroing StringFileInfo's length must stop
    // the walk rather than loop on the same place or step into garbage.
    Bytes sfi = VersionNode("StringFileInfo", {}, {StringTable("040904E4", "a b", "1", "c")});
    Bytes res = VersionResource({sfi, Translation(0x0409, 0x04E4)});
    std::span<const uint8_t> v;
    ASSERT_TRUE(QueryVersionValue(res, "\\VarFileInfo\\Translation", v));
    // StringFileInfo starts after the 4-byte header, the 16 bytes of the root key and the 52-byte
    // fixed info: offset 72.
    const size_t sfiAt = 4 + 16 + 52;   // header, "VS_VERSION_INFO\0", fixed info
    ASSERT_EQ(res[sfiAt + 4], 'S');
    // With StringFileInfo's length at 0, its sibling VarFileInfo can no longer be reached, so the
    // lookup fails.
    Put16(res, sfiAt, 0);
    EXPECT_FALSE(QueryVersionValue(res, "\\VarFileInfo\\Translation", v));

    // A child claiming more than its parent holds fails too.
    Bytes res2 = VersionResource({sfi, Translation(0x0409, 0x04E4)});
    Put16(res2, sfiAt, 0x7000);
    EXPECT_FALSE(QueryVersionValue(res2, "\\StringFileInfo\\040904E4\\CompanyName", v));

    // Truncated resources: every prefix of a good one is safe to walk.
    for (size_t n = 0; n < res2.size(); ++n) {
        Bytes cut(res2.begin(), res2.begin() + static_cast<std::ptrdiff_t>(n));
        ProgramDetails d;
        ReadVersionStringsFrom(cut, d);
    }
}

}   // namespace
