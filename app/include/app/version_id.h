// State-file version ids: "BG_" and four digits in an 8-byte field, compared byte-wise. The
// layouts they name are foundation/layout_versions.h's.
#pragma once
#include "foundation/layout_versions.h"
#include <array>
#include <string_view>

using VersionId = std::array<char, 8>;

// The oldest id a file may carry; ids from it up to FIRST_DISTINCT_VERSION_ID are read as it.
inline constexpr std::string_view OLDEST_VERSION_ID = BG_1012.text();
inline constexpr std::string_view FIRST_DISTINCT_VERSION_ID = BG_1018.text();
// The id every header this program writes carries: the newest layout.
inline constexpr std::string_view CURRENT_VERSION_ID = BG_1043.text();

// The files of a session, in the order a save writes them.
enum class StateFile { Header, Purchasing, Marketing, Production, Finance };

VersionId make_version_id(std::string_view text);
std::string_view version_text(const VersionId& id);
// "BG_", four digits, NUL, and nothing after the NUL that matters.
bool is_well_formed_version_id(const VersionId& id);
// Byte-wise, as the ids compare on disk.
int compare_version_ids(std::string_view a, std::string_view b);
