// Another start of the program hands its files to the one already running (the
// SingleInstance option), as one WM_COPYDATA: dwData is LcxInstanceTag, the data this
// payload, little-endian throughout:
//
//   u32 version (InstanceHandOverVersion)   u32 flags (1: follow the files)
//   i64 first locked column   i64 first locked line   i32 locked columns   i32 locked rows
//   u32 number of paths (at most InstanceMaxPaths)
//   each path: u32 length in UTF-16 units (1..MaxPathChars), the units, one zero unit
//
// and nothing after the last path; the whole at most InstanceMaxBytes. The receiver
// answers LcxInstanceTag when it took the files, anything else means the sender opens
// them itself. The paths are full (the sender's working folder means nothing to the
// receiver) and are only ever opened as files.
#ifndef LECTORIX_SHELL_INSTANCE_H
#define LECTORIX_SHELL_INSTANCE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/viewstate.h"

constexpr uint32_t LcxInstanceTag = 0x4C435849;   // 'LCXI'
constexpr uint32_t InstanceHandOverVersion = 1;
constexpr size_t InstanceMaxPaths = 1000;
constexpr size_t InstanceMaxBytes = size_t{1} << 20;

// What a start hands over: its files (UTF-8) with the switches that still mean something to
// a program already running: -F, and -L for the first file.
struct InstanceFiles {
    std::vector<std::string> paths;
    bool follow = false;
    HeadingLock lock;
};

// The message's data; empty when it cannot be sent whole (too many paths or bytes, a path
// empty, too long or holding a NUL).
std::string MakeInstanceHandOver(const InstanceFiles& files);

// Reads the data, checking every length against what is left before anything is read, and
// the version, the flags, the lock's ranges, each path's terminator and that nothing
// follows; false (out untouched) for anything else. The paths are not judged here
// (HandedOverPathUsable).
bool ParseInstanceHandOver(const void* data, size_t size, InstanceFiles& out);

// A handed-over name the receiver opens: a full path (a drive and its root, \\server\share,
// or either behind \\?\), not a device (\\.\, \\?\ of anything else), a file name after its
// last separator, and a wild-card, if any, only in that file name.
bool HandedOverPathUsable(std::string_view path);

// The name that the running program's mutex and window are known by: one per user (the
// user's SID as text) and settings section (compared as the profile compares section
// names, without regard to ASCII case), and nothing a name may not hold.
std::string InstanceKey(std::string_view userSid, std::string_view section);

#endif
