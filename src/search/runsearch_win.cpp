// RunSearch: one search of the open document, bracketed by the busy cursor, with the
// old highlight taken away and the new one shown, or message 117. The status line shows
// how much has been searched; Esc stops the search and leaves everything as it was.
#include "search/search_win.h"

#include "search/findsettings.h"
#include "search/searchengine.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "app/message_win.h"
#include "base/trace_win.h"
#include "base/translate.h"
#include "base/wide_win.h"
#include "base/wintext_win.h"
#include "search/regex.h"
#include "app/progress_win.h"
#include "viewer/encoding_win.h"
#include "viewer/match_win.h"
#include <cstdio>

FindSettings Find;

void SwapFind(FindSettings& leaving, const FindSettings& coming) {
    leaving = Find;
    FindSettings next = coming;
    next.textHistory = std::move(Find.textHistory);
    next.hexHistory = std::move(Find.hexHistory);
    Find = std::move(next);
}

namespace {

// Lines a regular expression gave up on are not silently passed over: the status line
// says how many until it next changes.
void ShowSkippedLines(int64_t skipped) {
    if (skipped <= 0 || !Frame.status) return;
    const std::string format = LoadText(GetModuleHandleW(nullptr), IDS_LINESSKIPPED);
    SetStatusText(FormatText(format.c_str(), static_cast<long long>(skipped)).c_str());
}

// What Find's settings ask of the view's document, from (startLine, startColumn).
void FillFromFind(SearchRequest& r, const ViewWindow& v, int64_t startLine, int64_t startColumn) {
    r.encoding = v.doc->doc.Encoding;
    r.hex = Find.hexText;
    r.matchCase = Find.matchCase;
    r.byteCase = &ShownByteCase();
    r.regex = Find.regex && Find.hexText.empty();
    r.backwards = Find.backwards;
    r.hexMode = v.hexMode;
    r.ebcdic = EbcdicToAscii;
    r.startLine = startLine;
    r.startColumn = startColumn;
}

}   // namespace

// The Find dialog's UTF-8 text as an 8-bit document holds it: in the code page the view
// reads it in (ANSI, or OEM for the OEM view). A Unicode document takes the UTF-8 as it is.
std::string PatternFor(TextEncoding encoding, const std::string& text) {
    if (IsUnicode(encoding) || text.empty()) return text;
    const UINT codePage = ShownCodePage();
    return BytesInCodePage(Wide(text), codePage);
}

bool RunSearch(HWND owner, ViewWindow& v, const std::string& text, int64_t startLine, int64_t startColumn) {
    SearchMatch found;
    bool ok = false;
    SearchOutcome outcome;
    Document& doc = v.doc->doc;
    const std::string pattern = PatternFor(doc.Encoding, text);
    SearchRequest r;
    r.text = pattern;
    r.utf8Text = text;
    if (v.Open() && doc.Index.LineCount > 0) {
        SendMessageW(owner, UM_BUSY, 0, 0);
        FillFromFind(r, v, startLine, startColumn);
        JobProgress job;
        BeginJob(job, IDS_SEARCHING);
        r.progress = [&job](int64_t done, int64_t total) { return JobStep(job, done, total); };
        // The percentage says what is going on.
        const MutedNotices muted(doc.Cache);
        const double t0 = TraceClock();
        ok = SearchDocument(doc, r, found, &outcome);
        TraceSearch(outcome.bytes, TraceClock() - t0, ok, outcome.cancelled);
        EndJob(job);
    }
    if (outcome.badPattern) {
        // The pattern compiled in the dialog; a document in another encoding may still refuse it.
        RegexError error;
        CheckRegex(r, error);
        SendMessageW(owner, UM_READY, 0, 0);
        ShowMessage(owner, IDS_BADPATTERN, error.reason.c_str(), error.column);
        RefreshStatus();
        return false;
    }
    if (outcome.cancelled) {
        // Stopped: the view, the match and its highlight stay as they were.
        SendMessageW(owner, UM_READY, 0, 0);
        RefreshStatus();
        return false;
    }
    if (ok) {
        ShowFoundMatch(v, ViewMatch{true, found.line, found.column, found.length}, FoundPlacement());
        SendMessageW(owner, UM_READY, 0, 0);
        RefreshStatus();
        ShowSkippedLines(outcome.skippedLines);
        return true;
    }
    ClearFoundMatch(v);
    v.match = ViewMatch{};
    if (v.hwnd == Frame.view) SetMatchMenuState(false);
    SendMessageW(owner, UM_READY, 0, 0);
    ShowMessage(owner, IDS_NOTFOUND);
    RefreshStatus();
    ShowSkippedLines(outcome.skippedLines);
    return false;
}

MatchPlacement FoundPlacement() {
    if (!Find.scrollTo) return MatchPlacement::IntoSight;
    return Find.middle ? MatchPlacement::Middle : MatchPlacement::Top;
}
