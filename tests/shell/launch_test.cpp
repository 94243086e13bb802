/*
 * Checks the launch helpers without a window. QuoteArgument wraps an argument in quotes.
 * EditorArgument adds a dot to a file name that has no extension. SplitEditorCommand splits an
 * editor setting into a program and its arguments. PlanLaunch joins these to choose how a command
 * starts a document, the command line it builds, and the message shown if that fails.
 */
#include "shell/launch.h"

#include <gtest/gtest.h>

#include "base/ids.h"

TEST(LaunchTest, QuotedArgumentsReadBackUnchanged) {
    struct Case {
        const char* argument;
        const char* quoted;
    };
    const Case cases[] = {
        {"c:\\docs\\readme.txt", "\"c:\\docs\\readme.txt\""},
        {"c:\\my docs\\a&b;c.txt", "\"c:\\my docs\\a&b;c.txt\""},   // blanks and shell signs stay inside
        {"", "\"\""},
        {"c:\\dir\\", "\"c:\\dir\\\\\""},   // a trailing backslash must not eat the quote
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"\\\\server\\share\\f", "\"\\\\server\\share\\f\""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteArgument(c.argument), c.quoted) << c.argument;
}

TEST(LaunchTest, EditorGetsADotAfterANameWithoutExtension) {
    EXPECT_EQ(EditorArgument("c:\\docs\\readme"), "c:\\docs\\readme.");
    EXPECT_EQ(EditorArgument("c:\\docs\\readme.txt"), "c:\\docs\\readme.txt");
    EXPECT_EQ(EditorArgument("c:\\my.docs\\readme"), "c:\\my.docs\\readme.");   // a dot in a directory is no extension
    // A name that already ends in a dot gets no second dot.
    EXPECT_EQ(EditorArgument("c:\\docs\\notes."), "c:\\docs\\notes.");
}

TEST(LaunchTest, EditorNameSplitsIntoProgramAndArguments) {
    struct Case {
        const char* value;
        const char* program;
        const char* arguments;
    };
    // Blanks at either end are trimmed and a tab also separates. A quoted program may hold blanks,
    // and an unclosed quote makes the rest of the value the program with no arguments.
    const Case cases[] = {
        {"notepad", "notepad", ""},
        {"notepad /p", "notepad", "/p"},
        {"  notepad   /p  -x  ", "notepad", "/p  -x"},   // inner blanks are the arguments' own
        {"\"c:\\my tools\\ed.exe\" -n \"a b\"", "c:\\my tools\\ed.exe", "-n \"a b\""},
        {"\"c:\\my tools\\ed.exe\"", "c:\\my tools\\ed.exe", ""},
        {"\"c:\\unclosed ed.exe", "c:\\unclosed ed.exe", ""},
        {"c:\\tools\\ed.exe\t/r", "c:\\tools\\ed.exe", "/r"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const EditorCommand cmd = SplitEditorCommand(c.value);
        EXPECT_EQ(cmd.program, c.program) << c.value;
        EXPECT_EQ(cmd.arguments, c.arguments) << c.value;
    }
    // The arguments go between the quoted program and the quoted path, and the path still gets its
    // dot.
    const LaunchPlan plan = PlanLaunch(IDM_EDITFILE, false, false, "c:\\tools\\ed.exe", "c:\\d\\readme", "/p -x");
    EXPECT_EQ(plan.commandLine, "\"c:\\tools\\ed.exe\" /p -x \"c:\\d\\readme.\"");
    EXPECT_EQ(plan.program, "c:\\tools\\ed.exe");
}

TEST(LaunchTest, PlanFollowsTheCommandAndTheDocument) {
    const std::string editor = "c:\\tools\\ed.exe", text = "c:\\d\\readme", prog = "c:\\d\\app.exe";
    struct Case {
        int command;
        bool asProgram, inEditor;
        std::string path;
        LaunchWay way;
        std::string commandLine;
        int failure;
    };
    // In these cases, Edit File always opens the editor. Launch opens the editor for a document
    // marked inEditor and runs a program marked asProgram. Otherwise Launch uses the file
    // association with an empty command line. Each way expects its own failure message.
    const Case cases[] = {
        {IDM_LAUNCH, false, true, text, LaunchWay::Editor, "\"c:\\tools\\ed.exe\" \"c:\\d\\readme.\"",
         IDS_EDITORFAILED},
        {IDM_LAUNCH, true, false, prog, LaunchWay::Program, "\"c:\\d\\app.exe\"", IDS_PROGLAUNCHFAILED},
        {IDM_EDITFILE, true, false, prog, LaunchWay::Editor, "\"c:\\tools\\ed.exe\" \"c:\\d\\app.exe\"",
         IDS_EDITORFAILED},
        {IDM_LAUNCH, false, false, "c:\\d\\x.doc", LaunchWay::Association, "", IDS_ASSOCLAUNCHFAILED},
        {IDM_EDITFILE, false, false, "c:\\d\\x.doc", LaunchWay::Editor, "\"c:\\tools\\ed.exe\" \"c:\\d\\x.doc\"",
         IDS_EDITORFAILED},
    };
    for (const Case& c : cases) {
        const LaunchPlan plan = PlanLaunch(c.command, c.asProgram, c.inEditor, editor, c.path);
        EXPECT_EQ(plan.way, c.way) << c.path;
        EXPECT_EQ(plan.commandLine, c.commandLine) << c.path;
        EXPECT_EQ(plan.failureMessage, c.failure) << c.path;
    }
}
