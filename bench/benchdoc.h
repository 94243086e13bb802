// A document opened from a file for a benchmark, as the program opens one (its file
// source, block cache and line count), and released at the end of its scope; and a log
// opened as text, read in place when it is compressed.
#ifndef LECTORIX_BENCH_BENCHDOC_H
#define LECTORIX_BENCH_BENCHDOC_H

#include <memory>
#include <string>

#include "document/blockcache.h"
#include "document/compressed.h"
#include "document/filesource.h"
#include "document/lineindex.h"

namespace bench {

struct OpenedDoc {
    std::unique_ptr<FileSource> source = MakeFileSource();
    Document doc;
    FileKindInfo info;
    bool ok = false;   // the file opened
    explicit OpenedDoc(const std::string& path, const DocumentSettings& settings = {}) {
        doc.Settings = settings;
        doc.Cache.Source = source.get();
        ok = PrepareCache(doc) && OpenDocument(doc, path.c_str(), info) == OpenResult::Opened;
    }
    ~OpenedDoc() { ReleaseCache(doc); }
    OpenedDoc(const OpenedDoc&) = delete;
    OpenedDoc& operator=(const OpenedDoc&) = delete;
};

// A log opened through the compressed source when compressed, else as a plain file; ok
// only when it opened as text.
struct OpenedLog {
    std::unique_ptr<FileSource> source;
    Document doc;
    FileKindInfo info;
    bool ok = false;
    OpenedLog(const std::string& path, bool compressed) {
        if (compressed) source = std::make_unique<CompressedSource>(MakeFileSource());
        else source = MakeFileSource();
        doc.Cache.Source = source.get();
        ok = PrepareCache(doc) && OpenDocument(doc, path.c_str(), info) == OpenResult::Opened && doc.Index.IsText;
    }
    ~OpenedLog() { ReleaseCache(doc); }
    OpenedLog(const OpenedLog&) = delete;
    OpenedLog& operator=(const OpenedLog&) = delete;
};

// Settings with a MaxTextSize (megabytes), and an encoding choice.
inline DocumentSettings WithLimit(int64_t maxTextSize, EncodingChoice choice = EncodingChoice::Automatic) {
    DocumentSettings s;
    s.MaxTextSize = maxTextSize;
    s.Encoding = choice;
    return s;
}

}   // namespace bench

#endif
