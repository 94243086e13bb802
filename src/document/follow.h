// A document whose file changes while it is shown: bytes appended are indexed as they
// come; anything else (truncation, a rewrite, another file under the name) means the
// document must be opened again, since the bytes shown are no longer the file's. Growth
// counts as an append only when a sample of what was indexed is unchanged: the last
// bytes, the first and the last block, and every block held in memory.
#ifndef LECTORIX_DOCUMENT_FOLLOW_H
#define LECTORIX_DOCUMENT_FOLLOW_H

#include <cstdint>
#include "document/lineindex.h"

enum class FileChange {
    None,     // same size, same last bytes
    Grown,    // the new bytes are indexed; lines and blocks before them are unchanged
    Reload,   // open the document again: what it shows may no longer be in the file
};

// size: the file's size now, read through the document's handle, which must be open on
// the file that was opened (the caller checks its identity). time: its modification time
// in seconds. restamped: the caller saw the modification time change at the system's full
// resolution, which tells a rewrite within the same second.
FileChange FollowFile(Document& doc, int64_t size, int64_t time, bool restamped = false);

#endif
