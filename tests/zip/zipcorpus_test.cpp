// The Go project's ZIP test archives (Debian's golang-1.19-src), each listed by us and by
// Python's zipfile: every archive zipfile reads lists the same members, in the same order,
// with the same names, times and sizes; for each one it refuses we must say something
// clear (no archive, so View Zip is grayed; or message 123 for a broken directory), or,
// where unzip reads it, list what unzip lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "command_output.h"
#include "document/filekind.h"
#include "zip/zipdirectory.h"
#include "zip/zipnames.h"

namespace fs = std::filesystem;

namespace {

const fs::path Corpus = "/usr/share/go-1.19/src/archive/zip/testdata";

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct View {
    bool rejected = false;
    std::string reason;                 // zipfile's, or what we show
    std::vector<std::string> members;   // "name<TAB>time<TAB>compressed<TAB>size"
};

// zipfile's view of every file, from the script beside this test.
std::map<std::string, View> ReferenceViews(const std::vector<fs::path>& files) {
    std::string command = std::string("python3 '") + LCX_SOURCE_DIR + "/tests/zip/zipcorpus_reference.py'";
    for (const fs::path& f : files) command += " '" + f.string() + "'";
    std::istringstream out(CommandOutput(command));
    std::map<std::string, View> views;
    std::string line, current;
    while (std::getline(out, line)) {
        const size_t tab = line.find('\t');
        const std::string kind = line.substr(0, tab);
        const std::string rest = tab == std::string::npos ? "" : line.substr(tab + 1);
        if (kind == "archive") {
            current = fs::path(rest).filename().string();
            views[current];
        } else if (kind == "rejected") {
            views[current].rejected = true;
            views[current].reason = rest;
        } else if (kind == "member") {
            views[current].members.push_back(rest);
        }
    }
    return views;
}

// Ours: what the contents dialog would list, or what the program says instead.
View OurView(const fs::path& file) {
    const std::string bytes = ReadAll(file);
    MemoryReader r(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    View v;
    const int64_t endOffset = FindZipEndRecord(r, r.Size());
    if (endOffset < 0) {
        v.rejected = true;
        v.reason = "not an archive (View Zip grayed)";
        return v;
    }
    ZipEndRecord end;
    ZipDirectory dir;
    if (!LoadZipDirectory(r, endOffset, end, dir)) {
        v.rejected = true;
        v.reason = "message 124 (no memory)";
        return v;
    }
    const ZipListing listing = ListZipMembers(dir, IntlSettings{}, 0);
    for (int i = 0;; ++i) {
        const ZipEntry* e = ZipListedMember(dir, i);
        if (!e) break;
        char line[600];
        std::snprintf(line, sizeof line, "%s\t%04d-%02d-%02d %02d:%02d:%02d\t%llu\t%llu", e->name.c_str(),
                      1980 + (e->dosDate >> 9), (e->dosDate >> 5) & 0x0F, e->dosDate & 0x1F, e->dosTime >> 11,
                      (e->dosTime >> 5) & 0x3F, (e->dosTime & 0x1F) * 2,
                      static_cast<unsigned long long>(e->compressedSize),
                      static_cast<unsigned long long>(e->uncompressedSize));
        v.members.push_back(line);
    }
    EXPECT_EQ(listing.memberCount, static_cast<int>(v.members.size())) << file.filename();
    // The dialog's lines tell apart every two members whose names differ.
    std::map<std::string, std::string> nameOfShown;
    for (int i = 0; i < listing.memberCount; ++i) {
        const std::string& line = listing.lines.at(static_cast<size_t>(i));
        const std::string shown = line.substr(line.find("  ", line.find("  ") + 2) + 2);
        const std::string name = LowerUtf8(ZipListedMember(dir, i)->name);
        EXPECT_EQ(nameOfShown.emplace(shown, name).first->second, name) << file.filename() << ": " << shown;
    }
    if (listing.broken) {
        v.rejected = true;
        v.reason =
            "message 123 (Error in ZIP file construction) after " + std::to_string(v.members.size()) + " member(s)";
    }
    return v;
}

TEST(ZipCorpus, GoArchivesListAsPythonsZipfileListsThem) {
    if (!fs::is_directory(Corpus)) GTEST_SKIP() << "NOT CHECKED: " << Corpus << " is absent (golang-1.19-src)";
    if (CommandOutput("python3 -c 'import zipfile; print(1)' 2>/dev/null") != "1\n")
        GTEST_SKIP() << "NOT CHECKED: no python3 with zipfile";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Corpus))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 25u) << "the corpus is smaller than the one this test was written with";
    const std::map<std::string, View> reference = ReferenceViews(files);
    ASSERT_EQ(reference.size(), files.size()) << "the reference script failed";

    int same = 0, rejectedThere = 0;
    std::string report;
    for (const fs::path& f : files) {
        const std::string name = f.filename().string();
        SCOPED_TRACE(name);
        const View& theirs = reference.at(name);
        const View ours = OurView(f);
        if (theirs.rejected) {
            ++rejectedThere;
            // Refused there: unzip is asked too. Where it finds no archive, neither may we;
            // where it lists one, we either say clearly that something is wrong or list
            // the same names.
            std::vector<std::string> unzipNames, ourNames;
            std::istringstream listed(CommandOutput("unzip -Z1 '" + f.string() + "' 2>/dev/null"));
            for (std::string line; std::getline(listed, line);)
                if (!line.ends_with("/")) unzipNames.push_back(line);
            for (const std::string& m : ours.members) ourNames.push_back(m.substr(0, m.find('\t')));
            if (unzipNames.empty()) {
                EXPECT_TRUE(ours.rejected) << "unzip finds no archive here either";
            } else if (!ours.rejected) {
                EXPECT_EQ(ourNames, unzipNames);
            }
            report += "  " + name + ": zipfile refuses (" + theirs.reason + "), unzip lists " +
                      std::to_string(unzipNames.size()) + "; we show " +
                      (ours.rejected ? ours.reason : std::to_string(ours.members.size()) + " member(s)") + "\n";
            continue;
        }
        EXPECT_FALSE(ours.rejected) << ours.reason;
        EXPECT_EQ(ours.members, theirs.members);
        same += !ours.rejected && ours.members == theirs.members;
    }
    std::cout << "Go corpus: " << files.size() << " files; " << same << " list the same as Python's zipfile; "
              << rejectedThere << " refused by zipfile:\n"
              << report;
    EXPECT_EQ(same + rejectedThere, static_cast<int>(files.size()));
}

}   // namespace
