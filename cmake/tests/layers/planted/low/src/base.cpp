// Reaches up to the folder above it; the toolkit is its own to include.
#include "low/base.h"
#include "high/top.h"
#include <QString>
#include <vector>

int base() { return 1; }
