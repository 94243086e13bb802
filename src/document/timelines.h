// The times of an open document's lines: the form they carry (recognised on a sample),
// the time each line belongs to (its own, or the nearest one above: a stack trace belongs
// to the line that logged it), the first and last time, and the first line at or after a
// time, by bisection when the lines are in time order and by a scan otherwise.
#ifndef LECTORIX_DOCUMENT_TIMELINES_H
#define LECTORIX_DOCUMENT_TIMELINES_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include "document/lineindex.h"
#include "document/timestamps.h"

// The text the recogniser reads from a line's bytes as GetLine gives them: 8-bit and
// UTF-8 as they are; UTF-16 narrowed into scratch (ASCII kept, anything else as 0x80;
// the first MaxTimeText characters).
constexpr int MaxTimeText = 256;
std::string_view TimeText(TextEncoding encoding, std::string_view bytes, std::string& scratch);

// The form the document's lines carry: a sample of its first lines and of a few places
// further on (a file that opens with a banner is still recognised). Reads with GetLine.
TimeRecogniser RecogniseDocument(Document& doc, const TimeContext& context);

// The time written on line (1..LineCount), NoTime when none.
TimeValue OwnLineTime(Document& doc, const TimeRecogniser& r, int64_t line);

// How far up a line without a time looks for the line it belongs to.
constexpr int64_t TimeLookBack = 1000;
// The time line belongs to: its own, else that of the nearest line above with one, at
// most lookBack lines up; NoTime when none is found. from (when given): the line the time
// was read on, 0 when none.
TimeValue LineTimeAt(Document& doc, const TimeRecogniser& r, int64_t line, int64_t* from = nullptr,
                     int64_t lookBack = TimeLookBack);

// The first and the last time of the document (File Information): the first stamped line
// among the first lookAhead lines, the last among the last lookAhead.
struct TimeSpan {
    TimeValue First = NoTime, Last = NoTime;
    int64_t FirstLine = 0, LastLine = 0;   // 0: none found
};
TimeSpan DocumentTimeSpan(Document& doc, const TimeRecogniser& r, int64_t lookAhead = TimeLookBack);

// Whether the lines' times never go back, judged on samples spread through the file.
enum class TimeOrder : uint8_t { Unknown, Ordered, Unordered };
constexpr int TimeOrderSamples = 65;
TimeOrder SampleTimeOrder(Document& doc, const TimeRecogniser& r, int samples = TimeOrderSamples);

// A scan's progress and stop: Progress is told about every 64 Ki lines how many of how
// many have been read and stops the scan by returning false; Cancel (when given) stops it
// when set, from another thread.
struct TimeScanControl {
    std::function<bool(int64_t done, int64_t total)> Progress;
    const std::atomic<bool>* Cancel = nullptr;
};

struct TimeFound {
    int64_t Line = 0;          // the line found; 0: no line is at or after the time
    TimeValue Time = NoTime;   // the time it belongs to
    bool Bisected = false;     // found by bisection (else by a scan)
    bool Cancelled = false;    // the scan was stopped; Line is 0
};

// The first line whose time (as LineTimeAt gives it) is at or after target. Ordered lines
// (order Unknown: sampled here) are bisected, reading about 2 log2(LineCount) lines; a
// bisection that meets a time out of order turns to the scan. The scan reads every line
// and gives the line of the least time at or after target, the first of them in the file:
// in a file that is out of order that is where the time asked for is nearest.
TimeFound FindTime(Document& doc, const TimeRecogniser& r, TimeValue target, TimeOrder order = TimeOrder::Unknown,
                   const TimeScanControl& control = {});

// The first n in [1, count] with at(n) >= target, for at non-decreasing (NoTime below
// every time); count + 1 when there is none. False when a probe met a time out of order
// (n is then meaningless). Shared by the document and the merge.
bool BisectTimes(int64_t count, const std::function<TimeValue(int64_t)>& at, TimeValue target, int64_t& n);

#endif
