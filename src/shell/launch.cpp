#include "shell/launch.h"

#include "base/ids.h"

std::string EditorArgument(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    const size_t dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasExtension ? path : path + ".";
}

LaunchPlan PlanLaunch(int command, bool launchAsProgram, bool launchInEditor, const std::string& editorProgram,
                      const std::string& path) {
    LaunchPlan plan;
    if (launchInEditor || command == IDM_EDITFILE) {
        plan.way = LaunchWay::Editor;
        plan.program = editorProgram;
        plan.commandLine = QuoteArgument(editorProgram) + " " + QuoteArgument(EditorArgument(path));
        plan.failureMessage = IDS_EDITORFAILED;
    } else if (launchAsProgram) {
        plan.way = LaunchWay::Program;
        plan.program = path;
        plan.commandLine = QuoteArgument(path);
        plan.failureMessage = IDS_PROGLAUNCHFAILED;
    } else {
        plan.way = LaunchWay::Association;
        plan.failureMessage = IDS_ASSOCLAUNCHFAILED;
    }
    return plan;
}
