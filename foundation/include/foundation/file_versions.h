// Which fields a state file carries. A file of a version holds every field that version or an
// earlier one brought; each loader and saver asks this one question of the file being read or
// written, and the field tables take it as their gate (read_fields, write_fields).
#pragma once
#include "foundation/layout_versions.h"

class FileVersions {
public:
    virtual ~FileVersions() = default;
    virtual bool version_at_least(LayoutVersion id) const = 0;
    auto file_gate() const
    {
        return [this](LayoutVersion id) { return version_at_least(id); };
    }
};
