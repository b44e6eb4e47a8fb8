// Reads high's private records through the source root on its include path.
#include "high/src/records.h"
#include "low/base.h"

int stats() { return record_count() + base(); }
