// The learn file.
#include "app/learn_file.h"
#include "app/state_names.h"
#include "foundation/binfile.h"
#include "foundation/coder.h"
#include "foundation/datafile.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "learn_p.h"
#include "load_guard_p.h"
#include "plat/config.h"
#include "plat/filelock.h"
#include "plat/path.h"
#include "plat/uihost.h"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

static bool exists(const std::string& name)
{
    // True only for a regular file once the platform resolves the name; a name that resolves to
    // nothing counts as absent.
    std::string resolved = plat::ResolvePath(name.c_str());
    struct stat st{};
    return !resolved.empty() && ::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The learn file could not be changed: the program's own words for it.
static void learn_write_failed(int err)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "errno=%d", err);
    lang_message_box(0, buf, "Debug", plat::MB_OK);
}

static void item_error(int16_t topic, int16_t record, int16_t item)
{
    // Records where the damage lies, then hands it to the data-file error report.
    DataFilePosition& pos = data_file_position();
    pos.topic = topic;
    pos.record = record;
    pos.item = item;
    data_load_error(LOAD_ITEM);
}

// A whole number item within [low, high]: digits after an optional sign,
// blanks around them. Anything else, or a figure past its field's range, is
// the damaged item, never cut or saturated.
static int64_t number_item(int16_t topic, int16_t record, int16_t n, const std::string& rec, int64_t low, int64_t high)
{
    std::string item;
    get_item(n, rec, item);
    // Leading blanks come first, then an optional sign.
    size_t i = 0;
    auto gap = [&](size_t at) { return item[at] == ' ' || item[at] == '\t' || item[at] == '\n' || item[at] == '\r'; };
    while (i < item.size() && gap(i))
        ++i;
    bool negative = false;
    if (i < item.size() && (item[i] == '-' || item[i] == '+'))
        negative = item[i++] == '-';
    const size_t digits = i;
    // Gathered as a negative figure, whose range reaches one further.
    int64_t v = 0;
    bool over = false;
    for (; i < item.size() && item[i] >= '0' && item[i] <= '9'; ++i) {
        const int d = item[i] - '0';
        // Before each step, v must stay at or above (INT64_MIN + d) / 10 so that v * 10 - d cannot
        // pass INT64_MIN; a figure that would do so is flagged as over, and its remaining digits
        // are not added.
        if (v < (std::numeric_limits<int64_t>::min() + d) / 10)
            over = true;
        else
            v = v * 10 - d;
    }
    // An item with no digits after the blanks and sign is unreadable.
    const bool none = i == digits;
    while (i < item.size() && gap(i))
        ++i;
    // Besides missing digits, overflow and trailing text, an unsigned or plus-signed
    // 9223372036854775808 fits only as a negative figure and is refused here, while
    // "-9223372036854775808" is accepted.
    if (none || over || i != item.size() || (!negative && v == std::numeric_limits<int64_t>::min()))
        item_error(topic, record, n);
    // Turns the gathered negative figure back; the bounds then apply to the signed value, so "-5"
    // with low 0 is refused.
    if (!negative)
        v = -v;
    if (v < low || v > high)
        item_error(topic, record, n);
    return v;
}

static int32_t int32_item(int16_t topic, int16_t record, int16_t n, const std::string& rec)
{
    // The int32 range check makes the narrowing cast exact for any value that passes it.
    return static_cast<int32_t>(number_item(topic, record, n, rec, INT32_MIN, INT32_MAX));
}

// An item text longer than its field is refused, never cut silently.
static std::string text_item(int16_t n, const std::string& rec, size_t limit)
{
    std::string out;
    get_item(n, rec, out, limit);
    return out;
}

static void read_learn_file(LearnRecord& r, DataFile& file)
{
    std::string text, rec;
    find_section(file, "FILE_LIST", text, 1);
    get_record(1, 1, text, rec);
    int32_t n = get_item_int(1, rec);
    // A count over MAX_LEARN_LEVELS gets its own box and refuses the whole load; a negative count
    // is reported as item 1 of record 1.
    if (n > MAX_LEARN_LEVELS) {
        lang_message_box(0, "Too many learn levels", "Open Session", plat::MB_OK | plat::MB_ICONSTOP);
        throw LoadRefused{};
    }
    if (n < 0)
        item_error(1, 1, 1);
    for (int i = 0; i < n; ++i) {
        // Level i is record i + 2, because record 1 holds the count; each record holds the file
        // name, target profit and title as items 1 to 3.
        int16_t record = static_cast<int16_t>(i + 2);
        get_record(1, record, text, rec);
        LearnLevel level;
        level.file = text_item(1, rec, LEARN_NAME_CHARS);
        level.target = int32_item(1, record, 2, rec);
        level.title = text_item(3, rec, LEARN_TITLE_CHARS);
        r.levels.push_back(level);
    }

    find_section(file, "DDP_PROFIT_TABLE", text, 1);
    get_record(1, 1, text, rec);
    r.threshold = static_cast<int16_t>(number_item(1, 1, 1, rec, INT16_MIN, INT16_MAX));
    // Record 1 holds the grade threshold and the number of rows in each level's table, at most
    // MAX_LEARN_ROWS.
    r.rows_per_level = static_cast<int16_t>(number_item(1, 1, 2, rec, 0, MAX_LEARN_ROWS));
    const int rows = r.rows_per_level;
    for (size_t level = 0; level < r.levels.size(); ++level) {
        // Level i's profit rows are in topic i + 2, rows 1 to rows_per_level, each a bound with
        // its upper and lower comments.
        int16_t topic = static_cast<int16_t>(level + 2);
        for (int row = 1; row <= rows; ++row) {
            get_record(topic, static_cast<int16_t>(row), text, rec);
            LearnRow lr;
            lr.bound = int32_item(topic, static_cast<int16_t>(row), 1, rec);
            lr.upper = text_item(2, rec, LEARN_COMMENT_CHARS);
            lr.lower = text_item(3, rec, LEARN_COMMENT_CHARS);
            r.levels[level].rows.push_back(lr);
        }
    }

    find_section(file, "RESULTS", text, 1);
    get_record(1, 1, text, rec);
    int32_t m = get_item_int(1, rec);
    // The results count is checked against MAX_LEARN_LEVELS, not against the number of levels
    // read.
    if (m < 0 || m > MAX_LEARN_LEVELS)
        item_error(1, 1, 1);
    for (int i = 0; i < m; ++i) {
        get_record(1, static_cast<int16_t>(i + 2), text, rec);
        LearnResult res;
        const int16_t record = static_cast<int16_t>(i + 2);
        res.grade = static_cast<int16_t>(number_item(1, record, 1, rec, INT16_MIN, INT16_MAX));
        // The whole figure Finance keeps; files written when a result was
        // held in 32 bits read the same.
        res.profit = number_item(1, record, 2, rec, std::numeric_limits<int64_t>::min(),
                                 std::numeric_limits<int64_t>::max());
        // Any nonzero figure counts as passed and is kept as 1.
        res.passed = number_item(1, record, 3, rec, INT32_MIN, INT32_MAX) != 0 ? 1 : 0;
        r.results.push_back(res);
    }

    // Written by a learn session's save; older files have none.
    if (find_section(file, "LAST_SESSION", text, 0)) {
        get_record(1, 1, text, rec);
        int32_t level = get_item_int(1, rec);
        // The noted level must index one of the n levels read above.
        if (level < 0 || level >= n)
            item_error(1, 1, 1);
        r.last_level = static_cast<int16_t>(level);
        // The serial is written as a signed 32-bit figure and cast back, so its full unsigned
        // range round-trips: 3000000000 is stored as -1294967296 and read back as 3000000000.
        r.last_serial = static_cast<uint32_t>(int32_item(1, 1, 2, rec));
    }
}

static std::string learn_file_path(const std::string& folder)
{
    // With no folder, the name is relative to the working directory.
    return folder.empty() ? std::string("VORN.LRN") : folder + "/VORN.LRN";
}

int load_learn_file(LearnRecord& record, const std::string& folder)
{
    // The record starts empty, so no field from an earlier load survives; a missing file returns 0
    // with only the folder and path set.
    record = LearnRecord{};
    record.folder = folder;
    record.learn_path = learn_file_path(folder);
    if (!exists(record.learn_path))
        return 0;
    // A damaged index is refused like a damaged section: the guard is up
    // before the file is opened.
    LoadGuard guard;
    DataFile file;
    try {
        if (!file.Open(record.learn_path.c_str()))
            return 0;
        // Whether the file was coded is kept so that a later write codes it the same way.
        record.coded = file.IsCoded() ? 1 : 0;
        read_learn_file(record, file);
    } catch (const LoadRefused&) {
        // A refused load leaves a record holding only the folder and path, never a half-read one,
        // and returns -1.
        LearnRecord empty;
        empty.folder = folder;
        empty.learn_path = record.learn_path;
        record = empty;
        return -1;
    }
    record.loaded = 1;
    return 1;
}

bool learn_level_available(const LearnRecord& r, int level)
{
    // Level 0 is always open. Level k needs a result for level k - 1 that passed, or a grade of at
    // least the threshold with a profit of at least level k - 1's target. With threshold 60 and
    // target 1000, grade 65 and profit 1200 open the next level; grade 65 and profit 900 do not,
    // unless passed was set.
    if (level == 0)
        return true;
    if (level < 0 || level > static_cast<int>(r.results.size()) || level > static_cast<int>(r.levels.size()))
        return false;
    const LearnResult& before = r.results[static_cast<size_t>(level - 1)];
    const LearnLevel& previous = r.levels[static_cast<size_t>(level - 1)];
    return before.passed != 0 || (before.grade >= r.threshold && before.profit >= previous.target);
}

std::string learn_choice_path(LearnRecord& r, int choice)
{
    std::string name;
    // The choice one past the last level means the last session, preferring LAST_LEARN_SESSION
    // over LASTLRN when it exists.
    bool last = choice == static_cast<int>(r.levels.size());
    if (last)
        name = exists(r.folder + "/" + LAST_LEARN_SESSION) ? LAST_LEARN_SESSION : "LASTLRN";
    else if (choice >= 0 && choice < static_cast<int>(r.levels.size()))
        name = r.levels[static_cast<size_t>(choice)].file;
    else
        return {};
    name = forward_slashes(name);
    std::string path = r.folder.empty() ? name : r.folder + "/" + name;
    if (!exists(path)) {
        char box[200];
        if (last)
            std::snprintf(box, sizeof box, "Unable to open file of: last session");
        else
            std::snprintf(box, sizeof box, "Unable to open file of: %s",
                          r.levels[static_cast<size_t>(choice)].title.c_str());
        lang_message_box(0, box, "Open Session", plat::MB_OK);
        return {};
    }
    // The choice is noted only when its file exists; record_learn_result later checks
    // chosen_level.
    r.chosen_level = static_cast<int16_t>(choice);
    r.chosen_path = path;
    return path;
}

std::string last_session_path(const LearnRecord& r)
{
    return r.folder.empty() ? std::string(LAST_LEARN_SESSION) : r.folder + "/" + LAST_LEARN_SESSION;
}

static std::string canonical_folder(const std::string& folder)
{
    std::string resolved = plat::ResolvePath(folder.empty() ? "." : folder.c_str());
    std::error_code ec;
    // A resolution or canonicalisation error gives back the folder as passed, so the comparison
    // falls back to the plain text.
    std::filesystem::path p = std::filesystem::weakly_canonical(resolved.empty() ? folder : resolved, ec);
    return ec ? folder : p.string();
}

bool is_last_session_name(const LearnRecord& r, const std::string& chosen)
{
    std::string path = forward_slashes(chosen);
    std::string name = file_name_part(path);
    for (char& c : name)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (name != LAST_LEARN_SESSION && name != "LASTLRN")
        return false;
    return canonical_folder(folder_part(path)) == canonical_folder(r.folder);
}

void strip_carriage_returns(std::string& text)
{
    std::erase(text, '\r');
}

std::optional<LearnOutcome> record_learn_result(LearnRecord& r, int64_t profit, float reputation_percent)
{
    LearnOutcome out;
    if (r.chosen_level < 0 || r.chosen_level >= static_cast<int16_t>(r.levels.size()))
        return std::nullopt;
    const LearnLevel& level = r.levels[static_cast<size_t>(r.chosen_level)];
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld$", static_cast<long long>(profit));
    out.profit_text = buf;
    std::snprintf(buf, sizeof buf, "%0.0f", static_cast<double>(reputation_percent));
    out.grade_text = buf;
    // The grade is the reputation rounded by the formatting: 72.6 prints as "73" and the grade is
    // 73, the same figure shown to the student.
    const int16_t grade = static_cast<int16_t>(std::atoi(buf));

    // The row whose bound is the highest not above the profit; a profit
    // below every bound takes the first row.
    const LearnRow* row = level.rows.empty() ? nullptr : &level.rows.front();
    // Rows are taken in list order, and the last one whose bound does not exceed the profit wins;
    // with bounds 0, 1000 and 5000, a profit of 2500 picks the 1000 row and a profit of -50 keeps
    // the first.
    for (const LearnRow& candidate : level.rows)
        if (candidate.bound <= profit)
            row = &candidate;
    if (row != nullptr) {
        // A grade under the threshold picks the lower comment, otherwise the upper.
        out.comment = grade < r.threshold ? row->lower : row->upper;
        strip_carriage_returns(out.comment);
    }

    // Stored in the file as it is now: results another simulator recorded,
    // or a save noted, since this session was opened stay. Another program
    // keeping the file's lock only delays it.
    const size_t index = static_cast<size_t>(r.chosen_level);
    // Runs against the file's current contents, so the level index is checked again there.
    const auto store = [index, grade, profit](LearnRecord& now) {
        if (index >= now.levels.size()) {
            lang_message_box(0, "The learn file no longer lists this level: its result is not recorded.",
                             "Simulation over", plat::MB_OK | plat::MB_ICONSTOP);
            return false;
        }
        // The results list grows to reach this level, leaving default results before it.
        if (now.results.size() <= index)
            now.results.resize(index + 1);
        LearnResult& result = now.results[index];
        result.grade = grade;
        result.profit = profit;
        // Once set, passed is never cleared by a later, weaker result, while grade and profit
        // always take the newest values.
        if (result.passed == 0 && grade >= now.threshold && profit >= now.levels[index].target)
            result.passed = 1;
        return true;
    };
    // The outcome returned is the same whether the file was written or the change was left
    // waiting.
    keep_learn_change(r.folder, "The result of " + level.title, "Simulation over", store);
    return out;
}

// The whole file from a record, through "<file>.tmp" flushed to the disk and
// renamed over it; false (after a box) when not written. Only
// update_learn_file calls it, with the file's lock held.
static bool write_learn_file(const LearnRecord& r)
{
    std::vector<std::string> lines;
    char buf[800];
    auto line = [&](const std::string& text) { lines.push_back(text); };
    line("[FILE_LIST]\n");
    // Each record is written as ^item^item^@ and each topic is closed with $, the layout
    // read_learn_file reads back.
    std::snprintf(buf, sizeof buf, "^%d^@\n", static_cast<int>(r.levels.size()));
    line(buf);
    for (const LearnLevel& l : r.levels) {
        std::snprintf(buf, sizeof buf, "^%s^%ld^%s^@\n", l.file.c_str(), static_cast<long>(l.target), l.title.c_str());
        line(buf);
    }
    line("$\n");
    line("[DDP_PROFIT_TABLE]\n");
    // Record 1 and its closing $ are written together; the profit tables follow as topics of their
    // own.
    std::snprintf(buf, sizeof buf, "^%d^%d^@\n$\n", r.threshold, r.rows_per_level);
    line(buf);
    for (const LearnLevel& l : r.levels) {
        for (const LearnRow& row : l.rows) {
            std::string upper = row.upper, lower = row.lower;
            strip_carriage_returns(upper);
            strip_carriage_returns(lower);
            std::snprintf(buf, sizeof buf, "^%ld^%s^%s^@\n", static_cast<long>(row.bound), upper.c_str(), lower.c_str());
            line(buf);
        }
        line("$\n");
    }
    line("[RESULTS]\n");
    std::snprintf(buf, sizeof buf, "^%d^@\n", static_cast<int>(r.results.size()));
    line(buf);
    for (const LearnResult& res : r.results) {
        std::snprintf(buf, sizeof buf, "^%d^%lld^%d^@\n", res.grade, static_cast<long long>(res.profit),
                      static_cast<int>(res.passed));
        line(buf);
    }
    line("$\n");
    if (r.last_level >= 0) {
        line("[LAST_SESSION]\n");
        // The serial goes out as a signed 32-bit figure, matching how the reader casts it back.
        std::snprintf(buf, sizeof buf, "^%d^%ld^@\n", r.last_level,
                      static_cast<long>(static_cast<int32_t>(r.last_serial)));
        line(buf);
        line("$\n");
    }
    line("[END OF FILE]\n");

    BinFile file;
    // errno is kept from the step that failed, so the report names that error and not a later one.
    bool ok = file.Create(r.learn_path.c_str()) != plat::FALSE;
    int err = errno;
    for (std::string& l : lines) {
        if (!ok)
            break;
        // A coded file is coded line by line, each line on its own.
        if (r.coded)
            code_string(l);
        ok = file.Write(l.data(), static_cast<int32_t>(l.size())) == static_cast<int32_t>(l.size());
        err = errno;
    }
    // A Close failure counts only when every write succeeded, so the first error's errno is the
    // one reported.
    if (file.Close() != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok)
        learn_write_failed(err);
    return ok;
}

int course_level_of(const std::vector<LearnLevel>& course, const std::vector<LearnLevel>& from, size_t level)
{
    if (level >= from.size())
        return -1;
    // File names compare without regard to letter case; the first course level with a matching
    // name is returned, or -1 if none matches.
    const auto same = [](const std::string& a, const std::string& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
               });
    };
    for (size_t i = 0; i < course.size(); ++i)
        if (same(course[i].file, from[level].file))
            return static_cast<int>(i);
    return -1;
}

namespace {

// The figure after "<label> : " in the reader's box.
std::string box_field(const std::string& box, const char* label)
{
    const size_t at = box.find(label);
    if (at == std::string::npos)
        return {};
    // Skips the spaces and colons after the label; the figure runs to the end of its line, or to
    // the end of the box when no newline follows.
    const size_t start = box.find_first_not_of(" :", at + std::strlen(label));
    if (start == std::string::npos)
        return {};
    return box.substr(start, box.find('\n', start) - start);
}

// What the reader found wrong with the file, in words.
std::string damage_words(const std::string& box)
{
    // Matches the texts of the reader's boxes to turn them into a phrase for the student; a box
    // with no section name means the file is unreadable as a whole.
    if (box.find("Too many learn levels") != std::string::npos)
        return "it lists more than " + std::to_string(MAX_LEARN_LEVELS) + " levels";
    const std::string section = box_field(box, "Section name");
    if (section.empty())
        return "it cannot be read";
    const std::string where = "its section [" + section + "]";
    if (box.find("unable to load ITEM") != std::string::npos)
        return "item " + box_field(box, "Item num") + " of record " + box_field(box, "Record num") + " (topic " +
               box_field(box, "Topic num") + ") in " + where + " cannot be read";
    if (box.find("unable to load RECORD") != std::string::npos)
        return "record " + box_field(box, "Record num") + " of topic " + box_field(box, "Topic num") + " in " +
               where + " is missing";
    return where + " is missing or cannot be read";
}

// A change the student made that waits for the file's lock, another
// program keeping it; `what` names it in the student's words.
struct WaitingChange {
    std::string folder;
    std::string what;
    std::function<bool(LearnRecord&)> change;
};
std::vector<WaitingChange>& waiting_changes()
{
    // One process-wide list for all folders; changes are matched to a folder with same_folder, not
    // by their text.
    static std::vector<WaitingChange> waiting;
    return waiting;
}

std::string lock_name(const std::string& folder) { return learn_file_path(folder) + ".lock"; }

bool same_folder(const std::string& a, const std::string& b)
{
    std::error_code ec;
    const auto canonical = [&ec](const std::string& f) {
        // Both folders go through the platform's resolution and are made canonical; any error
        // makes them count as different.
        return std::filesystem::weakly_canonical(plat::ResolvePath(f.empty() ? "." : f.c_str()), ec);
    };
    const std::filesystem::path x = canonical(a);
    if (ec)
        return false;
    const std::filesystem::path y = canonical(b);
    return !ec && x == y;
}

// The shipped course a damaged learn file of `folder` is restored from: only
// the student's own folder is filled from the shipped data; a folder of a
// teacher's has nothing to restore from ("" then).
std::string shipped_course_of(const std::string& folder)
{
    // A source is returned only when the folder is the user data folder, the shipped folder has a
    // learn file, and the two are not the same folder.
    if (!same_folder(folder, plat::UserDataDir()))
        return {};
    const std::string shipped = plat::ShippedDataDir();
    return exists(learn_file_path(shipped)) && !same_folder(shipped, folder) ? shipped : std::string();
}

// What a damaged file still tells: its levels' file names and titles, and
// the result rows that read (each row on its own), with the last session's
// note.
struct Salvage {
    bool levels_read = false;
    std::vector<LearnLevel> levels;
    bool results_read = false;
    std::vector<std::optional<LearnResult>> results;
    int16_t last_level = -1;
    uint32_t last_serial = 0;
};

Salvage salvage_learn_file(const std::string& folder)
{
    Salvage out;
    // With the guard up, a read that fails is caught below as LoadRefused.
    QuietLearnRead quiet;
    LoadGuard guard;
    const std::string path = learn_file_path(folder);
    // Each part from the file opened afresh: a reader that refuses closes it.
    auto section = [&](const char* name, std::string& text) {
        DataFile file;
        try {
            return file.Open(path.c_str()) && find_section(file, name, text, 0) == 1;
        } catch (const LoadRefused&) {
            return false;
        }
    };
    std::string text, rec;
    // The levels are all or nothing: one bad record clears the list and levels_read stays false.
    // Targets are not read.
    if (section("FILE_LIST", text)) {
        try {
            get_record(1, 1, text, rec);
            const int32_t n = get_item_int(1, rec);
            if (n >= 0 && n <= MAX_LEARN_LEVELS) {
                for (int i = 0; i < n; ++i) {
                    get_record(1, static_cast<int16_t>(i + 2), text, rec);
                    LearnLevel level;
                    level.file = text_item(1, rec, LEARN_NAME_CHARS);
                    level.title = text_item(3, rec, LEARN_TITLE_CHARS);
                    out.levels.push_back(level);
                }
                out.levels_read = true;
            }
        } catch (const LoadRefused&) {
            out.levels.clear();
        }
    }
    if (section("RESULTS", text)) {
        try {
            get_record(1, 1, text, rec);
            const int32_t m = get_item_int(1, rec);
            if (m >= 0 && m <= MAX_LEARN_LEVELS) {
                // results_read is set once the count reads, and each row that fails is kept as
                // nullopt, so the indices still match the levels.
                out.results_read = true;
                for (int i = 0; i < m; ++i) {
                    const int16_t record = static_cast<int16_t>(i + 2);
                    try {
                        get_record(1, record, text, rec);
                        LearnResult res;
                        res.grade = static_cast<int16_t>(number_item(1, record, 1, rec, INT16_MIN, INT16_MAX));
                        res.profit = number_item(1, record, 2, rec, std::numeric_limits<int64_t>::min(),
                                                 std::numeric_limits<int64_t>::max());
                        res.passed = number_item(1, record, 3, rec, INT32_MIN, INT32_MAX) != 0 ? 1 : 0;
                        out.results.emplace_back(res);
                    } catch (const LoadRefused&) {
                        out.results.emplace_back(std::nullopt);
                    }
                }
            }
        } catch (const LoadRefused&) {
            out.results_read = false;
        }
    }
    if (section("LAST_SESSION", text)) {
        try {
            get_record(1, 1, text, rec);
            const int32_t level = get_item_int(1, rec);
            // The noted level is kept only if it indexes a level read above; with no levels read,
            // it is dropped.
            if (level >= 0 && level < static_cast<int32_t>(out.levels.size())) {
                out.last_level = static_cast<int16_t>(level);
                out.last_serial = static_cast<uint32_t>(int32_item(1, 1, 2, rec));
            }
        } catch (const LoadRefused&) {
            out.last_level = -1;
        }
    }
    return out;
}


// The damaged file's bytes under a name of their own beside it
// ("VORN.LRN.damaged", then ".damaged.2" ...): made new, never over another
// file. The name, or "" when none could be written.
std::string keep_aside(const std::string& folder)
{
    std::string from_path;
    if (!plat::ResolvePath(learn_file_path(folder).c_str(), from_path))
        return {};
    const int from = ::open(from_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (from < 0)
        return {};
    std::string kept;
    // Tries "VORN.LRN.damaged", then ".2" up to ".99"; O_EXCL skips names already taken, and any
    // other open error gives up.
    for (int n = 1; n <= 99 && kept.empty(); ++n) {
        const std::string name = std::string("VORN.LRN.damaged") + (n == 1 ? "" : "." + std::to_string(n));
        std::string to_path;
        if (!plat::ResolvePath((folder.empty() ? name : folder + "/" + name).c_str(), to_path))
            break;
        const int to = ::open(to_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (to < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        // Copies from the start, writing each chunk until it is done, since a write may take fewer
        // bytes; a read or write error stops the copy.
        bool ok = ::lseek(from, 0, SEEK_SET) == 0;
        char buf[1 << 14];
        for (ssize_t got; ok && (got = ::read(from, buf, sizeof buf)) != 0;) {
            ok = got > 0;
            for (ssize_t done = 0; ok && done < got;) {
                const ssize_t put = ::write(to, buf + done, static_cast<size_t>(got - done));
                ok = put > 0;
                done += ok ? put : 0;
            }
        }
        // fsync runs before close so the copy reaches the disk, and both are attempted even after
        // a failed copy; a failed copy is unlinked, leaving no partial file.
        ok = ::fsync(to) == 0 && ok;
        ok = ::close(to) == 0 && ok;
        if (ok)
            kept = name;
        else
            ::unlink(to_path.c_str());
        // Only one name is written to: after the first successful open, the loop ends whatever the
        // copy's outcome.
        break;
    }
    ::close(from);
    return kept;
}

// With the lock held: the damaged learn file of the student's folder kept
// aside and the shipped course written in its place, with every result the
// damaged file still tells carried to its level. The box that says so, to
// be shown once the lock is let go; `restored` says whether the course goes on.
std::string restore_locked(const std::string& folder, const std::string& damage, bool& restored)
{
    restored = false;
    const std::string named = "The course's learn file VORN.LRN is damaged: " + damage + ".";
    const std::string shipped_folder = shipped_course_of(folder);
    LearnRecord shipped;
    // Without a shipped course, or when it does not read, nothing is touched.
    if (shipped_folder.empty() || read_learn_file_quietly(shipped, shipped_folder) != 1)
        return named + "\nThe course cannot go on until the file is mended or removed.";
    const Salvage old = salvage_learn_file(folder);
    // The damaged bytes are read for salvage and copied aside before anything is written over
    // them.
    const std::string aside = keep_aside(folder);
    if (aside.empty())
        return named + "\nIt cannot be kept aside in '" + folder +
               "', so it is left as it is: the course cannot go on until the file is mended or removed.";

    LearnRecord course = shipped;
    course.folder = folder;
    course.learn_path = learn_file_path(folder);
    course.results.clear();
    course.last_level = -1;
    course.last_serial = 0;
    // An old level maps to the shipped level with the same file name; if the old levels did not
    // read, no result can be carried.
    auto shipped_index = [&](size_t level) { return old.levels_read ? course_level_of(course.levels, old.levels, level) : -1; };
    std::vector<std::string> lost;
    bool held_any = false;
    // Unreadable rows are named as lost by their old title, or as "level n" counting from 1 when
    // the title is not known; a readable result whose level the shipped course does not list is
    // not carried.
    for (size_t i = 0; i < old.results.size(); ++i) {
        held_any = true;
        const int to = shipped_index(i);
        if (!old.results[i]) {
            lost.push_back(i < old.levels.size() ? old.levels[i].title : "level " + std::to_string(i + 1));
            continue;
        }
        if (to < 0)
            continue;
        if (course.results.size() <= static_cast<size_t>(to))
            course.results.resize(static_cast<size_t>(to) + 1);
        course.results[static_cast<size_t>(to)] = *old.results[i];
    }
    // The last-session note follows its level to the shipped index, and is dropped if that level
    // has no match.
    if (old.last_level >= 0)
        if (const int to = shipped_index(static_cast<size_t>(old.last_level)); to >= 0) {
            course.last_level = static_cast<int16_t>(to);
            course.last_serial = old.last_serial;
        }
    // When the restored course cannot be written, the aside copy is removed again.
    if (!write_learn_file(course)) {
        std::string aside_path;
        if (plat::ResolvePath((folder.empty() ? aside : folder + "/" + aside).c_str(), aside_path))
            ::unlink(aside_path.c_str());
        return named + "\nThe shipped learn file could not be written in its place: the course cannot go on until "
                       "the file is mended or removed.";
    }
    restored = true;
    std::string box =
        named + "\nIt is kept aside as " + aside + ", and the course goes on from the shipped learn file.";
    // The cases are checked in order: a readable but empty results section loses nothing;
    // unreadable levels or results lose everything; some unreadable rows are named; otherwise any
    // results held are kept.
    if (old.results_read && old.results.empty()) {
        // It held no results: none are lost.
    } else if (!old.levels_read || !old.results_read) {
        box += "\nThe results it held could not be read: they are lost.";
    } else if (!lost.empty()) {
        std::string names;
        for (size_t i = 0; i < lost.size(); ++i)
            names += (i == 0 ? "" : i + 1 == lost.size() ? " and " : ", ") + lost[i];
        box += "\nThe results it held for " + names + " could not be read: they are lost; the others are kept.";
    } else if (held_any) {
        box += "\nThe results it held are kept.";
    }
    return box;
}

// The lock could not be had: what is wrong, in words.
std::string lock_words(int err)
{
    // EWOULDBLOCK means another program holds the lock; any other error concerns the lock file
    // itself.
    if (err == EWOULDBLOCK)
        return "The course's learn file VORN.LRN is in use by another program.";
    return std::string("The lock file VORN.LRN.lock beside the course's learn file cannot be used: ") +
           std::strerror(err) + ".";
}

// Busy means another program holds the lock; Failed covers every other lock error as well as read
// and write failures.
enum class LearnWrite { Written, Unchanged, Busy, Failed };

// One change of the file under its lock, the changes still waiting for it
// first: read afresh, changed, written whole. A damaged file is kept aside
// and the shipped course restored first when `restore` is set, else named
// in a box. `box` gets a box to show once the lock is let go.
LearnWrite change_locked(const std::string& folder, const std::function<bool(LearnRecord&)>& change, int wait_ms,
                         bool restore, std::string& box, int& lock_error)
{
    // wait_ms bounds how long the lock is waited for; the lock is let go when this returns.
    plat::FileLock lock(lock_name(folder).c_str(), wait_ms);
    if (!lock.held()) {
        lock_error = lock.error();
        return lock_error == EWOULDBLOCK ? LearnWrite::Busy : LearnWrite::Failed;
    }
    LearnRecord now;
    std::string damage;
    // The file is read afresh under the lock, so changes another program wrote meanwhile are kept.
    int read = read_learn_file_quietly(now, folder, &damage);
    if (read < 0) {
        bool restored = false;
        box = restore ? restore_locked(folder, damage, restored)
                      : "The course's learn file VORN.LRN is damaged: " + damage + ".\nIt is not changed.";
        // After a restore the new file is read again; without one, the change is not applied.
        read = restored ? read_learn_file_quietly(now, folder) : -1;
    }
    // No learn file at all is reported as ENOENT and counts as a failure.
    if (read == 0)
        learn_write_failed(ENOENT);
    if (read <= 0)
        return LearnWrite::Failed;
    bool changed = false;
    std::vector<WaitingChange>& waiting = waiting_changes();
    for (const WaitingChange& w : waiting)
        if (same_folder(w.folder, folder))
            changed = w.change(now) || changed;
    // The new change runs after the waiting ones, on the record they have already changed.
    changed = change(now) || changed;
    // Written or not, the waiting changes had their turn: a write that fails
    // is reported with them in it.
    std::erase_if(waiting, [&](const WaitingChange& w) { return same_folder(w.folder, folder); });
    // Nothing is written when no change reported a difference.
    if (!changed)
        return LearnWrite::Unchanged;
    return write_learn_file(now) ? LearnWrite::Written : LearnWrite::Failed;
}

void show_after(const std::string& box, const char* caption)
{
    if (!box.empty())
        lang_message_box(0, box.c_str(), caption, plat::MB_OK | plat::MB_ICONEXCLAMATION);
}

} // namespace

int read_learn_file_quietly(LearnRecord& record, const std::string& folder, std::string* damage)
{
    QuietLearnRead quiet;
    const int read = load_learn_file(record, folder);
    // damage gets words only on a refused read, made from the first box the quiet reader kept.
    if (read < 0 && damage != nullptr)
        *damage = damage_words(quiet.first_box);
    return read;
}

int open_learn_file(LearnRecord& record, const std::string& folder)
{
    // Waiting changes get their chance first, so the file read below may already hold them.
    retry_waiting_learn_changes();
    std::string damage;
    int read = read_learn_file_quietly(record, folder, &damage);
    if (read < 0) {
        std::string box;
        {
            // The file is read again under the lock, since another program may have restored it
            // meanwhile; the lock is let go at the end of this block, before any box is shown.
            plat::FileLock lock(lock_name(folder).c_str(), LEARN_LOCK_TRY_MS);
            if (!lock.held()) {
                box = lock_words(lock.error()) + "\nTry Open again in a moment.";
            } else if (read = read_learn_file_quietly(record, folder, &damage); read < 0) {
                // Not restored meanwhile by another program of the student's.
                bool restored = false;
                box = restore_locked(folder, damage, restored);
                read = restored ? read_learn_file_quietly(record, folder) : -1;
            }
        }
        show_after(box, "Open Session");
        // A file still damaged leaves a record with only the folder and path.
        if (read < 0) {
            LearnRecord empty;
            empty.folder = folder;
            empty.learn_path = learn_file_path(folder);
            record = empty;
        }
    }
    if (read == 1)
        apply_waiting_learn_changes(record);
    return read;
}

bool update_learn_file(const std::string& folder, const std::function<bool(LearnRecord&)>& change)
{
    std::string box;
    int lock_error = 0;
    // Waits up to LEARN_LOCK_WAIT_MS, does not restore a damaged file, and never queues the
    // change: a busy lock is reported as leaving the file unchanged.
    const LearnWrite done = change_locked(folder, change, LEARN_LOCK_WAIT_MS, false, box, lock_error);
    show_after(box, "Learn file");
    if (lock_error != 0)
        lang_message_box(0, (lock_words(lock_error) + "\nIt is not changed.").c_str(), "Learn file",
                         plat::MB_OK | plat::MB_ICONEXCLAMATION);
    // An unchanged file counts as success.
    return done == LearnWrite::Written || done == LearnWrite::Unchanged;
}

LearnKept keep_learn_change(const std::string& folder, const std::string& what, const char* caption,
                            std::function<bool(LearnRecord&)> change)
{
    std::string box;
    int lock_error = 0;
    // Tries the lock only for LEARN_LOCK_TRY_MS, and restores a damaged file of the student's
    // folder.
    const LearnWrite done = change_locked(folder, change, LEARN_LOCK_TRY_MS, true, box, lock_error);
    show_after(box, caption);
    if (done == LearnWrite::Busy) {
        // A busy lock queues the change for its folder and tells the student; a later retry, or
        // the next change of that folder, writes it.
        waiting_changes().push_back({folder, what, std::move(change)});
        lang_message_box(0,
                         (lock_words(lock_error) + "\n" + what +
                          " is kept, and written into it as soon as it is free.")
                             .c_str(),
                         caption, plat::MB_OK | plat::MB_ICONINFORMATION);
        return LearnKept::Waiting;
    }
    // Any other lock error drops the change, with a box.
    if (lock_error != 0)
        lang_message_box(0, (lock_words(lock_error) + "\n" + what + " is not recorded.").c_str(), caption,
                         plat::MB_OK | plat::MB_ICONEXCLAMATION);
    return done == LearnWrite::Written || done == LearnWrite::Unchanged ? LearnKept::Written : LearnKept::Failed;
}

bool learn_changes_waiting() { return !waiting_changes().empty(); }

bool retry_waiting_learn_changes(int wait_ms)
{
    std::vector<std::string> folders;
    // One attempt per distinct folder, compared with same_folder.
    for (const WaitingChange& w : waiting_changes())
        if (std::none_of(folders.begin(), folders.end(),
                         [&](const std::string& f) { return same_folder(f, w.folder); }))
            folders.push_back(w.folder);
    for (const std::string& folder : folders) {
        std::string box;
        int lock_error = 0;
        const LearnWrite done =
            change_locked(folder, [](LearnRecord&) { return false; }, wait_ms, true, box, lock_error);
        show_after(box, "Learn file");
        // Any other failure was reported with the changes in it, which are gone now.
        if (done != LearnWrite::Busy && lock_error != 0) {
            lang_message_box(0, (lock_words(lock_error) + "\nWhat waited for it is not recorded.").c_str(),
                             "Learn file", plat::MB_OK | plat::MB_ICONEXCLAMATION);
            // The folder's waiting changes are dropped here, while a busy lock keeps them for a
            // later retry.
            std::erase_if(waiting_changes(), [&](const WaitingChange& w) { return same_folder(w.folder, folder); });
        }
    }
    // True when nothing is left waiting for any folder.
    return !learn_changes_waiting();
}

void apply_waiting_learn_changes(LearnRecord& record)
{
    QuietLearnRead quiet;
    for (const WaitingChange& w : waiting_changes())
        if (same_folder(w.folder, record.folder))
            w.change(record);
}

std::string waiting_learn_changes_words()
{
    std::string words;
    const std::vector<WaitingChange>& waiting = waiting_changes();
    // Three waiting changes read as "A, B and C"; one reads as itself.
    for (size_t i = 0; i < waiting.size(); ++i)
        words += (i == 0 ? "" : i + 1 == waiting.size() ? " and " : ", ") + waiting[i].what;
    return words;
}
