// A folder the table does not know.
#include "low/base.h"
