// Header and footer texts and margins are typed by the user or edited into the INI file.
// The parts must agree with a reference that cuts the text into codes first and deals
// them out after, page numbers go where "&P" stood, and a margin is a number of device
// units computed exactly, or refused.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/translate.h"
#include "print/headerfooter.h"
#include "print/printsettings.h"
#include "check.h"

namespace {

struct Token {
    char code;   // 0: a plain character; '/': next part; otherwise the code letter
    char c;
};

HeaderFooterParts Reference(std::string_view text, std::string_view date, std::string_view title,
                            std::string_view time) {
    std::vector<Token> tokens;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) tokens.push_back({'&', text[++i]});
        else tokens.push_back({text[i] == '/' ? '/' : '\0', text[i]});
    }
    HeaderFooterParts p;
    size_t k = 0;
    for (const Token& t : tokens) {
        if (t.code == '/') {
            k = k < 2 ? k + 1 : 2;
        } else if (t.code == '\0') {
            p.part[k] += t.c;
        } else if (t.c == 'd' || t.c == 'D') {
            p.part[k] += date;
        } else if (t.c == 'f' || t.c == 'F') {
            p.part[k] += title;
        } else if (t.c == 't' || t.c == 'T') {
            p.part[k] += time;
        } else if (t.c == 'l' || t.c == 'L') {
            p.rule = true;
        } else {
            p.part[k] += '&';
            p.part[k] += static_cast<char>(AnsiUpperTable[static_cast<uint8_t>(t.c)]);
        }
    }
    return p;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int32_t dpi = 1 + (data[0] << 8 | data[1]) % 4800;
    const int measure = data[2] & 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

    const HeaderFooterParts got = PrepareHeaderFooter(text, "Sun 1/2/26", "a&p/b", "1:02:03");
    const HeaderFooterParts want = Reference(text, "Sun 1/2/26", "a&p/b", "1:02:03");
    for (int k = 0; k < 3; ++k) Check(got.part[k] == want.part[k]);
    Check(got.rule == want.rule);
    for (const std::string& part : got.part) {
        const std::string page = ExpandPageNumber(part, 1234);
        size_t pairs = 0;
        for (size_t i = 0; i + 1 < part.size(); ++i)
            if (part[i] == '&' && part[i + 1] == 'P') ++pairs, ++i;
        Check(page.size() == part.size() + pairs * 2);
    }

    // A margin: digits with at most one point, in inches (hundredths) or centimetres.
    const int32_t device = MarginToDevice(text, dpi, measure);
    __int128 value = 0, scale = 0;
    bool valid = true;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (scale) scale *= 10;
            if (value > (static_cast<__int128>(1) << 40) || scale > (static_cast<__int128>(1) << 40)) valid = false;
        } else if (c == '.' && scale == 0) {
            scale = 1;
        } else {
            valid = false;
        }
        if (!valid) break;
    }
    if (!valid) {
        Check(device == -1);
        return 0;
    }
    if (scale == 0) scale = 1;
    const __int128 want64 = (value * 100 / scale) * dpi / (measure ? 100 : 254);
    Check(want64 > INT32_MAX ? device == -1 : device == static_cast<int32_t>(want64));
    return 0;
}
