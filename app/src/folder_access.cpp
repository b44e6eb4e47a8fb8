// A folder the program cannot use, in words.
#include "app/folder_access.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::optional<FolderFault> folder_access_fault(const std::string& folder)
{
    struct stat st{};
    // A folder that cannot be stat'ed, including one that does not exist, counts as no fault.
    if (::stat(folder.c_str(), &st) != 0)
        return std::nullopt;
    if (!S_ISDIR(st.st_mode))
        return FolderFault{"it is not a folder", "Remove or rename the file of that name"};
    // Each right on its own: a read-only file system refuses the writing
    // whatever the folder's permissions say.
    std::vector<const char*> missing;
    bool read_only = false;
    if (::access(folder.c_str(), R_OK) != 0)
        missing.push_back("list its files");
    if (::access(folder.c_str(), W_OK) != 0) {
        // errno is taken right after the write check fails, before the next access call can change
        // it.
        read_only = errno == EROFS;
        missing.push_back("write in it");
    }
    if (::access(folder.c_str(), X_OK) != 0)
        missing.push_back("open its files");
    if (missing.empty())
        return std::nullopt;
    // The read-only file system is named only when writing is the one right missing.
    if (read_only && missing.size() == 1)
        return FolderFault{"it lies on a file system that is read-only",
                           "Name a folder that can be written with VORN_DATA_DIR"};
    std::string rights;
    for (size_t i = 0; i < missing.size(); ++i)
        rights += std::string(i == 0 ? "" : i + 1 == missing.size() ? " nor " : ", ") + missing[i];
    char what[200];
    // Only the permission bits are shown, in octal: mode 0755 prints as 755.
    std::snprintf(what, sizeof what, "its permissions (%03o) %s %s", static_cast<unsigned>(st.st_mode & 07777),
                  missing.size() > 1 ? "let you neither" : "do not let you", rights.c_str());
    return FolderFault{what, "Give yourself access to it (chmod u+rwx '" + folder + "')"};
}
