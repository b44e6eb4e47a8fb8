/*
 * Treats arbitrary bytes as a saved purchasing state. A refused load must leave the state
 * unchanged. An accepted one must save bytes that a fresh fixture reloads and saves back
 * identically, and then it runs three days of ordering.
 */
#include "support/fixture.h"
#include "plat/testing.h"
#include <cstdlib>

bool fuzz_prc_state(const uint8_t* data, size_t size)
{
    plat::ScriptedHost host;
    Fixture fx;
    const std::vector<uint8_t> bytes(data, data + size);
    const std::vector<uint8_t> before = fx.p.save_state_bytes();
    if (!fx.p.load_state_bytes(bytes)) {
        // Refused as a whole: the department is the one it was.
        if (fx.p.save_state_bytes() != before)
            std::abort();
        return false;
    }
    const std::vector<uint8_t> saved = fx.p.save_state_bytes();
    Fixture again;
    // Saving again and getting the same bytes shows the reload lost nothing and added nothing.
    if (!again.p.load_state_bytes(saved) || again.p.save_state_bytes() != saved)
        std::abort();
    for (int day = 0; day < 3; ++day) {
        fx.next_day();
        fx.p.end_of_day_ordering();
        // Starts a new month once the day index reaches DAYS_KEPT.
        if (fx.p.day_index >= DAYS_KEPT)
            fx.p.on_new_month();
    }
    return true;
}
