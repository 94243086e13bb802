// LECTORIX.INI can be edited by hand. Whatever it holds, every numeric setting is read
// into its range, reading is stable under a second clamp, and Save Settings writes back
// values that read back the same.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/pathtext.h"
#include "base/settings.h"
#include "base/unicode.h"
#include "shell/startup.h"
#include "check.h"

namespace {

std::string OwnFile() {
    static const std::string path = "/tmp/lcxfuzz-settings-" + std::to_string(getpid()) + ".ini";
    return path;
}

bool SameNumbers(const Settings& a, const Settings& b) {
    for (const SettingRow& row : SettingsTable)
        if (a.*row.value != b.*row.value) return false;
    return true;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(OwnFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    IniFileStore store(OwnFile(), "/nonexistent/win.ini");
    const ProfileSection section{&store, "Lectorix"};
    Settings s;
    ReadSettings(section, s);

    for (int16_t size : {s.FontSize, s.HdFontSize, s.BdFontSize}) Check(size <= 0 && size >= -MaxFontHeight);
    for (int16_t weight : {s.FontWeight, s.HdFontWeight, s.BdFontWeight}) Check(weight >= 0 && weight <= MaxFontWeight);
    Check(s.TabSize >= 2 && s.TabSize <= 16);
    Check(s.FixedLineLen >= 1 && s.FixedLineLen <= 255);
    Check(s.MaxLineLen == 0 || s.MaxLineLen >= 80);   // 0: no limit; at most INT16_MAX as read
    for (int16_t c : {s.Fcolour, s.Bcolour, s.RlFcolour, s.RlBcolour, s.MkFcolour, s.MkBcolour, s.StFcolour,
                      s.StBcolour, s.LkFcolour, s.LkBcolour})
        Check(c >= 0 && c <= 15);
    for (int16_t flag :
         {s.Ptabs, s.Ruler, s.StatusLine, s.ButtonBar, s.ScrollBars, s.AutoZip, s.LoadOnDelete, s.WrapLines})
        Check(flag == 0 || flag == 1);
    // Texts are kept by characters (a font name) or by the system's path limit in UTF-16
    // units (the editor, the recent files), never by bytes.
    Check(Utf8Length(s.FontName) <= FontNameChars && PathFits(s.EditorName) && s.Recent.count <= RecentFileSlots);
    for (int k = 0; k < s.Recent.count; ++k) {
        const std::string& path = s.Recent.path[static_cast<size_t>(k)];
        Check(!path.empty() && PathFits(path));
    }
    Settings again = s;
    ClampSettings(again);
    Check(SameNumbers(again, s));

    SaveSettings(section, s, SavedWindow{});
    Settings back;
    ReadSettings(section, back);
    Check(SameNumbers(back, s));
    return 0;
}
