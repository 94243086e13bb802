// Help contexts the program asks for, and the topic of the compiled help file that
// each one opens. The help function turns a context into "LECTORIX.CHM::/<topic>".
#ifndef LECTORIX_BASE_HELPMAP_H
#define LECTORIX_BASE_HELPMAP_H

#include "base/ids.h"

#define LCX_HELPFILE "LECTORIX.CHM"   // beside the program

struct HelpTopic {
    int context;
    const char* file;
};

inline constexpr HelpTopic HelpTopics[] = {
    {HELPCTX_PREFERENCES, "preferences.htm"},   // Preferences dialog
    {HELPCTX_CUSTOMIZEBAR, "buttonbar.htm"},    // Customize Button Bar dialog
    {HELPCTX_INDEX, "index.htm"},               // Help Index, F1
    {HELPCTX_KEYBOARD, "keyboard.htm"},         // Help Keyboard
    {HELPCTX_HELPONHELP, "usinghelp.htm"},      // Using Help
    {HELPCTX_PAGESETUP, "pagesetup.htm"},       // Page Setup dialog
    {HELPCTX_PRINT, "printing.htm"},            // Print File dialog
};

// The topic for a context; an unknown context opens the index rather than nothing.
constexpr const char* HelpTopicFile(int context) {
    for (const HelpTopic& t : HelpTopics)
        if (t.context == context) return t.file;
    return "index.htm";
}

#endif
