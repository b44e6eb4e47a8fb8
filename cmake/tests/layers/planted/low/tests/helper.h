#pragma once
// Tests may include anything; nothing else may include a test's file.
#include "high/top.h"
