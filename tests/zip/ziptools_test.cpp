// Archives other tools write that the listing once misread, made here by Python's
// zipfile and zip and checked against unzip, zipfile and 7z: names with "\" as Windows
// zippers write them, an end record inside the archive's comment, and empty archives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include "command_output.h"
#include "document/filekind.h"
#include "zip/zipdirectory.h"
#include "zip/zipexpand.h"

namespace fs = std::filesystem;

namespace {

std::span<const uint8_t> Span(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

bool HaveTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct StringSink final : ZipSink {
    std::string bytes;
    bool Write(const uint8_t* data, size_t n) override {
        bytes.append(reinterpret_cast<const char*>(data), n);
        return true;
    }
};

// One archive read as the program reads it.
struct Read {
    std::string bytes;
    FileKindInfo info;
    ZipDirectory dir;
    ZipListing listing;
};

class ToolArchives : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lcx_ziptools_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    int Sh(const std::string& command) {
        return std::system(("cd '" + dir_.string() + "' && " + command + " >/dev/null 2>&1").c_str());
    }
    // Runs a Python script in the folder; false when Python cannot.
    bool Python(const std::string& script) {
        std::ofstream(dir_ / "make.py") << script;
        return Sh("python3 make.py") == 0;
    }
    Read Load(const std::string& name, const IntlSettings& intl = {}) {
        Read r;
        std::ifstream in(dir_ / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        r.bytes = s.str();
        MemoryReader reader(Span(r.bytes));
        FileStat st{static_cast<int64_t>(r.bytes.size()), 0, 0};
        IdentifyFile(reader, &st, r.info);
        ZipEndRecord end;
        if (r.info.Archive == ArchiveFormat::Zip) LoadZipDirectory(reader, r.info.ArchiveOffset, end, r.dir);
        r.listing = ListZipMembers(r.dir, intl, 0);
        return r;
    }
    // The member's bytes as LCXZIP.EXE would write them, or the exit code.
    static std::string Expand(const Read& r, const std::string& name, int* code = nullptr) {
        MemoryReader reader(Span(r.bytes));
        ZipMemberData member;
        int result = LocateZipMember(reader, name, member);
        StringSink sink;
        if (result == UnzipOk) result = ExpandZipMember(reader, member, sink);
        if (code) *code = result;
        return result == UnzipOk ? sink.bytes : "exit " + std::to_string(result);
    }
    fs::path dir_;
};

std::string ShownName(const std::string& line) { return line.substr(line.find("  ", line.find("  ") + 2) + 2); }

}   // namespace

TEST_F(ToolArchives, BackslashNamesOfWindowsZippersAreFoldersAsUnzipTakesThem) {
    if (!HaveTool("unzip")) GTEST_SKIP() << "NOT CHECKED: unzip is not installed";
    // As older Windows zippers and .NET's ZipFile write them: made on FAT, "\" between
    // folders, and a time in 2107, which two digits of the year cannot tell from 2007.
    ASSERT_TRUE(Python(R"PY(
import zipfile
with zipfile.ZipFile("win.zip", "w") as z:
    for name in ["dir1\\readme.txt", "dir2\\readme.txt", "dir1\\sub\\deep.txt", "top.txt",
                 "..\\evil.txt", "dir1\\..\\..\\up.txt", "C:\\drive.txt", "\\rooted.txt"]:
        info = zipfile.ZipInfo(name, (2107, 1, 2, 13, 45, 0))
        info.create_system = 0
        z.writestr(info, "bytes of " + name)
print("\n".join(i.filename for i in zipfile.ZipFile("win.zip").infolist()), file=open("names.txt", "w"))
)PY")) << "python3 with zipfile";
    IntlSettings twelveHour;   // 12-hour clock, AM and PM, month first
    const Read r = Load("win.zip", twelveHour);
    ASSERT_EQ(r.info.Kind, ZipArchive);
    ASSERT_FALSE(r.listing.broken);

    // The members as Python's zipfile lists them, each on a line of its own.
    const std::vector<std::string> python = LinesOf(CommandOutput("cat '" + Path("names.txt") + "'"));
    ASSERT_EQ(r.dir.entries.size(), python.size());
    std::set<std::string> shown;
    for (size_t i = 0; i < python.size(); ++i) {
        EXPECT_EQ(r.dir.entries[i].name, python[i]);
        EXPECT_TRUE(r.listing.lines[i].starts_with("01/02/2107  01:45 PM  ")) << r.listing.lines[i];
        shown.insert(ShownName(r.listing.lines[i]));
    }
    EXPECT_EQ(shown.size(), python.size()) << "every member is told apart from the others";

    // unzip takes "\" for a folder separator: what it writes for a member is what we
    // expand; the members we refuse are the ones whose names climb, or name a drive or
    // the root, whatever unzip makes of them.
    Sh("mkdir out && cd out && unzip -o ../win.zip");   // it warns of the names it changes
    const std::set<std::string> refused = {"..\\evil.txt", "dir1\\..\\..\\up.txt", "C:\\drive.txt", "\\rooted.txt"};
    for (const std::string& name : python) {
        SCOPED_TRACE(name);
        int code = 0;
        const std::string ours = Expand(r, name, &code);
        if (refused.count(name)) {
            EXPECT_EQ(code, UnzipUnsafeName);
            continue;
        }
        std::string asUnzip = name;
        for (char& c : asUnzip)
            if (c == '\\') c = '/';
        std::ifstream written(dir_ / "out" / asUnzip, std::ios::binary);
        ASSERT_TRUE(written) << "unzip wrote " << asUnzip;
        std::ostringstream bytes;
        bytes << written.rdbuf();
        EXPECT_EQ(ours, bytes.str());
        EXPECT_EQ(ours, "bytes of " + name);
    }
    // Each safe member is written under its own base name, never a path.
    EXPECT_EQ(ExtractedPathFor("C:\\TEMP", "dir1\\sub\\deep.txt"), "C:\\TEMP\\deep.txt");
}

TEST_F(ToolArchives, AnEndRecordInsideTheCommentDoesNotHideTheArchive) {
    if (!HaveTool("7z")) GTEST_SKIP() << "NOT CHECKED: 7z is not installed";
    // A comment that holds an end record with no comment of its own, in its middle and
    // at its end. 7z lists the archive; zipfile and unzip take the record in the comment.
    ASSERT_TRUE(Python(R"PY(
import zipfile
fake = b"PK\x05\x06" + bytes(18)
for name, comment in [("middle.zip", b"made by " + fake + b" a tool"), ("last.zip", b"made by " + fake)]:
    with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("docs/a.txt", "first member\n" * 50)
        z.writestr("b.txt", "second member\n")
        z.comment = comment
)PY")) << "python3 with zipfile";
    for (const char* name : {"middle.zip", "last.zip"}) {
        SCOPED_TRACE(name);
        const Read r = Load(name);
        EXPECT_EQ(r.info.Kind, ZipArchive);
        EXPECT_FALSE(r.listing.broken) << "no \"Error in ZIP file construction\"";
        std::vector<std::string> sevenZip;
        for (const std::string& line : LinesOf(CommandOutput("7z l -slt '" + Path(name) + "'")))
            if (line.starts_with("Path = ") && line != "Path = " + Path(name)) sevenZip.push_back(line.substr(7));
        std::vector<std::string> ours;
        for (const ZipEntry& e : r.dir.entries) ours.push_back(e.name);
        EXPECT_EQ(ours, sevenZip);
        for (const std::string& member : ours)
            EXPECT_EQ(Expand(r, member), CommandOutput("7z e -so '" + Path(name) + "' '" + member + "' 2>/dev/null"));
    }
}

TEST_F(ToolArchives, EmptyArchivesAreArchivesWithNothingToList) {
    if (!HaveTool("zip") || !HaveTool("unzip")) GTEST_SKIP() << "NOT CHECKED: zip and unzip are not installed";
    // zip leaves the end record alone when its last member is deleted; zipfile writes the
    // same, with a comment too.
    ASSERT_EQ(Sh("echo hi > a.txt && zip -q emptied.zip a.txt && zip -q -d emptied.zip a.txt"), 0);
    ASSERT_TRUE(Python(R"PY(
import zipfile
zipfile.ZipFile("python.zip", "w").close()
with zipfile.ZipFile("commented.zip", "w") as z:
    z.comment = b"nothing here"
)PY")) << "python3 with zipfile";
    for (const char* name : {"emptied.zip", "python.zip", "commented.zip"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(CommandOutput("unzip -l '" + Path(name) + "' 2>&1").find("zipfile is empty"), std::string::npos);
        const Read r = Load(name);
        EXPECT_EQ(r.info.Kind, ZipArchive);
        EXPECT_EQ(r.info.ArchiveOffset, 0);
        EXPECT_FALSE(r.listing.broken);
        EXPECT_EQ(r.listing.memberCount, 0);
        EXPECT_EQ(r.listing.highestVersion, 0);
    }
}
