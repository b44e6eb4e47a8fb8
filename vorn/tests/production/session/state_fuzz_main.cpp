// libFuzzer entry of one session file, named by SESSION_FILE at build time ("MGR", "PRD"), or of
// a scenario ("VNB").
#include "session/state_fuzz.h"
#include "fuzz_outcome.h"
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const SessionFileOutcome o = std::string_view(SESSION_FILE) == "VNB" ? fuzz_scenario(data, size)
                                                                           : fuzz_session_file(SESSION_FILE, data, size);
    tell_fuzz_outcome(o == SessionFileOutcome::Loaded ? "loads" : o == SessionFileOutcome::Refused ? "refused" : "ends");
    return 0;
}
