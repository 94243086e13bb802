// The frame's tabs: each owns its document and the files it walks; its view is a child of
// the frame, which lays the active one out.
#include "shell/tabs_win.h"

#include <vector>

#include "base/ids.h"

namespace {

std::vector<std::unique_ptr<Tab>> Tabs;
size_t Active = 0;

}   // namespace

bool CreateFirstTab(HWND frame) {
    Tabs.clear();
    auto t = std::make_unique<Tab>();
    t->view = CreateWindowW(L"LctxMn", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0, frame,
                            reinterpret_cast<HMENU>(ID_VIEW), App.instance, nullptr);
    if (!t->view) return false;
    ViewWindow& v = t->View();
    v.doc = t->doc.get();
    v.walk = &t->walk;
    Frame.view = t->view;
    Tabs.push_back(std::move(t));
    Active = 0;
    return true;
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
