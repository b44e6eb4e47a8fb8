#include "high/top.h"
#include "../../low/tests/helper.h"
#include <@QT@Widget>

int top() { return base(); }
