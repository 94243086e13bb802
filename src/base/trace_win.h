// A timing trace of the running program, written only when the environment variable
// LECTORIX_TRACE names a file: the time from process start to the first paint of the
// view, each command's time from its message to the end of the paint it caused, each
// document opened and each search, with their bytes and time. One line an event,
// appended as it happens.
#ifndef LECTORIX_BASE_TRACE_WIN_H
#define LECTORIX_BASE_TRACE_WIN_H

#include <windows.h>
#include <cstdint>

bool TraceOn();
// A message taken from the queue: keys and commands start a command's timing.
void TraceMessage(const MSG& msg);
// The queue is empty: a command whose work caused no paint is finished.
void TraceIdle();
// The view has painted (showing a document, or still empty).
void TracePainted(bool document);
void TraceSearch(int64_t bytes, double seconds, bool found, bool cancelled);
// A document opened (its lines counted, unless the count was stopped): its size and time.
void TraceOpen(int64_t bytes, double seconds, bool cancelled);
// The match list's first line, seconds after the list began to fill.
void TraceListFirst(double seconds);
// The match list filled to the document's end: its rows, seconds after it began to fill.
void TraceListDone(int64_t rows, double seconds);
// A long job stopped by Esc, ms after the key was pressed.
void TraceCancel(unsigned long ms);
// Seconds on a steady clock.
double TraceClock();

#endif
