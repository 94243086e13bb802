// Command lines we build for other programs (the editor, the unzip tool) must split back,
// by the rules the C runtime uses to make argv, into exactly the arguments meant: the
// quoted path stays one argument whatever blanks, quotes or backslashes it holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/pathtext.h"
#include "shell/launch.h"
#include "check.h"

namespace {

// The C runtime's argv rules (the program name aside): 2n backslashes before a quote
// give n and the quote toggles; 2n+1 give n and a literal quote; "" inside quotes is a
// literal quote.
std::vector<std::string> SplitArguments(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) return args;
        std::string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            size_t slashes = 0;
            while (i < line.size() && line[i] == '\\') ++slashes, ++i;
            if (i < line.size() && line[i] == '"') {
                arg.append(slashes / 2, '\\');
                if (slashes % 2) {
                    arg += '"';
                } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    arg += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                arg.append(slashes, '\\');
                if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg += line[i++];
            }
        }
        args.push_back(std::move(arg));
    }
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string_view::npos) return 0;
    // One argument, any text: quoted, it reads back whole.
    const std::vector<std::string> one = SplitArguments(QuoteArgument(text));
    Check(one.size() == 1 && one[0] == text);

    // An EditorName value: the program is one piece, the arguments pass through as they
    // are, and the path comes last, whole.
    const size_t cut = text.find('\n');
    const std::string_view editor = text.substr(0, cut);
    const std::string path(cut == std::string_view::npos ? std::string_view("c:\\a b\\f") : text.substr(cut + 1));
    const EditorCommand cmd = SplitEditorCommand(editor);
    const size_t first = editor.find_first_not_of(" \t");
    if (first != std::string_view::npos && editor[first] == '"') Check(cmd.program.find('"') == std::string::npos);
    else Check(cmd.program.find_first_of(" \t") == std::string::npos);
    Check(cmd.arguments.empty() || (cmd.arguments.front() != ' ' && cmd.arguments.back() != ' '));
    Check(editor.find(cmd.arguments) != std::string_view::npos);
    if (cmd.program.empty() || path.empty()) return 0;
    const LaunchPlan plan = PlanLaunch(252, false, false, cmd.program, path, cmd.arguments);
    const std::vector<std::string> argv = SplitArguments(plan.commandLine);
    Check(argv.size() >= 2 && argv.front() == cmd.program);
    // Unless the arguments leave a quote open or end in a backslash (then they swallow
    // what follows, as they would on any command line), the path is last and whole.
    const std::vector<std::string> own = SplitArguments(cmd.arguments);
    const std::vector<std::string> probe = SplitArguments(cmd.arguments + " \"x\"");
    if (probe.size() == own.size() + 1 && probe.back() == "x")
        Check(argv.back() == EditorArgument(path) && argv.size() == own.size() + 2);
    return 0;
}
