// Reaches up to the folder above it; the toolkit is its own to include.
#include "low/base.h"
#include "high/top.h"
#include <@QT@String>
#include <vector>

int base() { return 1; }
