#!/usr/bin/python3
"""What File Information says of real PE files, against python3-pefile.

Usage: pefile_compare.py LCXPEINFO [FILE...]

Without FILEs the corpus is Debian's: the Go project's debug/pe test data
(golang-1.19-src) and Wine's own libraries and programs (wine64). lcxpeinfo prints,
for each file, what the program learns of it; pefile reads the same file. Compared:
whether it is a PE file at all, machine, PE32 or PE32+, subsystem, library bit, link
time, .NET (CLR directory), signed (security directory), export count, imported
module names, and the version texts FileDescription, FileVersion and CompanyName of
the string table the first translation names (as the program picks it), cut to the
dialog's 79, 29 and 39 characters, the fixed file version standing in for a missing
FileVersion (unless it is 0.0.0.0). Prints the counts and each file that differs with
the field and both values; exits 1 when one differs, 77 (skipped) when pefile or the
whole corpus is missing.
"""
import glob
import json
import os
import subprocess
import sys

GO_TESTDATA = "/usr/share/go-1.19/src/debug/pe/testdata"
WINE_DIRS = ["/usr/lib/x86_64-linux-gnu/wine/x86_64-windows", "/usr/lib/x86_64-linux-gnu/wine/i386-windows",
             "/usr/lib/i386-linux-gnu/wine/i386-windows"]
WIDTHS = {"description": (b"FileDescription", 79), "version": (b"FileVersion", 29),
          "company": (b"CompanyName", 39)}


def corpus():
    files = sorted(glob.glob(os.path.join(GO_TESTDATA, "*")))
    for d in WINE_DIRS:
        files += sorted(f for f in glob.glob(os.path.join(d, "*")) if os.path.isfile(f))
    return files


def text_of(value):
    # pefile keeps the texts as UTF-8 bytes; one that is not (a lone surrogate) passes through.
    if isinstance(value, bytes):
        value = value.decode("utf-8", "surrogatepass")
    return value.split("\0", 1)[0]


def cut(text, width):
    # The program counts characters (code points), never splitting a surrogate pair.
    return text[:width]


def version_texts(pe):
    """The three texts of the first version resource; without a FileVersion text, the fixed
    file version stands in for it (unless it is 0.0.0.0)."""
    out = string_texts(pe)
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not out["version"] and fixed and fixed[0].Signature == 0xFEEF04BD:
        ms, ls = fixed[0].FileVersionMS, fixed[0].FileVersionLS
        if ms or ls:
            out["version"] = "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    return out


def string_texts(pe):
    """The three texts of the first version resource, from the table the program reads."""
    out = {k: "" for k in WIDTHS}
    infos = getattr(pe, "FileInfo", None)
    if not infos:
        return out
    tables, translation = [], None
    for entry in infos[0]:
        if entry.Key == b"StringFileInfo":
            tables += entry.StringTable
        elif entry.Key == b"VarFileInfo":
            for var in entry.Var:
                t = var.entry.get(b"Translation")
                if t and translation is None:
                    lang, page = t.split()
                    translation = "%04x%04x" % (int(lang, 16), int(page, 16))
    want = translation or "040904e4"
    for table in tables:
        lang = table.LangID.decode("ascii", "replace") if isinstance(table.LangID, bytes) else table.LangID
        if lang.lower() != want:
            continue
        for field, (key, width) in WIDTHS.items():
            if key in table.entries:
                out[field] = cut(text_of(table.entries[key]), width)
        break
    return out


def signed_in_file(data, sec):
    if not sec or not sec.VirtualAddress or sec.Size < 8 or sec.VirtualAddress + sec.Size > len(data):
        return False
    length = int.from_bytes(data[sec.VirtualAddress:sec.VirtualAddress + 4], "little")
    return 8 < length <= sec.Size


def pefile_facts(pefile, path):
    try:
        pe = pefile.PE(path, fast_load=True)
    except pefile.PEFormatError as e:
        return {"pe": False, "why": str(e)}
    d = pefile.DIRECTORY_ENTRY
    pe.parse_data_directories(directories=[d["IMAGE_DIRECTORY_ENTRY_IMPORT"], d["IMAGE_DIRECTORY_ENTRY_EXPORT"],
                                           d["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    oh, fh = pe.OPTIONAL_HEADER, pe.FILE_HEADER
    dirs = oh.DATA_DIRECTORY
    clr = dirs[14] if len(dirs) > 14 else None
    sec = dirs[4] if len(dirs) > 4 else None
    facts = {
        "pe": True,
        "machine": fh.Machine,
        "plus": oh.Magic == 0x20B,
        "subsystem": oh.Subsystem,
        "dll": bool(fh.Characteristics & 0x2000),
        "time": fh.TimeDateStamp,
        "dotnet": bool(clr and clr.VirtualAddress and clr.Size >= 8),
        # A certificate in the file: the security directory (a file offset) inside it, with
        # a certificate length that fits; a directory pointing past the end signs nothing.
        "signed": signed_in_file(pe.__data__, sec),
        "exports": pe.DIRECTORY_ENTRY_EXPORT.struct.NumberOfFunctions if hasattr(pe, "DIRECTORY_ENTRY_EXPORT") else 0,
        "imports": sorted({e.dll.decode("latin-1").lower() for e in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])}),
    }
    facts.update(version_texts(pe))
    return facts


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    try:
        import pefile
    except ImportError:
        print("NOT CHECKED: python3-pefile is not installed (scripts/setup.sh installs it)")
        return 77
    files = sys.argv[2:] or corpus()
    if not files:
        print("NOT CHECKED: neither golang-1.19-src's debug/pe test data nor Wine's libraries are installed")
        return 77
    if not os.path.isdir(GO_TESTDATA) and not sys.argv[2:]:
        print("NOT CHECKED: golang-1.19-src is not installed; Wine's libraries only")
    ours = {}
    for i in range(0, len(files), 200):
        run = subprocess.run([sys.argv[1]] + files[i:i + 200], capture_output=True, check=True)
        for line in run.stdout.decode("utf-8", "surrogatepass").splitlines():
            o = json.loads(line)
            ours[o["path"]] = o
    agree = {"go": 0, "wine": 0}
    seen = {"go": 0, "wine": 0}
    not_pe = 0
    differ = []
    for path in files:
        where = "go" if path.startswith(GO_TESTDATA) else "wine"
        theirs = pefile_facts(pefile, path)
        mine = ours[path]
        if not theirs["pe"]:
            if mine["pe"]:
                differ.append((path, "pe", True, "pefile: " + theirs["why"]))
            else:
                not_pe += 1
            continue
        seen[where] += 1
        bad = [(k, mine.get(k), v) for k, v in theirs.items() if mine.get(k) != v]
        if bad:
            differ += [(path,) + b for b in bad]
        else:
            agree[where] += 1
    total = seen["go"] + seen["wine"]
    print("pefile: %d of %d PE files agree (Go debug/pe test data %d of %d, Wine %d of %d); "
          "%d files are not PE files to either reader" % (agree["go"] + agree["wine"], total, agree["go"], seen["go"],
                                                           agree["wine"], seen["wine"], not_pe))
    for path, field, mine, theirs in differ:
        print("DIFFERS %s: %s: ours %r, pefile %r" % (path, field, mine, theirs))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
