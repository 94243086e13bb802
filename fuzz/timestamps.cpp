// The time of a log line is read from bytes the file holds: any bytes must give a time in
// range or none, the same with a byte that no form can use appended, and a time found
// must come back unchanged through the calendar and through its own ISO text.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "document/timestamps.h"
#include "check.h"

namespace {

const TimeForm AllForms[] = {TimeForm::Iso,          TimeForm::SlashYmd,     TimeForm::Syslog,
                             TimeForm::Apache,       TimeForm::Numeric,      TimeForm::MonthNameDate,
                             TimeForm::DayMonthName, TimeForm::EpochSeconds, TimeForm::EpochMillis};

std::string IsoText(TimeValue t) {
    const CivilTime c = CivilFromTime(t);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%09dZ", c.Year, c.Month, c.Day, c.Hour, c.Minute,
                  c.Second, static_cast<int>(c.Nanos));
    return text;
}

void CheckLine(const TimeRecogniser& r, std::string_view line, const TimeContext& context) {
    const TimeValue t = LineTime(r, line);
    Check(LineTime(r, std::string(line) + '\x01') == t);
    if (t == NoTime) return;
    const CivilTime c = CivilFromTime(t);
    Check(c.Year >= 1676 && c.Year <= 2262);
    Check(TimeFromCivil(c) == t || c.Year < 1678 || c.Year > 2261);
    if (c.Year >= 1678 && c.Year <= 2261) Check(LineTime(RecogniserFor(TimeForm::Iso, context), IsoText(t)) == t);
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    TimeContext context;
    context.Order = static_cast<DateOrder>(data[0] % 3);
    context.LocalOffset = (static_cast<int32_t>(data[1]) - 128) * 900;
    context.FileTime = 1700000000 + static_cast<int64_t>(data[0]) * 86400 * 7;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    std::vector<std::string_view> lines;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const TimeRecogniser r = RecogniseTimes(lines, context);
    for (std::string_view line : lines) {
        CheckLine(r, line, context);
        for (TimeForm form : AllForms) CheckLine(RecogniserFor(form, context), line, context);
    }
    return 0;
}
