// The open document as numbered lines: counted once at open, block by block; lines are
// fetched by number, raw bytes by offset. One Document at a time is open in the program.
#ifndef LECTORIX_DOCUMENT_LINEINDEX_H
#define LECTORIX_DOCUMENT_LINEINDEX_H

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>
#include "base/textcodec.h"
#include "document/blockcache.h"
#include "document/filekind.h"
#include "document/programdetails.h"

// The characters of a line a text document shows: a longer line is counted, numbered
// and sought whole, and shows its first MaxLineChars characters.
constexpr int MaxLineChars = 65536;
// The bytes of MaxLineChars characters of UTF-8 or UTF-16 at most.
constexpr int MaxLineBytes = 4 * MaxLineChars;
constexpr int LineBufferSize = MaxLineBytes + 1;      // content and a zero
constexpr int ExpandBufferSize = MaxLineChars + 17;   // and the widest tab
constexpr int MaxLineLenLimit = 32767;                // the largest MaxLineLen the settings file holds
constexpr int BinaryLineLen = 512;

// The settings the document uses, copied in by the owner. Out-of-range values are
// brought into range where they are used.
struct DocumentSettings {
    int FixedLineLen = 75;   // 1..255: line length of a non-text document
    // 0: lines of any length are text. 80..32767: a longer line makes the document
    // non-text. Characters: bytes in 8-bit text, units in UTF-16; in UTF-8 only lines
    // longer in bytes are decoded to count.
    int MaxLineLen = 0;
    int64_t MaxTextSize = 0;                               // megabytes counted for lines; 0: any size
    bool Ptabs = false;                                    // expand tabs in GetLine
    int TabSize = 8;                                       // 2..16
    int Buffers = 5;                                       // spare block buffers, 0..5, taken once per run
    EncodingChoice Encoding = EncodingChoice::Automatic;   // applied by OpenDocument
};

// Where counting stopped, so that bytes appended later are counted from there on.
struct LineScan {
    int64_t bytes = 0;           // bytes counted
    int64_t running = 0;         // length of the line in progress
    int64_t runningChars = 0;    // UTF-8: its characters
    bool unterminated = false;   // bytes after the last line end
    bool previousCR = false;     // the last byte counted was a CR
};

constexpr int EndBytesKept = 32;
constexpr int StepsPerBlock = 7;   // 4096-byte steps that start inside a block, after 0
constexpr uint16_t UnknownStep = 0xFFFF;

// How a line read ends in the file: none only for an unterminated last line.
enum class LineEnd : uint8_t { None, Lf, Cr, CrLf };

// A jump to a line of a block not in memory reads only the 4096-byte step that holds
// the line and what follows it, serves the line from those bytes and leaves the position
// where it was: the block is read whole only when the view goes on to the next line.
constexpr int64_t GlimpseBytes = 4096 + 2048;
struct LineGlimpse {
    int64_t Block = 0;   // the block the bytes come from; 0: none
    int64_t From = 0;    // their offset in the block
    int64_t Bytes = 0;
    int64_t NextLine = 0;     // the line after the one served, not yet the position; 0: none
    int64_t NextOffset = 0;   // where it starts in Block
    uint8_t Data[GlimpseBytes] = {};
};

struct LineIndex {
    int64_t FileTime = 0;
    bool IsText = true;
    int64_t LineCount = 0;
    // Bytes of 8-bit text, units of UTF-16; UTF-8 bytes up to MaxLineLen when it is set
    // (no line holds more characters).
    int64_t LongestLine = 0;
    // LineCounts[b]: line ends in block b (1 more in the last block for an unterminated
    // last line); entry 0 is 0. LinesThrough[b] = LineCounts[1] + ... + LineCounts[b].
    std::vector<uint32_t> LineCounts;
    std::vector<int64_t> LinesThrough;
    // 8-bit text: StepEnds[(b - 1) * StepsPerBlock + j - 1] is the number of line ends in
    // the first j * 4096 bytes of block b, learnt while counting; UnknownStep where not
    // learnt. A jump into the block starts looking from the last step before its line.
    std::vector<uint16_t> StepEnds;

    LineScan Scan;
    // The last bytes of the file as counted: bytes appended later must follow these.
    uint8_t EndBytes[EndBytesKept] = {};
    int EndCount = 0;
    // Copies of bytes the index was built on, taken with the end bytes: the first block,
    // and the last block (from TailFrom) up to FileSize. A rewrite that happens to leave
    // the old end in place shows in one of them, or in a block held in memory.
    std::vector<uint8_t> HeadBytes;
    std::vector<uint8_t> TailBytes;
    int64_t TailFrom = 0;
    // The next block whose line ends a follower counts again (follow.cpp): the blocks
    // between the first and the last are checked in turn, a few megabytes at each growth.
    int64_t RecheckBlock = 0;

    // Bytes before line 1's text: the byte-order mark of a Unicode document, else 0.
    int TextStart = 0;
    // Identification found a program, library, archive or compressed file: never text.
    bool KindNotText = false;
    // The first block holds a zero byte. Such a file is binary more often than not: with
    // no MaxLineLen set, an 8-bit or UTF-8 line of it longer than BinaryLineLen is no text.
    bool ZeroInHead = false;
    // The count found a line too long for text: where that line begins (8-bit and UTF-8
    // text); -1 otherwise.
    int64_t NonTextFrom = -1;

    LineEnd LastLineEnd = LineEnd::None;   // of the text line read last
    int64_t CurrentLine = 0;               // the line starting at the position; 0: unknown
    int64_t BaseLine = 0;                  // the line in progress at the start of the sought block
    int64_t JumpedBlock = 0;               // the block a seek last reached by counting, not indexing
    bool ShortTail = false;                // GetLine sought the line it reads (not reading in order)
    LineGlimpse Glimpse;

    // On the heap: a document is small enough to stand on a stack.
    std::vector<char> LineBuffer = std::vector<char>(LineBufferSize);
    std::vector<char> ExpandBuffer = std::vector<char>(ExpandBufferSize);
};

struct Document {
    DocumentSettings Settings;
    BlockCache Cache;
    LineIndex Index;
    // Told about every megabyte counted at open how many of the bytes to count have been;
    // false stops counting and the document opens as non-text.
    std::function<bool(int64_t done, int64_t total)> CountProgress;
    ProgramDetails Details;   // of an NE or PE program opened with WantDetails; else empty
    // The encoding the text is read in (detected at open unless the user chose one).
    TextEncoding Encoding = TextEncoding::Ansi;
};

// What an open came to: the file cannot be opened, or its status cannot be read.
enum class OpenResult { Opened, CannotOpen, CannotStat };
// Opens path into doc. info is filled by identification (its WantDetails is the caller's).
OpenResult OpenDocument(Document& doc, const char* path, FileKindInfo& info);
// Reads the open document in another encoding from now on (Document::Encoding); the
// lines are counted again when the way they end changes (8-bit or UTF-8 against UTF-16
// LE or BE) or a byte-order mark comes into line 1 or leaves it. The position goes to line 1.
void SetDocumentEncoding(Document& doc, TextEncoding encoding);
// The encoding a document opens in under choice: detected from head (the file's first
// block) for Automatic, else the one chosen.
TextEncoding ChooseEncoding(EncodingChoice choice, std::string_view head);
// Counts the lines of a text document up to SizeLimit bytes; may make it non-text (a
// line too long, or counting stopped by CountProgress).
void CountLines(Document& doc);
// The bytes the count reads from the file with one call (whole blocks), and scans while
// the cache next to the core still holds them, for the benchmarks to print beside their
// figure.
int64_t LineCountRunBytes();
// Counts the bytes from the old FileSize up to newSize (the same file, grown), going on
// from Scan: the cost is that of the new bytes, never a recount. False when the document
// has to be opened again: a new line is too long for text, or a block cannot be read.
bool ExtendLines(Document& doc, int64_t newSize);
// Keeps the last EndBytesKept bytes up to FileSize in EndBytes (none when unreadable), and
// the first and the last block in HeadBytes and TailBytes (cut short when unreadable).
void RememberEndBytes(Document& doc);
// The file holds bytes at offset now (read through ReadAt, all of them inside FileSize).
bool FileHoldsBytes(Document& doc, int64_t offset, std::span<const uint8_t> bytes);
// Position at the first byte of line (clamped to 1; past LineCount: the end of the file).
void SeekLine(Document& doc, int64_t line);
void SkipLines(Document& doc, int64_t n);
// Position at a byte offset (clamped to 0..FileSize); CurrentLine becomes 0.
void SeekOffset(Document& doc, int64_t offset);
// The line at the position without its line end, zero-terminated. 8-bit: zero bytes as
// blanks, at most MaxLineChars bytes. Unicode: the raw bytes in the document's encoding, at most
// MaxLineBytes (at least MaxLineChars characters). Valid until the next call; callers may change
// it in place.
char* NextLine(Document& doc, int& len);
// The next n (1..MaxLineChars) raw bytes at the position; fewer only at the end of the file.
char* ReadBytes(Document& doc, int& len, int n);
// Line number line (1..LineCount; any other gives an empty line). 8-bit: tabs expanded
// when Ptabs is set. Unicode: NextLine's raw bytes, tabs and zeros untouched (the view
// decodes them with DecodeLine). Reading lines in order never seeks.
char* GetLine(Document& doc, int64_t line, int& len);
// Row n (from 1) of a Unicode document that is not text, as GetLine gives it, and at: the
// offset in the file of its first byte (the first character that begins in the row's own
// bytes). Any other document or row gives an empty line.
char* GetUnicodeRow(Document& doc, int64_t row, int& len, int64_t& at);
// Makes the bytes of the view's top row ready to read (row from 0: a text line, a
// fixed-length row, or a hex row): a compressed file decompresses as far as there, with
// the progress of a long way. False when that progress stopped it.
bool MakeRowReady(Document& doc, int64_t row, bool hex);
// Hex row (16 bytes) that holds the first byte of line.
int64_t HexRowOfLine(Document& doc, int64_t line);
void SetFixedLineLength(Document& doc, int n);
// After the file handle was released: the file is unchanged (the handle open again),
// changed since it was opened, or gone or unreadable (the handle closed in both).
enum class FileCheck { Unchanged, Changed, Gone };
FileCheck CheckFileChanged(Document& doc, const char* path);

// The Set Line Length field: at most 4 characters, leading blanks and a sign allowed,
// digits up to the first other character. False when the value is not 1..255.
bool ParseLineLength(std::string_view field, int& value);

#endif
