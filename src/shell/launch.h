// What Launch and Edit File start, and how: the program, its quoted command line, and the
// message that reports a failure. The Win32 half (launch_win.cpp) starts it.
#ifndef LECTORIX_SHELL_LAUNCH_H
#define LECTORIX_SHELL_LAUNCH_H

#include <string>
#include <string_view>
#include "base/pathtext.h"   // QuoteArgument

enum class LaunchWay { Program, Editor, Association };

struct LaunchPlan {
    LaunchWay way = LaunchWay::Association;
    std::string program;       // the program to run (Program and Editor)
    std::string commandLine;   // program and argument, each quoted
    int failureMessage = 0;    // string number shown when the start fails
};

// An EditorName value split into the program and the arguments that follow it: the
// program is a quoted path (quotes removed) or the text up to the first blank; the
// arguments are the rest after the blanks, passed on unchanged.
struct EditorCommand {
    std::string program;
    std::string arguments;
};
EditorCommand SplitEditorCommand(std::string_view value);

// command is Launch (223) or Edit File (252). The editor gets the path with a dot added
// when the file name has no extension, so it does not add its own. editorProgram is the
// editor's full path (as found on the search path) and editorArguments its own arguments,
// both ignored unless the editor is started; the path comes last, quoted.
LaunchPlan PlanLaunch(int command, bool launchAsProgram, bool launchInEditor, const std::string& editorProgram,
                      const std::string& path, const std::string& editorArguments = {});

// The path as the editor is given it.
std::string EditorArgument(const std::string& path);

#endif
