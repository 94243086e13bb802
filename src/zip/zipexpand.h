// The expansion of one member's bytes: copied when stored, inflated when deflated, the
// size and CRC checked. Portable, so LCXZIP.EXE and the fuzz target share it.
#ifndef LECTORIX_ZIP_ZIPEXPAND_H
#define LECTORIX_ZIP_ZIPEXPAND_H

#include <cstddef>
#include <cstdint>
#include "document/bytereader.h"
#include "zip/zipdirectory.h"

// Where the expanded bytes go. Write returns false when they could not be written.
struct ZipSink {
    virtual ~ZipSink() = default;
    virtual bool Write(const uint8_t* data, size_t n) = 0;
};

// Writes the member located in archive into out. Never writes more than the directory
// declares: the piece that would pass it is not written. Returns UnzipOk, UnzipDataError
// (bad data, sizes or CRC) or UnzipWriteError.
int ExpandZipMember(ByteReader& archive, const ZipMemberData& member, ZipSink& out);

#endif
