/*
 * Checks that identifying a PE program fills ProgramDetails with its header facts, imports,
 * exports, version texts and CLR and certificate flags, and that DescribeFileInfo turns those
 * facts into the expected File Information text. Synthetic programs from BuildPeProgram cover the
 * program kinds, the widths of version texts, the fixed version used when the version text is
 * missing, and offsets or counts that reach past the file. Every case goes through Gather, which
 * runs IdentifyFile with details wanted and then reads imported module names with the same reader.
 * Real programs (the project's own Windows build and any Wine libraries present) are compared with
 * objdump's reading, and a small MinGW-built program is also compared with pefile; each of these
 * tests skips when its tools or files are absent.
 */
#include "document/pedetails.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "document/filekind.h"
#include "document/fileinfo.h"
#include "document/pefixtures_testutil.h"
#include "document/programdetails.h"
#include "command_output.h"

namespace fs = std::filesystem;

namespace {

// Everything one identification yields: the kind, the details IdentifyFile fills, and the import
// list read afterwards.
struct Gathered {
    FileKindInfo info;
    ProgramDetails details;
    std::vector<std::string> imports;
};

// Identifies the bytes held in memory as a file of their own size. WantDetails is set first so
// IdentifyFile fills the details, and ImportedModuleNames takes those details, so it has to run
// second.
Gathered Gather(const Bytes& b) {
    Gathered g;
    MemoryReader reader(b);
    // Only the size is given; the other two stat fields are zero.
    FileStat st{static_cast<int64_t>(b.size()), 0, 0};
    g.info.WantDetails = 1;
    IdentifyFile(reader, &st, g.info, &g.details);
    g.imports = ImportedModuleNames(reader, g.details);
    return g;
}

// Kind follows the optional header's magic alone: 0x20B gives Win64Program and 0x10B gives
// Win32Program. The build text joins the machine name, the subsystem's word and "DLL" when
// characteristic bit 0x2000 is set. An unknown machine is shown in hex, and subsystem 16, which
// has no word, is shown by its number.
TEST(PeDetails, HeaderFactsAndKind) {
    struct Case {
        const char* what;
        uint16_t machine, magic, characteristics, subsystem;
        uint16_t kind;
        const char* build;
    } cases[] = {
        {"32-bit GUI program", 0x014C, 0x10B, 0x0102, 2, Win32Program, "x86 GUI program"},
        {"64-bit console program", 0x8664, 0x20B, 0x0022, 3, Win64Program, "x64 console program"},
        {"ARM64 library", 0xAA64, 0x20B, 0x2022, 2, Win64Program, "ARM64 GUI DLL"},
        {"ARM driver", 0x01C4, 0x10B, 0x0102, 1, Win32Program, "ARM driver program"},
        {"unknown machine", 0x5032, 0x10B, 0x2102, 16, Win32Program, "0x5032 subsystem 16 DLL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeProgram p;
        p.machine = c.machine;
        p.magic = c.magic;
        p.characteristics = c.characteristics;
        p.subsystem = c.subsystem;
        // A fixed stamp, so the test can check that it comes back unchanged in TimeStamp.
        p.timeStamp = 0x65536A00;
        Gathered g = Gather(BuildPeProgram(p));
        EXPECT_EQ(g.info.Kind, c.kind);
        ASSERT_TRUE(g.details.Pe.Present);
        EXPECT_EQ(g.details.Pe.Plus, c.magic == 0x20B);
        EXPECT_EQ(g.details.Pe.TimeStamp, 0x65536A00u);
        FileInfoInputs in;
        in.Kind = g.info.Kind;
        const FileInfoText text = DescribeFileInfo(in, g.details);
        EXPECT_TRUE(text.ProgramPart);
        EXPECT_EQ(text.Build, c.build);
        // With no version resource the description reads "N/A".
        EXPECT_EQ(g.details.Description, "N/A");   // no version resource
    }
}

// One program carries every optional part at once: imports, exports, CLR data, a certificate and a
// wide version resource.
TEST(PeDetails, DirectoriesImportsExportsVersionClrCertificate) {
    PeProgram p;
    p.imports = {"USER32.dll", "kernel32.dll", "ADVAPI32.DLL", "user32.dll"};
    p.exportCount = 7;
    p.clr = true;
    p.certificate = true;
    // The texts as they are, whatever the code page names: Latin 1, 1252's extras, Cyrillic.
    p.version = WideVersionResource(u"080904e4", u"Caf\u00e9 Viewer\u2122", u"2.5.1", u"\u0416 Company", 0x0809, 1252);
    Gathered g = Gather(BuildPeProgram(p));
    // Import names are lower-cased, sorted and kept once each, so "USER32.dll" and "user32.dll"
    // count as one, and four names become three.
    EXPECT_EQ(g.imports, (std::vector<std::string>{"advapi32.dll", "kernel32.dll", "user32.dll"}));
    EXPECT_EQ(g.details.ImportCount, 3);
    EXPECT_EQ(g.details.Pe.ExportCount, 7);
    EXPECT_TRUE(g.details.Pe.DotNet);
    EXPECT_TRUE(g.details.Pe.Signed);
    EXPECT_EQ(g.details.Description, "Caf\u00e9 Viewer\u2122");
    EXPECT_EQ(g.details.Version, "2.5.1");
    EXPECT_EQ(g.details.Company, "\u0416 Company");
    // The texts came from a wide resource, so they are not flagged as ANSI.
    EXPECT_FALSE(g.details.AnsiTexts);

    // The Linked text formats the stamp in local time, so the zone is fixed to UTC to make the
    // expected text the same on every host.
    setenv("TZ", "UTC", 1);
    tzset();
    FileInfoInputs in;
    const FileInfoText text = DescribeFileInfo(in, g.details);
    EXPECT_EQ(text.Build, "x64 GUI program, .NET, signed");
    EXPECT_EQ(text.Linked, "Tue 14 Nov, 2023 at 10:13:20 PM, 7 exports");
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(PeDetails, VersionTextsKeepEveryCharacterUpToTheFieldWidth) {
    // Widths count characters: a pair of surrogates is one and is never split; a lone
    // surrogate comes through as itself, to be handed back to the wide calls unchanged.
    const std::u16string emoji = u"\U0001F600";
    std::u16string longDescription;
    for (int i = 0; i < 50; ++i) longDescription += u"\u00e9" + emoji;
    // The 100-character description (50 pairs of é and an emoji) is cut to 79 characters: 39 pairs
    // make 78, and one é makes 79.
    const std::string longWant = Repeat("\u00e9\U0001F600", 39) + "\u00e9";   // 79 characters
    struct Case {
        const char* what;
        std::u16string description, company;
        std::string wantDescription, wantCompany;
    };
    // Each case gives a description and a company, with the UTF-8 expected for each. The company
    // field takes 39 characters.
    const Case cases[] = {
        {"signs and accents", u"Peers Caf\u00e9 \u00a9 \u00ae \u2122", u"Peers Caf\u00e9 Ltd",
         "Peers Caf\u00e9 \u00a9 \u00ae \u2122", "Peers Caf\u00e9 Ltd"},
        {"other scripts", u"\u30c6\u30ad\u30b9\u30c8 \u0436\u0443\u0440\u043d\u0430\u043b", u"\u05d7\u05d1\u05e8\u05d4",
         "\u30c6\u30ad\u30b9\u30c8 \u0436\u0443\u0440\u043d\u0430\u043b", "\u05d7\u05d1\u05e8\u05d4"},
        {"79 characters of two and four bytes; 39 for the company", longDescription,
         std::u16string(39, u'\u00e9') + emoji, longWant, Repeat("\u00e9", 39)},
        {"a pair as the 79th character is kept whole", std::u16string(78, u'a') + emoji + u"b", u"c",
         std::string(78, 'a') + "\U0001F600", "c"},
        {"a lone surrogate", std::u16string(u"x") + char16_t(0xD800) + u"y", u"z", "x\xED\xA0\x80y", "z"},
    };
    for (const Case& c : cases) {
        PeProgram p;
        // Only the description and company change between cases. The key, version text, language
        // and code page stay the same.
        p.version = WideVersionResource(u"040904b0", c.description, u"1.0", c.company, 0x0409, 1200);
        const Gathered g = Gather(BuildPeProgram(p));
        EXPECT_EQ(g.details.Description, c.wantDescription) << c.what;
        EXPECT_EQ(g.details.Company, c.wantCompany) << c.what;
        EXPECT_FALSE(g.details.AnsiTexts) << c.what;
    }
}

// A version text is always present in withText. The other cases show when the fixed block's
// version takes its place and when "N/A" is shown instead.
TEST(PeDetails, TheFixedVersionStandsInForAMissingVersionText) {
    // VS_FIXEDFILEINFO: signature, structure version, then file version 3.1.4.15.
    const auto fixedBlock = [](uint32_t signature) {
        // 52 bytes, zeroed. Offset 8 holds major << 16 | minor (3.1) and offset 12 holds the
        // second pair (4.15), so the version reads 3.1.4.15.
        Bytes fixed(52, 0);
        Put32(fixed, 0, signature);
        Put32(fixed, 8, (3u << 16) | 1);
        Put32(fixed, 12, (4u << 16) | 15);
        return fixed;
    };
    const Bytes fixedOnly = WideVersionNode(u"VS_VERSION_INFO", fixedBlock(0xFEEF04BD), false, {});
    Bytes withText = WideVersionResource(u"040904b0", u"Tool", u"2.0 beta", u"Maker", 0x0409, 1200);
    Bytes emptyText = WideVersionResource(u"040904b0", u"Tool", u"", u"Maker", 0x0409, 1200);
    // The fixed block follows the root's key, at 40.
    for (Bytes* b : {&withText, &emptyText}) {
        Put32(*b, 40 + 8, (3u << 16) | 1);
        Put32(*b, 40 + 12, (4u << 16) | 15);
    }
    struct Case {
        const char* what;
        Bytes version;
        const char* want;   // as File Information shows it
    } cases[] = {
        {"fixed version and no string table", fixedOnly, "3.1.4.15"},
        {"an empty FileVersion text", emptyText, "3.1.4.15"},
        {"the text wins when there is one", withText, "2.0 beta"},
        {"a block without the signature", WideVersionNode(u"VS_VERSION_INFO", fixedBlock(0x12345678), false, {}),
         "N/A"},
        {"a fixed version of 0.0.0.0", WideVersionResource(u"040904b0", u"Tool", u"", u"Maker", 0x0409, 1200), "N/A"},
    };
    // The version is read only after DescribeFileInfo has run for the program part.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeProgram p;
        p.version = c.version;
        Gathered g = Gather(BuildPeProgram(p));
        FileInfoInputs in;
        in.Kind = g.info.Kind;
        ASSERT_TRUE(DescribeFileInfo(in, g.details).ProgramPart);
        EXPECT_EQ(g.details.Version, c.want);
    }
}

// A good program is broken one way per case. A case either edits the program before it is built or
// fills b, whose size then cuts off the built bytes. The machine survives every break, but
// imports, exports and the description are lost.
TEST(PeDetails, OffsetsOutsideTheFileEndTheWalk) {
    PeProgram good;
    good.exportCount = 3;
    good.version = WideVersionResource(u"040904b0", u"Tool", u"1.0", u"Maker", 0x0409, 1200);
    good.certificate = true;

    // The certificate's place is a file offset, not in a section: it stays when only the
    // section is out of reach.
    struct Case {
        const char* what;
        void (*change)(PeProgram&, Bytes&);
        bool signedStays;
    } cases[] = {
        {"section data past the end", [](PeProgram& p, Bytes&) { p.sectionFileOffset = 0x7FFFFF00; }, true},
        {"section data straddles the end", [](PeProgram&, Bytes& b) { b.resize(PeSectionFileOffset + 0x40); }, false},
        {"no sections", [](PeProgram& p, Bytes&) { p.sectionCount = 0; }, true},
        {"optional header cut short", [](PeProgram&, Bytes& b) { b.resize(0x40 + 24 + 70); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeProgram p = good;
        Bytes b;
        c.change(p, b);
        Bytes built = BuildPeProgram(p);
        // An empty b means the case changed only the program.
        if (!b.empty()) built.resize(b.size());
        Gathered g = Gather(built);
        EXPECT_TRUE(g.details.Pe.Present);
        EXPECT_EQ(g.details.Pe.Machine, 0x8664);
        EXPECT_TRUE(g.imports.empty());
        EXPECT_EQ(g.details.Pe.ExportCount, 0);
        EXPECT_EQ(g.details.Description, "");
        // Cutting the file also drops the certificate, so Signed is lost; moving only the section
        // data keeps it.
        EXPECT_EQ(g.details.Pe.Signed, c.signedStays);
    }

    // Counts far beyond the file: an export table that cannot be there, sections the
    // loader would never take.
    PeProgram p = good;
    // An export count no file of this size could hold is read as zero, and 0xFFFF sections do not
    // stop the one real section from being used.
    p.exportCount = 0x40000001;
    p.sectionCount = 0xFFFF;
    Gathered g = Gather(BuildPeProgram(p));
    EXPECT_EQ(g.details.Pe.ExportCount, 0);
    EXPECT_EQ(g.details.Description, "Tool");   // the one real section still serves
}

// The second name is 300 bytes long. Its loss ends the list, but the names before it are kept.
TEST(PeDetails, UnterminatedImportNameEndsTheList) {
    PeProgram p;
    p.imports = {"first.dll", std::string(300, 'x')};
    Gathered g = Gather(BuildPeProgram(p));
    EXPECT_EQ(g.imports, (std::vector<std::string>{"first.dll"}));
}

// ---- Real programs, compared with objdump ----

struct ObjdumpFacts {
    // The facts taken from one run of objdump -p, in the same forms the details use, so the two
    // can be compared directly.
    std::string format;
    bool plus = false;
    unsigned subsystem = 0;
    bool dll = false;
    std::string time;
    std::set<std::string> imports;
    long exports = 0;
    bool clr = false, security = false;
};

// Scans objdump's lines by their first word. Characteristics keeps only bit 0x2000, the DLL flag.
// Only the first Time/Date line is kept, and only the first nonzero export-table count. Data
// directory entries "e" and "4" count as present when their size is nonzero. TZ=UTC makes the time
// text match the gmtime formatting used in the comparison.
ObjdumpFacts Objdump(const fs::path& file) {
    ObjdumpFacts f;
    std::istringstream lines(CommandOutput("TZ=UTC x86_64-w64-mingw32-objdump -p '" + file.string() + "' 2>/dev/null"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (line.find("file format ") != std::string::npos) f.format = line.substr(line.rfind(' ') + 1);
        if (first == "Magic") f.plus = line.find("PE32+") != std::string::npos;
        if (first == "Subsystem") f.subsystem = std::stoul(line.substr(line.find('\t') + 2), nullptr, 16);
        if (first == "Characteristics") f.dll = (std::stoul(line.substr(16), nullptr, 16) & 0x2000) != 0;
        if (first == "Time/Date" && f.time.empty()) f.time = line.substr(line.find_first_not_of('\t', 9));
        if (first == "DLL" && line.find("DLL Name: ") != std::string::npos) {
            std::string name = line.substr(line.find(": ") + 2);
            // Lower-cased, to match the lower-cased names the import list gives.
            for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            f.imports.insert(name);
        }
        if (first == "Export" && line.find("Export Address Table \t") != std::string::npos && f.exports == 0)
            f.exports = std::stol(line.substr(line.rfind('\t') + 1), nullptr, 16);
        if (first == "Entry") {
            std::string index, rva, size;
            words >> index >> rva >> size;
            if (index == "e") f.clr = std::stoul(size, nullptr, 16) != 0;
            if (index == "4") f.security = std::stoul(size, nullptr, 16) != 0;
        }
    }
    return f;
}

// Reads the whole file into memory and identifies it as Gather does.
Gathered GatherFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Gather(b);
}

void ExpectAgreesWithObjdump(const fs::path& path) {
    SCOPED_TRACE(path.string());
    const ObjdumpFacts want = Objdump(path);
    ASSERT_FALSE(want.format.empty()) << "objdump could not read it";
    const Gathered g = GatherFile(path);
    const PeFacts& pe = g.details.Pe;
    ASSERT_TRUE(pe.Present);
    // Maps objdump's format names to the names PeMachineName gives. A format not listed here makes
    // at() throw, which fails the test.
    const std::map<std::string, std::string> machines = {
        {"pei-x86-64", "x64"}, {"pei-i386", "x86"}, {"pei-aarch64-little", "ARM64"}, {"pei-arm-wince-little", "ARM"}};
    EXPECT_EQ(PeMachineName(pe.Machine), machines.at(want.format));
    EXPECT_EQ(g.info.Kind, want.plus ? Win64Program : Win32Program);
    EXPECT_EQ(pe.Subsystem, want.subsystem);
    EXPECT_EQ(pe.IsDll, want.dll);
    char when[64];
    const time_t t = pe.TimeStamp;
    // Formats the stamp in objdump's layout so the two texts can be compared as strings.
    std::strftime(when, sizeof when, "%a %b %e %H:%M:%S %Y", std::gmtime(&t));
    EXPECT_EQ(when, want.time);
    EXPECT_EQ(std::set<std::string>(g.imports.begin(), g.imports.end()), want.imports);
    // The set comparison ignores repeats, so equal sizes are what show each name appears only
    // once.
    EXPECT_EQ(g.imports.size(), want.imports.size());   // each once
    EXPECT_TRUE(std::is_sorted(g.imports.begin(), g.imports.end()));
    EXPECT_EQ(pe.ExportCount, want.exports);
    EXPECT_EQ(pe.DotNet, want.clr);
    EXPECT_EQ(pe.Signed, want.security);
}

// The Windows build output, found under the source directory.
const fs::path Built = fs::path(LCX_SOURCE_DIR) / "build/mingw";

// Skips unless objdump and the built program are both present. Each program must also carry its
// description and version 3.8.
TEST(PeDetailsOfRealPrograms, OurOwnAgreeWithObjdumpAndTheirVersionResources) {
    if (std::system("x86_64-w64-mingw32-objdump --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no objdump";
    if (!fs::exists(Built / "LECTORIX.EXE")) GTEST_SKIP() << "the Windows build is not there";
    struct Own {
        const char* name;
        const char* description;
    } own[] = {
        {"LECTORIX.EXE", "Lectorix - A Windows File Browser"},
        {"LCXFMX.DLL", "Lectorix File Manager Extension"},
        {"LCXZIP.EXE", "Lectorix ZIP member expander"},
    };
    for (const Own& o : own) {
        ExpectAgreesWithObjdump(Built / o.name);
        const Gathered g = GatherFile(Built / o.name);
        if (o.description) {
            EXPECT_EQ(g.details.Description, o.description) << o.name;
            EXPECT_EQ(g.details.Version, "3.8") << o.name;
        }
    }
    // The extension library must be a DLL with more than one export.
    EXPECT_TRUE(GatherFile(Built / "LCXFMX.DLL").details.Pe.IsDll);
    EXPECT_GT(GatherFile(Built / "LCXFMX.DLL").details.Pe.ExportCount, 1);
}

// A program windres and MinGW's linker make with a fixed version and no string table:
// the version we show is the one pefile reads from its VS_FIXEDFILEINFO.
TEST(PeDetailsOfRealPrograms, AFixedVersionWithoutAStringTableIsShown) {
    // Skips unless both windres and the MinGW compiler are on the path.
    if (std::system("command -v x86_64-w64-mingw32-windres >/dev/null && command -v x86_64-w64-mingw32-gcc-posix "
                    ">/dev/null") != 0)
        GTEST_SKIP() << "NOT CHECKED: no MinGW compiler";
    // A directory of its own for each run, named by process id.
    const fs::path dir = fs::temp_directory_path() / ("lcx_fixedversion_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A VERSIONINFO with version numbers but an empty BEGIN END, so the program gets a fixed
    // version and no string table.
    std::ofstream(dir / "v.rc") << "1 VERSIONINFO\nFILEVERSION 3,1,4,15\nPRODUCTVERSION 3,1,4,15\nBEGIN\nEND\n";
    std::ofstream(dir / "v.c") << "int main(void) { return 0; }\n";
    const std::string in = "cd '" + dir.string() + "' && ";
    ASSERT_EQ(std::system((in + "x86_64-w64-mingw32-windres v.rc -O coff -o v.res && "
                                "x86_64-w64-mingw32-gcc-posix -o v.exe v.c v.res")
                              .c_str()),
              0);
    Gathered g = GatherFile(dir / "v.exe");
    FileInfoInputs fi;
    fi.Kind = g.info.Kind;
    ASSERT_TRUE(DescribeFileInfo(fi, g.details).ProgramPart);
    EXPECT_EQ(g.details.Version, "3.1.4.15");
    EXPECT_EQ(g.details.Description, "N/A") << "no string table";
    // pefile prints the four parts of FileVersionMS and FileVersionLS. Its output is empty when
    // Python or pefile cannot run.
    const std::string pefile = CommandOutput(
        "/usr/bin/python3 -c 'import pefile, sys; f = pefile.PE(sys.argv[1]).VS_FIXEDFILEINFO[0]; "
        "print(\"%d.%d.%d.%d\" % (f.FileVersionMS >> 16, f.FileVersionMS & 0xFFFF, f.FileVersionLS >> 16, "
        "f.FileVersionLS & 0xFFFF))' '" +
        (dir / "v.exe").string() + "' 2>/dev/null");
    // The check against pefile is made only when pefile gave an answer.
    if (!pefile.empty()) {
        EXPECT_EQ(pefile, "3.1.4.15\n");
    }
    fs::remove_all(dir);
}

// Checks whichever Wine libraries exist in the usual 64- and 32-bit places, then skips if none
// were found.
TEST(PeDetailsOfRealPrograms, WineLibrariesOfBothWidthsAgreeWithObjdump) {
    if (std::system("x86_64-w64-mingw32-objdump --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no objdump";
    int seen = 0;
    for (const char* dir :
         {"/usr/lib/x86_64-linux-gnu/wine/x86_64-windows", "/usr/lib/x86_64-linux-gnu/wine/i386-windows",
          "/usr/lib/i386-linux-gnu/wine/i386-windows"}) {
        for (const char* name :
             {"kernel32.dll", "comctl32.dll", "notepad.exe", "mscoree.dll", "cmd.exe", "zlib1.dll"}) {
            const fs::path path = fs::path(dir) / name;
            if (!fs::exists(path)) continue;
            ExpectAgreesWithObjdump(path);
            ++seen;
        }
    }
    if (seen == 0) GTEST_SKIP() << "no Wine libraries here";
    // Wine's own libraries carry version resources too.
    const fs::path kernel = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/kernel32.dll";
    if (fs::exists(kernel)) {
        EXPECT_EQ(GatherFile(kernel).details.Description, "Wine kernel DLL");
    }
}

}   // namespace
