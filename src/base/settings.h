// The program's options: the numeric settings table, the text settings, the recent
// files, and WIN.INI's international formats.
#ifndef LECTORIX_BASE_SETTINGS_H
#define LECTORIX_BASE_SETTINGS_H

#include <array>
#include <cstdint>
#include <string>

#include "base/colourrules.h"
#include "base/intl.h"
#include "base/profile.h"

constexpr int RecentFileSlots = 9;
constexpr size_t FontNameChars = 31;      // longest FontName kept; a longer one is cut
constexpr size_t FilterSpecChars = 127;   // longest FilterSpec kept

// Entry 1 (path[0]) is the most recent; paths are at most MAX_PATH characters.
struct RecentFiles {
    std::array<std::string, RecentFileSlots> path;
    int count = 0;
};

struct Settings {
    int16_t Fcolour = 0, Bcolour = 0, RlFcolour = 0, RlBcolour = 0, MkFcolour = 0, MkBcolour = 0, StFcolour = 0,
            StBcolour = 0, LkFcolour = 0, LkBcolour = 0, FdFcolour = 0, FdBcolour = 0, MlFcolour = 0, MlBcolour = 0;
    int16_t Ptabs = 0, Ruler = 0;
    int16_t FontSize = 0, FontWeight = 0, FontItalic = 0;   // FontSize held negative
    int16_t UseHeadFont = 0, HdFontSize = 0, HdFontWeight = 0, HdFontItalic = 0;
    int16_t UseBodyFont = 0, BdFontSize = 0, BdFontWeight = 0, BdFontItalic = 0;
    int16_t StatusLine = 0, ButtonBar = 0, ScrollBars = 0, SuppressMenu = 0, IconOnTop = 0;
    int16_t ExitOnEsc = 0, OemToAnsi = 0, FixedLineLen = 0, AutoZip = 0, MaxTextSize = 0;
    int16_t TabSize = 0, MinOnLaunch = 0, MaxLaunchApp = 0, MaxLineLen = 0, LoadOnDelete = 0;
    int16_t ShowTabs = 0;         // the tab strip: 0 never, 1 once a second tab opens, 2 always
    int16_t RestoreTabs = 0;      // 1: the tabs open at exit open again at the next start
    int16_t SingleInstance = 0;   // 1: a later start hands its files to the program running
    int16_t KeepMarks = 0;        // 1: a file's marks are kept when it closes, for its next open
    int16_t WrapLines = 0;        // 1: text mode shows long lines in rows of the window's width

    std::string FontName;     // at most 31 characters
    std::string FilterSpec;   // at most 127 characters; only read
    std::string EditorName;   // a program path, at most MAX_PATH characters
    std::string WindowSize;   // "x y width height"; empty when not stored
    RecentFiles Recent;
    ColourRules ColourRuleList;   // ColourRule1..; written by the Colour Rules dialog
};

struct SettingRow {
    const char* key;
    int16_t def;
    int16_t Settings::*value;
};

// The order of reading and writing.
extern const std::array<SettingRow, 47> SettingsTable;

// The largest font height kept (pixels): 72 points, the font dialog's largest listed
// size, at 144 dots per inch. A far larger one makes the system build glyphs of gigabytes.
constexpr int16_t MaxFontHeight = 144;
constexpr int16_t MaxFontWeight = 1000;

// A font height as held: negative, its size at most MaxFontHeight (0 stays 0).
int16_t HeldFontHeight(int32_t height);

// Brings every numeric setting into the range that makes sense for it: font heights and
// weights, flags to 0 or 1, the line lengths and tab width, ShowTabs to 0..2 (else its default), colours to palette indexes
// (else their default). Sizes must already be held negative.
void ClampSettings(Settings& settings);

// Reads every setting of the section (defaults for an empty section), brings the sizes to
// their negative form and the out-of-range values back into range, and compacts the
// recent files. ReadSettings({nullptr, ""}, s) gives every default.
// WindowSize and the colour rules are read here too: read the settings before
// ComputePlacement.
void ReadSettings(const ProfileSection& section, Settings& settings);

enum class WindowShow { Normal, Maximised, Minimised };

// The window SaveSettings records. For a normal or maximised window the rectangle is
// GetWindowRect's; for a minimised one it is the restored rectangle (GetWindowPlacement's
// rcNormalPosition). A window minimised from the maximised state is passed as Maximised.
struct SavedWindow {
    WindowShow show = WindowShow::Normal;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t screenWidth = 0, screenHeight = 0;
};

// The WindowSize text that brings the window back in the same state: a maximised window
// is written covering the screen (the placement turns that into a maximised start), a
// minimised one by its restored rectangle.
std::string WindowSizeText(const SavedWindow& window);

// Save Settings: the table in order (FontSize positive), FontName, EditorName, WindowSize;
// the values as ClampSettings leaves them, so nothing out of range is ever written back.
void SaveSettings(const ProfileSection& section, const Settings& settings, const SavedWindow& window);

// Writes SavedFile1..count and removes the keys after them, so no stale entry comes back.
void WriteRecentFiles(const ProfileSection& section, const RecentFiles& recent);

void ReadIntl(ProfileStore& store, IntlSettings& intl);

#endif
