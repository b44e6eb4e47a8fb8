/*
 * low's bench code: fastpath() is base() plus one, which gives 2.
 */
#include "low/base.h"

int fastpath() { return base() + 1; }
