// A newer shipped learn file brought into a user's: the course as shipped,
// the user's record of it kept.
#pragma once
#include <string>

enum class LearnMerge {
    Merged,   // the user's learn file is the shipped course with the user's results
    Left,     // one of the two files does not load: the user's is left as it is
    Failed,   // the merged file could not be written (the user's is as it was)
};

// The user's VORN.LRN in `user_folder` becomes the shipped one in
// `shipped_folder` (its levels, targets and comments) with the user's
// results and last session carried over, each to the level of the same file
// name; a level the shipped course no longer has takes its result with it.
// Shows no box: a file that does not load is the Open command's to refuse.
LearnMerge merge_learn_file(const std::string& shipped_folder, const std::string& user_folder);
