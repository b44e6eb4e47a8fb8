/*
 * low's public header, declaring base(), which low's source defines as 1.
 */
#pragma once
int base();
