// Archives of today: ZIP64, names in UTF-8 or code page 437, archives behind a program
// joined with cat, refusals, a directory that claims more than it holds, and the
// expansion LCXZIP.EXE runs, checked against unzip on archives made by zip and 7z.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <cstring>
#include <unistd.h>
#include <zlib.h>

#include "document/filekind.h"
#include "zip/zipbuild.h"
#include "zip/zipdirectory.h"
#include "zip/zipexpand.h"
#include "zip/zipnames.h"
#include "command_output.h"

namespace fs = std::filesystem;
using zipbuild::M;

namespace {

std::span<const uint8_t> Span(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool HaveTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0;
}

struct StringSink final : ZipSink {
    std::string bytes;
    bool Write(const uint8_t* data, size_t n) override {
        bytes.append(reinterpret_cast<const char*>(data), n);
        return true;
    }
};

struct Loaded {
    ZipEndRecord end;
    ZipDirectory dir;
    bool memoryOk = false;
};

Loaded Load(ByteReader& r) {
    Loaded l;
    l.memoryOk = LoadZipDirectory(r, FindZipEndRecord(r, r.Size()), l.end, l.dir);
    return l;
}

// The member's bytes as LCXZIP.EXE would write them, or the exit code's name.
std::string Expand(ByteReader& r, const std::string& name, int* code = nullptr) {
    ZipMemberData member;
    int result = LocateZipMember(r, name, member);
    StringSink sink;
    if (result == UnzipOk) result = ExpandZipMember(r, member, sink);
    if (code) *code = result;
    return result == UnzipOk ? sink.bytes : "exit " + std::to_string(result);
}

// A file of any size, zeros but for the pieces placed in it, with the largest single
// read asked of it remembered.
struct SparseReader final : ByteReader {
    int64_t size;
    std::map<int64_t, std::string> pieces;
    int64_t largestRead = 0;
    explicit SparseReader(int64_t s) : size(s) {}
    int64_t Size() const override { return size; }
    int64_t ReadAt(int64_t offset, void* dst, int64_t n) override {
        if (offset < 0 || n < 0) return -1;
        if (offset >= size) return 0;
        n = std::min(n, size - offset);
        largestRead = std::max(largestRead, n);
        std::memset(dst, 0, static_cast<size_t>(n));
        for (const auto& [at, bytes] : pieces) {
            const int64_t from = std::max(at, offset);
            const int64_t to = std::min(at + static_cast<int64_t>(bytes.size()), offset + n);
            if (from < to)
                std::memcpy(static_cast<char*>(dst) + (from - offset), bytes.data() + (from - at), to - from);
        }
        return n;
    }
};

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lcx_zipformats_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    int Sh(const std::string& command) {
        return std::system(("cd '" + dir_.string() + "' && " + command + " >/dev/null 2>&1").c_str());
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string UnzipP(const std::string& archive, const std::string& member) {
        return CommandOutput("cd '" + dir_.string() + "' && unzip -p '" + archive + "' '" + member + "' 2>/dev/null");
    }
    fs::path dir_;
};

std::string Lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + " of the member\n";
    return text;
}

}   // namespace

TEST_F(TempDir, Zip64ArchivesMadeByZipListAndExpandAsUnzipDoes) {
    if (!HaveTool("zip") || !HaveTool("unzip")) GTEST_SKIP() << "zip and unzip are not installed";
    Write("big.txt", Lines(20000));
    Write("small.txt", "small\n");
    // -fz writes the ZIP64 records even for a small archive; one member stored.
    ASSERT_EQ(Sh("zip -q -fz z64.zip big.txt && zip -q -fz -0 z64.zip small.txt"), 0);
    const std::string bytes = ReadAll(dir_ / "z64.zip");
    MemoryReader r(Span(bytes));
    const Loaded l = Load(r);
    ASSERT_TRUE(l.memoryOk);
    EXPECT_TRUE(l.end.zip64);
    EXPECT_FALSE(l.dir.broken);
    ASSERT_EQ(l.dir.entries.size(), 2u);
    EXPECT_EQ(l.dir.entries[0].uncompressedSize, Lines(20000).size());
    for (const char* name : {"big.txt", "small.txt"}) EXPECT_EQ(Expand(r, name), UnzipP("z64.zip", name)) << name;
}

TEST_F(TempDir, CatJoinedStubIsListedAndExpandedWithThePrefixAdded) {
    if (!HaveTool("zip") || !HaveTool("unzip")) GTEST_SKIP() << "zip and unzip are not installed";
    Write("a.txt", Lines(300));
    Write("b.txt", "bee\n");
    ASSERT_EQ(Sh("zip -q plain.zip a.txt b.txt"), 0);
    const std::string stub = ReadAll(fs::path(LCX_SOURCE_DIR) / "tests/data/document/tiny.exe");
    ASSERT_FALSE(stub.empty());
    Write("stub.exe", stub);
    // Offsets still count from plain.zip's own start.
    ASSERT_EQ(Sh("sh -c 'cat stub.exe plain.zip > stub.zip'"), 0);
    const std::string joined = ReadAll(dir_ / "stub.zip");
    ASSERT_EQ(joined, stub + ReadAll(dir_ / "plain.zip"));
    MemoryReader r(Span(joined));
    const Loaded l = Load(r);
    EXPECT_EQ(l.end.prefix, static_cast<int64_t>(stub.size()));
    EXPECT_FALSE(l.dir.broken);
    EXPECT_EQ(l.dir.entries.size(), 2u);
    for (const char* name : {"a.txt", "b.txt"}) EXPECT_EQ(Expand(r, name), UnzipP("stub.zip", name)) << name;
    FileStat st{static_cast<int64_t>(joined.size()), 0, 0};
    FileKindInfo info;
    IdentifyFile(r, &st, info);
    EXPECT_EQ(info.Kind, SelfExtractingZip);   // a Windows program in front

    // An archive whose offsets were fixed for its stub (zip -A) has no prefix.
    ASSERT_EQ(Sh("cp stub.zip fixed.zip && zip -q -A fixed.zip"), 0);
    const std::string fixed = ReadAll(dir_ / "fixed.zip");
    MemoryReader f(Span(fixed));
    EXPECT_EQ(Load(f).end.prefix, 0);
    EXPECT_EQ(Expand(f, "a.txt"), Lines(300));
}

TEST_F(TempDir, Utf8NamesFrom7zAreListedAndExpanded) {
    if (!HaveTool("7z") || !HaveTool("unzip")) GTEST_SKIP() << "7z and unzip are not installed";
    Write("Caf\xC3\xA9.txt", "coffee\n");
    Write("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt", Lines(50));   // "Привет.txt"
    ASSERT_EQ(Sh("7z a -tzip -bd names.zip *.txt"), 0);
    const std::string bytes = ReadAll(dir_ / "names.zip");
    MemoryReader r(Span(bytes));
    const Loaded l = Load(r);
    ASSERT_EQ(l.dir.entries.size(), 2u);
    const ZipListing listing = ListZipMembers(l.dir, IntlSettings{}, 0);
    std::set<std::string> names;
    for (const std::string& line : listing.lines) names.insert(line.substr(line.rfind("  ") + 2));
    EXPECT_EQ(names,
              (std::set<std::string>{"caf\xC3\xA9.txt", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt"}));
    for (const ZipEntry& e : l.dir.entries) {
        EXPECT_TRUE(e.flags & ZipFlagUtf8) << e.name;
        EXPECT_EQ(Expand(r, e.name), UnzipP("names.zip", e.name)) << e.name;
    }
}

TEST(ZipNames, FlagUnicodePathFieldAndCodePage437) {
    const std::string stored = "caf\x82.txt";   // é in code page 437
    std::string unicode = "\x01";
    const uint32_t crc = ZipCrc32(0, Span(stored));
    for (int k = 0; k < 4; ++k) unicode += static_cast<char>((crc >> (8 * k)) & 0xFF);
    unicode += "caf\xC3\xA9-unicode.txt";
    const auto block = [](const std::string& body) {
        std::string b = "\x75\x70";
        b += static_cast<char>(body.size() & 0xFF);
        b += static_cast<char>(body.size() >> 8);
        return b + body;
    };
    std::string badCrc = unicode;
    badCrc[1] ^= 1;
    struct Case {
        const char* what;
        std::string stored;
        uint16_t flags;
        std::string extra;
        std::string want;
    } cases[] = {
        {"code page 437", stored, 0, "", "caf\xC3\xA9.txt"},
        {"flag 11: UTF-8", "caf\xC3\xA9.txt", ZipFlagUtf8, "", "caf\xC3\xA9.txt"},
        {"flag 11 on bytes that are not UTF-8", stored, ZipFlagUtf8, "", "caf\xC3\xA9.txt"},
        {"Unicode Path with its CRC", stored, 0, block(unicode), "caf\xC3\xA9-unicode.txt"},
        {"Unicode Path after another block", stored, 0, std::string("\x55\x54\x01\x00\x03", 5) + block(unicode),
         "caf\xC3\xA9-unicode.txt"},
        {"Unicode Path with a wrong CRC", stored, 0, block(badCrc), "caf\xC3\xA9.txt"},
        {"Unicode Path cut short", stored, 0, block(unicode).substr(0, 8), "caf\xC3\xA9.txt"},
        {"box drawing", "\xC9\xCD\xBB", 0, "", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeZipName(Span(c.stored), c.flags, Span(c.extra)), c.want) << c.what;

    // Through the directory walk, as the listing shows them.
    zipbuild::Archive a = zipbuild::Build({M(stored, "x").Extra(block(unicode)), M("\x8E.TXT", "y")});
    MemoryReader r(Span(a.bytes));
    const ZipListing l = ListZipMembers(Load(r).dir, IntlSettings{}, 0);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_TRUE(l.lines[0].ends_with("  caf\xC3\xA9-unicode.txt"));
    EXPECT_TRUE(l.lines[1].ends_with("  \xC3\xA4.txt")) << "Ä lowered to ä";
}

// A stand-in for the system's OEM code page that marks what it read, so a test sees
// which names went to it.
std::string TaggedOem(std::span<const uint8_t> bytes) { return "oem-" + Cp437Name(bytes); }

TEST(ZipNames, UnflaggedUtf8AndTheOemCodePage) {
    struct Case {
        const char* what;
        std::string stored;
        std::string want;
    } cases[] = {
        {"UTF-8 without the flag", "\xE4\xB8\x96\xE7\x95\x8C.txt", "\xE4\xB8\x96\xE7\x95\x8C.txt"},
        {"two-byte UTF-8 without the flag", "caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
        {"ASCII goes to the OEM code page", "plain.txt", "oem-plain.txt"},
        {"not UTF-8: OEM", "caf\x82.txt", "oem-caf\xC3\xA9.txt"},
        {"a lone lead byte: OEM", "\xE4\xB8.txt", "oem-\xCE\xA3\xE2\x95\x95.txt"},
        {"an overlong form: OEM", "\xC0\xAF", "oem-\xE2\x94\x94\xC2\xBB"},
        {"a surrogate: OEM", "\xED\xA0\x80", "oem-\xCF\x86\xC3\xA1\xC3\x87"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeZipName(Span(c.stored), 0, {}, TaggedOem), c.want) << c.what;
    // The flag and the Unicode Path field come before any guess.
    EXPECT_EQ(DecodeZipName(Span(std::string("a.txt")), ZipFlagUtf8, {}, TaggedOem), "a.txt");
    EXPECT_EQ(DecodeZipName(Span(std::string("caf\x82")), 0, {}), "caf\xC3\xA9") << "437 when none is given";

    // The walk, the listing and the member lookup all read through the decoder given.
    const zipbuild::Archive a = zipbuild::Build({M("\xE4\xB8\x96\xE7\x95\x8C.txt", "world"), M("\x8E\x99.TXT", "oem")});
    MemoryReader r(Span(a.bytes));
    ZipEndRecord end;
    ZipDirectory dir;
    ASSERT_TRUE(LoadZipDirectory(r, FindZipEndRecord(r, r.Size()), end, dir, TaggedOem));
    const ZipListing l = ListZipMembers(dir, IntlSettings{}, 0);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_TRUE(l.lines[0].ends_with("  \xE4\xB8\x96\xE7\x95\x8C.txt")) << l.lines[0];
    EXPECT_TRUE(l.lines[1].ends_with("  oem-\xC3\xA4\xC3\xB6.txt")) << l.lines[1];
    ZipMemberData member;
    EXPECT_EQ(LocateZipMember(r, "oem-\xC3\x84\xC3\x96.TXT", member, TaggedOem), UnzipOk);
    EXPECT_EQ(LocateZipMember(r, "\xC3\x84\xC3\x96.TXT", member, TaggedOem), UnzipNoMember);
    EXPECT_EQ(LocateZipMemberAt(r, 0, "\xE4\xB8\x96\xE7\x95\x8C.txt", member, TaggedOem), UnzipOk);
}

// Code page 932 for the one character the next test needs: katakana "so", whose second
// byte is a backslash.
std::string SjisSo(std::span<const uint8_t> bytes) {
    const std::string raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return raw == "\x83\x5C" ? "\xE3\x82\xBD" : Cp437Name(bytes);
}

TEST(ZipNames, NamesEndingInASeparatorAreFolders) {
    // No DOS attributes at all, as archivers on other systems write them.
    const zipbuild::Archive a = zipbuild::Build({M("docs/"), M("docs/a.txt", "a"), M("win\\"), M("b.txt", "b"),
                                                 M("\x83\x5C", "so"), M(std::string(300, 'd') + "/")});
    MemoryReader r(Span(a.bytes));
    Loaded l;
    ASSERT_TRUE(LoadZipDirectory(r, FindZipEndRecord(r, r.Size()), l.end, l.dir, SjisSo));
    std::vector<bool> folders;
    for (const ZipEntry& e : l.dir.entries) folders.push_back(e.isDirectory);
    EXPECT_EQ(folders, (std::vector<bool>{true, false, true, false, false, true}));
    const ZipListing listing = ListZipMembers(l.dir, IntlSettings{}, 0);
    EXPECT_EQ(listing.memberCount, 3);
    ASSERT_EQ(listing.lines.size(), 3u);
    EXPECT_TRUE(listing.lines[0].ends_with("  docs/a.txt")) << "not every member is in docs/";
    EXPECT_TRUE(listing.lines[1].ends_with("  b.txt"));
    ASSERT_NE(ZipListedMember(l.dir, 1), nullptr);
    EXPECT_EQ(ZipListedMember(l.dir, 1)->name, "b.txt");
    ZipMemberData member;
    EXPECT_EQ(LocateZipMemberAt(r, 0, "docs/", member), UnzipUnsafeName);
    EXPECT_EQ(LocateZipMemberAt(r, 2, "win\\", member), UnzipUnsafeName);
}

TEST(ZipHandOver, DuplicateNamesAreTakenByTheirPlace) {
    const zipbuild::Archive a = zipbuild::Build({M("a.txt", "first"), M("dir/"), M("a.txt", "second")});
    MemoryReader r(Span(a.bytes));
    const Loaded l = Load(r);
    const ZipEntry* second = ZipListedMember(l.dir, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ZipEntryIndex(l.dir, second), 2) << "the folder between counts: it is a header";
    EXPECT_EQ(ZipEntryIndex(l.dir, nullptr), -1);

    struct Case {
        uint64_t index;
        const char* name;
        std::string want;
    } cases[] = {
        {0, "a.txt", "first"},
        {2, "a.txt", "second"},
        {1, "dir/", "exit " + std::to_string(UnzipUnsafeName)},
        {1, "a.txt", "exit " + std::to_string(UnzipNoMember)},   // a folder is no member
        {2, "b.txt", "exit " + std::to_string(UnzipNoMember)},   // the archive changed
        {3, "a.txt", "exit " + std::to_string(UnzipNoMember)},
        {~0ull, "a.txt", "exit " + std::to_string(UnzipNoMember)},
    };
    for (const Case& c : cases) {
        ZipMemberData member;
        int result = LocateZipMemberAt(r, c.index, c.name, member);
        StringSink sink;
        if (result == UnzipOk) result = ExpandZipMember(r, member, sink);
        EXPECT_EQ(result == UnzipOk ? sink.bytes : "exit " + std::to_string(result), c.want)
            << c.index << " " << c.name;
    }
    EXPECT_EQ(Expand(r, "a.txt"), "first") << "by name alone, the first of that name";

    EXPECT_EQ(UnzipCommandLine("C:\\P\\LCXZIP.EXE", "C:\\X.ZIP", "C:\\TEMP", "a.txt", 2),
              "\"C:\\P\\LCXZIP.EXE\" \"-o\" \"C:\\X.ZIP\" \"C:\\TEMP\" \"a.txt\" \"2\"");
    struct IndexCase {
        const char* text;
        bool ok;
        uint64_t value;
    } indexes[] = {{"0", true, 0},
                   {"17", true, 17},
                   {"", false, 0},
                   {"-1", false, 0},
                   {"1 ", false, 0},
                   {"0x1", false, 0},
                   {"+3", false, 0},
                   {"9999999999999999999", true, 9999999999999999999ull},
                   {"18446744073709551616", false, 0}};
    for (const IndexCase& c : indexes) {
        uint64_t v = 12345;
        EXPECT_EQ(ParseUnzipIndex(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(ZipRefusals, EachReasonHasItsOwnCode) {
    struct Case {
        zipbuild::Member m;
        int want;
        const char* method;
    } cases[] = {
        {M("ok.txt", "x"), UnzipOk, nullptr},
        {M("../up.txt", "x"), UnzipUnsafeName, nullptr},
        {M("c:/abs.txt", "x"), UnzipUnsafeName, nullptr},
        {M("sub/nul.txt", "x"), UnzipUnsafeName, nullptr},
        {M("secret.txt", "x").Flags(1), UnzipEncrypted, nullptr},
        {M("aes.txt", "x").Method(99), UnzipEncrypted, nullptr},
        {M("bz.txt", "x").Method(12), UnzipUnsupported, "BZIP2"},
        {M("old.txt", "x").Method(3), UnzipUnsupported, "Reduced"},
        {M("new.txt", "x").Method(77), UnzipUnsupported, "number 77"},
    };
    for (const Case& c : cases) {
        zipbuild::Archive a = zipbuild::Build({c.m});
        MemoryReader r(Span(a.bytes));
        const Loaded l = Load(r);
        ASSERT_EQ(l.dir.entries.size(), 1u) << c.m.name;
        EXPECT_EQ(ZipMemberRefusal(l.dir.entries[0]), c.want) << c.m.name;
        if (c.method) {
            EXPECT_EQ(ZipMethodName(c.m.method), c.method);
        }
        int code = 0;
        Expand(r, c.m.name, &code);
        EXPECT_EQ(code, c.want) << c.m.name;   // LCXZIP.EXE refuses the same way
    }
}

TEST(Zip64, SizesAndOffsetsPastFourGigabytesAndManyEntries) {
    // One member whose local header lies 5 GB into a sparse file, its offset and sizes in
    // the ZIP64 extra field.
    const int64_t at = int64_t{5} << 30;
    std::string extra;
    zipbuild::Put16(extra, 1);
    zipbuild::Put16(extra, 24);
    zipbuild::Put64(extra, 7);   // uncompressed
    zipbuild::Put64(extra, 7);   // compressed
    zipbuild::Put64(extra, static_cast<uint64_t>(at));
    zipbuild::Archive a = zipbuild::Build({M("far.txt", "faraway").Sizes(0xFFFFFFFF, 0xFFFFFFFF).Extra(extra)});
    // The local header and data, then the directory and ZIP64 end.
    const std::string local = a.bytes.substr(0, a.directoryOffset);
    std::string tail = a.bytes.substr(a.directoryOffset);
    zipbuild::Patch32(tail, a.headerOffsets[0] - a.directoryOffset + 42, 0xFFFFFFFF);
    zipbuild::Archive t;
    t.bytes = tail;
    t.endOffset = a.endOffset - a.directoryOffset;
    const int64_t dirAt = at + static_cast<int64_t>(local.size());
    zipbuild::MakeZip64End(t, 1, a.endOffset - a.directoryOffset, static_cast<uint64_t>(dirAt),
                           static_cast<uint64_t>(dirAt) + (a.endOffset - a.directoryOffset));
    SparseReader r(dirAt + static_cast<int64_t>(t.bytes.size()));
    r.pieces[at] = local;
    r.pieces[dirAt] = t.bytes;
    const Loaded l = Load(r);
    ASSERT_EQ(l.dir.entries.size(), 1u);
    EXPECT_EQ(l.dir.entries[0].localHeaderOffset, static_cast<uint64_t>(at));
    EXPECT_EQ(l.dir.entries[0].uncompressedSize, 7u);
    EXPECT_EQ(Expand(r, "far.txt"), "faraway");

    // 70,000 entries: the end record's count saturates at 65,535, the ZIP64 record counts.
    std::vector<zipbuild::Member> many;
    for (int i = 0; i < 70000; ++i) many.push_back(M("m" + std::to_string(i), ""));
    zipbuild::Archive b = zipbuild::Build(many);
    const uint64_t size = b.endOffset - b.directoryOffset;
    zipbuild::MakeZip64End(b, 70000, size, b.directoryOffset, b.endOffset);
    MemoryReader m(Span(b.bytes));
    const Loaded lm = Load(m);
    EXPECT_FALSE(lm.dir.broken);
    EXPECT_EQ(lm.dir.entries.size(), 70000u);
    EXPECT_EQ(ListZipMembers(lm.dir, IntlSettings{}, 0).memberCount, 70000);
    EXPECT_EQ(Expand(m, "m69999"), "");
}

TEST(ZipDirectoryBounds, AClaimedHugeDirectoryIsReadInPieces) {
    // A sparse 4 GB file whose end record claims a 0xFFFFFF00-byte directory at 0.
    const int64_t size = int64_t{4} << 30;
    SparseReader r(size);
    std::string end = "PK\x05\x06";
    end.append(4, '\0');
    zipbuild::Put16(end, 0xFFFF);
    zipbuild::Put16(end, 0xFFFF);
    zipbuild::Put32(end, 0xFFFFFF00);
    zipbuild::Put32(end, 0);
    zipbuild::Put16(end, 0);
    r.pieces[size - 22] = end;
    const Loaded l = Load(r);
    EXPECT_TRUE(l.memoryOk);
    EXPECT_TRUE(l.dir.broken);
    EXPECT_TRUE(l.dir.entries.empty());
    EXPECT_LE(r.largestRead, ZipDirectoryWindow);

    // Real headers spread over more than one window are all walked.
    std::vector<zipbuild::Member> members;
    for (int i = 0; i < 3000; ++i) members.push_back(M(std::string(200, 'n') + std::to_string(i), "x"));
    zipbuild::Archive a = zipbuild::Build(members);
    ASSERT_GT(a.endOffset - a.directoryOffset, static_cast<size_t>(2 * ZipDirectoryWindow));
    SparseReader s(static_cast<int64_t>(a.bytes.size()));
    s.pieces[0] = a.bytes;
    const Loaded ls = Load(s);
    EXPECT_FALSE(ls.dir.broken);
    EXPECT_EQ(ls.dir.entries.size(), 3000u);
    EXPECT_LE(s.largestRead, ZipDirectoryWindow);
}

TEST(ZipExpansion, NeverWritesPastTheDeclaredSize) {
    // A deflated member that inflates to 1 MB but declares 10 bytes.
    std::string big(1 << 20, 'z');
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string raw(deflateBound(&z, big.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(big.data());
    z.avail_in = static_cast<uInt>(big.size());
    z.next_out = reinterpret_cast<Bytef*>(raw.data());
    z.avail_out = static_cast<uInt>(raw.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    raw.resize(z.total_out);
    deflateEnd(&z);

    struct Case {
        const char* what;
        zipbuild::Member m;
        size_t mostWritten;
        int want;
    } cases[] = {
        {"bomb", M("bomb.txt", big).Deflated(raw).Sizes(-1, 10), 10, UnzipDataError},
        {"whole", M("whole.txt", big).Deflated(raw), big.size(), UnzipOk},
        {"wrong crc", M("crc.txt", "abc").WrongCrc(), 3, UnzipDataError},
        {"stream cut short", M("cut.txt", big).Deflated(raw.substr(0, raw.size() / 2)), big.size(), UnzipDataError},
    };
    for (const Case& c : cases) {
        zipbuild::Archive a = zipbuild::Build({c.m});
        MemoryReader r(Span(a.bytes));
        ZipMemberData member;
        ASSERT_EQ(LocateZipMember(r, c.m.name, member), UnzipOk) << c.what;
        StringSink sink;
        EXPECT_EQ(ExpandZipMember(r, member, sink), c.want) << c.what;
        EXPECT_LE(sink.bytes.size(), c.mostWritten) << c.what;
        if (c.want == UnzipOk) {
            EXPECT_EQ(sink.bytes, big);
        }
    }
}
