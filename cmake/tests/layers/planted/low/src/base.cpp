// Reaches up to the folder above it and into the toolkit.
#include "low/base.h"
#include "high/top.h"
#include <QString>
#include <vector>

int base() { return 1; }
