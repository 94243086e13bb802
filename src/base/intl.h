// The international formats Windows keeps in WIN.INI [intl], with Windows' defaults.
#ifndef LECTORIX_BASE_INTL_H
#define LECTORIX_BASE_INTL_H

#include <string>

struct IntlSettings {
    int iTime = 0;              // 0 12-hour clock, 1 24-hour clock
    int iDate = 0;              // 0 month-day-year, 1 day-month-year, 2 year-month-day
    int iMeasure = 0;           // 0 metric, 1 English units
    std::string sDate = "/";    // one character at most
    std::string sTime = ":";    // one character at most
    std::string s1159 = "AM";   // four characters at most
    std::string s2359 = "PM";   // four characters at most
};

#endif
