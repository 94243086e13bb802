#include "viewer/selection.h"

Selection Sel;
