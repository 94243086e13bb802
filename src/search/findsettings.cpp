#include "search/findsettings.h"

FindSettings Find;
SearchMatch LastMatch;
