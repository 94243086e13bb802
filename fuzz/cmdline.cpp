// Command lines and WindowSize texts are outside input: whatever they hold, start-up
// must end with a bounded start file, a non-negative locked area and an on-screen-sized
// placement.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CommandLine cl = ParseCommandLine(text);
    if (cl.StartFileSpec.size() > MaxPathChars || cl.SectionName.size() > MaxSectionChars) abort();
    if (cl.Lock.firstColumn < 0 || cl.Lock.firstLine < 0) abort();
    if (cl.Lock.columns < 0 || cl.Lock.columns > 32767 || cl.Lock.rows < 0 || cl.Lock.rows > 32767) abort();
    if (cl.CommandLineError && (!cl.SectionName.empty() || !cl.StartFileSpec.empty())) abort();

    PlacementInput in;
    in.screenWidth = 1024;
    in.screenHeight = 768;
    in.iconHeight = 32;
    in.captionHeight = 20;
    in.placementText = cl.PlacementText;
    in.windowSize = text;
    const WindowPlacement p = ComputePlacement(in);
    if (p.x < 0 || p.x > 1024 || p.width < 0 || p.width > 1024) abort();
    if (p.y < 0 || p.y > 768 || p.height < 0 || p.height > 768) abort();
    if (p.maximise && p.minimise) abort();
    return 0;
}
