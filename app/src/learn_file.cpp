// The learn file.
#include "app/learn_file.h"
#include "app/state_names.h"
#include "foundation/binfile.h"
#include "foundation/coder.h"
#include "foundation/datafile.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "load_guard_p.h"
#include "plat/filelock.h"
#include "plat/path.h"
#include "plat/uihost.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sys/stat.h>

static bool exists(const std::string& name)
{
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
        if (v < (std::numeric_limits<int64_t>::min() + d) / 10)
            over = true;
        else
            v = v * 10 - d;
    }
    const bool none = i == digits;
    while (i < item.size() && gap(i))
        ++i;
    if (none || over || i != item.size() || (!negative && v == std::numeric_limits<int64_t>::min()))
        item_error(topic, record, n);
    if (!negative)
        v = -v;
    if (v < low || v > high)
        item_error(topic, record, n);
    return v;
}

static int32_t int32_item(int16_t topic, int16_t record, int16_t n, const std::string& rec)
{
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
    if (n > MAX_LEARN_LEVELS) {
        lang_message_box(0, "Too many learn levels", "Open Session", plat::MB_OK | plat::MB_ICONSTOP);
        throw LoadRefused{};
    }
    if (n < 0)
        item_error(1, 1, 1);
    for (int i = 0; i < n; ++i) {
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
    r.rows_per_level = static_cast<int16_t>(number_item(1, 1, 2, rec, 0, MAX_LEARN_ROWS));
    const int rows = r.rows_per_level;
    for (size_t level = 0; level < r.levels.size(); ++level) {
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
        res.passed = number_item(1, record, 3, rec, INT32_MIN, INT32_MAX) != 0 ? 1 : 0;
        r.results.push_back(res);
    }

    // Written by a learn session's save; older files have none.
    if (find_section(file, "LAST_SESSION", text, 0)) {
        get_record(1, 1, text, rec);
        int32_t level = get_item_int(1, rec);
        if (level < 0 || level >= n)
            item_error(1, 1, 1);
        r.last_level = static_cast<int16_t>(level);
        r.last_serial = static_cast<uint32_t>(int32_item(1, 1, 2, rec));
    }
}

static std::string learn_file_path(const std::string& folder)
{
    return folder.empty() ? std::string("VORN.LRN") : folder + "/VORN.LRN";
}

int load_learn_file(LearnRecord& record, const std::string& folder)
{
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
        record.coded = file.IsCoded() ? 1 : 0;
        read_learn_file(record, file);
    } catch (const LoadRefused&) {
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
    const int16_t grade = static_cast<int16_t>(std::atoi(buf));

    // The row whose bound is the highest not above the profit; a profit
    // below every bound takes the first row.
    const LearnRow* row = level.rows.empty() ? nullptr : &level.rows.front();
    for (const LearnRow& candidate : level.rows)
        if (candidate.bound <= profit)
            row = &candidate;
    if (row != nullptr) {
        out.comment = grade < r.threshold ? row->lower : row->upper;
        strip_carriage_returns(out.comment);
    }

    // Stored in the file as it is now: results another simulator recorded,
    // or a save noted, since this session was opened stay.
    const size_t index = static_cast<size_t>(r.chosen_level);
    update_learn_file(r.folder, [&](LearnRecord& now) {
        if (index >= now.levels.size()) {
            lang_message_box(0, "The learn file no longer lists this level: its result is not recorded.",
                             "Simulation over", plat::MB_OK | plat::MB_ICONSTOP);
            return false;
        }
        if (now.results.size() <= index)
            now.results.resize(index + 1);
        LearnResult& result = now.results[index];
        result.grade = grade;
        result.profit = profit;
        if (result.passed == 0 && grade >= now.threshold && profit >= now.levels[index].target)
            result.passed = 1;
        return true;
    });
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
    std::snprintf(buf, sizeof buf, "^%d^@\n", static_cast<int>(r.levels.size()));
    line(buf);
    for (const LearnLevel& l : r.levels) {
        std::snprintf(buf, sizeof buf, "^%s^%ld^%s^@\n", l.file.c_str(), static_cast<long>(l.target), l.title.c_str());
        line(buf);
    }
    line("$\n");
    line("[DDP_PROFIT_TABLE]\n");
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
        std::snprintf(buf, sizeof buf, "^%d^%ld^@\n", r.last_level,
                      static_cast<long>(static_cast<int32_t>(r.last_serial)));
        line(buf);
        line("$\n");
    }
    line("[END OF FILE]\n");

    BinFile file;
    bool ok = file.Create(r.learn_path.c_str()) != plat::FALSE;
    int err = errno;
    for (std::string& l : lines) {
        if (!ok)
            break;
        if (r.coded)
            code_string(l);
        ok = file.Write(l.data(), static_cast<int32_t>(l.size())) == static_cast<int32_t>(l.size());
        err = errno;
    }
    if (file.Close() != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok)
        learn_write_failed(err);
    return ok;
}

bool update_learn_file(const std::string& folder, const std::function<bool(LearnRecord&)>& change)
{
    plat::FileLock lock((learn_file_path(folder) + ".lock").c_str(), LEARN_LOCK_WAIT_MS);
    if (!lock.held()) {
        learn_write_failed(lock.error());
        return false;
    }
    LearnRecord now;
    const int read = load_learn_file(now, folder);
    if (read == 0)
        learn_write_failed(ENOENT);
    if (read <= 0)
        return false;
    if (!change(now))
        return false;
    return write_learn_file(now);
}
