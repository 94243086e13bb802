// The tar header block: what identification needs to know a tar by its first bytes, and
// what the archive's list (tar/) reads every header with.
#ifndef LECTORIX_DOCUMENT_TARHEADER_H
#define LECTORIX_DOCUMENT_TARHEADER_H

#include <cstdint>
#include <span>

#include "document/bytereader.h"

constexpr int64_t TarBlock = 512;

// A 512-byte block is a tar header: "ustar" at 257 with a checksum that matches, or an
// old-style header (name, octal fields) whose checksum matches.
bool IsTarHeader(std::span<const uint8_t> block);
// The stream begins with a tar header (what identification asks of a file's first bytes).
bool LooksLikeTar(ByteReader& file);

// The number in a header field: octal digits between blanks or NULs, or base-256 (the
// first byte's top bit set, as GNU tar writes sizes of 8 GB and more). False when it is
// neither, or does not fit 63 bits.
bool TarNumber(std::span<const uint8_t> field, int64_t& value);

// The checksum: every byte summed with the checksum field counted as blanks. Some old
// writers summed signed bytes; both are accepted, as tar accepts them.
bool TarChecksumMatches(std::span<const uint8_t> block);
// "ustar" at 257 (POSIX's "ustar\0" and GNU's "ustar  ").
bool TarUstarMagic(std::span<const uint8_t> block);

#endif
