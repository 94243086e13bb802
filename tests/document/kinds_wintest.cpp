// Identification and opening through the Windows file layer, on the program's own files.
#include <gtest/gtest.h>

#include "document/filekind.h"
#include "document/filesource.h"
#include "document/lineindex.h"
#include "wintest_support.h"

namespace {

// GetModuleFileNameA with a null module gives the running test's own path, and everything up to
// and including the last backslash is kept as the directory.
std::string BesideMe(const char* name) {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string dir(exe);
    return dir.substr(0, dir.find_last_of('\\') + 1) + name;
}

// When the stat fails, the check is recorded and identification still runs, with a null stat.
FileKindInfo Identify(const std::string& path) {
    auto source = MakeFileSource();
    FileKindInfo info;
    FileStat st;
    EXPECT_TRUE(source->Open(path.c_str())) << path;
    const bool statted = StatFile(path.c_str(), st);
    EXPECT_TRUE(statted);
    IdentifyFile(*source, statted ? &st : nullptr, info);
    return info;
}

}   // namespace

TEST(KindsOnWindows, OurOwnProgramsArePortableExecutables) {
    for (const char* name : {"LECTORIX.EXE", "LCXFMX.DLL", "lcxprobe.exe"}) {
        const std::string path = BesideMe(name);
        // Files that are not present beside the test are skipped instead of failing.
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        const FileKindInfo info = Identify(path);
        EXPECT_EQ(info.Kind, Win64Program) << name;   // every PE32+, libraries too
        EXPECT_EQ(info.ArchiveOffset, 0) << name;
        EXPECT_GT(info.Size, 0) << name;
    }
}

TEST(KindsOnWindows, OpenedProgramIsNonTextInFixedLines) {
    Document doc;
    auto source = MakeFileSource();
    doc.Cache.Source = source.get();
    ASSERT_TRUE(PrepareCache(doc));
    FileKindInfo info;
    ASSERT_EQ(OpenDocument(doc, BesideMe("LECTORIX.EXE").c_str(), info), OpenResult::Opened);
    EXPECT_FALSE(doc.Index.IsText);
    EXPECT_EQ(info.Kind, Win64Program);
    // Non-text files are shown in 75-byte lines, with the count rounded up: 150 bytes gives 2
    // lines and 151 gives 3.
    EXPECT_EQ(doc.Index.LineCount, (doc.Cache.FileSize + 74) / 75);
    int len = 0;
    const char* first = GetLine(doc, 1, len);
    ASSERT_EQ(len, 75);
    EXPECT_EQ(std::string(first, 2), "MZ");
    // This pairs with the PrepareCache call above.
    ReleaseCache(doc);
}

TEST(KindsOnWindows, AFileBeingViewedCanStillBeRenamedAndDeleted) {
    const std::string path = wintest::TempFile("shared.txt", "one\r\ntwo\r\n");
    auto source = MakeFileSource();
    ASSERT_TRUE(source->Open(path.c_str()));
    const std::string moved = path + ".moved";
    // The rename and delete are done while the source still holds the file open, so they succeed
    // only if the file layer's open allows both.
    EXPECT_TRUE(MoveFileA(path.c_str(), moved.c_str()));
    EXPECT_TRUE(DeleteFileA(moved.c_str()));
    source->Close();
}
