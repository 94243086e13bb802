// Modal loops of our own (a print's abort procedure, the wait for the unzip tool, the lock
// chooser) dispatch messages that could close or replace the document under them. While
// one runs, files that arrive are held; they are applied when the outermost loop ends.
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

bool InModalLoop();

#endif
