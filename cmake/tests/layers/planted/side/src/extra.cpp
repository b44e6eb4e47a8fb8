/*
 * side's extra() doubles low's base(), which gives 2 while base() returns 1.
 */
#include "low/base.h"

int extra() { return base() * 2; }
