// The user's own data folder, made and kept up from the shipped data.
#pragma once
#include <string>
#include <vector>

// What the user's folder keeps of the shipped files it was given: one line
// a file, the hash of the shipped version it holds and the file's path.
inline constexpr const char* SHIPPED_RECORD = ".shipped";
// The shipped folder's list of its files, one path a line (the build writes it).
inline constexpr const char* SHIPPED_LIST = "SHIPPED.LST";

struct UserFolderOutcome {
    bool made = false;                // the folder is there
    std::vector<std::string> failed;  // shipped files that could not be written there
};

// Brings the shipped data into the user's folder, made when missing. A
// shipped file the folder lacks is copied; a shipped file that changed since
// it was last brought replaces the user's copy, unless the user changed that
// copy, which is then the user's own and kept; the learn file is merged (the
// newer course, the user's results). Nothing is written in `shipped`.
UserFolderOutcome bring_shipped_data(const std::string& shipped, const std::string& user);
