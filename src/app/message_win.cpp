#include "app/message_win.h"

#include <shlwapi.h>
#include <cstdarg>

namespace {

MessageHook g_hook = nullptr;

int Raise(HWND owner, UINT textId, UINT style, va_list args) {
    // The text holds at most 199 characters; the formatted message at most 254, so
    // that no argument, however long, can overflow it.
    char format[200];
    char messageText[255];
    if (LoadStringA(GetModuleHandleA(nullptr), textId, format, sizeof format) <= 0) format[0] = '\0';
    wvnsprintfA(messageText, sizeof messageText, format, args);
    messageText[sizeof messageText - 1] = '\0';
    if (g_hook) return g_hook(owner, textId, messageText, style);
    return MessageBoxA(owner, messageText, "Lectorix", style);
}

}  // namespace

void SetMessageHook(MessageHook hook) { g_hook = hook; }

void ShowMessage(HWND owner, UINT textId, ...) {
    va_list args;
    va_start(args, textId);
    Raise(owner, textId, MB_OK | MB_ICONEXCLAMATION, args);
    va_end(args);
}

int AskYesNo(HWND owner, UINT textId, ...) {
    va_list args;
    va_start(args, textId);
    int answer = Raise(owner, textId, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, args);
    va_end(args);
    return answer == IDYES ? IDYES : IDNO;
}
