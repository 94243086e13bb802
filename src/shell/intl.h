// The international settings of WIN.INI [intl], as the settings store last read them.
#ifndef LECTORIX_SHELL_INTL_H
#define LECTORIX_SHELL_INTL_H

#include <string>

struct IntlSettings {
    int iTime = 0;             // 0 12-hour clock, 1 24-hour clock
    int iDate = 0;             // 0 month-day-year, 1 day-month-year, 2 year-month-day
    int iMeasure = 0;          // 0 metric, 1 English units
    std::string sDate = "/";   // one character
    std::string sTime = ":";   // one character
    std::string s1159 = "AM";  // up to 4 characters
    std::string s2359 = "PM";  // up to 4 characters
};

#endif
