// The named random tables and their file.
#include "foundation/randtables.h"
#include "foundation/msgbox.h"
#include "host_p.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// The tables fill in order, and only the first count are meaningful.
struct TableSet {
    RandTable tables[MAX_TABLES];
    int16_t count = 0;
};

TableSet g_set{};
RandomSource g_source = nullptr;

// "123," or "-5;" : a decimal int16 and exactly one separator after it.
// 1 more follows, 0 the list ended with ";", -1 malformed.
int read_entry(std::FILE* f, int16_t& out)
{
    int c = std::fgetc(f);
    while (c != EOF && std::isspace(c))
        c = std::fgetc(f);
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = std::fgetc(f);
    }
    long v = 0;
    int digits = 0;
    while (c != EOF && c >= '0' && c <= '9') {
        v = v * 10 + (c - '0');
        if (v > 100000)
            v = 100000;
        ++digits;
        c = std::fgetc(f);
    }
    if (digits == 0 || c == EOF)
        return -1;
    if (negative)
        v = -v;
    if (v < INT16_MIN || v > INT16_MAX)
        return -1;
    out = static_cast<int16_t>(v);
    return c == ';' ? 0 : 1;
}

// Reads one list of at most MAX_TABLE_ENTRIES numbers; the count, or -1.
int read_list(std::FILE* f, int16_t (&out)[MAX_TABLE_ENTRIES])
{
    int n = 0;
    for (;;) {
        int16_t v = 0;
        const int r = read_entry(f, v);
        // An entry past MAX_TABLE_ENTRIES makes the whole list malformed, not cut short.
        if (r < 0 || n >= MAX_TABLE_ENTRIES)
            return -1;
        out[n++] = v;
        if (r == 0)
            return n;
    }
}

} // namespace

// The file is read into a local set, and g_set is replaced only after the whole file parses. Any
// failure returns 0 and keeps the tables loaded before. Each "[name]" line is followed by a
// threshold list and a value list of equal length. Text outside brackets is skipped. A line longer
// than 79 characters loses its tail to the next read.
int load_random_tables(const char* path)
{
    // A read mode goes through open_regular, so only a regular file opens.
    std::FILE* f = fhost::open_file(path, "rb");
    if (f == nullptr)
        return 0;
    TableSet set{};
    int c = 0;
    while ((c = std::fgetc(f)) != EOF) {
        if (c != '[')
            continue;
        // The set holds MAX_TABLES; the next "[" is the overflow.
        if (set.count >= MAX_TABLES) {
            std::fclose(f);
            // The count is at the limit here, so this ends the program.
            check_index(set.count, MAX_TABLES, "MAX_TABLES");
        }
        char line[80] = {};
        size_t n = 0;
        while (n < 79 && (c = std::fgetc(f)) != EOF && c != '\n')
            line[n++] = static_cast<char>(c);
        const char* close = std::strchr(line, ']');
        if (close == nullptr) {
            std::fclose(f);
            return 0;
        }
        RandTable& t = set.tables[set.count];
        // The name is the text before ']', truncated to fit t.name.
        std::snprintf(t.name, sizeof t.name, "%.*s", static_cast<int>(close - line), line);
        const int thresholds = read_list(f, t.threshold);
        const int values = thresholds < 0 ? -1 : read_list(f, t.value);
        if (thresholds < 0 || values != thresholds) {
            std::fclose(f);
            return 0;
        }
        t.count = static_cast<int16_t>(thresholds);
        ++set.count;
    }
    std::fclose(f);
    g_set = set;
    return 1;
}

// Thresholds are exclusive upper bounds of consecutive intervals starting at 0. With thresholds
// {100,300,32767} and values {1,2,3}, a draw of 150 fails 0<=150<100, moves lower to 100, and
// returns 2. An unknown name ends the program. A table with no entries returns -2.0, after a draw
// has already been made.
double draw_rand_table(const char* name)
{
    const RandTable* table = nullptr;
    for (int16_t i = 0; i < g_set.count && table == nullptr; ++i)
        if (name != nullptr && strcasecmp(g_set.tables[i].name, name) == 0)
            table = &g_set.tables[i];
    if (table == nullptr) {
        char text[160];
        std::snprintf(text, sizeof text, "Rand table not found %.120s", name != nullptr ? name : "");
        fatal_error_now(text);
    }
    const int r = program_rand();
    if (table->count < 1)
        return -2.0;
    int lower = 0;
    for (int16_t i = 0; i < table->count; ++i) {
        if (lower <= r && r < table->threshold[i])
            return table->value[i];
        lower = table->threshold[i];
    }
    // A draw at or past the last bound (32767 itself) belongs to the last interval.
    return table->value[table->count - 1];
}

const RandTable* rand_table_named(const char* name)
{
    for (int16_t i = 0; i < g_set.count; ++i)
        if (name != nullptr && strcasecmp(g_set.tables[i].name, name) == 0)
            return &g_set.tables[i];
    return nullptr;
}

bool rand_table_loaded(const char* name) { return rand_table_named(name) != nullptr; }

void set_random_source(RandomSource source) { g_source = source; }

// No source, or a negative result from it, ends the program without exit handlers.
int program_rand()
{
    const int r = g_source != nullptr ? g_source() : -1;
    if (r < 0)
        fatal_error_now("Random draw without a session");
    return r;
}

void rand_tables_clear() { g_set = TableSet{}; }

// Refuses a full set and an entry count outside 1..MAX_TABLE_ENTRIES. Names are not checked for
// duplicates, and the name lookups return the first match, without regard to case.
bool rand_tables_add(const RandTable& table)
{
    if (g_set.count >= MAX_TABLES || table.count < 1 || table.count > MAX_TABLE_ENTRIES)
        return false;
    RandTable& t = g_set.tables[g_set.count];
    t = table;
    // The stored name is always terminated, even if the caller's wasn't.
    t.name[sizeof t.name - 1] = '\0';
    ++g_set.count;
    return true;
}

int16_t rand_tables_count() { return g_set.count; }

const RandTable* rand_table_at(int16_t index)
{
    return index >= 0 && index < g_set.count ? &g_set.tables[index] : nullptr;
}
