// Files replaced whole through a temporary file of their own: the one way
// every file of the programs and the layer is written in place of another.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

// A new temporary file for replacing `target` (a path of this file system,
// already resolved), beside it: named "<target>.tmp" and six random letters
// or digits, opened O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC with
// mode 0600, so it is always a file this call made, never an older file or
// a link planted at its name. Returns the descriptor and the name in `temp`,
// or -1 with errno set. A symbolic link at the target or at the temporary's
// name is refused with a box naming it (errno ELOOP).
int OpenReplacement(const std::string& target, std::string& temp);

// The temporary (written, synced and closed by the caller) renamed over the
// target, and the folder's new entry synced. A link planted at the target
// since the temporary was opened is refused with a box naming it. On any
// failure the temporary is removed and the target is as it was. `moved`,
// when given, tells whether the rename itself went through (a folder that
// then failed to sync still holds the new file).
bool PlaceReplacement(const std::string& temp, const std::string& target, bool* moved = nullptr);

// The two together: the bytes written whole (every write checked), synced
// and closed, then put in place. False on any failure, the target as it was.
bool ReplaceFileWith(const std::string& target, const void* data, size_t size);

// The folder that holds `path` ("." for a bare name), and its entries put on
// the disk: a rename is kept only once its folder is synced.
std::string FolderOf(const std::string& path);
bool SyncFolder(const std::string& folder);

// False, with a box naming it, when `path` is a symbolic link: for a name a
// writer is about to write or rename onto. True otherwise (no file there too).
bool RefuseLink(const std::string& path);

// The text of that box, with "%s" for the link's name.
inline constexpr const char* LINK_REFUSED_TEXT =
    "Not written: '%s' is a link to another file.\nNo file is ever written through a link.";
inline constexpr const char* LINK_REFUSED_CAPTION = "File Not Written";

// For tests: called with each temporary's name just before it is made, as a
// second writer in the same folder could act at that moment. nullptr: none.
// Returns the one it replaces.
using ReplacementProbe = void (*)(const std::string& temp);
ReplacementProbe SetReplacementProbe(ReplacementProbe probe);

} // namespace plat
