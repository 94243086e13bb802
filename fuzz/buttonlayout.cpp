// The Buttons key is hand-editable. Whatever it holds, every button on the bar has
// exactly one slot that names it, the layout's own text reads back to the same layout,
// and the geometry finds each slot where it is drawn.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "buttonbar/buttontable.h"
#include "check.h"

namespace {

void CheckLayout(const ButtonTableState& buttons) {
    const ButtonSlotList& slots = buttons.slots;
    Check(slots.count >= 0 && slots.count <= ButtonCount);
    int onBar = 0;
    for (int b = 0; b < ButtonCount; ++b) {
        const int slot = buttons.table[static_cast<size_t>(b)].slot;
        if (slot == 0) continue;
        ++onBar;
        Check(slot <= slots.count && slots.button[static_cast<size_t>(slot - 1)] == b);
    }
    Check(onBar == slots.count);
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ButtonTableState buttons;
    const ButtonSlotList& slots = buttons.slots;
    LoadButtonLayout(buttons, text);
    CheckLayout(buttons);
    const std::string saved = ButtonLayoutText(slots);
    Check(saved.size() == 2 * static_cast<size_t>(slots.count));
    const ButtonSlotList before = slots;
    if (!saved.empty()) {
        LoadButtonLayout(buttons, saved);
        CheckLayout(buttons);
        Check(slots.count == before.count && slots.button == before.button);
        Check(ButtonLayoutText(slots) == saved);
    }
    for (int s = 0; s < slots.count; ++s) {
        const BarRect r = SlotRect(s);
        for (int x : {r.left, r.right - 1}) Check(x >= r.left && SlotAtX(x, slots.count) == s);
    }
    Check(SlotAtX(SlotPitch * slots.count, slots.count) == -1);
    Check(SlotAtX(-1, slots.count) == -1);
    if (size >= 4) {
        const BarRect bar{data[0], 100, data[0] + SlotPitch * ButtonCount, 134};
        const int w = data[1] + 1, h = data[2] % 40 + 1, screenW = 640 + data[3], screenH = 130 + data[3];
        const BubblePosition p = PlaceBubble(bar, 1 + data[3] % ButtonCount, w, h, screenW, screenH);
        Check(p.x >= 0 && p.x + w <= screenW && p.y >= 0 && p.y + h <= screenH);
    }
    return 0;
}
