// Scoped kernel handles, device contexts and GDI objects, so every early return gives
// them back. The one place the program's Win32 code finds them.
#ifndef LECTORIX_BASE_HANDLES_WIN_H
#define LECTORIX_BASE_HANDLES_WIN_H

#include <windows.h>
#include <string>
#include <string_view>

struct PaintDC {
    HWND hwnd;
    PAINTSTRUCT ps{};
    HDC dc;
    explicit PaintDC(HWND w) : hwnd(w), dc(BeginPaint(w, &ps)) {}
    ~PaintDC() { EndPaint(hwnd, &ps); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
};

// GetDC/ReleaseDC; a null window gives the screen.
struct WindowDC {
    HWND hwnd;
    HDC dc;
    explicit WindowDC(HWND w) : hwnd(w), dc(GetDC(w)) {}
    ~WindowDC() {
        if (dc) ReleaseDC(hwnd, dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
};

// Selects an object into a DC and puts the previous one back.
struct SelectedObject {
    HDC dc;
    HGDIOBJ old;
    SelectedObject(HDC d, HGDIOBJ obj) : dc(d), old(obj ? SelectObject(d, obj) : nullptr) {}
    ~SelectedObject() {
        if (old) SelectObject(dc, old);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
};

// An object this scope created and deletes (after it has been deselected).
struct OwnedObject {
    HGDIOBJ object;
    explicit OwnedObject(HGDIOBJ o) : object(o) {}
    ~OwnedObject() {
        if (object) DeleteObject(object);
    }
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;
};

// A GDI object that outlives one scope: a window's or a job's font, brush, pen or bitmap.
// Reset deletes the one held before taking the next; the holder's end deletes the last.
// It converts to the handle, so it goes wherever the handle is taken.
template <class T>
struct KeptObject {
    T object = nullptr;
    KeptObject() = default;
    explicit KeptObject(T o) : object(o) {}
    ~KeptObject() { Reset(); }
    KeptObject(const KeptObject&) = delete;
    KeptObject& operator=(const KeptObject&) = delete;
    KeptObject(KeptObject&& other) noexcept : object(other.object) { other.object = nullptr; }
    KeptObject& operator=(KeptObject&& other) noexcept {
        if (this != &other) {
            Reset(other.object);
            other.object = nullptr;
        }
        return *this;
    }
    void Reset(T o = nullptr) {
        if (object) DeleteObject(object);
        object = o;
    }
    operator T() const { return object; }
};

// A device context this scope created (CreateCompatibleDC, CreateDC) and deletes.
struct OwnedDC {
    HDC dc;
    explicit OwnedDC(HDC d) : dc(d) {}
    ~OwnedDC() {
        if (dc) DeleteDC(dc);
    }
    OwnedDC(const OwnedDC&) = delete;
    OwnedDC& operator=(const OwnedDC&) = delete;
};

// A folder's change notification (FindFirstChangeNotificationW), which has a close of
// its own. Move-only; INVALID_HANDLE_VALUE means none, as the call gives on failure.
struct ChangeNotice {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ChangeNotice() = default;
    explicit ChangeNotice(HANDLE h) : handle(h) {}
    ~ChangeNotice() { reset(); }
    ChangeNotice(const ChangeNotice&) = delete;
    ChangeNotice& operator=(const ChangeNotice&) = delete;
    ChangeNotice(ChangeNotice&& other) noexcept : handle(other.handle) { other.handle = INVALID_HANDLE_VALUE; }
    ChangeNotice& operator=(ChangeNotice&& other) noexcept {
        if (this != &other) {
            reset();
            handle = other.handle;
            other.handle = INVALID_HANDLE_VALUE;
        }
        return *this;
    }
    bool valid() const { return handle && handle != INVALID_HANDLE_VALUE; }
    void reset() {
        if (valid()) FindCloseChangeNotification(handle);
        handle = INVALID_HANDLE_VALUE;
    }
};

// A kernel handle (process, thread, file) its owner closes: a scope, or a structure that
// keeps it (a file being viewed, a running helper). Null and INVALID_HANDLE_VALUE both
// mean none, as the calls that make handles give one or the other.
struct OwnedHandle {
    HANDLE handle = nullptr;
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE h) : handle(h) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    OwnedHandle(OwnedHandle&& other) noexcept : handle(other.release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    bool valid() const { return handle && handle != INVALID_HANDLE_VALUE; }
    // Closes the handle held and takes h.
    void reset(HANDLE h = nullptr) {
        if (valid()) CloseHandle(handle);
        handle = h;
    }
    HANDLE release() {
        HANDLE h = handle;
        handle = nullptr;
        return h;
    }
};

// A new file (CREATE_ALWAYS, readable by others meanwhile) written piece by piece, the one
// way Save As writes one. Finish closes it and, after a failure, leaves the system's reason
// as the thread's last error (a short write is a full disk).
class NewFile {
public:
    explicit NewFile(const std::wstring& path)
            : file_(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr)),
              error_(file_.valid() ? 0 : GetLastError()) {}
    bool valid() const { return file_.valid(); }
    bool Write(std::string_view piece) {
        DWORD written = 0;
        const DWORD wanted = static_cast<DWORD>(piece.size());
        if (!WriteFile(file_.handle, piece.data(), wanted, &written, nullptr)) error_ = GetLastError();
        else if (written != wanted) error_ = ERROR_HANDLE_DISK_FULL;
        else return true;
        return false;
    }
    bool Finish(bool ok) {
        file_.reset();
        if (!ok && error_ != 0) SetLastError(error_);
        return ok;
    }

private:
    OwnedHandle file_;
    DWORD error_;
};

#endif
