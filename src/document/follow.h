// A document whose file changes while it is shown: bytes appended are indexed as they
// come; anything else (truncation, a rewrite, another file under the name) means the
// document must be opened again, since the bytes shown are no longer the file's. Growth
// counts as an append only when what was indexed is unchanged: the last bytes, the first
// and the last block and every block held in memory are compared byte for byte, and the
// blocks between the first and the last have their line ends counted again and compared
// with the index, a share of them on each growth and on each look between changes
// (RecheckFollowed), until every one has been checked since the last growth. Each block
// read from the file after a growth is checked on the way.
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

// Between changes of the file (the same size and time): goes on with the checks owed since
// the last growth, RecheckBytes' worth a call. Reload when a block's line ends are not those
// counted, or a block read since showed it; else None.
FileChange RecheckFollowed(Document& doc);

// The blocks checked again on a growth or a call of RecheckFollowed: RecheckBytes' worth,
// or a RecheckShare-th of the growth when that is more. A file of up to RecheckBytes
// besides its first and last block is checked whole every time; a larger one within
// (size / RecheckBytes) growths or looks. A check reads and scans about as fast as the
// count (bench_follow_grow prints both): a quarter of a megabyte costs a few tenths of a
// millisecond, so that twenty files looked at four times a second take a few per cent of
// a core, and a sixteenth of the growth adds about as much to following a fast log.
constexpr int64_t RecheckBytes = 256 * 1024;
constexpr int64_t RecheckShare = 16;

#endif
