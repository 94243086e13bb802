// The colour rules as the painters use them, and the Colour Rules dialog: a list of the
// rules in order beside the fields of the one chosen, which every change writes through
// to the working copy; OK takes the copy into the options and the settings file.
#include "search/colourrules_win.h"

#include <memory>
#include <vector>

#include "app/message_win.h"
#include "base/ids.h"
#include "base/wintext_win.h"
#include "search/colourmatch.h"
#include "search/regex.h"
#include "viewer/encoding_win.h"
#include "viewer/palette_win.h"
#include "viewer/view_win.h"

namespace {

// The rules compiled for one way of reading text.
struct CompiledFor {
    // Together with ebcdic and cases, this is the key of a compiled set: documents that differ in
    // any of the three get entries of their own.
    TextEncoding encoding;
    bool ebcdic;
    // Null for a Unicode document; otherwise the address of the shown byte case table, compared by
    // address and not by content.
    const ByteCase* cases;
    CompiledRules rules;
    // Its compiled pointer is aimed at rules in the same entry, so each entry is kept behind a
    // unique_ptr and neither moves when Compiled grows.
    DocumentColours source;
};
// One entry for each way of reading met since the rules last changed; only ColourRulesChanged
// empties it.
std::vector<std::unique_ptr<CompiledFor>> Compiled;
bool BadNoted = false;   // the note on patterns skipped was given for these rules

// A rule counts only when it is enabled and has text, so with every rule off nothing is compiled
// and no entry is made.
bool AnyRuleOn() {
    for (const ColourRule& r : Options.ColourRuleList)
        if (r.enabled && !r.text.empty()) return true;
    return false;
}

}   // namespace

ColourSource* RuleColoursOf(Document& doc) {
    // A document without a main cache gets no colours and makes no entry.
    if (!AnyRuleOn() || !doc.Cache.Main) return nullptr;
    // Only 8-bit text is EBCDIC-translated; a Unicode document never is, whatever EbcdicToAscii
    // says.
    const bool ebcdic = EbcdicToAscii && !IsUnicode(doc.Encoding);
    const ByteCase* cases = IsUnicode(doc.Encoding) ? nullptr : &ShownByteCase();
    CompiledFor* c = nullptr;
    // An entry is added only when none matches, so at most one entry can match here.
    for (auto& k : Compiled)
        if (k->encoding == doc.Encoding && k->ebcdic == ebcdic && k->cases == cases) c = k.get();
    if (!c) {
        c = Compiled
                .emplace_back(std::make_unique<CompiledFor>(
                    CompiledFor{doc.Encoding,
                                ebcdic,
                                cases,
                                CompileColourRules(Options.ColourRuleList, doc.Encoding, cases, ebcdic),
                                {}}))
                .get();
        // Set once the entry sits in its heap place, which later growth of Compiled does not move.
        c->source.compiled = &c->rules;
        if (!c->rules.bad.empty() && !BadNoted) {
            // One note for the list, however many of its patterns were skipped; posted, so
            // that the paint that asked is over before the status line changes.
            BadNoted = true;
            if (Frame.status) PostMessageW(Frame.status, UM_STATUSTEXT, IDS_COLOURRULESBAD, 0);
        }
    }
    // Every pattern failed to compile: no source, but the entry stays, so later paints do not
    // compile the list again.
    if (c->rules.rules.empty()) return nullptr;
    // One source serves every document read the same way, so doc is aimed again at each call, at
    // the caller's document.
    c->source.doc = &doc;
    return &c->source;
}

void ColourRulesChanged() {
    // Destroys every entry, which leaves any ColourSource handed out before pointing at nothing;
    // RunColourRulesDialog repaints every view straight after calling this.
    Compiled.clear();
    // Lets the status note be posted again for the new list.
    BadNoted = false;
}

namespace {

// The dialog's working copy: nothing reaches the options before OK.
struct RulesWork {
    ColourRules rules;
    int chosen = -1;        // the rule whose fields are shown; -1: none
    bool loading = false;   // the fields are being filled: their notifications change nothing
};
// Reset when the dialog opens and again when it closes.
RulesWork Work;

// Combo item k stands for palette index k - 1, so item 0 ("Default") is colour -1 and item 5 is
// colour 4.
constexpr int kColourChoices = 17;   // "Default", then the 16 palette colours

std::string RuleLine(const ColourRule& r) {
    // Off comes first: a disabled rule shows the off line whether it colours lines or matches.
    const UINT id = !r.enabled ? IDS_RULE_OFF : r.wholeLine ? IDS_RULE_LINE : IDS_RULE_MATCHES;
    return FormatText(LoadText(App.instance, id).c_str(), r.text.c_str());
}

void FillList(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_CR_LIST);
    // Redraw is off while the list is emptied and refilled; the invalidate below then repaints it
    // once.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const ColourRule& r : Work.rules)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(RuleLine(r)).c_str()));
    // A chosen of -1 goes as WPARAM(-1), which leaves no line selected.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(Work.chosen), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// The list's line of the chosen rule after a change of its fields.
void RenameChosen(HWND dialog) {
    if (Work.chosen < 0) return;
    HWND list = GetDlgItem(dialog, IDC_CR_LIST);
    const auto at = static_cast<WPARAM>(Work.chosen);
    // A list box cannot change a line's text, so the line is deleted and inserted again at the
    // same place, then selected again.
    SendMessageW(list, LB_DELETESTRING, at, 0);
    SendMessageW(list, LB_INSERTSTRING, at,
                 reinterpret_cast<LPARAM>(Wide(RuleLine(Work.rules[static_cast<size_t>(Work.chosen)])).c_str()));
    SendMessageW(list, LB_SETCURSEL, at, 0);
}

const int kFieldIds[] = {IDC_CR_TEXT,    IDC_CR_REGEX, IDC_CR_MATCHCASE, IDC_CR_WHOLELINE,
                         IDC_CR_MATCHES, IDC_CR_FORE,  IDC_CR_BACK,      IDC_CR_ENABLED,
                         IDC_CR_DELETE,  IDC_CR_UP,    IDC_CR_DOWN,      IDC_CR_SAMPLE};

// The chosen rule's fields, or blank and grayed fields without one.
void ShowChosen(HWND dialog) {
    // The calls below send notifications that reach TakeFields; loading makes them change nothing
    // until it is cleared at the end.
    Work.loading = true;
    const bool any = Work.chosen >= 0 && Work.chosen < static_cast<int>(Work.rules.size());
    // A default rule when none is chosen, so the grayed fields show default values.
    const ColourRule r = any ? Work.rules[static_cast<size_t>(Work.chosen)] : ColourRule{};
    SetItemText(dialog, IDC_CR_TEXT, any ? r.text : std::string());
    CheckDlgButton(dialog, IDC_CR_REGEX, r.regex ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_CR_MATCHCASE, r.matchCase ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(dialog, IDC_CR_WHOLELINE, IDC_CR_MATCHES, r.wholeLine ? IDC_CR_WHOLELINE : IDC_CR_MATCHES);
    CheckDlgButton(dialog, IDC_CR_ENABLED, r.enabled ? BST_CHECKED : BST_UNCHECKED);
    // A colour of -1 (default) selects item 0, matching kColourChoices.
    SendDlgItemMessageW(dialog, IDC_CR_FORE, CB_SETCURSEL, static_cast<WPARAM>(r.fore + 1), 0);
    SendDlgItemMessageW(dialog, IDC_CR_BACK, CB_SETCURSEL, static_cast<WPARAM>(r.back + 1), 0);
    // Every field follows any; Up and Down are then narrowed, Up off at the first rule and Down
    // off at the last.
    for (int id : kFieldIds) EnableWindow(GetDlgItem(dialog, id), any);
    if (any) {
        EnableWindow(GetDlgItem(dialog, IDC_CR_UP), Work.chosen > 0);
        EnableWindow(GetDlgItem(dialog, IDC_CR_DOWN), Work.chosen + 1 < static_cast<int>(Work.rules.size()));
    }
    InvalidateRect(GetDlgItem(dialog, IDC_CR_SAMPLE), nullptr, TRUE);
    Work.loading = false;
}

void Choose(HWND dialog, int index) {
    // The clamp keeps the index in range: deleting the last rule and choosing its place lands on
    // the new last; an empty list gives -1.
    Work.chosen = Work.rules.empty() ? -1 : std::clamp(index, 0, static_cast<int>(Work.rules.size()) - 1);
    FillList(dialog);
    ShowChosen(dialog);
}

// A field changed: the chosen rule takes it.
void TakeFields(HWND dialog) {
    // Notifications while ShowChosen fills the fields, or with no rule chosen, are ignored.
    if (Work.loading || Work.chosen < 0) return;
    ColourRule& r = Work.rules[static_cast<size_t>(Work.chosen)];
    // Every field is read, not just the one that changed, so any notification writes the whole
    // rule.
    r.text = GetItemText(dialog, IDC_CR_TEXT, ColourRuleTextMax);
    r.regex = IsDlgButtonChecked(dialog, IDC_CR_REGEX) == BST_CHECKED;
    r.matchCase = IsDlgButtonChecked(dialog, IDC_CR_MATCHCASE) == BST_CHECKED;
    // Matches is the other radio button, so wholeLine is false whenever Whole line is not checked.
    r.wholeLine = IsDlgButtonChecked(dialog, IDC_CR_WHOLELINE) == BST_CHECKED;
    r.enabled = IsDlgButtonChecked(dialog, IDC_CR_ENABLED) == BST_CHECKED;
    const auto fore = SendDlgItemMessageW(dialog, IDC_CR_FORE, CB_GETCURSEL, 0, 0);
    const auto back = SendDlgItemMessageW(dialog, IDC_CR_BACK, CB_GETCURSEL, 0, 0);
    // With no selection CB_GETCURSEL gives CB_ERR (-1), and the rule keeps its colour.
    if (fore >= 0 && fore < kColourChoices) r.fore = static_cast<int8_t>(fore - 1);
    if (back >= 0 && back < kColourChoices) r.back = static_cast<int8_t>(back - 1);
    RenameChosen(dialog);
    InvalidateRect(GetDlgItem(dialog, IDC_CR_SAMPLE), nullptr, TRUE);
}

void InitRulesDialog(HWND dialog) {
    Work = RulesWork{};
    // The working copy starts from the options; Cancel drops it unchanged.
    Work.rules = Options.ColourRuleList;
    SendDlgItemMessageW(dialog, IDC_CR_TEXT, EM_LIMITTEXT, ColourRuleTextMax, 0);
    for (int id : {IDC_CR_FORE, IDC_CR_BACK})
        for (int k = 0; k < kColourChoices; ++k) {
            // The names come from consecutive string ids starting at the default's, one for each
            // combo item in order.
            const std::wstring name = Wide(LoadText(App.instance, static_cast<UINT>(IDS_COLOURNAME_DEFAULT + k)));
            SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
    // Chooses the first rule, or none when the list is empty.
    Choose(dialog, 0);
}

// A rule's colour as drawn: its own, or the output window's.
COLORREF RuleColour(int8_t index, int region, bool foreground) {
    // Indices 0 to 15 are the palette; -1 or anything out of range falls back to the region's own
    // colour.
    if (index >= 0 && index < 16) return static_cast<COLORREF>(ColourRef(Palette[static_cast<size_t>(index)]));
    return foreground ? RegionForeground(region) : RegionBackground(region);
}

// The sample and the colour lists' items: each colour's swatch.
void DrawItem(const DRAWITEMSTRUCT& di) {
    if (di.CtlID == IDC_CR_SAMPLE) {
        const ColourRule r = Work.chosen >= 0 ? Work.rules[static_cast<size_t>(Work.chosen)] : ColourRule{};
        SetBkColor(di.hDC, RuleColour(r.back, RegionOutputWindow, false));
        SetTextColor(di.hDC, RuleColour(r.fore, RegionOutputWindow, true));
        const std::wstring text = Wide(LoadText(App.instance, IDS_RULE_SAMPLE));
        RECT rc = di.rcItem;
        // ETO_OPAQUE with an empty string fills rc with the background colour set above, before
        // the text is drawn.
        ExtTextOutW(di.hDC, 0, 0, ETO_OPAQUE, &rc, L"", 0, nullptr);
        DrawTextW(di.hDC, text.c_str(), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }
    // An itemID of -1 comes with an empty combo; nothing is drawn.
    if (di.itemID == static_cast<UINT>(-1)) return;
    const bool selected = (di.itemState & ODS_SELECTED) != 0;
    FillRect(di.hDC, &di.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    RECT swatch = di.rcItem;
    InflateRect(&swatch, -2, -2);
    // The swatch is twice as wide as it is tall.
    swatch.right = swatch.left + (swatch.bottom - swatch.top) * 2;
    // Item 0 shows the output window's background; item k shows palette colour k - 1.
    const int index = static_cast<int>(di.itemID) - 1;
    KeptObject<HBRUSH> brush(CreateSolidBrush(index >= 0 ? RuleColour(static_cast<int8_t>(index), 0, false)
                                                         : RegionBackground(RegionOutputWindow)));
    FillRect(di.hDC, &swatch, brush);
    FrameRect(di.hDC, &swatch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    wchar_t name[64] = {};
    SendMessageW(di.hwndItem, CB_GETLBTEXT, di.itemID, reinterpret_cast<LPARAM>(name));
    RECT text = di.rcItem;
    text.left = swatch.right + 4;
    SetBkMode(di.hDC, TRANSPARENT);
    SetTextColor(di.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(di.hDC, name, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Every rule has a text, and every regular expression compiles (as a Unicode document
// reads it: the widest syntax); else the first that does not is chosen and told about.
bool CheckRules(HWND dialog) {
    // Rules are checked in order, disabled ones too, and the first that fails is chosen and shown.
    for (size_t i = 0; i < Work.rules.size(); ++i) {
        const ColourRule& r = Work.rules[i];
        RegexError error;
        if (r.text.empty()) {
            Choose(dialog, static_cast<int>(i));
            ShowMessage(dialog, IDS_COLOURRULEEMPTY);
        } else if (r.regex && !CheckRegex(r.text, r.matchCase, TextEncoding::Utf8, error)) {
            Choose(dialog, static_cast<int>(i));
            ShowMessage(dialog, IDS_BADPATTERN, error.reason.c_str(), error.column);
        } else {
            // A sound rule skips the focus and the return below.
            continue;
        }
        SetFocus(GetDlgItem(dialog, IDC_CR_TEXT));
        return false;
    }
    return true;
}

void EndRulesDialog(HWND dialog, bool accept) {
    if (accept) {
        // A failed check leaves the dialog open with the working copy as it was.
        if (!CheckRules(dialog)) return;
        Options.ColourRuleList = Work.rules;
        // Cleared first, so only a failure from this write is reported.
        if (Section.store) Section.store->writeFailure = {};
        WriteColourRules(Section, Options.ColourRuleList);
        // The options keep the new rules even when they could not be saved; the user is only told.
        if (Section.store && Section.store->writeFailure.failed)
            ShowMessageWithReason(dialog, Section.store->writeFailure.error, IDS_SETTINGSNOTSAVED,
                                  Section.store->writeFailure.file.c_str());
    }
    Work = RulesWork{};
    // 1 on OK makes RunColourRulesDialog recompile and repaint; 0 on Cancel leaves everything as
    // it was.
    EndDialog(dialog, accept ? 1 : 0);
}

void OnCommand(HWND dialog, int id, int code) {
    // The count before any change below; New uses it as the place of the rule it pushes.
    const int n = static_cast<int>(Work.rules.size());
    switch (id) {
    case IDC_CR_LIST:
        if (code == LBN_SELCHANGE) {
            const auto sel = SendDlgItemMessageW(dialog, IDC_CR_LIST, LB_GETCURSEL, 0, 0);
            // LB_ERR (-1), with no selection, is ignored.
            if (sel >= 0) {
                Work.chosen = static_cast<int>(sel);
                ShowChosen(dialog);
            }
        }
        return;
    case IDC_CR_TEXT:
        if (code == EN_CHANGE) TakeFields(dialog);
        return;
    case IDC_CR_FORE:
    case IDC_CR_BACK:
        if (code == CBN_SELCHANGE) TakeFields(dialog);
        return;
    case IDC_CR_REGEX:
    case IDC_CR_MATCHCASE:
    case IDC_CR_WHOLELINE:
    case IDC_CR_MATCHES:
    case IDC_CR_ENABLED:
        // Buttons are taken on any notification, without checking its code.
        TakeFields(dialog);
        return;
    case IDC_CR_NEW: {
        // At the limit nothing is added and the user hears a beep.
        if (n >= static_cast<int>(MaxColourRules)) {
            MessageBeep(0);
            return;
        }
        ColourRule r;
        r.fore = 7;   // white on red: seen at once, changed as the user likes
        r.back = 4;
        Work.rules.push_back(r);
        Choose(dialog, n);
        SetFocus(GetDlgItem(dialog, IDC_CR_TEXT));
        return;
    }
    case IDC_CR_DELETE:
        if (Work.chosen < 0) return;
        // The same place now holds the next rule; Choose clamps it when the last rule went.
        Work.rules.erase(Work.rules.begin() + Work.chosen);
        Choose(dialog, Work.chosen);
        return;
    case IDC_CR_UP:
    case IDC_CR_DOWN: {
        const int to = Work.chosen + (id == IDC_CR_UP ? -1 : 1);
        // Moving the first rule up or the last one down does nothing.
        if (Work.chosen < 0 || to < 0 || to >= n) return;
        std::swap(Work.rules[static_cast<size_t>(Work.chosen)], Work.rules[static_cast<size_t>(to)]);
        Choose(dialog, to);
        return;
    }
    case IDC_CR_PRESET: {
        const ColourRules preset = LogLevelRules();
        for (const ColourRule& r : preset)
            if (Work.rules.size() < MaxColourRules) Work.rules.push_back(r);
        // Chooses the first preset added, or keeps the current rule when none fitted.
        Choose(dialog, n < static_cast<int>(Work.rules.size()) ? n : Work.chosen);
        return;
    }
    case IDOK:
    case IDCANCEL:
        EndRulesDialog(dialog, id == IDOK);
        return;
    }
}

}   // namespace

INT_PTR CALLBACK COLOURRULESPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitRulesDialog(dialog);
        return TRUE;
    case WM_DRAWITEM:
        // The sample and both colour lists are drawn here.
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void RunColourRulesDialog(HWND main) {
    // Cancel (0) or a dialog that could not be made (-1) leaves the rules and the views untouched.
    if (DialogBoxParamW(App.instance, L"" LCX_DLG_COLOURRULES, main, COLOURRULESPROC, 0) <= 0) return;
    // Drops the compiled sets, so the next paint compiles the new list.
    ColourRulesChanged();
    ForEachView([](ViewWindow& v) { InvalidateRect(v.hwnd, nullptr, FALSE); });
    // RDW_ALLCHILDREN repaints the match list's child windows too.
    if (Frame.matchList) RedrawWindow(Frame.matchList, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}
