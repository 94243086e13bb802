#include "document/filekind.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "document/kindfixtures_testutil.h"
#include "document/programdetails.h"

namespace {

FileKindInfo Identify(const Bytes& bytes, uint16_t wantDetails = 0) {
    MemoryReader reader(bytes);
    FileStat st;
    st.size = static_cast<int64_t>(bytes.size());
    st.time = 760000000;
    st.attributes = 0x21;
    FileKindInfo info;
    info.WantDetails = wantDetails;
    ProgramDetails details;
    IdentifyFile(reader, &st, info, &details);
    return info;
}

Bytes WithZip(Bytes b, const Bytes& zipTail = MakeZipEnd()) {
    Append(b, zipTail);
    return b;
}

struct KindCase {
    const char* name;
    Bytes bytes;
    uint16_t kind;
};

Bytes Szdd() {
    Bytes b(64, 0);
    AppendText(b, "");
    b[0] = 'S';
    b[1] = 'Z';
    b[2] = 'D';
    b[3] = 'D';
    return b;
}

Bytes NeWithOs(uint8_t os, uint16_t flags = 0) { return MakeNewExe("NE", os, flags); }

// A COFF object file: header, one section of 16 bytes of data at 0x3C, and a symbol
// table of two symbols after it; each field can be set to what a case needs.
struct Coff {
    uint16_t machine = 0x8664;
    uint16_t sections = 1;
    uint16_t optionalHeader = 0;
    uint16_t characteristics = 0x0004;
    uint32_t dataAt = 0x3C;
    uint32_t symbolsAt = 0x4C;
    uint32_t symbols = 2;
    size_t total = 0x4C + 2 * 18 + 4;   // the string table's length word ends it

    Bytes Make() const {
        Bytes b(total, 0);
        Put16(b, 0, machine);
        Put16(b, 2, sections);
        Put32(b, 8, symbolsAt);
        Put32(b, 12, symbols);
        Put16(b, 16, optionalHeader);
        Put16(b, 18, characteristics);
        for (size_t i = 0; i < 5; ++i) b[20 + i] = static_cast<uint8_t>(".text"[i]);
        Put32(b, 20 + 16, 16);
        Put32(b, 20 + 20, dataAt);
        return b;
    }
};

Bytes CoffWith(void (*change)(Coff&)) {
    Coff c;
    change(c);
    return c.Make();
}

TEST(IdentifyFile, KindTable) {
    Bytes shortMz = MakeMz(0x40, 0x40, 64);
    shortMz.resize(63);
    Bytes farHeader = MakeMz(0x40, 0x100, 0x100 + 63);     // new header 1 byte short of 64
    Bytes fitHeader = MakeNewExe("PE", 0, 0, 0x40 + 64);   // new header exactly at size - 64
    Bytes highWord = MakeNewExe("PE");
    Put16(highWord, 0x3E, 0x0001);   // upper half of the new-header offset is ignored

    const std::vector<KindCase> cases = {
        {"empty", {}, NotIdentified},
        {"text", Bytes(200, 'a'), NotIdentified},
        {"szdd", Szdd(), CompressedFile},
        {"szdd shorter than 64 bytes", Bytes{'S', 'Z', 'D', 'D', 0x88, 0xF0}, NotIdentified},
        {"mz shorter than 64 bytes", shortMz, NotIdentified},
        {"mz with low relocation offset", MakeMz(0x3F, 0x80, 300), DosProgram},
        {"mz with zero new header", MakeMz(0x40, 0, 300), DosProgram},
        {"new header past size - 64", farHeader, NotIdentified},
        {"new header exactly at size - 64", fitHeader, Win32Program},
        {"new header word only", highWord, Win32Program},
        {"ne windows program", NeWithOs(0x02), Win16Program},
        {"ne windows library", NeWithOs(0x02, 0x8000), Win16Dll},
        {"ne target 3 counts as windows", NeWithOs(0x03), Win16Program},
        {"ne os/2", NeWithOs(0x01), Os2Program1x},
        {"ne target 4 counts as dos", NeWithOs(0x04), DosProgram},
        {"ne target 0", NeWithOs(0x00), DosProgram},
        {"le", MakeNewExe("LE"), VxdDriver},
        {"lx", MakeNewExe("LX"), Os2Program2x},
        {"pe", MakeNewExe("PE"), Win32Program},
        {"pe library", MakeNewExe("PE", 0, 0x2000), Win32Program},
        {"pe32+",
         [] {
             Bytes b = MakeNewExe("PE");
             Put16(b, 0x40 + 24, 0x20B);
             return b;
         }(),
         Win64Program},
        {"unknown new header", MakeNewExe("QQ"), DosProgram},
        {"zip", WithZip(Bytes(100, 'x')), ZipArchive},
        // The end record alone is an empty archive.
        {"zip end only", MakeZipEnd(), ZipArchive},
        {"dos program with zip", WithZip(MakeMz(0x1C, 0, 300)), SelfExtractingZip},
        {"windows program with zip", WithZip(NeWithOs(0x02)), ZipArchive},
        {"pe with zip", WithZip(MakeNewExe("PE")), SelfExtractingZip},
        {"szdd with zip", WithZip(Szdd()), ZipArchive},
        {"spanned archive", WithZip(Bytes(100, 'x'), MakeZipEnd(1, 0)), NotIdentified},
        {"spanned central directory", WithZip(Bytes(100, 'x'), MakeZipEnd(0, 2)), NotIdentified},
        // Object files have no magic number: a known machine and a header whose tables
        // lie inside the file make one.
        {"coff x64 object", Coff{}.Make(), CoffObject},
        {"coff x86 object", CoffWith([](Coff& c) { c.machine = 0x014C; }), CoffObject},
        {"coff arm64 object", CoffWith([](Coff& c) { c.machine = 0xAA64; }), CoffObject},
        {"coff without symbols", CoffWith([](Coff& c) { c.symbols = 0, c.symbolsAt = 0; }), CoffObject},
        {"coff of another machine", CoffWith([](Coff& c) { c.machine = 0x0200; }), NotIdentified},
        {"coff with an optional header", CoffWith([](Coff& c) { c.optionalHeader = 0xE0; }), NotIdentified},
        {"coff marked executable", CoffWith([](Coff& c) { c.characteristics = 0x0002; }), NotIdentified},
        {"coff with no section", CoffWith([](Coff& c) { c.sections = 0; }), NotIdentified},
        {"coff sections past the end", CoffWith([](Coff& c) { c.sections = 3; }), NotIdentified},
        {"coff symbols past the end", CoffWith([](Coff& c) { c.symbols = 3; }), NotIdentified},
        {"coff symbols inside the headers", CoffWith([](Coff& c) { c.symbolsAt = 0x10; }), NotIdentified},
        {"coff section data past the end", CoffWith([](Coff& c) { c.dataAt = 0x80; }), NotIdentified},
        {"text starting as an x86 machine",
         [] {
             Bytes b(200, 'a');
             b[0] = 'L';
             b[1] = 0x01;
             return b;
         }(),
         NotIdentified},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Identify(c.bytes).Kind, c.kind);
    }
}

TEST(IdentifyFile, FillsStatFieldsAndClampsNegativeTime) {
    Bytes b(10, 'a');
    MemoryReader reader(b);
    FileStat st{1234, -5, 0x07};
    FileKindInfo info;
    info.Kind = ZipArchive;
    info.ArchiveOffset = 99;
    IdentifyFile(reader, &st, info, nullptr);
    EXPECT_EQ(info.Size, 1234);
    EXPECT_EQ(info.Time, 0);
    EXPECT_EQ(info.Attributes, 0x07);
    EXPECT_EQ(info.Kind, NotIdentified);
}

TEST(IdentifyFile, FailedStatClearsKindOnly) {
    Bytes b = WithZip(Bytes(10, 'a'));
    MemoryReader reader(b);
    FileKindInfo info;
    info.Size = 77;
    info.Time = 88;
    info.Attributes = 0x20;
    info.Kind = DosProgram;
    info.ArchiveOffset = 5;
    IdentifyFile(reader, nullptr, info, nullptr);
    EXPECT_EQ(info.Kind, NotIdentified);
    EXPECT_EQ(info.ArchiveOffset, 0);
    EXPECT_EQ(info.Size, 77);
    EXPECT_EQ(info.Time, 88);
    EXPECT_EQ(info.Attributes, 0x20);
}

TEST(IdentifyFile, FileShorterThanItsStatHasNoZipRecord) {
    // The file shrank after its stat: the tail read comes up short and finds nothing.
    Bytes b = WithZip(Bytes(100, 'x'));
    MemoryReader reader(b);
    FileStat st{static_cast<int64_t>(b.size()) + 5000, 0, 0};
    FileKindInfo info;
    IdentifyFile(reader, &st, info, nullptr);
    EXPECT_EQ(info.Kind, NotIdentified);
    EXPECT_EQ(info.ArchiveOffset, 0);
}

TEST(FindZipEndRecord, Window) {
    struct Case {
        const char* name;
        size_t before;         // bytes in front of the record
        std::string comment;   // the record's comment
        size_t after;          // bytes after the comment
        int64_t offset;        // expected ArchiveOffset, -1 = no archive
    };
    const std::vector<Case> cases = {
        {"record is the whole file: an empty archive", 0, "", 0, 0},
        {"an empty archive with a comment", 0, "made by a test", 0, 0},
        {"small file", 10, "", 0, 10},
        {"comment of 1 KB", 5000, std::string(1024, 'c'), 0, 5000},
        {"comment of 4 KB", 5000, std::string(4096, 'c'), 0, 5000},
        {"longest comment", 5000, std::string(65535, 'c'), 0, 5000},
        {"4 KB of bytes after the record", 5000, "", 4096, 5000},
        {"comment and bytes after it", 5000, std::string(1000, 'c'), 3000, 5000},
        {"record 65,557 bytes from the end", 3000, std::string(65535, 'c'), 0, 3000},
        {"record one byte further out", 3000, std::string(65535, 'c'), 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b(c.before, 'x');
        Append(b, MakeZipEnd(0, 0, c.comment));
        Append(b, Bytes(c.after, 'y'));
        const FileKindInfo info = Identify(b);
        EXPECT_EQ(info.Archive, c.offset < 0 ? ArchiveFormat::None : ArchiveFormat::Zip);
        EXPECT_EQ(info.ArchiveOffset, c.offset < 0 ? 0 : c.offset);
        EXPECT_EQ(info.Kind, c.offset < 0 ? NotIdentified : ZipArchive);
    }
}

// An archive of one member (its two headers' signatures, the rest zeros) with the given comment.
Bytes OneMemberArchive(const std::string& comment) {
    Bytes b;
    AppendText(b, std::string("PK\x03\x04", 4) + std::string(26, '\0'));   // a local header's place
    const size_t directoryAt = b.size();
    AppendText(b, std::string("PK\x01\x02", 4) + std::string(42, '\0'));
    Bytes end = MakeZipEnd(0, 0, comment);
    Put16(end, 8, 1);
    Put16(end, 10, 1);
    Put32(end, 12, 46);
    Put32(end, 16, static_cast<uint32_t>(directoryAt));
    Append(b, end);
    return b;
}

TEST(FindZipEndRecord, ARecordInsideTheCommentDoesNotHideTheRealOne) {
    const Bytes fake = MakeZipEnd();   // all zeros: no comment, no directory
    Bytes withCounts = MakeZipEnd();
    Put16(withCounts, 10, 3);
    Put32(withCounts, 12, 100);
    Put32(withCounts, 16, 5);
    const std::string fakeText(fake.begin(), fake.end()), countsText(withCounts.begin(), withCounts.end());
    struct Case {
        const char* name;
        std::string comment;
    } cases[] = {
        {"fake in the middle of the comment", "made by " + fakeText + " a tool"},
        {"fake ending the comment", "made by " + fakeText},
        {"fake with counts of its own", countsText + "tail"},
        {"two fakes", fakeText + "-" + countsText + "-"},
        {"no fake", "just a comment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes b = OneMemberArchive(c.comment);
        const int64_t real = static_cast<int64_t>(b.size() - 22 - c.comment.size());
        EXPECT_EQ(Identify(b).ArchiveOffset, real);
        MemoryReader reader(b);
        EXPECT_EQ(FindZipEndRecord(reader, reader.Size()), real);
    }
    // Bytes after the archive: no record's comment ends the file, and the nearest that
    // fits is still taken, as before.
    Bytes trailing = OneMemberArchive("c");
    AppendText(trailing, "trailing bytes");
    EXPECT_EQ(Identify(trailing).ArchiveOffset, static_cast<int64_t>(trailing.size() - 14 - 23));
}

TEST(FindZipEndRecord, SignatureInsideACommentIsPassedOver) {
    // The comment holds an end record of its own, whose comment length would run past
    // the file: the real record before it is taken.
    Bytes fake = MakeZipEnd(0, 0, "");
    fake[20] = 0x00;
    fake[21] = 0x10;   // a 4 KB comment that is not there
    Bytes b(200, 'x');
    Append(b, MakeZipEnd(0, 0, std::string(fake.begin(), fake.end()) + "tail"));
    EXPECT_EQ(Identify(b).ArchiveOffset, 200);

    // A record whose comment is cut off is still the nearest one when no other fits.
    Bytes cut(300, 'x');
    Append(cut, MakeZipEnd(0, 0, std::string(100, 'c')));
    cut.resize(cut.size() - 40);
    EXPECT_EQ(Identify(cut).ArchiveOffset, 300);
}

TEST(FindZipEndRecord, ShortFilesAndNearestRecord) {
    Bytes tiny = MakeZipEnd();
    tiny.resize(21);
    EXPECT_EQ(Identify(tiny).Archive, ArchiveFormat::None);

    // Two records: the one nearest the end is taken; if it is spanned the earlier one is
    // not examined.
    Bytes two(50, 'x');
    Append(two, MakeZipEnd());
    Append(two, MakeZipEnd());
    EXPECT_EQ(Identify(two).ArchiveOffset, 72);
    Bytes spannedLast(50, 'x');
    Append(spannedLast, MakeZipEnd());
    Append(spannedLast, MakeZipEnd(3, 3));
    EXPECT_EQ(Identify(spannedLast).Archive, ArchiveFormat::None);

    // A signature closer than 22 bytes to the end is not a record.
    Bytes late(100, 'x');
    AppendText(late, "PK\x05\x06");
    Append(late, Bytes(10, 0));
    EXPECT_EQ(Identify(late).Archive, ArchiveFormat::None);
}

}   // namespace
