// A file replaced whole and safely, for files written in one piece (the
// link's command record, the decision menu, the user's copies of shipped data).
#pragma once
#include <cstddef>
#include <string>

// The bytes go to a temp file beside the target (its name resolved as the
// programs spell it), are flushed to the disk and checked, then the temp file is renamed
// over the target. On any failure the temp file is removed and the target
// is as it was.
bool replace_file(const std::string& path, const void* data, size_t size);

// The same for a path of this file system as it stands (a user's folder,
// which may hold any name), not resolved as the programs spell names.
bool replace_file_at(const std::string& target, const void* data, size_t size);
