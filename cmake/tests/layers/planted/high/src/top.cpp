#include "high/top.h"
#include "../../low/tests/helper.h"

int top() { return base(); }
