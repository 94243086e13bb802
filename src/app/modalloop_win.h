// Modal loops dispatch messages that could close or replace the document under them: our
// own (a print's abort procedure, the wait for the unzip tool, the lock chooser, a message
// box) and every dialog, which disables the frame while it runs. While one runs, files
// that arrive are held; they are applied when the outermost loop ends, or when the frame
// is enabled again.
#ifndef LECTORIX_APP_MODALLOOP_WIN_H
#define LECTORIX_APP_MODALLOOP_WIN_H

#include <windows.h>

class ModalLoop {
public:
    ModalLoop();
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;
};

// A loop of ours runs, or a dialog has the frame disabled.
bool InModalLoop();

#endif
