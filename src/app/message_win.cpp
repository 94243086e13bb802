#include "app/message_win.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "app/modalloop_win.h"
#include "base/wintext_win.h"

namespace {

MessageHook g_hook = nullptr;

// Texts and their arguments are UTF-8. The message is cut after 254 characters (never
// inside one), so that no argument, however long, makes a box taller than the screen.
int Raise(HWND owner, UINT textId, UINT style, va_list args, DWORD error = 0) {
    const std::string format = LoadText(GetModuleHandleW(nullptr), textId);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format.c_str(), args);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format.c_str(), again);
    va_end(again);
    std::wstring wide = Wide(text);
    constexpr size_t MaxChars = 254;
    if (wide.size() > MaxChars) {
        size_t cut = MaxChars;
        if (wide[cut - 1] >= 0xD800 && wide[cut - 1] <= 0xDBFF) --cut;   // keep a pair whole
        wide.resize(cut);
    }
    // The reason follows the cut text, so that a long name never pushes it out.
    const std::string reason = error ? SystemErrorText(error) : std::string();
    if (!reason.empty()) wide += L"\n\n" + Wide(reason);
    // A box without an owner leaves the frame enabled: files that arrive meanwhile wait.
    const ModalLoop modal;
    if (g_hook) return g_hook(owner, textId, Narrow(wide).c_str(), style);
    return MessageBoxW(owner, wide.c_str(), L"Lectorix", style);
}

}   // namespace

void SetMessageHook(MessageHook hook) { g_hook = hook; }

void ShowMessage(HWND owner, UINT textId, ...) {
    va_list args;
    va_start(args, textId);
    Raise(owner, textId, MB_OK | MB_ICONEXCLAMATION, args);
    va_end(args);
}

void ShowMessageWithReason(HWND owner, DWORD error, UINT textId, ...) {
    va_list args;
    va_start(args, textId);
    Raise(owner, textId, MB_OK | MB_ICONEXCLAMATION, args, error);
    va_end(args);
}

int AskYesNo(HWND owner, UINT textId, ...) {
    va_list args;
    va_start(args, textId);
    int answer = Raise(owner, textId, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, args);
    va_end(args);
    return answer == IDYES ? IDYES : IDNO;
}
