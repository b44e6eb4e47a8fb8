// Whether the program may use a folder it keeps a student's files in, said
// in words when it may not.
#pragma once
#include <optional>
#include <string>

struct FolderFault {
    std::string what;  // "its permissions (000) let you neither list its files, write in it nor open its files"
    std::string mend;  // what the student can do about it
};

// None when the folder can be listed, written and its files opened by this
// program, or does not exist (whoever makes it says whether that failed).
std::optional<FolderFault> folder_access_fault(const std::string& folder);
