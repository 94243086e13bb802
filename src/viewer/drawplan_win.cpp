// A paint plan drawn with GDI in the colours of its regions and rules: the view, the
// match list's rows and the printer draw their rows through here.
#include "viewer/view_win.h"

#include <algorithm>

#include "viewer/palette_win.h"

void SetRegionColours(HDC dc, PaintRegion region) {
    int r = RegionOutputWindow;
    if (region == PaintRegion::Marked) r = RegionMarkedText;
    if (region == PaintRegion::Locked) r = RegionLockedText;
    if (region == PaintRegion::Found) r = RegionFoundText;
    if (region == PaintRegion::MarkedLine) r = RegionMarkedLines;
    SetTextColor(dc, RegionForeground(r));
    SetBkColor(dc, RegionBackground(r));
}

void SetRunColours(HDC dc, PaintRegion region, RuleColours colours) {
    if (region != PaintRegion::Rule) {
        SetRegionColours(dc, region);
        return;
    }
    auto palette = [](int8_t index) { return static_cast<COLORREF>(ColourRef(Palette[static_cast<size_t>(index)])); };
    const bool ownFore = colours.fore >= 0 && colours.fore < 16, ownBack = colours.back >= 0 && colours.back < 16;
    SetTextColor(dc, ownFore ? palette(colours.fore) : RegionForeground(RegionOutputWindow));
    SetBkColor(dc, ownBack ? palette(colours.back) : RegionBackground(RegionOutputWindow));
}

void DrawPlan(HDC dc, const ViewState& vs, const PaintPlan& plan, CharPen& pen, UINT options) {
    // The runs of a row place and draw its characters from one layout of the row.
    const TextExtent extent = [&pen](std::u32string_view prefix) { return pen.Edge(prefix.size()); };
    PaintRegion current = PaintRegion::Normal;
    RuleColours currentColours;
    size_t laid = SIZE_MAX;
    for (size_t k = 0; k < plan.runs.size(); ++k) {
        const PaintRun& run = plan.runs[k];
        const std::u32string_view text = plan.rows[run.planRow].text;
        if (run.planRow != laid) {
            // Measured as far as the window shows it from the row's leftmost origin.
            int64_t origin = run.origin;
            for (size_t j = k + 1; j < plan.runs.size() && plan.runs[j].planRow == run.planRow; ++j)
                origin = std::min(origin, plan.runs[j].origin);
            pen.Lay(text, vs.clientWidth - origin);
            laid = run.planRow;
        }
        const PixelRun px = ResolveRun(vs, plan, run, extent);
        if (run.region != current || (run.region == PaintRegion::Rule && !(run.colours == currentColours))) {
            SetRunColours(dc, run.region, run.colours);
            current = run.region;
            currentColours = run.colours;
        }
        RECT r{ClampInt(px.left), ClampInt(px.top), ClampInt(px.right), ClampInt(px.bottom)};
        if (r.right < r.left) r.right = r.left;
        pen.Draw(ClampInt(px.x), ClampInt(px.y), options, &r, static_cast<size_t>(run.start),
                 static_cast<size_t>(run.start + run.count));
    }
    if (current != PaintRegion::Normal) SetRegionColours(dc, PaintRegion::Normal);
}
