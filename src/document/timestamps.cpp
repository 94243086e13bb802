// Reading the time at the start of a log line. Each form is a row of one-letter fields
// (below); one matcher walks a row over the line's bytes, so adding a form is adding a
// row, and a line costs a few comparisons per field, never a backtracking search.
#include "document/timestamps.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The fields of a row. Any other character stands for itself.
//   Y four-digit year        M two-digit month          N month, one or two digits
//   B month name (Jan..Dec)  D two-digit day            E day, one or two digits
//   S day, two digits or a blank and one digit (syslog's "Dec  4")
//   h two-digit hour         H hour, one or two digits  m two-digit minute
//   s two-digit second       o optional ":ss" seconds   f optional fraction (. or , digits)
//   T 'T' or a blank between date and time
//   z optional zone (Z, +hh, +hh:mm, +hhmm, a blank before the last two)  Z a zone, required
//   p optional AM or PM after a blank
//   W numeric date in the recogniser's order, separated by / . or -, four-digit year
//   e epoch seconds, 9 or 10 digits, optional fraction   l epoch milliseconds, 12 or 13 digits
struct FormRow {
    TimeForm form;
    const char* name;
    const char* fields;
    int window;   // the farthest offset a time may begin at
};

// Earlier rows win when a sample reads as well in two forms.
constexpr FormRow Forms[] = {
    {TimeForm::Apache, "Apache", "[E/B/Y:h:m:sf Z]", 160},
    {TimeForm::Iso, "ISO 8601", "Y-M-DTh:m:sfz", 48},
    {TimeForm::SlashYmd, "year/month/day", "Y/M/D h:m:sfz", 48},
    {TimeForm::Syslog, "syslog", "B S h:m:sf", 48},
    {TimeForm::MonthNameDate, "month day, year", "B E, Y H:m:sfp", 48},
    {TimeForm::DayMonthName, "day-month-year", "E-B-Y h:m:sf", 48},
    {TimeForm::Numeric, "numeric date", "W H:mofp", 48},
    {TimeForm::EpochSeconds, "epoch seconds", "e", 0},
    {TimeForm::EpochMillis, "epoch milliseconds", "l", 0},
};
constexpr int MaxWindow = 160;

const FormRow* RowOf(TimeForm form) {
    for (const FormRow& row : Forms)
        if (row.form == form) return &row;
    return nullptr;
}

// Epoch numbers count as times only in this range: 1990 up to 2100.
constexpr int64_t EpochLow = 631152000, EpochHigh = 4102444800;
// A syslog time more than this after the file's own is from the year before.
constexpr int64_t SyslogSlack = 2 * 86400;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool IsAlnum(char c) { return IsDigit(c) || IsAlpha(c); }

struct Fields {
    int year = -1, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int32_t nanos = 0;
    int32_t zone = 0;
    bool hasZone = false;
    int half = 0;   // 1 AM, 2 PM
    bool epoch = false;
    int64_t epochNanos = 0;
};

// The bytes a row is matched against; p moves on as fields are read.
struct Cursor {
    const char* p;
    const char* e;
    bool At(char c) const { return p < e && *p == c; }
    bool DigitAt(int k = 0) const { return e - p > k && IsDigit(p[k]); }
};

// Reads min..max digits; false when fewer than min are there.
bool Number(Cursor& c, int min, int max, int& value) {
    int n = 0, v = 0;
    for (; n < max && c.DigitAt(); ++n, ++c.p) v = v * 10 + (*c.p - '0');
    value = v;
    return n >= min;
}

bool MonthName(Cursor& c, int& month) {
    static constexpr char Names[] = "janfebmaraprmayjunjulaugsepoctnovdec";
    if (c.e - c.p < 3 || (c.e - c.p > 3 && IsAlpha(c.p[3]))) return false;
    const char a = static_cast<char>(c.p[0] | 0x20), b = static_cast<char>(c.p[1] | 0x20),
               d = static_cast<char>(c.p[2] | 0x20);
    for (int i = 0; i < 12; ++i)
        if (Names[3 * i] == a && Names[3 * i + 1] == b && Names[3 * i + 2] == d) {
            month = i + 1;
            c.p += 3;
            return true;
        }
    return false;
}

// '.' or ',' and digits; the first nine count. Nothing there is no fraction.
void Fraction(Cursor& c, int32_t& nanos) {
    if (!(c.At('.') || c.At(',')) || !c.DigitAt(1)) return;
    ++c.p;
    int32_t v = 0, scale = 100000000;
    for (; c.DigitAt(); ++c.p, scale /= 10)
        if (scale > 0) v += (*c.p - '0') * scale;
    nanos = v;
}

// Z, or a sign, two digits of hours and optionally two of minutes (a colon between
// allowed); with a blank before, only the four-digit forms (" +0100", " +01:00").
bool Zone(Cursor& c, Fields& f) {
    if (c.At('Z') || c.At('z')) {
        ++c.p;
        f.hasZone = true;
        f.zone = 0;
        return true;
    }
    Cursor k = c;
    const bool blank = k.At(' ');
    if (blank) ++k.p;
    if (!(k.At('+') || k.At('-'))) return false;
    const int sign = *k.p++ == '-' ? -1 : 1;
    int hh = 0, mm = 0;
    if (!Number(k, 2, 2, hh) || hh > 23) return false;
    if (k.At(':') && k.DigitAt(1)) ++k.p;
    const bool minutes = k.DigitAt();
    if (minutes && (!Number(k, 2, 2, mm) || mm > 59)) return false;
    if ((blank && !minutes) || k.DigitAt()) return false;
    f.hasZone = true;
    f.zone = sign * (hh * 3600 + mm * 60);
    c = k;
    return true;
}

void HalfDay(Cursor& c, Fields& f) {
    if (c.e - c.p < 3 || *c.p != ' ') return;
    const char a = static_cast<char>(c.p[1] | 0x20), m = static_cast<char>(c.p[2] | 0x20);
    if ((a != 'a' && a != 'p') || m != 'm' || (c.e - c.p > 3 && IsAlnum(c.p[3]))) return;
    f.half = a == 'a' ? 1 : 2;
    c.p += 3;
}

// The date of a numeric form: three numbers, the year of four digits where order puts it,
// the same separator twice.
bool NumericDate(Cursor& c, DateOrder order, Fields& f) {
    int a = 0, b = 0, y = 0;
    const bool yearFirst = order == DateOrder::YearMonthDay;
    if (!Number(c, yearFirst ? 4 : 1, yearFirst ? 4 : 2, yearFirst ? y : a)) return false;
    if (!(c.At('/') || c.At('.') || c.At('-'))) return false;
    const char sep = *c.p++;
    if (!Number(c, 1, 2, yearFirst ? a : b) || !c.At(sep)) return false;
    ++c.p;
    if (!Number(c, yearFirst ? 1 : 4, yearFirst ? 2 : 4, yearFirst ? b : y)) return false;
    f.year = y;
    f.month = order == DateOrder::DayMonthYear ? b : a;
    f.day = order == DateOrder::DayMonthYear ? a : b;
    return true;
}

// An epoch number opening the line, in the plausible range; seconds may carry a fraction.
// What follows must not make it part of a longer word, version or date.
bool Epoch(Cursor& c, bool millis, Fields& f) {
    int64_t v = 0;
    int n = 0;
    if (c.At('0')) return false;
    for (; c.DigitAt() && n < 14; ++c.p, ++n) v = v * 10 + (*c.p - '0');
    const int64_t scale = millis ? 1000 : 1;
    if (n < (millis ? 12 : 9) || n > (millis ? 13 : 10) || v < EpochLow * scale || v >= EpochHigh * scale) return false;
    int32_t nanos = 0;
    if (!millis && c.At('.')) Fraction(c, nanos);
    if (c.p < c.e && (IsAlnum(*c.p) || *c.p == '.' || *c.p == ':' || *c.p == '/' || *c.p == '-')) return false;
    f.epoch = true;
    f.epochNanos = millis ? v * 1000000 : v * NanosPerSecond + nanos;
    return true;
}

// One field of a row at the cursor.
bool Field(char field, Cursor& c, DateOrder order, Fields& f) {
    switch (field) {
    case 'Y':
        return Number(c, 4, 4, f.year);
    case 'M':
        return Number(c, 2, 2, f.month);
    case 'N':
        return Number(c, 1, 2, f.month);
    case 'B':
        return MonthName(c, f.month);
    case 'D':
        return Number(c, 2, 2, f.day);
    case 'E':
        return Number(c, 1, 2, f.day);
    case 'S':
        if (c.At(' ') && c.DigitAt(1)) ++c.p;
        return Number(c, 1, 2, f.day);
    case 'h':
        return Number(c, 2, 2, f.hour);
    case 'H':
        return Number(c, 1, 2, f.hour);
    case 'm':
        return Number(c, 2, 2, f.minute);
    case 's':
        return Number(c, 2, 2, f.second);
    case 'o':
        if (c.At(':') && c.DigitAt(1)) return ++c.p, Number(c, 2, 2, f.second);
        return true;
    case 'f':
        return Fraction(c, f.nanos), true;
    case 'T':
        if (!(c.At('T') || c.At('t') || c.At(' '))) return false;
        return ++c.p, true;
    case 'z':
        return Zone(c, f), true;
    case 'Z':
        return Zone(c, f);
    case 'p':
        return HalfDay(c, f), true;
    case 'W':
        return NumericDate(c, order, f);
    case 'e':
        return Epoch(c, false, f);
    case 'l':
        return Epoch(c, true, f);
    default:
        if (!c.At(field)) return false;
        return ++c.p, true;
    }
}

int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The fields as a time, the year given when the form has none.
TimeValue Compose(const Fields& f, int year, int32_t localOffset) {
    if (f.epoch) return f.epochNanos;
    CivilTime c{year, f.month, f.day, f.hour, f.minute, f.second, f.nanos};
    if (f.half) {
        if (c.Hour < 1 || c.Hour > 12) return NoTime;
        c.Hour = c.Hour % 12 + (f.half == 2 ? 12 : 0);
    }
    const TimeValue t = TimeFromCivil(c);
    if (t == NoTime) return NoTime;
    return t - static_cast<TimeValue>(f.hasZone ? f.zone : localOffset) * NanosPerSecond;
}

TimeValue Resolve(const TimeRecogniser& r, const Fields& f) {
    if (f.year >= 0 || f.epoch) return Compose(f, f.year, r.LocalOffset);
    // No year written: the file's, unless that puts the line after the file was written.
    const TimeValue t = Compose(f, r.FileYear, r.LocalOffset);
    if (t != NoTime && t <= (r.FileTime + SyslogSlack) * NanosPerSecond) return t;
    return Compose(f, r.FileYear - 1, r.LocalOffset);
}

// May a time begin at text[at]? Not inside a word or a number ("v12026-..", "1.2026..").
bool MayBegin(std::string_view text, size_t at) {
    if (at == 0) return true;
    const char prev = text[at - 1], cur = text[at];
    if (!IsAlnum(cur)) return true;
    if (IsAlnum(prev)) return false;
    return !(IsDigit(cur) && (prev == '.' || prev == ':' || prev == '/'));
}

// The row matched at text[at], its fields in f; end (when given): where the match ends.
bool MatchAt(const char* fields, DateOrder order, std::string_view text, size_t at, Fields& f, size_t* end = nullptr) {
    if (!MayBegin(text, at)) return false;
    f = Fields{};
    Cursor c{text.data() + at, text.data() + text.size()};
    for (const char* k = fields; *k; ++k)
        if (!Field(*k, c, order, f)) return false;
    if (end) *end = static_cast<size_t>(c.p - text.data());
    return !c.DigitAt();
}

// Where in text the row first matches from offset 0 to window, trying usual first; -1 none.
int FindRow(const FormRow& row, DateOrder order, std::string_view text, int usual, int window, Fields& f) {
    const int last = std::min<int>(window, static_cast<int>(text.size()) - 1);
    if (usual <= last && MatchAt(row.fields, order, text, static_cast<size_t>(usual), f)) return usual;
    const char first = row.fields[0];
    for (int at = 0; at <= last; ++at) {
        const char ch = text[static_cast<size_t>(at)];
        // Most places fail on their first byte: a row opening with a literal wants it,
        // one opening with a number a digit, one with a month name a letter.
        if (first == '[' ? ch != '[' : first == 'B' ? !IsAlpha(ch) : !IsDigit(ch)) continue;
        if (at != usual && MatchAt(row.fields, order, text, static_cast<size_t>(at), f)) return at;
    }
    return -1;
}

// What Go to Time's field takes: a date and a time, a date alone, a time alone.
constexpr const char* FieldRows[] = {"Y-M-DTH:mofz", "Y/M/D H:mofz", "W H:mofp", "Y-M-D", "W", "H:mofp"};

TimeRecogniser Make(const FormRow& row, DateOrder order, const TimeContext& context) {
    TimeRecogniser r;
    r.Form = row.form;
    r.Order = order;
    r.Window = row.window;
    r.LocalOffset = context.LocalOffset;
    r.FileTime = context.FileTime;
    r.FileYear = CivilFromTime((context.FileTime + context.LocalOffset) * NanosPerSecond).Year;
    return r;
}

// A form tried on the sample: the row, the date order, and how it read.
struct Candidate {
    const FormRow* row = nullptr;
    DateOrder order = DateOrder::MonthDayYear;
    int lines = 0;         // lines it found a time in
    int64_t offsets = 0;   // the sum of where the times began
    std::array<int, MaxWindow + 1> at{};
};

}   // namespace

const char* TimeFormName(TimeForm form) {
    const FormRow* row = RowOf(form);
    return row ? row->name : "";
}

TimeRecogniser RecogniserFor(TimeForm form, const TimeContext& context) {
    const FormRow* row = RowOf(form);
    return row ? Make(*row, context.Order, context) : TimeRecogniser{};
}

TimeRecogniser RecogniseTimes(std::span<const std::string_view> lines, const TimeContext& context) {
    // Every row once; numeric dates in the three orders, the system's first.
    std::vector<Candidate> tried;
    for (const FormRow& row : Forms) {
        if (row.form != TimeForm::Numeric) {
            tried.push_back({&row, context.Order});
            continue;
        }
        tried.push_back({&row, context.Order});
        for (DateOrder o : {DateOrder::MonthDayYear, DateOrder::DayMonthYear, DateOrder::YearMonthDay})
            if (o != context.Order) tried.push_back({&row, o});
    }
    int filled = 0;
    TimeRecogniser probe = Make(Forms[0], context.Order, context);
    for (std::string_view line : lines) {
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        ++filled;
        for (Candidate& k : tried) {
            Fields f;
            const int at = FindRow(*k.row, k.order, line, 0, k.row->window, f);
            probe.Form = k.row->form;
            if (at < 0 || Resolve(probe, f) == NoTime) continue;
            ++k.lines;
            k.offsets += at;
            ++k.at[static_cast<size_t>(at)];
        }
    }
    const Candidate* best = nullptr;
    for (const Candidate& k : tried)
        if (!best || k.lines > best->lines ||
            (k.lines == best->lines && k.lines > 0 && k.offsets * best->lines < best->offsets * k.lines))
            best = &k;
    if (!best || best->lines < std::min(2, filled) || best->lines * 20 < filled || best->lines == 0) return {};
    TimeRecogniser r = Make(*best->row, best->order, context);
    r.Usual = static_cast<int>(std::max_element(best->at.begin(), best->at.end()) - best->at.begin());
    return r;
}

TimeValue LineTime(const TimeRecogniser& r, std::string_view text) {
    const FormRow* row = RowOf(r.Form);
    if (!row || text.empty()) return NoTime;
    Fields f;
    if (FindRow(*row, r.Order, text, r.Usual, r.Window, f) < 0) return NoTime;
    return Resolve(r, f);
}

bool ParseTimeField(std::string_view text, DateOrder order, TimeField& out) {
    const size_t from = text.find_first_not_of(" \t");
    if (from == std::string_view::npos) return false;
    text = text.substr(from, text.find_last_not_of(" \t") + 1 - from);
    for (const char* row : FieldRows) {
        Fields f;
        size_t end = 0;
        if (!MatchAt(row, order, text, 0, f, &end) || end != text.size()) continue;
        out = TimeField{};
        out.HasDate = f.year >= 0;
        out.When = {out.HasDate ? f.year : 2000,
                    out.HasDate ? f.month : 1,
                    out.HasDate ? f.day : 1,
                    f.hour,
                    f.minute,
                    f.second,
                    f.nanos};
        if (f.half) {
            if (f.hour < 1 || f.hour > 12) return false;
            out.When.Hour = f.hour % 12 + (f.half == 2 ? 12 : 0);
        }
        out.HasZone = f.hasZone;
        out.Zone = f.zone;
        return TimeFromCivil(out.When) != NoTime;
    }
    return false;
}

TimeValue ResolveTimeField(const TimeField& field, TimeValue reference, int32_t localOffset) {
    CivilTime c = field.When;
    if (!field.HasDate) {
        if (reference == NoTime) return NoTime;
        const CivilTime day = CivilFromTime(reference + static_cast<TimeValue>(localOffset) * NanosPerSecond);
        c.Year = day.Year;
        c.Month = day.Month;
        c.Day = day.Day;
    }
    const TimeValue t = TimeFromCivil(c);
    if (t == NoTime) return NoTime;
    return t - static_cast<TimeValue>(field.HasZone ? field.Zone : localOffset) * NanosPerSecond;
}

std::string FormatTime(TimeValue t, int32_t localOffset) {
    if (t == NoTime) return "";
    const CivilTime c = CivilFromTime(t + static_cast<TimeValue>(localOffset) * NanosPerSecond);
    char text[48];
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c.Year, c.Month, c.Day, c.Hour, c.Minute,
                          c.Second);
    if (c.Nanos % 1000000 != 0)
        std::snprintf(text + n, sizeof text - static_cast<size_t>(n), ".%09d", static_cast<int>(c.Nanos));
    else if (c.Nanos != 0)
        std::snprintf(text + n, sizeof text - static_cast<size_t>(n), ".%03d", static_cast<int>(c.Nanos / 1000000));
    return text;
}

std::string FormatDuration(TimeValue d) {
    const bool negative = d < 0;
    const uint64_t v = negative ? 0 - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
    const uint64_t seconds = v / NanosPerSecond, ms = v % NanosPerSecond / 1000000;
    char text[64];
    int n = std::snprintf(text, sizeof text, "%s", negative ? "-" : "");
    if (seconds >= 86400)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%llu d ",
                           static_cast<unsigned long long>(seconds / 86400));
    n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%02u:%02u:%02u",
                       static_cast<unsigned>(seconds % 86400 / 3600), static_cast<unsigned>(seconds % 3600 / 60),
                       static_cast<unsigned>(seconds % 60));
    if (ms) std::snprintf(text + n, sizeof text - static_cast<size_t>(n), ".%03u", static_cast<unsigned>(ms));
    return text;
}

int DaysInMonth(int year, int month) {
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return Days[month - 1] + (month == 2 && leap);
}

TimeValue TimeFromCivil(const CivilTime& c) {
    if (c.Year < 1678 || c.Year > 2261 || c.Day < 1 || c.Day > DaysInMonth(c.Year, c.Month) || c.Hour < 0 ||
        c.Hour > 23 || c.Minute < 0 || c.Minute > 59 || c.Second < 0 || c.Second > 60 || c.Nanos < 0 ||
        c.Nanos >= NanosPerSecond)
        return NoTime;
    const int64_t days = DaysFromCivil(c.Year, c.Month, c.Day);
    const int64_t seconds = days * 86400 + c.Hour * 3600 + c.Minute * 60 + c.Second;
    return seconds * NanosPerSecond + c.Nanos;
}

CivilTime CivilFromTime(TimeValue t) {
    CivilTime c;
    if (t == NoTime) return c;
    int64_t seconds = t / NanosPerSecond;
    int64_t nanos = t % NanosPerSecond;
    if (nanos < 0) nanos += NanosPerSecond, --seconds;
    int64_t days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) rest += 86400, --days;
    // The civil date of a day number (days since 1970-01-01).
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    c.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    c.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    c.Year = static_cast<int>(yoe + era * 400 + (c.Month <= 2));
    c.Hour = static_cast<int>(rest / 3600);
    c.Minute = static_cast<int>(rest / 60 % 60);
    c.Second = static_cast<int>(rest % 60);
    c.Nanos = static_cast<int32_t>(nanos);
    return c;
}
