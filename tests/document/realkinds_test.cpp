// Identification of files made by real tools: zip, mscompress, the MinGW-w64 linker, the
// Windows libraries that Wine ships, and the objects of MinGW's gcc and clang.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <iterator>
#include <string>
#include <vector>
#include "document/filekind.h"
#include "document/kindfixtures_testutil.h"

namespace fs = std::filesystem;

namespace {

Bytes ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

FileKindInfo IdentifyBytes(const Bytes& b) {
    MemoryReader reader(b);
    FileStat st{static_cast<int64_t>(b.size()), 0, 0};
    FileKindInfo info;
    IdentifyFile(reader, &st, info, nullptr);
    return info;
}

FileKindInfo IdentifyPath(const fs::path& p) { return IdentifyBytes(ReadFile(p)); }

int64_t Le16Of(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }

bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lcxkindsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    int Run(const std::string& command) {
        return std::system(("cd '" + dir_.string() + "' && " + command + " >/dev/null 2>&1").c_str());
    }
    fs::path dir_;
};

const fs::path Data = fs::path(LCX_SOURCE_DIR) / "tests/data/document";

TEST(RealFiles, CommittedFixtures) {
    // Both are PE32+ (64-bit); a library is a program too.
    EXPECT_EQ(IdentifyPath(Data / "tiny.exe").Kind, Win64Program);
    EXPECT_EQ(IdentifyPath(Data / "tiny.dll").Kind, Win64Program);
    EXPECT_EQ(IdentifyPath(Data / "sample.tx_").Kind, CompressedFile);
}

TEST(RealFiles, WineLibrariesArePrograms) {
    const fs::path dir = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no Wine libraries here";
    int seen = 0;
    for (const char* name : {"kernel32.dll", "user32.dll", "notepad.exe", "winhlp32.exe"}) {
        if (!fs::exists(dir / name)) continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(IdentifyPath(dir / name).Kind, Win64Program);
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

TEST_F(TempDir, ZipArchivesMadeByZip) {
    if (!HaveTool("zip")) GTEST_SKIP() << "zip is not installed";
    std::string text;
    for (int i = 0; i < 500; ++i) text += "line " + std::to_string(i) + "\n";
    WriteFile(dir_ / "a.txt", Bytes(text.begin(), text.end()));
    WriteFile(dir_ / "b.txt", Bytes(3000, 'b'));
    ASSERT_EQ(Run("zip -q plain.zip a.txt b.txt"), 0);
    const Bytes plain = ReadFile(dir_ / "plain.zip");
    FileKindInfo info = IdentifyBytes(plain);
    EXPECT_EQ(info.Kind, ZipArchive);
    EXPECT_EQ(info.ArchiveOffset, static_cast<int64_t>(plain.size()) - 22);

    // Comments of 1 KB, 4 KB and the longest a record holds, and 4 KB of bytes after an
    // archive: each is found. zip stores a comment read from standard input with CR LF
    // line ends and no final one: lines of 99 characters make 101 bytes each.
    for (int64_t len : {1024, 4096, 65535}) {
        std::string comment;
        const int64_t lines = (len - 1) / 101;
        for (int64_t i = 0; i < lines; ++i) comment += std::string(99, 'c') + "\n";
        comment += std::string(static_cast<size_t>(len - lines * 101), 'c');
        WriteFile(dir_ / "comment.txt", Bytes(comment.begin(), comment.end()));
        const std::string name = "comment" + std::to_string(len) + ".zip";
        ASSERT_EQ(Run("zip -q " + name + " a.txt && zip -q -z " + name + " < comment.txt"), 0);
        const Bytes b = ReadFile(dir_ / name);
        const int64_t size = static_cast<int64_t>(b.size());
        ASSERT_EQ(Le16Of(b, b.size() - 2 - static_cast<size_t>(len)), len);   // stored length
        FileKindInfo c = IdentifyBytes(b);
        EXPECT_EQ(c.Kind, ZipArchive) << len;
        EXPECT_EQ(c.ArchiveOffset, size - 22 - len) << len;
    }
    Bytes trailing = plain;
    Append(trailing, Bytes(4096, 0x5A));
    WriteFile(dir_ / "trailing.zip", trailing);
    ASSERT_EQ(Run("unzip -tqq trailing.zip"), 0) << "unzip reads it";
    EXPECT_EQ(IdentifyBytes(trailing).ArchiveOffset, static_cast<int64_t>(plain.size()) - 22);

    // A DOS or Windows program with the archive appended is self-extracting.
    Bytes sfx = MakeMz(0x1C, 0, 512);
    Append(sfx, plain);
    WriteFile(dir_ / "sfx.exe", sfx);
    ASSERT_EQ(Run("zip -q -A sfx.exe"), 0);   // let zip fix the offsets, as for a real one
    EXPECT_EQ(IdentifyPath(dir_ / "sfx.exe").Kind, SelfExtractingZip);
    Bytes pe = ReadFile(Data / "tiny.exe");
    Append(pe, plain);
    EXPECT_EQ(IdentifyBytes(pe).Kind, SelfExtractingZip);
}

TEST_F(TempDir, SpannedArchiveIsNoArchive) {
    if (!HaveTool("zip")) GTEST_SKIP() << "zip is not installed";
    // Incompressible data, so zip must split the archive into several pieces.
    Bytes noise(300000);
    uint32_t x = 12345;
    for (uint8_t& b : noise) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    WriteFile(dir_ / "noise.bin", noise);
    ASSERT_EQ(Run("zip -q -s 64k split.zip noise.bin"), 0);
    ASSERT_TRUE(fs::exists(dir_ / "split.z01"));
    FileKindInfo info = IdentifyPath(dir_ / "split.zip");
    EXPECT_EQ(info.Kind, NotIdentified);
    EXPECT_EQ(info.ArchiveOffset, 0);
}

TEST_F(TempDir, CoffObjectsOfRealCompilers) {
    // The Go project's objects of MinGW's gcc (x86 and x64) and of its race detector, and
    // objects compiled here: x64 by MinGW's gcc, x86 and ARM64 by clang.
    std::vector<fs::path> objects;
    for (const char* p : {"/usr/share/go-1.19/src/debug/pe/testdata/gcc-386-mingw-obj",
                          "/usr/share/go-1.19/src/debug/pe/testdata/gcc-amd64-mingw-obj",
                          "/usr/share/go-1.19/src/runtime/race/race_windows_amd64.syso"})
        if (fs::exists(p)) objects.push_back(p);
    WriteFile(dir_ / "o.c",
              Bytes{'i', 'n', 't', ' ', 'f', '(', ')', '{', 'r', 'e', 't', 'u', 'r', 'n', ' ', '7', ';', '}'});
    const std::pair<const char*, const char*> compilers[] = {
        {"x86_64-w64-mingw32-gcc-posix", "x86_64-w64-mingw32-gcc-posix -c o.c -o gcc-x64.o"},
        {"clang", "clang --target=i686-pc-windows-msvc -c o.c -o clang-x86.obj"},
        {"clang", "clang --target=aarch64-pc-windows-msvc -c o.c -o clang-arm64.obj"},
    };
    for (const auto& [tool, command] : compilers) {
        if (!HaveTool(tool)) continue;
        ASSERT_EQ(Run(command), 0) << command;
        const std::string out = command;
        objects.push_back(dir_ / out.substr(out.rfind(' ') + 1));
    }
    if (objects.empty()) GTEST_SKIP() << "NOT CHECKED: neither golang-1.19-src nor a compiler for Windows objects";
    std::set<int64_t> machines;
    for (const fs::path& p : objects) {
        SCOPED_TRACE(p.string());
        const Bytes b = ReadFile(p);
        EXPECT_EQ(IdentifyBytes(b).Kind, CoffObject);
        machines.insert(Le16Of(b, 0));
        // MinGW's own reader of objects agrees that it is one.
        if (HaveTool("x86_64-w64-mingw32-objdump") && Le16Of(b, 0) != 0xAA64) {
            EXPECT_EQ(Run("x86_64-w64-mingw32-objdump -f '" + p.string() + "'"), 0);
        }
    }
    if (HaveTool("clang") && HaveTool("x86_64-w64-mingw32-gcc-posix")) {
        EXPECT_EQ(machines, (std::set<int64_t>{0x014C, 0x8664, 0xAA64}));
    }
    std::cout << "COFF objects: " << objects.size() << " files, machines";
    for (int64_t m : machines) std::cout << " 0x" << std::hex << m << std::dec;
    std::cout << "\n";

    // Not objects: the ELF objects of Go's debug/elf test data, Go's PE programs, and the
    // C source itself.
    for (const char* p : {"/usr/share/go-1.19/src/debug/elf/testdata/go-relocation-test-gcc441-x86.obj",
                          "/usr/share/go-1.19/src/debug/elf/testdata/go-relocation-test-gcc424-x86-64.obj",
                          "/usr/share/go-1.19/src/debug/elf/testdata/go-relocation-test-gcc482-aarch64.obj"}) {
        if (fs::exists(p)) {
            EXPECT_EQ(IdentifyPath(p).Kind, NotIdentified) << p;
        }
    }
    const fs::path goExec = "/usr/share/go-1.19/src/debug/pe/testdata/gcc-amd64-mingw-exec";
    if (fs::exists(goExec)) {
        EXPECT_EQ(IdentifyPath(goExec).Kind, Win64Program);
    }
    EXPECT_EQ(IdentifyPath(dir_ / "o.c").Kind, NotIdentified);
}

TEST_F(TempDir, SzddMadeByMscompress) {
    if (!HaveTool("mscompress")) GTEST_SKIP() << "mscompress is not installed";
    std::string text;
    for (int i = 0; i < 300; ++i) text += "sample line " + std::to_string(i * 7919 % 1009) + "\n";
    WriteFile(dir_ / "readme.txt", Bytes(text.begin(), text.end()));
    ASSERT_EQ(Run("mscompress readme.txt"), 0);
    EXPECT_EQ(IdentifyPath(dir_ / "readme.txt_").Kind, CompressedFile);
}

}   // namespace
