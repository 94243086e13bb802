#include "base/savedtabs.h"

#include "base/numtext.h"
#include "base/pathtext.h"

namespace {

constexpr std::string_view TextWord = "text", HexWord = "hex";

std::string TabKey(size_t number) { return "Tab" + std::to_string(number); }

// A value longer than the longest path and its numbers is not one of ours; read whole
// otherwise, so a long path is never cut into another one.
constexpr size_t MaxValueChars = MaxPathChars + 64;

}   // namespace

std::string SavedTabText(const SavedTab& tab) {
    if (tab.path.empty() || tab.topLine < 0 || !PathFits(tab.path)) return {};
    // A line break or NUL would end the value early, and the file drops blanks at its
    // end: such a name is not kept.
    if (tab.path.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return {};
    if (tab.path.back() == ' ' || tab.path.back() == '\t') return {};
    return std::to_string(tab.topLine) + "," + std::string(tab.hexMode ? HexWord : TextWord) + "," + tab.path;
}

std::optional<SavedTab> ParseSavedTab(std::string_view text) {
    std::string_view line, mode;
    if (!NextField(text, line) || !NextField(text, mode)) return std::nullopt;
    SavedTab tab;
    if (!WholeNumber(line, tab.topLine) || tab.topLine < 0) return std::nullopt;
    if (mode != TextWord && mode != HexWord) return std::nullopt;
    tab.hexMode = mode == HexWord;
    if (text.empty() || !PathFits(text)) return std::nullopt;
    tab.path = std::string(text);
    return tab;
}

SavedTabs ReadSavedTabs(const ProfileSection& section) {
    SavedTabs saved;
    const int32_t front = ReadSettingInt(section, "FrontTab", 1);
    for (size_t number = 1; number <= MaxSavedTabs; ++number) {
        const std::string value = ReadSettingText(section, TabKey(number), "", MaxValueChars);
        if (value.empty()) break;
        std::optional<SavedTab> tab = ParseSavedTab(value);
        if (!tab) continue;
        if (static_cast<int64_t>(number) == front) saved.front = saved.tabs.size();
        saved.tabs.push_back(std::move(*tab));
    }
    return saved;
}

void WriteSavedTabs(const ProfileSection& section, const SavedTabs& saved) {
    std::vector<ProfileEntry> entries;
    size_t front = 0;
    for (size_t i = 0; i < saved.tabs.size() && entries.size() < MaxSavedTabs; ++i) {
        std::string text = SavedTabText(saved.tabs[i]);
        if (text.empty()) continue;
        // The front tab's number among those written; when it cannot be written, the
        // last one before it.
        if (i <= saved.front) front = entries.size() + 1;
        entries.push_back({TabKey(entries.size() + 1), std::move(text)});
    }
    const size_t written = entries.size();
    if (written > 0) entries.push_back({"FrontTab", std::to_string(front > 0 ? front : 1)});
    else DeleteSetting(section, "FrontTab");
    WriteSettingTexts(section, entries);
    // The keys of a longer session go, so that none of its tabs comes back.
    for (size_t number = written + 1; number <= MaxSavedTabs; ++number) {
        if (ReadSettingText(section, TabKey(number), "", 1).empty()) break;
        DeleteSetting(section, TabKey(number));
    }
}
