/*
 * Declares high's top(), whose header pulls in low's base header.
 */
#pragma once
#include "low/base.h"
int top();
