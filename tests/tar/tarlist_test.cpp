// The tar list against the real tar: archives made by GNU tar (and bsdtar when it is
// installed), listed as `tar tvf` lists them, every member's bytes read in place and
// compared with `tar xOf`; the same through gzip, zstd, xz and bzip2; cut and damaged
// archives.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/ids.h"
#include "command_output.h"
#include "document/format.h"
#include "document/compressed.h"
#include "document/filekind.h"
#include "document/filesource.h"
#include "document/rangesource.h"
#include "tar/tarlist.h"

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string ReadFileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// One line of `tar tvf`, split as the test compares it.
struct Listed {
    char type;
    std::string owner;   // user/group
    int64_t size;
    std::string when;   // YYYY-MM-DD HH:MM
    std::string name;   // with " -> target" or " link to target"
};

std::vector<Listed> TarListing(const std::string& command) {
    // "-rw-r--r-- user/group   size YYYY-MM-DD HH:MM name": five fields, then the name.
    std::vector<Listed> out;
    std::istringstream in(CommandOutput(command));
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream fields(text);
        std::string mode, owner, size, day, clock;
        if (!(fields >> mode >> owner >> size >> day >> clock) || mode.size() != 10 || day.size() != 10) continue;
        std::string name;
        std::getline(fields, name);
        if (!name.empty() && name[0] == ' ') name.erase(0, 1);
        out.push_back({mode[0], owner, std::stoll(size), day + " " + clock, name});
    }
    return out;
}

std::string When(int64_t time) {
    const time_t t = static_cast<time_t>(time);
    struct tm tm;
    gmtime_r(&t, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y-%m-%d %H:%M", &tm);
    return b;
}

// What `tar tvf` prints of an entry.
Listed AsTarLists(const TarEntry& e) {
    char type = '-';
    std::string name = e.name;
    switch (e.kind) {
    case TarEntryKind::Directory:
        type = 'd';
        break;
    case TarEntryKind::SymLink:
        type = 'l';
        name += " -> " + e.link;
        break;
    case TarEntryKind::HardLink:
        type = 'h';
        name += " link to " + e.link;
        break;
    default:
        break;
    }
    return {type, e.user + "/" + e.group, e.size, When(e.time), name};
}

void ExpectSameListing(const std::vector<TarEntry>& ours, const std::vector<Listed>& tars, size_t count) {
    ASSERT_GE(tars.size(), count);
    ASSERT_EQ(ours.size(), count);
    for (size_t i = 0; i < count; ++i) {
        const Listed a = AsTarLists(ours[i]);
        const Listed& b = tars[i];
        EXPECT_EQ(a.type, b.type) << b.name;
        EXPECT_EQ(a.owner, b.owner) << b.name;
        EXPECT_EQ(a.size, b.size) << b.name;
        EXPECT_EQ(a.when, b.when) << b.name;
        EXPECT_EQ(a.name, b.name);
    }
}

// The archive read as the program reads it: through a compressed-file source, which
// passes a plain tar through.
struct OpenArchive {
    CompressedSource source{MakeFileSource()};
    explicit OpenArchive(const fs::path& p) { EXPECT_TRUE(source.Open(p.c_str())); }
};

// A member's bytes as the document of a member viewed in place reads them: the
// archive's stream, a stretch of it, and a compressed-file source over that.
std::string MemberBytes(const fs::path& archive, const TarEntry& e) {
    MemberRange range{e.name, e.dataOffset, e.size, e.time};
    CompressedSource doc(std::make_unique<RangeSource>(std::make_unique<CompressedSource>(MakeFileSource()), range));
    if (!doc.Open(archive.c_str())) return "<cannot open>";
    FileStat st;
    EXPECT_TRUE(doc.Stat(archive.c_str(), st));
    EXPECT_EQ(st.size, e.size);
    std::string out;
    char buffer[7001];   // an odd size, as the document's reads fall
    for (int64_t at = 0;;) {
        const int64_t n = doc.ReadAt(at, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
        at += n;
    }
    return out;
}

class TarList : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lcx_tar_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "in" / "sub");
        // Members of every kind the list shows: text, an empty file, a folder, links.
        std::string text;
        for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + " of the first member\n";
        WriteFileBytes(dir / "in" / "first.txt", text);
        WriteFileBytes(dir / "in" / "empty", "");
        WriteFileBytes(dir / "in" / "sub" / "odd size.log", std::string(513, 'x') + "\nend\n");
        fs::create_symlink("first.txt", dir / "in" / "to-first");
        fs::create_hard_link(dir / "in" / "first.txt", dir / "in" / "same-first");
        // A name of 200 characters, most of them two bytes of UTF-8 each: three folders of
        // 60 and a file of 12 under "déjà/".
        const std::string e60 = [] {
            std::string e;
            for (int i = 0; i < 60; ++i) e += "\xC3\xA9";
            return e;
        }();
        const std::string folders = "d\xC3\xA9j\xC3\xA0/" + e60 + "/" + e60 + "/" + e60;
        longName = folders + "/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.txt";
        fs::create_directories(dir / "in" / folders);
        WriteFileBytes(dir / "in" / longName, "a member with a long UTF-8 name\n");
    }
    void TearDown() override { fs::remove_all(dir); }

    // GNU tar in the C.UTF-8 locale, times as UTC, names as they are.
    std::string Tar(const std::string& args) const {
        return "cd " + Quote(dir.string()) + " && LC_ALL=C.UTF-8 TZ=UTC tar --quoting-style=literal " + args;
    }
    // Every member of the archive compared with what tar lists and extracts.
    void ExpectAsTarReadsIt(const fs::path& archive, size_t expectMembers) {
        OpenArchive a(archive);
        const TarDirectory d = ReadTarDirectory(a.source);
        EXPECT_EQ(d.fault, TarFault::None) << archive;
        ExpectSameListing(d.entries, TarListing(Tar("--utc -tvf " + Quote(archive.string()) + " 2>/dev/null")),
                          expectMembers);
        for (const TarEntry& e : d.entries) {
            if (!TarViewable(e)) continue;
            const std::string want =
                CommandOutput(Tar("-xOf " + Quote(archive.string()) + " --no-wildcards " + Quote(e.name)));
            EXPECT_EQ(MemberBytes(archive, e), want) << e.name;
        }
    }
    std::string longName;
};

TEST_F(TarList, ListsAndReadsWhatGnuTarMakesInEachFormatPlainAndCompressed) {
    struct Case {
        const char* format;
        bool longNames;   // the format holds names beyond 100 bytes
    };
    for (const Case c : {Case{"ustar", false}, Case{"pax", true}, Case{"gnu", true}, Case{"v7", false}}) {
        SCOPED_TRACE(c.format);
        const std::string members = c.longNames ? "in" : "in/first.txt in/empty in/sub in/to-first in/same-first";
        const fs::path tar = dir / (std::string(c.format) + ".tar");
        ASSERT_EQ(std::system(Tar(std::string("--format=") + c.format + " --owner=alice:1000 --group=staff:50 -cf " +
                                  Quote(tar.string()) + " " + members)
                                  .c_str()),
                  0);
        const size_t count = TarListing(Tar("--utc -tvf " + Quote(tar.string()))).size();
        ASSERT_GE(count, 5u);
        ExpectAsTarReadsIt(tar, count);
        // What identification makes of it: a tar, by its bytes whatever its name.
        OpenArchive a(tar);
        FileKindInfo info;
        FileStat st{a.source.Size(), 0, 0};
        IdentifyFile(a.source, &st, info);
        EXPECT_EQ(info.Archive, ArchiveFormat::Tar);
        EXPECT_EQ(info.Kind, TarArchive);
        // (tar knows these by their bytes, as the reference must; an lz4 one it knows only by name.)
        struct Packer {
            const char* command;   // keeps the tar, writes tar + suffix
            const char* suffix;
        };
        for (const Packer packer : {Packer{"gzip -kn", ".gz"}, Packer{"zstd -q", ".zst"}, Packer{"xz -kq", ".xz"},
                                    Packer{"bzip2 -kq", ".bz2"}}) {
            SCOPED_TRACE(packer.command);
            ASSERT_EQ(std::system((std::string(packer.command) + " " + Quote(tar.string())).c_str()), 0);
            const fs::path packed = tar.string() + packer.suffix;
            // Named as nothing in particular: it is known by what it holds.
            const fs::path renamed = dir / (std::string(c.format) + "-packed" + packer.suffix + ".bin");
            fs::rename(packed, renamed);
            ExpectAsTarReadsIt(renamed, count);
            OpenArchive p(renamed);
            FileKindInfo packedInfo;
            FileStat pst{p.source.Size(), 0, 0};
            IdentifyFile(p.source, &pst, packedInfo);
            EXPECT_EQ(packedInfo.Archive, ArchiveFormat::Tar);
        }
    }
}

TEST_F(TarList, LongNamesComeWholeFromPaxAndGnuEntries) {
    for (const char* format : {"pax", "gnu"}) {
        SCOPED_TRACE(format);
        const fs::path tar = dir / (std::string(format) + "-long.tar");
        ASSERT_EQ(std::system(Tar(std::string("--format=") + format + " -cf " + Quote(tar.string()) + " " +
                                  Quote("in/" + longName))
                                  .c_str()),
                  0);
        OpenArchive a(tar);
        const TarDirectory d = ReadTarDirectory(a.source);
        ASSERT_EQ(d.entries.size(), 1u);
        EXPECT_EQ(d.entries[0].name, "in/" + longName);
        EXPECT_EQ(MemberBytes(tar, d.entries[0]), "a member with a long UTF-8 name\n");
    }
}

TEST_F(TarList, ArchivesBsdtarMakesListAsGnuTarListsThem) {
    if (std::system("command -v bsdtar >/dev/null 2>&1") != 0) GTEST_SKIP() << "bsdtar is not installed";
    for (const char* format : {"ustar", "pax", "gnutar"}) {
        SCOPED_TRACE(format);
        const fs::path tar = dir / (std::string("bsd-") + format + ".tar");
        const std::string members = std::string(format) == "ustar" ? "in/first.txt in/empty in/sub in/to-first" : "in";
        ASSERT_EQ(std::system(("cd " + Quote(dir.string()) + " && bsdtar --format " + format +
                               " --uname alice --gname staff -cf " + Quote(tar.string()) + " " + members)
                                  .c_str()),
                  0);
        const size_t count = TarListing(Tar("--utc -tvf " + Quote(tar.string()))).size();
        ASSERT_GE(count, 4u);
        ExpectAsTarReadsIt(tar, count);
    }
}

// A header as GNU tar writes one for a member of 8 GB or more: its size in base-256. The
// file is sparse, so the 10 GB of data cost no disk.
TEST_F(TarList, TenGigabyteMemberSizeReadInBase256) {
    const fs::path small = dir / "small.tar";
    WriteFileBytes(dir / "big.bin", "x");
    ASSERT_EQ(std::system(Tar("--format=gnu -cf " + Quote(small.string()) + " big.bin").c_str()), 0);
    std::string header = ReadFileBytes(small).substr(0, 512);
    constexpr int64_t TenGb = int64_t{10} << 30;
    std::memset(header.data() + 124, 0, 12);
    header[124] = static_cast<char>(0x80);
    for (int i = 0; i < 8; ++i) header[135 - i] = static_cast<char>((TenGb >> (8 * i)) & 0xFF);
    std::memset(header.data() + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    std::snprintf(header.data() + 148, 8, "%06o", sum);
    const fs::path big = dir / "big.tar";
    WriteFileBytes(big, header);
    {
        std::fstream f(big, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(512 + TenGb - 4);
        f.write("tail", 4);
    }
    fs::resize_file(big, 512 + TenGb + 1024);
    OpenArchive a(big);
    const TarDirectory d = ReadTarDirectory(a.source);
    EXPECT_EQ(d.fault, TarFault::None);
    ExpectSameListing(d.entries, TarListing(Tar("--utc -tvf " + Quote(big.string()))), 1);
    ASSERT_EQ(d.entries.size(), 1u);
    EXPECT_EQ(d.entries[0].size, TenGb);
    // Its last bytes, read in place at the far end.
    MemberRange range{"big.bin", d.entries[0].dataOffset, d.entries[0].size, 0};
    RangeSource member(MakeFileSource(), range);
    ASSERT_TRUE(member.Open(big.c_str()));
    char last[4];
    EXPECT_EQ(member.ReadAt(TenGb - 4, last, 8), 4);
    EXPECT_EQ(std::string(last, 4), "tail");
}

// A cut archive lists what comes before the cut, the member cut short too, as tar does.
TEST_F(TarList, CutArchiveListsWhatComesBeforeTheCut) {
    const fs::path whole = dir / "whole.tar";
    ASSERT_EQ(std::system(Tar("--format=ustar -cf " + Quote(whole.string()) + " in/first.txt in/sub in/empty").c_str()),
              0);
    const std::string bytes = ReadFileBytes(whole);
    OpenArchive w(whole);
    const TarDirectory full = ReadTarDirectory(w.source);
    ASSERT_EQ(full.entries.size(), 4u);
    struct Cut {
        const char* what;
        int64_t at;
        size_t listed;   // members listed, the one cut short included
        bool lastCut;
    };
    const int64_t secondHeader = full.entries[1].headerOffset;
    for (const Cut c : {Cut{"inside the first member's data", full.entries[0].dataOffset + 1000, 1, true},
                        Cut{"inside the second header", secondHeader + 100, 1, false},
                        Cut{"inside the third member's data", full.entries[2].dataOffset + 10, 3, true}}) {
        SCOPED_TRACE(c.what);
        const fs::path cut = dir / "cut.tar";
        WriteFileBytes(cut, bytes.substr(0, static_cast<size_t>(c.at)));
        OpenArchive a(cut);
        const TarDirectory d = ReadTarDirectory(a.source);
        EXPECT_EQ(d.fault, TarFault::Cut);
        ExpectSameListing(d.entries, TarListing(Tar("--utc -tvf " + Quote(cut.string()) + " 2>/dev/null")), c.listed);
        // Read as a stream, tar says so of a member cut short; a header cut short it takes
        // for the end of the archive without a word, where ours says the archive was cut.
        const std::string said = CommandOutput("cat " + Quote(cut.string()) + " | LC_ALL=C tar -tvf - 2>&1 >/dev/null");
        EXPECT_EQ(said.find("Unexpected EOF") != std::string::npos, c.lastCut) << said;
        ASSERT_FALSE(d.entries.empty());
        EXPECT_EQ(d.entries.back().cut, c.lastCut);
        EXPECT_EQ(TarViewable(d.entries.back()), !c.lastCut && d.entries.back().kind == TarEntryKind::File);
        std::string args[2];
        EXPECT_EQ(TarFaultMessage(d, args), IDS_TARCUT);
    }
}

// A damaged header stops the list there and says where; tar skips on to the next header,
// so what it lists before the damage is what ours lists.
TEST_F(TarList, DamagedChecksumStopsTheListAtThatHeader) {
    const fs::path tar = dir / "damaged.tar";
    ASSERT_EQ(std::system(Tar("--format=gnu -cf " + Quote(tar.string()) + " in/first.txt in/empty in/sub").c_str()), 0);
    OpenArchive w(tar);
    const TarDirectory full = ReadTarDirectory(w.source);
    ASSERT_EQ(full.entries.size(), 4u);
    std::string bytes = ReadFileBytes(tar);
    const int64_t second = full.entries[1].headerOffset;
    bytes[static_cast<size_t>(second) + 3] ^= 0x20;   // one letter of its name
    const fs::path damaged = dir / "damaged2.tar";
    WriteFileBytes(damaged, bytes);
    OpenArchive a(damaged);
    const TarDirectory d = ReadTarDirectory(a.source);
    EXPECT_EQ(d.fault, TarFault::BadChecksum);
    EXPECT_EQ(d.faultOffset, second);
    const std::vector<Listed> tars = TarListing(Tar("--utc -tvf " + Quote(damaged.string()) + " 2>/dev/null"));
    ExpectSameListing(d.entries, tars, 1);
    ASSERT_GE(tars.size(), 2u);
    EXPECT_NE(tars[1].name, "in/empty");   // tar skipped the damaged header too
    EXPECT_NE(CommandOutput(Tar("--utc -tvf " + Quote(damaged.string()) + " 2>&1 >/dev/null")).find("Skipping"),
              std::string::npos);
    std::string args[2];
    EXPECT_EQ(TarFaultMessage(d, args), IDS_TARCHECKSUM);
    EXPECT_EQ(args[0], FormatThousands(second));
    EXPECT_EQ(args[1], "1");
}

// Numbers as the header holds them, and blocks that are or are not headers.
TEST(TarHeader, NumbersAndRecognition) {
    struct NumberCase {
        std::string field;
        bool ok;
        int64_t value;
    };
    const std::vector<NumberCase> numbers = {
        {std::string("0000644\0", 8), true, 0644},
        {std::string("     17 ", 8), true, 15},
        {std::string("\0\0\0\0\0\0\0\0", 8), true, 0},
        {std::string("00012a4\0", 8), false, 0},
        {std::string("\x80\0\0\0\0\0\0\x02\x80\0\0\0", 12), true, int64_t{10} << 30},
        {std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12), false, 0},   // negative
        {std::string("\x80\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12), false, 0},   // beyond 63 bits
        {std::string("77777777777777777777777"), false, 0},
    };
    for (const NumberCase& c : numbers) {
        int64_t v = -1;
        const auto* p = reinterpret_cast<const uint8_t*>(c.field.data());
        EXPECT_EQ(TarNumber(std::span<const uint8_t>(p, c.field.size()), v), c.ok) << c.field;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.field;
        }
    }
    // Text and zeros are no tar; a header with a wrong checksum and no magic is none.
    std::vector<uint8_t> block(512, 0);
    EXPECT_FALSE(IsTarHeader(block));
    std::fill(block.begin(), block.end(), 'a');
    EXPECT_FALSE(IsTarHeader(block));
    MemoryReader text(block);
    EXPECT_FALSE(LooksLikeTar(text));
}

}   // namespace
