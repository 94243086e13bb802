// Line ends in UTF-16 text: the units CR (000D) and LF (000A) in either byte order. The
// scans take a run that starts on a unit (blocks start at even offsets of the file, and so
// does the text after a byte-order mark); an odd last byte is part of the line in progress.
#ifndef LECTORIX_DOCUMENT_LINEENDS16_H
#define LECTORIX_DOCUMENT_LINEENDS16_H

#include <cstdint>
#include "base/bytescan.h"

inline uint16_t Unit16(const uint8_t* p, bool bigEndian) {
    return bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

// The first CR or LF unit in [p, e), or e.
const uint8_t* FindLineEnd16(const uint8_t* p, const uint8_t* e, bool bigEndian);

// As ScanLineEnds for 8-bit text: an LF, or a CR not followed by LF (a CR as the run's last
// unit is an end). lineStart is in bytes; longest and limit are in characters (units, an
// odd last byte counting as one).
void ScanLineEnds16(const uint8_t* d, int64_t n, bool bigEndian, LineEndScan& scan);

// The offset just after each line end of d[0, n), at most max of them; returns how many.
int64_t LineStartsAfterEnds16(const uint8_t* d, int64_t n, bool bigEndian, uint16_t* starts, int64_t max);

#endif
