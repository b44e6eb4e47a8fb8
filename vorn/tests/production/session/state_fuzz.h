// One entry per session state file for fuzzing: the bytes stand in for that file of a saved
// session (up to the set's serial, which the entry adds) opened through the session start. Aborts on anything but a clean refusal, a load
// that runs, saves, reopens and saves the same bytes again, or the end of the program after its box for a header older than the oldest accepted version.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class SessionFileOutcome { Loaded, Refused, Ended };

// A refusal keeps the open session to its last byte. The box that refused the file or ended the
// program is given back when asked for ("caption|text").
SessionFileOutcome fuzz_session_file(const char* ext, const uint8_t* data, size_t size,
                                     std::string* box_shown = nullptr);
// The bytes as a scenario beside the bundled ones: refused with a box, or started, run ten
// working days, saved, reopened and saved again to the same bytes (aborts otherwise). The refusing
// box is given back when asked for.
SessionFileOutcome fuzz_scenario(const uint8_t* data, size_t size, std::string* box_shown = nullptr);
// The base session's own bytes of one file ("MGR", "PRD", ...) without the set's serial, the
// seeds' starting point.
const std::vector<uint8_t>& base_session_file(const char* ext);
// One file of the sample saved after the given ticks, without the set's serial: a seed from
// further into the run than the base.
std::vector<uint8_t> later_session_file(const char* ext, int ticks);
// The same after a change made to the session at its start (a decision, a state to keep as a
// seed).
class CVornView;
std::vector<uint8_t> session_file_with(const char* ext, int ticks, const std::function<void(CVornView&)>& setup);
