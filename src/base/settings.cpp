/*
 * Reads, normalises and writes the program's options. SettingsTable drives the numeric settings:
 * ReadSettings reads each row as a 16-bit value and settles the font heights to their negative
 * form. ClampSettings then brings every value into range, and after that the text settings, recent
 * files and colour rules are read. SaveSettings clamps a copy and hands everything to one
 * WriteSettingTexts call, while WriteRecentFiles writes or deletes each SavedFile key on its own.
 * ReadIntl reads the intl formats from WIN.INI.
 */
#include "base/settings.h"

#include <algorithm>
#include <cstdlib>

#include "base/numtext.h"
#include "base/pathtext.h"

// def is the value used when a key is absent, and for colour keys it also replaces an index
// outside 0..15.
const std::array<SettingRow, 47> SettingsTable = {{
    {"Fcolour", 7, &Settings::Fcolour},
    {"Bcolour", 1, &Settings::Bcolour},
    {"RlFcolour", 0, &Settings::RlFcolour},
    {"RlBcolour", 6, &Settings::RlBcolour},
    {"MkFcolour", 0, &Settings::MkFcolour},
    {"MkBcolour", 6, &Settings::MkBcolour},
    {"StFcolour", 0, &Settings::StFcolour},
    {"StBcolour", 8, &Settings::StBcolour},
    {"LkFcolour", 7, &Settings::LkFcolour},
    {"LkBcolour", 9, &Settings::LkBcolour},
    {"FdFcolour", 0, &Settings::FdFcolour},
    {"FdBcolour", 3, &Settings::FdBcolour},
    {"MlFcolour", 7, &Settings::MlFcolour},
    {"MlBcolour", 13, &Settings::MlBcolour},
    {"Ptabs", 0, &Settings::Ptabs},
    {"Ruler", 0, &Settings::Ruler},
    {"FontSize", -13, &Settings::FontSize},
    {"FontWeight", 400, &Settings::FontWeight},
    {"FontItalic", 0, &Settings::FontItalic},
    {"UseHeadFont", 0, &Settings::UseHeadFont},
    {"HdFontSize", 0, &Settings::HdFontSize},
    {"HdFontWeight", 0, &Settings::HdFontWeight},
    {"HdFontItalic", 0, &Settings::HdFontItalic},
    {"UseBodyFont", 0, &Settings::UseBodyFont},
    {"BdFontSize", 0, &Settings::BdFontSize},
    {"BdFontWeight", 0, &Settings::BdFontWeight},
    {"BdFontItalic", 0, &Settings::BdFontItalic},
    {"StatusLine", 1, &Settings::StatusLine},
    {"ButtonBar", 1, &Settings::ButtonBar},
    {"ScrollBars", 1, &Settings::ScrollBars},
    {"SuppressMenu", 0, &Settings::SuppressMenu},
    {"IconOnTop", 0, &Settings::IconOnTop},
    {"ExitOnEsc", 0, &Settings::ExitOnEsc},
    {"OemToAnsi", 0, &Settings::OemToAnsi},
    {"FixedLineLen", 75, &Settings::FixedLineLen},
    {"AutoZip", 0, &Settings::AutoZip},
    {"MaxTextSize", 0, &Settings::MaxTextSize},
    {"TabSize", 8, &Settings::TabSize},
    {"MinOnLaunch", 0, &Settings::MinOnLaunch},
    {"MaxLaunchApp", 0, &Settings::MaxLaunchApp},
    {"MaxLineLen", 0, &Settings::MaxLineLen},
    {"LoadOnDelete", 0, &Settings::LoadOnDelete},
    {"ShowTabs", 1, &Settings::ShowTabs},
    {"RestoreTabs", 0, &Settings::RestoreTabs},
    {"SingleInstance", 0, &Settings::SingleInstance},
    {"KeepMarks", 0, &Settings::KeepMarks},
    {"WrapLines", 0, &Settings::WrapLines},
}};

namespace {

// This matches keys ending in "colour" with something before the suffix: "Fcolour" matches,
// "colour" alone does not.
bool IsColourKey(std::string_view key) { return key.size() > 6 && key.substr(key.size() - 6) == "colour"; }

// Keys whose value only says on or off.
bool IsFlag(int16_t Settings::*v) {
    // Every member listed here is forced to 0 or 1 by ClampSettings; ShowTabs is left out because
    // it takes 0..2.
    static constexpr int16_t Settings::*flags[] = {
        &Settings::Ptabs,        &Settings::Ruler,        &Settings::FontItalic,   &Settings::UseHeadFont,
        &Settings::HdFontItalic, &Settings::UseBodyFont,  &Settings::BdFontItalic, &Settings::StatusLine,
        &Settings::ButtonBar,    &Settings::ScrollBars,   &Settings::SuppressMenu, &Settings::IconOnTop,
        &Settings::ExitOnEsc,    &Settings::OemToAnsi,    &Settings::AutoZip,      &Settings::MinOnLaunch,
        &Settings::MaxLaunchApp, &Settings::LoadOnDelete, &Settings::RestoreTabs,  &Settings::SingleInstance,
        &Settings::KeepMarks,    &Settings::WrapLines,
    };
    for (auto f : flags)
        if (f == v) return true;
    return false;
}

// The narrowing cast keeps the value only while lo and hi lie within the int16_t range.
int16_t Clamp16(int32_t v, int32_t lo, int32_t hi) { return static_cast<int16_t>(ClampInt(v, lo, hi)); }

}   // namespace

int16_t HeldFontHeight(int32_t height) {
    // The magnitude is taken in 64 bits so that negating INT32_MIN cannot overflow; 13 gives -13,
    // -200 gives -144, and 0 stays 0.
    const int64_t size = height < 0 ? -int64_t{height} : height;
    return static_cast<int16_t>(-std::min<int64_t>(size, MaxFontHeight));
}

void ClampSettings(Settings& s) {
    s.FontSize = HeldFontHeight(s.FontSize);
    s.HdFontSize = HeldFontHeight(s.HdFontSize);
    s.BdFontSize = HeldFontHeight(s.BdFontSize);
    s.FontWeight = Clamp16(s.FontWeight, 0, MaxFontWeight);
    s.HdFontWeight = Clamp16(s.HdFontWeight, 0, MaxFontWeight);
    s.BdFontWeight = Clamp16(s.BdFontWeight, 0, MaxFontWeight);
    // 0: lines of any length are text.
    s.MaxLineLen = s.MaxLineLen <= 0 ? 0 : Clamp16(s.MaxLineLen, 80, INT16_MAX);
    // An edited file must not hand the line index a tab width or line length it cannot
    // use, nor the palette an index past its 16 colours.
    s.TabSize = Clamp16(s.TabSize, 2, 16);
    // FixedLineLen 0 becomes 1 and 300 becomes 255; before this step, a MaxLineLen of 0 or less
    // became 0, and 1..79 was raised to 80.
    s.FixedLineLen = Clamp16(s.FixedLineLen, 1, 255);
    if (s.ShowTabs < 0 || s.ShowTabs > 2) s.ShowTabs = 1;
    for (const SettingRow& row : SettingsTable) {
        int16_t& v = s.*row.value;
        // Colours fall back to their table default rather than being clamped, so an Fcolour of 16
        // becomes 7; flags turn any non-zero value, even -1, into 1.
        if (IsColourKey(row.key) && (v < 0 || v > 15)) v = row.def;
        if (IsFlag(row.value)) v = v != 0 ? 1 : 0;
    }
}

void ReadSettings(const ProfileSection& section, Settings& s) {
    for (const SettingRow& row : SettingsTable) {
        // ReadSettingInt returns 32 bits, so the value is clamped to the int16_t range first;
        // 40000 is held as 32767 instead of wrapping.
        s.*row.value = Clamp16(ReadSettingInt(section, row.key, row.def), -32768, 32767);
    }
    s.FontSize = HeldFontHeight(s.FontSize);
    // A head or body size of 0 follows the main font: FontSize 13 with HdFontSize 0 gives -13 for
    // both, which is why FontSize is settled first.
    s.HdFontSize = s.HdFontSize != 0 ? HeldFontHeight(s.HdFontSize) : s.FontSize;
    s.BdFontSize = s.BdFontSize != 0 ? HeldFontHeight(s.BdFontSize) : s.FontSize;
    ClampSettings(s);

    s.FontName = ReadSettingText(section, "FontName", "System", FontNameChars);
    s.FilterSpec = ReadSettingText(section, "FilterSpec", "", FilterSpecChars);
    // A program path is never cut: one too long to be a path is not used.
    s.EditorName = ReadSettingText(section, "EditorName", "notepad", MaxPathChars + 1);
    if (!PathFits(s.EditorName)) s.EditorName = "notepad";
    s.WindowSize = ReadSettingText(section, "WindowSize", "", MaxPathChars);

    // Recent files: the non-empty slots move up in order; a path too long is dropped.
    s.Recent = RecentFiles{};
    for (int k = 1; k <= RecentFileSlots; ++k) {
        std::string p = ReadSettingText(section, "SavedFile" + std::to_string(k), "", MaxPathChars + 1);
        if (p.empty() || !PathFits(p)) continue;
        // Filled slots move up: an empty SavedFile1 and a set SavedFile2 put SavedFile2 in path[0]
        // with count 1, and count cannot pass RecentFileSlots because the loop runs only that many
        // times.
        s.Recent.path[static_cast<size_t>(s.Recent.count++)] = std::move(p);
    }
    s.ColourRuleList = ReadColourRules(section);
}

std::string WindowSizeText(const SavedWindow& w) {
    int32_t left = w.left, top = w.top, right = w.right, bottom = w.bottom;
    if (w.show == WindowShow::Maximised) {
        // A maximised window's frame need not reach past the screen (a task bar keeps
        // it short), so make sure the text reads back as the whole screen.
        left = std::min(left, 0);
        top = std::min(top, 0);
        right = std::max(right, w.screenWidth);
        bottom = std::max(bottom, w.screenHeight);
    }
    // Width and height are worked out in 64 bits so that right - left cannot overflow; a maximised
    // frame of -8,-8,1928,1048 on a 1920x1080 screen gives "-8 -8 1936 1088".
    return std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(int64_t{right} - left) + " " +
           std::to_string(int64_t{bottom} - top);
}

void SaveSettings(const ProfileSection& section, const Settings& held, const SavedWindow& window) {
    // Only a copy is clamped, so the caller's settings stay as they were.
    Settings s = held;
    ClampSettings(s);
    // One write of the whole lot: the file may be large.
    std::vector<ProfileEntry> entries;
    for (const SettingRow& row : SettingsTable) {
        int32_t v = s.*row.value;
        // Only FontSize is written as a magnitude; the head and body sizes go out negative, and
        // ReadSettings accepts either sign through HeldFontHeight.
        if (row.value == &Settings::FontSize) v = std::abs(v);
        entries.push_back({row.key, std::to_string(v)});
    }
    // FilterSpec, the recent files and the colour rules are not written here.
    entries.push_back({"FontName", s.FontName});
    entries.push_back({"EditorName", s.EditorName});
    entries.push_back({"WindowSize", WindowSizeText(window)});
    WriteSettingTexts(section, entries);
}

void WriteRecentFiles(const ProfileSection& section, const RecentFiles& recent) {
    // A count outside 0..RecentFileSlots is clamped, so path is never indexed past its nine slots.
    const int count = ClampInt(recent.count, 0, RecentFileSlots);
    for (int k = 1; k <= RecentFileSlots; ++k) {
        const std::string key = "SavedFile" + std::to_string(k);
        if (k <= count) {
            WriteSettingText(section, key, recent.path[static_cast<size_t>(k - 1)]);
        } else {
            DeleteSetting(section, key);
        }
    }
}

void ReadIntl(ProfileStore& store, IntlSettings& intl) {
    auto text = [&](const char* key, const char* def, size_t maxChars) {
        // Text values are cut to maxChars: sDate and sTime keep one character, and s1159 and s2359
        // keep up to four.
        std::string v = store.GetWinIniString("intl", key, def);
        if (v.size() > maxChars) v.resize(maxChars);
        return v;
    };
    intl.iTime = ParseProfileInt(store.GetWinIniString("intl", "iTime", ""), 0);
    intl.iDate = ParseProfileInt(store.GetWinIniString("intl", "iDate", ""), 0);
    intl.iMeasure = ParseProfileInt(store.GetWinIniString("intl", "iMeasure", ""), 0);
    intl.sDate = text("sDate", "/", 1);
    intl.sTime = text("sTime", ":", 1);
    intl.s1159 = text("s1159", "AM", 4);
    intl.s2359 = text("s2359", "PM", 4);
}
