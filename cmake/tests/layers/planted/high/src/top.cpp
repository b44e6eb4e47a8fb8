#include "high/top.h"
#include "../../low/tests/helper.h"
#include <QWidget>

int top() { return base(); }
