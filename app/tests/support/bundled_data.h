// The bundled data folder as a session test may use it: a private copy.
#pragma once
#include "shipped_data.h"
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

// Sessions write in their data folder (saved sessions, the learn file, run
// logs): a test never works in the shipped data itself. Each test program copies it once and removes its copy
// at exit (not from a forked child, which exits through the same handlers).
inline const std::string& bundled_data_copy()
{
    struct Copy {
        std::string dir;
        pid_t owner = ::getpid();
        Copy()
        {
            const char* tmp = std::getenv("TMPDIR");
            std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vorn-data-XXXXXX";
            if (::mkdtemp(name.data()) == nullptr)
                throw std::runtime_error("no temp folder for the bundled data");
            dir = name;
            vorn_test::copy_shipped_data(dir);
        }
        ~Copy()
        {
            if (::getpid() == owner) {
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
            }
        }
    };
    static const Copy copy;
    return copy.dir;
}
