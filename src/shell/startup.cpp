#include "shell/startup.h"

#include <algorithm>
#include <vector>

#include "base/numtext.h"

namespace {

// Spaces separate tokens, a run of them like one. Double quotes group (Explorer passes
// "%1" for paths with spaces) and are removed.
std::vector<std::string> SplitTokens(std::string_view line) {
    std::vector<std::string> tokens;
    std::string token;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ' ' && !quoted) {
            if (!token.empty()) tokens.push_back(std::move(token));
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) tokens.push_back(std::move(token));
    return tokens;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A lock number: the whole token must be one (a file name in its place is an error, not
// a 0). A missing token counts as 0; the caller reports the missing tokens.
bool LockNumber(const std::vector<std::string>& tokens, size_t i, int32_t& value) {
    value = 0;
    if (i >= tokens.size()) return true;
    std::string_view t = tokens[i];
    return ReadNumber(t, value) && t.empty();
}

// The four numbers after -L at tokens[i]: the locked area's first column and line, and
// how many columns and rows it holds. Zero or negative origins mean the first line or
// column; counts stay in the range the view's locked area can hold. Numbers read before a
// bad one stay. False when one is missing or is not a number.
bool ReadLock(const std::vector<std::string>& tokens, size_t i, HeadingLock& lock) {
    int32_t v[4];
    size_t read = 0;
    while (read < 4 && LockNumber(tokens, i + 1 + read, v[read])) ++read;
    for (size_t k = read; k < 4; ++k) v[k] = 0;
    lock.firstColumn = std::max<int64_t>(int64_t{v[0]} - 1, 0);
    lock.firstLine = std::max<int64_t>(int64_t{v[1]} - 1, 0);
    lock.columns = ClampInt(v[2], 0, 32767);
    lock.rows = ClampInt(v[3], 0, 32767);
    return read == 4 && i + 4 < tokens.size();
}

}   // namespace

CommandLine ParseCommandLine(std::string_view line) {
    CommandLine cl;
    const std::vector<std::string> tokens = SplitTokens(line);
    bool error = false;
    for (size_t i = 0; i < tokens.size() && !error; ++i) {
        const std::string& t = tokens[i];
        if (t[0] != '-') {
            error = !PathFits(t);
            if (!error) cl.StartFiles.push_back(t);
            continue;
        }
        // The switch text: the token after the dash, or the next token for a lone dash.
        std::string_view sw = std::string_view(t).substr(1);
        if (sw.empty()) {
            if (++i >= tokens.size()) {
                error = true;
                break;
            }
            sw = tokens[i];
        }
        const char letter = Upper(sw[0]);
        const std::string_view rest = sw.substr(1);
        if (letter == 'I') {
            if (rest.size() > MaxSectionChars) {
                error = true;
                break;
            }
            if (!rest.empty()) cl.SectionName = rest;
        } else if (letter == 'P') {
            cl.PrintAndExit = true;
        } else if (letter == 'F' && rest.empty()) {
            cl.Follow = true;
        } else if (letter == 'L') {
            if (!rest.empty()) {
                error = true;
                break;
            }
            error = !ReadLock(tokens, i, cl.Lock);
            i += 4;
        } else {
            std::string text(sw);
            for (size_t k = 1; k <= 3 && i + k < tokens.size(); ++k) text += ' ' + tokens[i + k];
            if (i + 3 >= tokens.size()) error = true;
            cl.PlacementText = std::move(text);
            i += 3;
        }
    }
    if (cl.SectionName.empty()) cl.SectionName = DefaultSectionName;
    if (!cl.StartFiles.empty()) cl.StartFileSpec = cl.StartFiles.back();
    if (error) {
        cl.CommandLineError = true;
        cl.StartFileSpec.clear();
        cl.StartFiles.clear();
        cl.PlacementText.clear();
        cl.SectionName.clear();
    }
    return cl;
}

namespace {

// The window holds its menu and a line of the view, and some monitor shows its caption
// and as much of its width as the least window has, so that it can be seen and moved.
bool Showable(const WindowPlacement& p, const PlacementInput& in) {
    if (p.width < in.leastWidth || p.height < in.leastHeight) return false;
    const auto shows = [&](const ScreenRect& m) {
        const int64_t width = std::min<int64_t>(int64_t{p.x} + p.width, m.right) - std::max(p.x, m.left);
        return width >= std::max(in.leastWidth, 1) && p.y >= m.top && int64_t{p.y} + in.captionHeight <= m.bottom;
    };
    if (in.monitors.empty()) return shows({0, 0, in.screenWidth, in.screenHeight});
    return std::any_of(in.monitors.begin(), in.monitors.end(), shows);
}

}   // namespace

WindowPlacement ComputePlacement(const PlacementInput& in) {
    WindowPlacement p;
    p.showCommand = in.showCommand;
    const int32_t defaultHeight = std::max(in.screenHeight - in.iconHeight - 2 * in.captionHeight, 0);
    auto setDefault = [&] {
        p.x = 0;
        p.y = 0;
        p.width = in.screenWidth;
        p.height = defaultHeight;
    };
    // The command line's placement wins over the section's WindowSize.
    const std::string_view text = !in.placementText.empty() ? in.placementText : in.windowSize;
    int32_t v[4] = {0, 0, 0, 0};
    if (text.empty()) {
        setDefault();
    } else if (!ReadFourNumbers(text, v)) {
        setDefault();   // unreadable text: default placement, normal state
        return p;
    } else {
        p.x = v[0];
        p.y = v[1];
        p.width = v[2];
        p.height = v[3];
    }
    p.x = ClampInt(p.x, 0, in.screenWidth);
    p.width = ClampInt(p.width, 0, in.screenWidth);
    p.y = ClampInt(p.y, 0, in.screenHeight);
    p.height = ClampInt(p.height, 0, in.screenHeight);

    if (p.x == 0 && p.y == 0 && p.width == in.screenWidth && p.height == in.screenHeight) {
        p.maximise = true;
        if (p.showCommand == ShowNormal) p.showCommand = ShowMaximized;
        setDefault();
    } else if (int64_t{p.x} + p.y + p.width + p.height == 0) {
        // A window created minimised is restored again by a plain SW_SHOWNORMAL.
        p.minimise = true;
        if (p.showCommand == ShowNormal) p.showCommand = ShowMinimized;
        setDefault();
    } else if (int64_t{p.width} + p.height == 0 || !Showable(p, in)) {
        // Off every monitor, or too small for the menu and a line: a bare title bar, or
        // nothing at all, would be all the user saw.
        setDefault();
    }
    return p;
}
