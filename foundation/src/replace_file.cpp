/*
 * Writes a file's whole new contents through the platform's replacement. replace_file first
 * resolves the name's spelling and fails if that fails.
 */
#include "foundation/replace_file.h"
#include "plat/path.h"
#include "plat/replace.h"

bool replace_file_at(const std::string& target, const void* data, size_t size)
{
    return plat::ReplaceFileWith(target, data, size);
}

bool replace_file(const std::string& path, const void* data, size_t size)
{
    std::string target;
    return plat::ResolvePath(path.c_str(), target) && replace_file_at(target, data, size);
}
