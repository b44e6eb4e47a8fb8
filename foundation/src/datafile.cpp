// The sectioned data files: index build, section texts, records and items.
// Offsets are raw file offsets; texts are handed out with CR LF as LF and
// uncoded, so plain, coded and CR LF twins read alike.
#include "foundation/datafile.h"
#include "foundation/coder.h"
#include "foundation/scenario_items.h"
#include "foundation/utils.h"
#include "host_p.h"
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Bytes read per pass of the index scan; the buffer holds one byte more so each chunk can be
// NUL-terminated.
constexpr size_t kChunk = 49999;
// The index counts its sections in 16 bits: "[END OF FILE]" is one of them.
constexpr int16_t kMaxSections = INT16_MAX;

// Where the reader is now: section, topic, record and item. Each lookup overwrites its own part,
// and data_load_error prints them.
DataFilePosition g_position{};
// The next item's name (name_next_item), for as long as one read.
thread_local const char* g_item_words = nullptr;

// Keeps at most 79 characters, and a null name becomes empty.
void set_position_section(const char* name)
{
    std::snprintf(g_position.section, sizeof g_position.section, "%.79s", name != nullptr ? name : "");
}

// Drops only a CR directly followed by LF: "a\r\nb" becomes "a\nb", while a lone CR stays.
std::string strip_cr(const char* data, size_t n)
{
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (data[i] == '\r' && i + 1 < n && data[i + 1] == '\n')
            continue;
        out += data[i];
    }
    return out;
}

bool is_gap(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The scopes' words: "Production: machine M1", empty outside every scope.
std::string scope_text()
{
    return scenario_item_name("");
}

// What a reader's own refusal means, in the words of the scopes read within.
std::string reader_words(int level)
{
    // Outside every scope this is empty, and the error box falls back to the bare position text.
    const std::string scope = scope_text();
    if (scope.empty())
        return {};
    const std::string section = g_position.section;
    // A scope ending in ':' names only a department, as "Production:" does; a longer scope such as
    // "Production: machine M1" gets its own colon added.
    const bool department_only = scope.back() == ':';
    switch (level) {
    case LOAD_SECTION:
        // With scope "Production: machine M1" and section X, this reads "Production: machine M1:
        // the section X is missing, or longer than the reader holds".
        return scope + (department_only ? "" : ":") + " the section " + section +
               " is missing, or longer than the reader holds";
    case LOAD_RECORD:
        if (department_only)
            return scope + " a record is missing: " + section + " ends before it";
        return scope + " is missing: " + section + " ends before its record";
    default:
        return {};
    }
}

// A missing item (or one longer than the reader holds), named by its words or its place.
[[noreturn]] void item_unreadable(bool too_long, size_t limit)
{
    // The item words are taken and cleared first, so they cannot carry over into a later error.
    const char* words = g_item_words;
    g_item_words = nullptr;
    std::string text;
    // With no scope and no words, the text stays empty and only the position block is shown.
    // Without words, the item is named by its number, as in "item 3".
    if (!scope_text().empty() || words != nullptr) {
        const std::string name =
            words != nullptr ? scenario_item_name(words) : scenario_item_name(("item " + std::to_string(g_position.item)).c_str());
        text = too_long ? name + " is longer than " + std::to_string(limit) + " characters"
                        : name + " is missing: the record ends before it";
    }
    data_load_error(LOAD_ITEM, text);
}

} // namespace

DataFilePosition& data_file_position() { return g_position; }

DataFile::~DataFile() { Close(); }

// Can be called on a closed file, since file_ is nulled after closing.
void DataFile::Close()
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
}

// Reopening discards the previous stream and index. Whether the file is coded is decided from the
// path before the file is opened.
bool DataFile::Open(const char* path)
{
    Close();
    index_.Clear();
    coded_ = is_coded_file(path) != 0;
    // Sections are found by 32-bit offsets: a larger file is not a scenario
    // this reader can index, and is refused before a byte of it is read.
    file_ = fhost::open_regular(path, INT32_MAX);
    if (file_ == nullptr)
        return false;

    // Each pass reads one chunk at chunk_offset and indexes every complete "[name]" header whose
    // first "^" also lies in that chunk. An entry's offset is that "^", so a section's text starts
    // at its first item marker.
    std::vector<char> buffer(kChunk + 1);
    std::vector<bool> empty;  // per entry: a section with no text at all
    long chunk_offset = 0;
    for (;;) {
        if (std::fseek(file_, chunk_offset, SEEK_SET) != 0)
            break;
        const size_t got = std::fread(buffer.data(), 1, kChunk, file_);
        if (got == 0)
            break;
        buffer[got] = '\0';
        const bool full = got == kChunk;
        const char* chunk = buffer.data();
        const char* end = chunk + got;
        const char* p = chunk;
        long restart = -1;  // file offset to read the next chunk from
        for (;;) {
            const char* open = static_cast<const char*>(std::memchr(p, '[', static_cast<size_t>(end - p)));
            if (open == nullptr)
                break;
            const char* close = static_cast<const char*>(std::memchr(open, ']', static_cast<size_t>(end - open)));
            const char* caret = nullptr;
            std::string name;
            if (close != nullptr) {
                name.assign(open + 1, close);
                if (coded_)
                    uncode_string(name);
                // A name longer than MAX_SECTION_NAME ends the load with a section error that
                // names it.
                if (name.size() > static_cast<size_t>(MAX_SECTION_NAME)) {
                    set_position_section(name.c_str());
                    Close();
                    data_load_error(LOAD_SECTION);
                }
                // The end marker has no items: its entry points at its own "]".
                caret = name == "END OF FILE"
                            ? close
                            : static_cast<const char*>(std::memchr(close, '^', static_cast<size_t>(end - close)));
            }
            // The last chunk holds the rest of the file: a header with no "^"
            // after it is a section without text, indexed so that the one
            // before it keeps its end.
            const bool textless = close != nullptr && caret == nullptr && !full;
            if (textless)
                caret = close;
            if (close == nullptr || caret == nullptr) {
                // The header, or its first "^", lies beyond this chunk: read on
                // from the "[". A header that does not fit one chunk is damage.
                if (open == chunk) {
                    // This header starts the chunk and still does not end within it. In a full
                    // chunk it can fit no chunk at all; in the last chunk it is trailing text,
                    // with nothing more to index.
                    if (full) {
                        set_position_section(name.c_str());
                        Close();
                        data_load_error(LOAD_SECTION);
                    }
                    restart = -2;  // the end of the file: nothing more to index
                } else {
                    // Otherwise the next pass starts at this "[", so the header is read whole;
                    // entries already added keep their offsets.
                    restart = chunk_offset + (open - chunk);
                }
                break;
            }
            // The 16-bit count caps the index, and one header more ends the load.
            if (index_.Count() >= kMaxSections) {
                set_position_section(name.c_str());
                Close();
                data_load_error(LOAD_SECTION);
            }
            auto* entry = new FileIndexEntry{};
            std::snprintf(entry->name, sizeof entry->name, "%s", name.c_str());
            entry->offset = static_cast<int32_t>(chunk_offset + (caret - chunk));
            index_.Add(entry);
            empty.push_back(textless);
            p = close + 1;
        }
        if (restart == -2)
            break;
        if (restart >= 0) {
            chunk_offset = restart;
            continue;
        }
        if (!full)
            break;
        chunk_offset += static_cast<long>(got);
    }
    // Each length is the distance to the next entry's offset, so a section's text runs up to the
    // next section's first "^", header included. For offsets 100 and 350 the first length is 250.
    // The last entry and textless sections get 0.
    const int16_t n = index_.Count();
    for (int16_t i = 0; i < n; ++i)
        index_.GetAt(i)->length = i + 1 < n && !empty[static_cast<size_t>(i)]
                                      ? index_.GetAt(static_cast<int16_t>(i + 1))->offset - index_.GetAt(i)->offset
                                      : 0;
    return true;
}

// Only entries that have a successor are searched, so the last entry, normally "[END OF FILE]"
// with length 0, is never returned.
int find_section(DataFile& file, const char* name, std::string& text, int must_exist)
{
    set_position_section(name);
    text.clear();
    const FileIndexEntry* found = nullptr;
    if (file.file_ != nullptr && name != nullptr) {
        const int16_t n = file.index_.Count();
        for (int16_t i = 0; i + 1 < n && found == nullptr; ++i)
            if (std::strcmp(file.index_.GetAt(i)->name, name) == 0)
                found = file.index_.GetAt(i);
    }
    if (found == nullptr) {
        if (must_exist != 0) {
            file.Close();
            data_load_error(LOAD_SECTION);
        }
        return 0;
    }
    // CR LF halves at most; anything longer cannot hold 32767 bytes of text.
    if (found->length < 0 || found->length > 2 * MAX_SECTION_TEXT) {
        file.Close();
        data_load_error(LOAD_SECTION);
    }
    // The raw bytes are read, CR LF is stripped, and only then is the text uncoded, so coded files
    // give the same text as plain ones. A fread shorter than the indexed length is a section
    // error.
    std::vector<char> raw(static_cast<size_t>(found->length));
    if (std::fseek(file.file_, found->offset, SEEK_SET) != 0 ||
        std::fread(raw.data(), 1, raw.size(), file.file_) != raw.size()) {
        file.Close();
        data_load_error(LOAD_SECTION);
    }
    text = strip_cr(raw.data(), raw.size());
    if (text.size() > static_cast<size_t>(MAX_SECTION_TEXT)) {
        text.clear();
        file.Close();
        data_load_error(LOAD_SECTION);
    }
    if (file.coded_)
        uncode_string(text);
    return 1;
}

// Topics are separated by "$", and each record ends with "@". Returns the item count, the record's
// carets less one: in "^a^b^@^c^@$^d^@", topic 2 record 1 is "^d^" with one item, and topic 1
// record 2 is "^c^".
int16_t get_record(int16_t topic, int16_t record, const std::string& section, std::string& out)
{
    g_position.topic = topic;
    g_position.record = record;
    out.clear();
    if (topic < 1 || record < 1)
        data_load_error(LOAD_RECORD);
    const size_t n = section.size();
    size_t i = 0;
    for (int16_t t = 1; t < topic; ++t) {
        const size_t dollar = section.find('$', i);
        if (dollar == std::string::npos)
            data_load_error(LOAD_RECORD);
        i = dollar + 1;
    }
    // Past blank space, each skipped record must be followed by another record of the same topic;
    // end of text, a "$" or a "[" there is a record error.
    for (int16_t r = 1; r < record; ++r) {
        while (i < n && section[i] != '@' && section[i] != '$')
            ++i;
        if (i >= n || section[i] == '$')
            data_load_error(LOAD_RECORD);
        ++i;  // past the "@"
        // Records and "$" may stand on lines of their own: look past the gap.
        size_t next = i;
        while (next < n && is_gap(section[next]))
            ++next;
        if (next >= n || section[next] == '$' || section[next] == '[')
            data_load_error(LOAD_RECORD);
    }
    // Leading blanks and newlines are not part of the record, so out starts at its first "^".
    while (i < n && is_gap(section[i]))
        ++i;
    int16_t carets = 0;
    const size_t start = i;
    // The record runs to its "@"; meeting a "$" or "[" first means the topic or section ended
    // without one.
    while (i < n && section[i] != '@') {
        if (section[i] == '$' || section[i] == '[')
            data_load_error(LOAD_RECORD);
        if (section[i] == '^')
            ++carets;
        ++i;
    }
    if (i >= n)
        data_load_error(LOAD_RECORD);
    out.assign(section, start, i - start);
    return carets > 0 ? static_cast<int16_t>(carets - 1) : 0;
}

// The words stay set until the next get_item or error clears them, so this goes right before the
// get_item it names.
void name_next_item(const char* words) { g_item_words = words; }

// Item n lies between the nth and the (n+1)th "^": in "^5^abc^", item 1 is "5" and item 2 is
// "abc". A missing item, or one longer than limit, ends the load, and n below 1 counts as missing.
void get_item(int16_t n, const std::string& record, std::string& out, size_t limit)
{
    g_position.item = n;
    out.clear();
    if (n < 1)
        item_unreadable(false, limit);
    size_t i = 0;
    for (int16_t k = 0; k < n; ++k) {
        const size_t caret = record.find('^', i);
        if (caret == std::string::npos)
            item_unreadable(false, limit);
        i = caret + 1;
    }
    const size_t close = record.find('^', i);
    if (close == std::string::npos)
        item_unreadable(false, limit);
    if (close - i > limit)
        item_unreadable(true, limit);
    g_item_words = nullptr;
    out.assign(record, i, close - i);
}

namespace {

// Called without a limit, so get_item uses its default.
std::string short_item(int16_t n, const std::string& record)
{
    std::string item;
    get_item(n, record, item);
    return item;
}

} // namespace

// Skips blanks and an optional sign, then reads digits up to the first other character: "12ab"
// gives 12, and an empty item gives 0. The running value stops at INT32_MAX + 1, so "-99999999999"
// gives INT32_MIN and a large positive value clamps to INT32_MAX.
int32_t get_item_int(int16_t n, const std::string& record)
{
    const std::string item = short_item(n, record);
    size_t i = 0;
    while (i < item.size() && is_gap(item[i]))
        ++i;
    bool negative = false;
    if (i < item.size() && (item[i] == '-' || item[i] == '+'))
        negative = item[i++] == '-';
    int64_t v = 0;
    while (i < item.size() && item[i] >= '0' && item[i] <= '9') {
        v = v * 10 + (item[i++] - '0');
        if (v > INT32_MAX)
            v = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX)
        v = INT32_MAX;
    return static_cast<int32_t>(v);
}

// Leading blanks are skipped before parse_double sees the text.
double get_item_float(int16_t n, const std::string& record)
{
    const std::string item = short_item(n, record);
    std::string trimmed = item;
    size_t i = 0;
    while (i < trimmed.size() && is_gap(trimmed[i]))
        ++i;
    return parse_double(trimmed.c_str() + i);
}

// An empty item gives NUL.
char get_item_char(int16_t n, const std::string& record)
{
    const std::string item = short_item(n, record);
    return item.empty() ? '\0' : item[0];
}

// Items sit between carets, so n items need n + 1 carets: "^3^-4^" holds 2. Fewer than one caret
// gives 0, and the count is capped at INT16_MAX.
int16_t count_items(const std::string& record)
{
    int carets = 0;
    for (char c : record)
        if (c == '^')
            ++carets;
    if (carets < 1)
        return 0;
    return static_cast<int16_t>(carets - 1 > INT16_MAX ? INT16_MAX : carets - 1);
}

// Counts every "@" in the text, across all topics.
int32_t count_records(const std::string& text)
{
    int32_t n = 0;
    for (char c : text)
        if (c == '@')
            ++n;
    return n;
}

// Adds the scope words for this level, then reports.
void data_load_error(int level)
{
    g_item_words = nullptr;
    data_load_error(level, reader_words(level));
}

void data_load_error(int level, const std::string& words)
{
    g_item_words = nullptr;
    // Levels outside 0-2 are reported as a section error.
    static const char* const kLevels[3] = {"SECTION", "RECORD", "ITEM"};
    if (level < 0 || level > 2)
        level = 0;
    char text[512];
    int len = std::snprintf(text, sizeof text, "\n Data loading error - unable to load %s\n\n Section name : %s",
                            kLevels[level], g_position.section);
    if (level >= LOAD_RECORD)
        len += std::snprintf(text + len, sizeof text - static_cast<size_t>(len), "\n Topic num : %d\n Record num : %d",
                             g_position.topic, g_position.record);
    if (level == LOAD_ITEM)
        std::snprintf(text + len, sizeof text - static_cast<size_t>(len), "\n Item num : %d", g_position.item);
    // What is wrong first, in the teacher's words; where it is after, for the editor.
    const char last = words.empty() ? '.' : words.back();
    // A period is added unless the words already end in ".", "!" or "?": "X is missing" becomes "
    // X is missing." above the position block.
    const std::string stop = last == '.' || last == '!' || last == '?' ? "" : ".";
    const std::string box = words.empty() ? std::string(text) : "\n " + words + stop + "\n" + text;
    fhost::fatal_exit(box.c_str(), "Data Loading Error", 1, false);
}

// Finds the line equal to header_line (ignoring a trailing CR), then counts topic - 1 "$" and
// record - 1 "@" after it. The text from just past the last marker and its line break, through the
// next "@" inclusive, is replaced by new_record, which must bring its own "@". Returns false if
// the header or any marker is missing.
bool replace_record(std::string& data, const char* header_line, int16_t topic, int16_t record,
                    const char* new_record)
{
    if (header_line == nullptr || new_record == nullptr || topic < 1 || record < 1)
        return false;
    const std::string header = header_line;
    size_t i = 0;
    bool found = false;
    while (i < data.size()) {
        size_t eol = data.find('\n', i);
        const size_t line_end = eol == std::string::npos ? data.size() : eol;
        size_t cmp_end = line_end;
        if (cmp_end > i && data[cmp_end - 1] == '\r')
            --cmp_end;
        // Both the text and the length must match, so a longer line that merely begins with the
        // header is passed over.
        const bool match = data.compare(i, cmp_end - i, header) == 0 && cmp_end - i == header.size();
        i = eol == std::string::npos ? data.size() : eol + 1;
        if (match) {
            found = true;
            break;
        }
    }
    if (!found)
        return false;
    size_t start = i;
    size_t marker = std::string::npos;
    for (int16_t t = 1; t < topic; ++t) {
        marker = data.find('$', marker == std::string::npos ? i : marker + 1);
        if (marker == std::string::npos)
            return false;
    }
    for (int16_t r = 1; r < record; ++r) {
        marker = data.find('@', marker == std::string::npos ? i : marker + 1);
        if (marker == std::string::npos)
            return false;
    }
    if (marker != std::string::npos) {
        start = marker + 1;
        if (start < data.size() && data[start] == '\r')
            ++start;
        if (start < data.size() && data[start] == '\n')
            ++start;
    }
    const size_t at = data.find('@', start);
    if (at == std::string::npos)
        return false;
    data.replace(start, at + 1 - start, new_record);
    return true;
}

// Each value becomes "^" plus its text, and end_record closes the items into a record:
// format_short_items on {3, -4} gives "^3^-4", then "^3^-4^@".
void format_float_items(const float* values, int n, std::string& out)
{
    out.clear();
    for (int i = 0; values != nullptr && i < n; ++i)
        out += "^" + format_fixed(values[i], 1);
}

void format_short_items(const int16_t* values, int n, std::string& out)
{
    out.clear();
    for (int i = 0; values != nullptr && i < n; ++i)
        out += "^" + std::to_string(values[i]);
}

void end_record(std::string& text) { text += "^@"; }

void append_line(std::string& text, const char* line)
{
    text += '\n';
    text += line != nullptr ? line : "";
}

// Null text, or text of two characters or fewer, gives an empty string.
void copy_after_two_chars(const char* text, std::string& out)
{
    const size_t n = text != nullptr ? std::strlen(text) : 0;
    out = n > 2 ? std::string(text + 2) : std::string();
}

// A null or empty list gives 0, as in max_float.
float min_float(const float* values, int n)
{
    if (values == nullptr || n < 1)
        return 0.0f;
    float m = values[0];
    for (int i = 1; i < n; ++i)
        if (values[i] < m)
            m = values[i];
    return m;
}

float max_float(const float* values, int n)
{
    if (values == nullptr || n < 1)
        return 0.0f;
    float m = values[0];
    for (int i = 1; i < n; ++i)
        if (values[i] > m)
            m = values[i];
    return m;
}

// Halves round away from zero: 2.5 gives 3, -2.5 gives -3, and 2.4 gives 2. Non-finite input gives
// 0, and results outside the int32 range are clamped to its ends.
int32_t round_half_up(float value)
{
    if (!std::isfinite(value))
        return 0;
    const double v = value;
    const double whole = std::trunc(v);
    double r = whole;
    if (std::fabs(v - whole) >= 0.5)
        r += v < 0 ? -1.0 : 1.0;
    if (r >= 2147483647.0)
        return INT32_MAX;
    if (r <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(r);
}

// Right-aligns text in width characters. A longer text is cut to its first width characters, so
// "12345" at width 3 becomes "123".
void pad_left(std::string& text, int width, char fill)
{
    if (width < 0)
        width = 0;
    const size_t w = static_cast<size_t>(width);
    if (text.size() >= w)
        text.resize(w);
    else
        text.insert(0, w - text.size(), fill);
}

// Zero or a negative count adds nothing.
void pad_right(std::string& text, int count, char fill)
{
    if (count > 0)
        text.append(static_cast<size_t>(count), fill);
}

// Blanks are removed, and a leading "-" and any "." fraction are set aside. A comma then goes
// before every third digit counted from the right: "-1234567.5" becomes "-1,234,567.5".
void insert_thousands_separators(std::string& text)
{
    remove_blanks(text);
    std::string sign;
    size_t i = 0;
    if (!text.empty() && text[0] == '-') {
        sign = "-";
        i = 1;
    }
    const size_t dot = text.find('.', i);
    const std::string whole = text.substr(i, dot == std::string::npos ? std::string::npos : dot - i);
    const std::string rest = dot == std::string::npos ? std::string() : text.substr(dot);
    std::string grouped;
    for (size_t k = 0; k < whole.size(); ++k) {
        if (k > 0 && (whole.size() - k) % 3 == 0)
            grouped += ',';
        grouped += whole[k];
    }
    text = sign + grouped + rest;
}

// The sign goes after any leading spaces, so a padded "   12" becomes "   $12".
void insert_dollar_sign(std::string& text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    text.insert(i, "$");
}
