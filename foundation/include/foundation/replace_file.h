// A file replaced whole and safely, for files written in one piece (the
// link's command record, the decision menu, the run logs, the user's copies
// of shipped data). Built, as BinFile's Create is, on plat/replace.h: the
// bytes go to a new temporary file of their own beside the target (made
// exclusive, never through a link, mode 0600), are checked, flushed to the
// disk, then renamed over the target. On any failure the temporary is
// removed and the target is as it was; a link at the target is refused with
// a box naming it.
#pragma once
#include <cstddef>
#include <string>

// For a name as the programs spell it (resolved first).
bool replace_file(const std::string& path, const void* data, size_t size);

// The same for a path of this file system as it stands (a user's folder,
// which may hold any name), not resolved as the programs spell names.
bool replace_file_at(const std::string& target, const void* data, size_t size);
