// Start-up: what the command line asks for, and the main window's first placement.
// Plain inputs and results, so WinMain only feeds them Windows' values.
#ifndef LECTORIX_SHELL_STARTUP_H
#define LECTORIX_SHELL_STARTUP_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/pathtext.h"
#include "viewer/viewstate.h"

constexpr size_t MaxSectionChars = 19;
constexpr const char* DefaultSectionName = "Lectorix";

struct CommandLine {
    std::string StartFileSpec;   // the last file name or wild-card; empty when none (and after an error)
    // Every file name or wild-card given, in order: each opens in a tab of its own, the
    // last in front. Empty after an error.
    std::vector<std::string> StartFiles;
    std::string SectionName;     // "Lectorix" by default; empty after an error
    std::string PlacementText;   // "x y width height" from a switch such as -0; empty after an error
    bool PrintAndExit = false;
    bool Follow = false;   // -F: follow the file as it grows
    bool CommandLineError = false;
    HeadingLock Lock;   // -L, in view terms (zero-based origin, counts 0..32767);
                        // values read before an error stay in force
};

// Splits the line into tokens at spaces (double quotes group a token and are removed)
// and applies the switches -I<section>, -P, -F, -L c l w h and the placement switch.
CommandLine ParseCommandLine(std::string_view line);

// ShowWindow commands the placement reads and adjusts (the values Windows gives them).
constexpr int ShowNormal = 1;      // SW_SHOWNORMAL
constexpr int ShowMinimized = 2;   // SW_SHOWMINIMIZED
constexpr int ShowMaximized = 3;   // SW_SHOWMAXIMIZED

struct ScreenRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct PlacementInput {
    int32_t screenWidth = 0;          // SM_CXSCREEN
    int32_t screenHeight = 0;         // SM_CYSCREEN
    int32_t iconHeight = 0;           // SM_CYICON
    int32_t captionHeight = 0;        // SM_CYCAPTION
    std::string_view placementText;   // from the command line; wins over windowSize
    std::string_view windowSize;      // WindowSize of the section; empty when no section
    int showCommand = ShowNormal;     // nCmdShow
    // The least window that shows its menu and a line of the view, and the monitors (none:
    // the screen alone). A smaller placement is not used, nor one whose caption, and as much
    // of its width as the least window's, no monitor shows.
    int32_t leastWidth = 0, leastHeight = 0;
    std::vector<ScreenRect> monitors;
};

struct WindowPlacement {
    int32_t x = 0, y = 0, width = 0, height = 0;   // the restored rectangle
    bool maximise = false;                         // add WS_MAXIMIZE
    bool minimise = false;                         // add WS_MINIMIZE
    int showCommand = ShowNormal;
};

WindowPlacement ComputePlacement(const PlacementInput& in);

#endif
