// The frame's tabs: each owns its document and the files it walks; its view is a child of
// the frame, which lays the active one out.
#include "shell/tabs_win.h"

#include <vector>

#include "base/ids.h"

namespace {

std::vector<std::unique_ptr<Tab>> Tabs;
size_t Active = 0;

}   // namespace

namespace {

// A tab and its view, which shows nothing yet; null when the view cannot be made.
std::unique_ptr<Tab> MakeTab(HWND frame, DWORD shown) {
    auto t = std::make_unique<Tab>();
    t->view = CreateWindowW(L"LctxMn", nullptr, WS_CHILD | WS_VSCROLL | WS_HSCROLL | shown, 0, 0, 0, 0, frame,
                            reinterpret_cast<HMENU>(ID_VIEW), App.instance, nullptr);
    if (!t->view) return nullptr;
    ViewWindow& v = t->View();
    v.doc = t->doc.get();
    v.walk = &t->walk;
    return t;
}

}   // namespace

bool CreateFirstTab(HWND frame) {
    Tabs.clear();
    std::unique_ptr<Tab> t = MakeTab(frame, WS_VISIBLE);
    if (!t) return false;
    Frame.view = t->view;
    Tabs.push_back(std::move(t));
    Active = 0;
    return true;
}

Tab* AddTab(HWND frame) {
    std::unique_ptr<Tab> t = MakeTab(frame, 0);
    if (!t) return nullptr;
    Tabs.push_back(std::move(t));
    return Tabs.back().get();
}

Tab& ActiveTab() { return *Tabs.at(Active); }

Tab* TabOfView(HWND view) {
    for (const auto& t : Tabs)
        if (t->view == view) return t.get();
    return nullptr;
}

void SetTabDocument(Tab& t, std::unique_ptr<DocumentSession> d) {
    t.doc = std::move(d);
    if (ViewWindow* v = ViewOf(t.view)) v->doc = t.doc.get();
}

size_t TabCount() { return Tabs.size(); }

Tab& TabAt(size_t i) { return *Tabs.at(i); }

void DestroyTabs() {
    Tabs.clear();
    Active = 0;
}
