#!/usr/bin/env python3
"""Lists ZIP archives as Python's zipfile reads them, for the corpus test to compare with
ours. For each file named: "archive<TAB>path", then "rejected<TAB>reason", or one line per
member that is not a folder: "member<TAB>name<TAB>Y-M-D h:m:s<TAB>compressed<TAB>size",
then "end".

zipfile reads the structure (which headers, their dates and sizes); the name of a header
is then read by the program's rule, which zipfile does not follow: the UTF-8 flag, else
the Unicode Path field when its CRC matches, else UTF-8 when the bytes are well-formed
UTF-8 beyond ASCII, else code page 437. A folder is a name ending in "/" or "\\", or the
DOS folder attribute."""
import sys
import zipfile
import zlib


def unicode_path(extra, raw):
    p = 0
    while len(extra) - p >= 4:
        block_id = int.from_bytes(extra[p:p + 2], "little")
        size = int.from_bytes(extra[p + 2:p + 4], "little")
        if size > len(extra) - p - 4:
            return None
        body = extra[p + 4:p + 4 + size]
        if block_id == 0x7075:
            if len(body) >= 5 and body[0] == 1 and int.from_bytes(body[1:5], "little") == zlib.crc32(raw):
                try:
                    return body[5:].decode("utf-8")
                except UnicodeDecodeError:
                    return None
            return None
        p += 4 + size
    return None


def name_of(info):
    if info.flag_bits & 0x800:
        return info.filename
    # zipfile decoded the bytes as code page 437 and cut them at a NUL: this gives them back.
    raw = info.filename.encode("cp437")
    via_field = unicode_path(info.extra, info.orig_filename.encode("cp437"))
    if via_field is not None:
        return via_field
    if any(b >= 0x80 for b in raw):
        try:
            return raw.decode("utf-8")
        except UnicodeDecodeError:
            pass
    return info.filename


def main():
    out = sys.stdout.buffer
    for path in sys.argv[1:]:
        out.write(("archive\t%s\n" % path).encode())
        try:
            with zipfile.ZipFile(path) as z:
                infos = z.infolist()
        except Exception as e:  # whatever zipfile refuses, it refuses
            out.write(("rejected\t%s: %s\n" % (type(e).__name__, e)).encode())
            out.write(b"end\n")
            continue
        for info in infos:
            name = name_of(info)
            if name.endswith("/") or name.endswith("\\") or (info.external_attr & 0x10):
                continue
            y, mo, d, h, mi, s = info.date_time
            out.write(("member\t%s\t%04d-%02d-%02d %02d:%02d:%02d\t%d\t%d\n" %
                       (name, y, mo, d, h, mi, s, info.compress_size, info.file_size)).encode("utf-8", "surrogateescape"))
        out.write(b"end\n")


main()
