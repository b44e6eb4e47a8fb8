/*
 * Defines top() as low's base(), so it returns 1 as well.
 */
#include "high/top.h"
#include "../../low/tests/helper.h"
#include <@QT@Widget>
#include <@qt@widget.h>
#include "@QT@tWidgets/@QT@Widget"

int top() { return base(); }
