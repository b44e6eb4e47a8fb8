// The learn file: levels to open in turn, comments by profit, results so far.
#pragma once
#include <optional>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr int MAX_LEARN_LEVELS = 6;
inline constexpr int MAX_LEARN_ROWS = 15;
inline constexpr size_t LEARN_NAME_CHARS = 13;
inline constexpr size_t LEARN_TITLE_CHARS = 40;
inline constexpr size_t LEARN_COMMENT_CHARS = 300;

struct LearnRow {
    int32_t bound = 0;
    std::string upper;  // for a grade at or above the threshold
    std::string lower;
};

struct LearnLevel {
    std::string file;   // relative to the learn folder
    std::string title;
    int32_t target = 0;
    std::vector<LearnRow> rows;
};

struct LearnResult {
    int16_t grade = 0;
    int64_t profit = 0;  // whole, as Finance keeps money
    int32_t passed = 0;
};

// What load_learn_file read. A session keeps the record it was opened with
// for its course (levels, comments) and its choice; the results and the
// last session's note in it are as they were then: every change goes
// through update_learn_file, which reads the file afresh.
struct LearnRecord {
    std::string learn_path;
    std::string chosen_path;
    std::string folder;
    int16_t chosen_level = 0;
    int32_t coded = 0;
    std::vector<LearnLevel> levels;
    int16_t threshold = 0;
    int16_t rows_per_level = 0;
    std::vector<LearnResult> results;
    int32_t loaded = 0;
    int32_t tutorial_chosen = 0;
    // The level the last session's game was saved from, and the serial of
    // the set of files that save wrote; -1 when no save is on record. A
    // game resumed from a set that carries this serial ends as that level.
    int16_t last_level = -1;
    uint32_t last_serial = 0;
};

// 1 read, 0 no learn file in the folder, -1 a damaged file (its box shown;
// the Open command is refused).
int load_learn_file(LearnRecord& record, const std::string& folder);
// Level 0 always; level i while i is within the results, when the level
// before was passed or reached its target with a grade at the threshold.
bool learn_level_available(const LearnRecord& record, int level);
// The file a choice opens ("" with its box when missing); choice ==
// number of levels is the last session (LASTLRN.VNB, else LASTLRN).
std::string learn_choice_path(LearnRecord& record, int choice);
// The last session's file in the learn folder, as a learn session saves it.
inline constexpr const char* LAST_LEARN_SESSION = "LASTLRN.VNB";
// The path a learn session saves its game under: the learn folder's last session.
std::string last_session_path(const LearnRecord& record);
// Whether a name chosen in the Save dialog is the last session's file: in
// the learn folder, "LASTLRN.VNB" or "LASTLRN" in any case.
bool is_last_session_name(const LearnRecord& record, const std::string& chosen);

struct LearnOutcome {
    std::string profit_text;
    std::string grade_text;
    std::string comment;
};
// The outcome of the chosen level by the record's course, and its result
// stored in the learn file (update_learn_file). A last session whose level
// is not known is no level: nothing is recorded.
std::optional<LearnOutcome> record_learn_result(LearnRecord& record, int64_t profit, float reputation_percent);
// How long a change waits for another program's change of the same file.
inline constexpr int LEARN_LOCK_WAIT_MS = 10000;
// How long the student's own entry waits at once: another program's change
// of the file takes a moment; a program that keeps the lock longer does not
// hold the window up.
inline constexpr int LEARN_LOCK_TRY_MS = 250;
// The one way the learn file of `folder` is changed, so that two simulators
// of one user, and every path to a save, keep each other's entries: under
// the lock file beside it ("VORN.LRN.lock"), the file is read afresh,
// `change` alters its own entries of that record (false: leave the file as
// it is), and the file is replaced whole (written beside it, flushed to the
// disk, renamed over it; a coded file stays coded). False, after a box, when
// it could not be locked, read or written; the file then stays as it was.
bool update_learn_file(const std::string& folder, const std::function<bool(LearnRecord&)>& change);
void strip_carriage_returns(std::string& text);

enum class LearnKept {
    Written,  // in the file
    Waiting,  // another program keeps the lock: written at the next chance
    Failed,   // not written (its box said why)
};
// A student's own entry (a level's result, the level a saved game counts
// for), changed as update_learn_file changes the file, but never lost to a
// lock that another program keeps: past LEARN_LOCK_TRY_MS the change waits
// in this program, a box (`caption`) says so in words naming it by `what`
// ("The result of Level one"), and it is written at the next chance (the
// next change of the file, Open, retry_waiting_learn_changes in idle time).
// A damaged file is kept aside and the course restored from the shipped one
// first, as Open does.
LearnKept keep_learn_change(const std::string& folder, const std::string& what, const char* caption,
                            std::function<bool(LearnRecord&)> change);
bool learn_changes_waiting();
// The waiting changes written when the lock is free within `wait_ms`; true
// when none waits any more.
bool retry_waiting_learn_changes(int wait_ms = 0);
// The waiting changes of the record's folder made to a record just read, as
// the file will hold them (what Open offers meanwhile).
void apply_waiting_learn_changes(LearnRecord& record);
// The waiting entries named ("The result of Level one and ...").
std::string waiting_learn_changes_words();

// load_learn_file without a box: a damaged file (-1) says what is wrong with
// it, in words, in `damage`.
int read_learn_file_quietly(LearnRecord& record, const std::string& folder, std::string* damage = nullptr);
// Open's read of the learn file: 1, 0 (none in the folder) or -1 (refused,
// after its box). A damaged file is named in its box. In the student's own
// folder, which the shipped data fills, the damaged file is kept aside under
// a name of its own and the shipped course written in its place, with the
// results the damaged file still tells (the box names those that are lost),
// and the course goes on (1). The changes still waiting for the lock are in
// the record.
int open_learn_file(LearnRecord& record, const std::string& folder);
