#pragma once
// A private header of high: no other folder's code may read it.
inline int record_count() { return 3; }
