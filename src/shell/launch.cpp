/*
 * Turns the editor setting and launch options into a LaunchPlan: SplitEditorCommand separates the
 * editor's program from its arguments, EditorArgument shapes the file name, and PlanLaunch picks
 * the way and its failure message.
 */
#include "shell/launch.h"

#include "base/ids.h"

std::string EditorArgument(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    const size_t dot = path.find_last_of('.');
    // A dot counts only after the last separator, so "C:\dir.x\readme" becomes "C:\dir.x\readme."
    // while "a.txt" stays.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasExtension ? path : path + ".";
}

EditorCommand SplitEditorCommand(std::string_view value) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t i = 0;
    while (i < value.size() && blank(value[i])) ++i;
    EditorCommand cmd;
    size_t end;
    // A quoted program runs to the closing quote, or to the end of value without one; the quotes
    // are not kept.
    if (i < value.size() && value[i] == '"') {
        const size_t close = value.find('"', i + 1);
        end = close == std::string_view::npos ? value.size() : close + 1;
        cmd.program = value.substr(i + 1, (close == std::string_view::npos ? value.size() : close) - i - 1);
    } else {
        end = i;
        while (end < value.size() && !blank(value[end])) ++end;
        cmd.program = value.substr(i, end - i);
    }
    while (end < value.size() && blank(value[end])) ++end;
    size_t last = value.size();
    while (last > end && blank(value[last - 1])) --last;
    // Leading blanks, the quoted "C:\Tools\ed.exe" and then -n give the program C:\Tools\ed.exe
    // and the arguments -n.
    cmd.arguments = value.substr(end, last - end);
    return cmd;
}

LaunchPlan PlanLaunch(int command, bool launchAsProgram, bool launchInEditor, const std::string& editorProgram,
                      const std::string& path, const std::string& editorArguments) {
    LaunchPlan plan;
    // The editor wins over launchAsProgram when either launchInEditor or IDM_EDITFILE asks for it.
    if (launchInEditor || command == IDM_EDITFILE) {
        plan.way = LaunchWay::Editor;
        plan.program = editorProgram;
        plan.commandLine = QuoteArgument(editorProgram) + " ";
        if (!editorArguments.empty()) plan.commandLine += editorArguments + " ";
        plan.commandLine += QuoteArgument(EditorArgument(path));
        plan.failureMessage = IDS_EDITORFAILED;
    } else if (launchAsProgram) {
        plan.way = LaunchWay::Program;
        plan.program = path;
        plan.commandLine = QuoteArgument(path);
        plan.failureMessage = IDS_PROGLAUNCHFAILED;
    } else {
        // Association leaves program and commandLine empty.
        plan.way = LaunchWay::Association;
        plan.failureMessage = IDS_ASSOCLAUNCHFAILED;
    }
    return plan;
}
