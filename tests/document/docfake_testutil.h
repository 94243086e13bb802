// A file source over files in memory for the document tests: counts opens and reads,
// fails on request, and lets a test shrink, grow or rewrite a file while it is open.
#ifndef LECTORIX_TESTS_DOCFAKE_H
#define LECTORIX_TESTS_DOCFAKE_H

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "document/filesource.h"
#include "document/lineindex.h"

struct FakeFile {
    std::string bytes;
    int64_t time = 1000000;
    int64_t statSize = -1;   // >= 0: the size stat reports instead of the real one
};

struct FakeSource final : FileSource {
    std::map<std::string, FakeFile> files;
    std::string openPath;
    bool open = false;
    bool failOpen = false, failStat = false, failReads = false;
    int opens = 0;
    std::atomic<int> reads{0};   // the count reads from two threads at once

    bool Open(const char* path) override;
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    bool Stat(const char* path, FileStat& out) override;
    int64_t Size() const override;
    int64_t ReadAt(int64_t offset, void* dst, int64_t n) override;
};

// A document reading through a FakeSource, recording every status-line notice.
struct FakeDoc {
    FakeSource src;
    Document doc;
    FileKindInfo info;
    std::vector<int> notices;

    explicit FakeDoc(DocumentSettings s = {});
    FakeDoc(const FakeDoc&) = delete;
    FakeDoc& operator=(const FakeDoc&) = delete;

    // Puts bytes under "doc.txt", prepares the cache and opens it: -1 when the cache could
    // not be prepared, else OpenDocument's result as a number (0 opened).
    int Open(const std::string& bytes);
    int Readings() const;
    std::string Line(int64_t line);        // GetLine as a string
    std::vector<std::string> AllLines();   // lines 1..LineCount in order
};

// Lines of lineLength characters (without the LF) until there are at least size bytes.
std::string Lines(int64_t size, int lineLength, char fill = 'x');

// Lines as a plain reading of the rules gives them: CR, LF or CR LF end a line, zero
// bytes show as blanks, an empty file is one empty line.
std::vector<std::string> ReferenceLines(const std::string& bytes);

#endif
