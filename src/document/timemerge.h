// Several logs read as one: their lines interleaved by time, as a stable merge of the
// files gives them (the order `sort -m -s` gives on a key that sorts as the times do).
// A line without a time follows the line above it in its own file; lines with the same
// time keep the files' order (the first input first). Lines before a file's first time
// count as earlier than every time.
//
// The merged order is settled as far as it is asked for, reading each file forwards once,
// and kept in one byte a line (which file it comes from) and a checkpoint every
// MergeCheckpointLines lines (each file's lines merged before it): line n is found from
// the checkpoint before it. The inputs are documents like any other (compressed ones
// included); the merge reads them with GetLine and never owns them.
#ifndef LECTORIX_DOCUMENT_TIMEMERGE_H
#define LECTORIX_DOCUMENT_TIMEMERGE_H

#include <cstdint>
#include <string>
#include <vector>
#include "document/lineindex.h"
#include "document/timelines.h"
#include "document/timestamps.h"

constexpr int MaxMergeInputs = 255;
constexpr int64_t MergeCheckpointLines = 1024;

struct MergeInput {
    Document* Doc = nullptr;   // open and counted; the caller owns it
    TimeRecogniser Times;      // its lines' form (RecogniseDocument)
};

// Where one file stands in the merge.
struct MergeFront {
    int64_t Next = 1;              // its next line to merge
    TimeValue NextTime = NoTime;   // the time that line belongs to
    TimeValue Carried = NoTime;    // the time of its last line merged
    int64_t Lines = 0;             // its lines as last looked at
    int64_t Bytes = 0;             // and its size
    bool LastOpen = false;         // its last line had no line end then (it may still grow)
};

struct TimeMerge {
    std::vector<MergeInput> Inputs;
    std::vector<uint8_t> Order;   // the input each merged line comes from, as far as settled
    // Checkpoint c stands before merged line c * MergeCheckpointLines + 1: entry
    // [c * inputs + f] holds how many lines of f were merged before it, and the time
    // carried from f's last one; Latest[c] the latest time merged before it.
    std::vector<int64_t> CheckpointLines;
    std::vector<TimeValue> CheckpointCarried;
    std::vector<TimeValue> CheckpointLatest;
    std::vector<MergeFront> Front;
    TimeValue Latest = NoTime;   // the latest time merged
    int64_t Total = 0;           // every line of every input
    // Each input's lines before merged line AtLine (0: none known), so that reading on
    // in order looks at one byte a line.
    int64_t AtLine = 0;
    std::vector<int64_t> AtCounts;
    std::vector<TimeOrder> Orders;   // each input's, sampled at the first Go to Time
    std::string Scratch;
    char Empty[1] = {0};
};

// Starts a merge of inputs (1..MaxMergeInputs documents that opened as text); false,
// leaving m empty, otherwise. Reads the first line of each.
bool StartMerge(TimeMerge& m, std::vector<MergeInput> inputs);

// Lines in the merge: every line of every input, as last looked at.
inline int64_t MergedLineCount(const TimeMerge& m) { return m.Total; }
// Lines whose place in the merge is settled (1..this can be read without merging more).
inline int64_t MergedSoFar(const TimeMerge& m) { return static_cast<int64_t>(m.Order.size()); }

// Settles the order up to line upTo (at most MergedLineCount) reading on in each file;
// false when control stopped it (what was settled stays settled).
bool FillMerge(TimeMerge& m, int64_t upTo, const TimeScanControl& control = {});

// Merged line n (1..MergedLineCount), settling the order up to it when it is not yet:
// the input it comes from (-1 for n out of range) and its line there.
struct MergedLine {
    int File = -1;
    int64_t Line = 0;
};
MergedLine MergedSource(TimeMerge& m, int64_t n);
// Merged line n's bytes as GetLine of its input gives them (valid until the next read of
// that input), its input in file (-1 and an empty line for n out of range).
char* GetMergedLine(TimeMerge& m, int64_t n, int& len, int& file);
// The time merged line n belongs to (in its own file, as LineTimeAt gives it).
TimeValue MergedLineTime(TimeMerge& m, int64_t n);
// Where line of input file stands in the merge, settling the order up to it; 0 when out
// of range.
int64_t MergedIndexOf(TimeMerge& m, int file, int64_t line);

// The first merged line at or after target. Inputs in time order are bisected one by one
// and the merge settled up to the place (every line before it is earlier); otherwise the
// line of the least time at or after target, as FindTime gives it in one file.
TimeFound FindMergedTime(TimeMerge& m, TimeValue target, const TimeScanControl& control = {});

// After the inputs' documents followed their files (FollowFile said Grown): the new lines
// join the merge. Appended: every settled line keeps its place and its text (new lines come
// after, or have not been reached). Reordered: lines from FirstChanged on differ from what
// they were (a new line is earlier than lines merged before it, or a last line merged
// before its line end came has changed). Rebuild: an input shrank or is no longer text;
// start the merge again.
enum class MergeChange : uint8_t { None, Appended, Reordered, Rebuild };
struct MergeGrowth {
    MergeChange Change = MergeChange::None;
    int64_t FirstChanged = 0;
};
MergeGrowth MergeInputsGrown(TimeMerge& m);

// Bytes the merged order holds (the order, the checkpoints, the fronts).
int64_t MergeMemory(const TimeMerge& m);

#endif
