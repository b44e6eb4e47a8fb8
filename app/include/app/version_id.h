// State-file version ids: "BG_" and four digits in an 8-byte field, compared byte-wise.
#pragma once
#include <array>
#include <string_view>

using VersionId = std::array<char, 8>;

inline constexpr std::string_view OLDEST_VERSION_ID = "BG_1012";
// BG_1039 keeps Finance's money in 64 bits (the fields of older files keep their 32);
// BG_1040 keeps the unit counts that sum orders in 32 bits (WIDE_UNITS_VERSION),
// Marketing's and Purchasing's sums of money in 64 (WIDE_SUMS_VERSION) and the
// scenario's shift mode in the header's tail; BG_1041 keeps Finance's graph
// points at the end of its record (older files read without them); BG_1042 keeps
// Marketing's day's and month's lost, rejected and cancelled units and a contract's
// units ordered in 32 bits (WIDE_DAY_UNITS_VERSION), Marketing's forecast and plan and
// Production's forecast slots in 32 bits, a new product's material cost in 64, and
// Finance's copy of the units on order in 32 bits; BG_1043 keeps the units at a job's
// outputs and inputs and a machine's sums of them in 64 bits (WIDE_OUTPUT_VERSION), Marketing's
// open-order price and demand estimates in 32 bits, a machine unit's minutes left in 32,
// a supplier's lead samples in 32, and Production's order and work order priorities in 64
// and an order's lead days in 32 (WIDE_PRIORITY_VERSION), and a product's lead-time
// statistics (their sums in 64 bits, their counts, entry count and block ends in 32).
inline constexpr std::string_view CURRENT_VERSION_ID = "BG_1043";
// Every file of a session written by this version or a later one ends with
// a tail: fields added in this version, after all of the file's older
// records. One id gates every such field of every file (the header's
// generator state, each department's own additions, the core's additions to
// every file), so a new field joins a tail instead of taking a new id; only
// a field that changes width takes one. Files of that version are read by
// programs already out, though: a field joining a tail later takes the next
// id, and the files before it read without it.
inline constexpr std::string_view STATE_TAIL_VERSION_ID = "BG_1038";
// The header's tail keeps the shift mode the session was saved under.
inline constexpr std::string_view SHIFT_MODE_VERSION_ID = "BG_1040";

// The files of a session, in the order a save writes them.
enum class StateFile { Header, Purchasing, Marketing, Production, Finance };
// Ids from the oldest accepted up to this one are read as the oldest.
inline constexpr std::string_view FIRST_DISTINCT_VERSION_ID = "BG_1018";

VersionId make_version_id(std::string_view text);
std::string_view version_text(const VersionId& id);
// "BG_", four digits, NUL, and nothing after the NUL that matters.
bool is_well_formed_version_id(const VersionId& id);
// Byte-wise, as the ids compare on disk.
int compare_version_ids(std::string_view a, std::string_view b);
