// What the course's one last-session slot holds, in the student's words:
// Open names it beside its "Last session" choice, and a save that would put
// another game in its place says what it replaces.
#pragma once
#include "app/learn_file.h"
#include "foundation/simdate.h"
#include <cstdint>
#include <optional>
#include <string>

class CVornView;

struct LastSessionHeld {
    // The level the game counts for (the learn file notes it for that very
    // set of files), -1 when it counts for none.
    int level = -1;
    // Where its clock stood when it was saved.
    SimDateTime date{};
    // The serial of its set of files, when its layout has one.
    std::optional<uint32_t> serial;
};

// The game saved in the course's last session (LASTLRN.VNB, else LASTLRN, in
// the learn folder); none when there is no such file, or no header file of a
// saved set beside it that reads (a game not saved starts afresh).
std::optional<LastSessionHeld> last_session_held(const LearnRecord& record);

// "Level one, 2 April 1995"; a game of no level: "a game of no level, 2 April 1995".
std::string held_words(const LearnRecord& record, int level, const SimDateTime& date);

// Before a learn session's save puts its game into the slot: when the slot
// holds another game (not this session's own last save) of another level or
// date, a question names both; true when the save may go on.
bool may_replace_last_session(const CVornView& view, const LearnRecord& record);
