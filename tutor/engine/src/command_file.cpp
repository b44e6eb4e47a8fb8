/*
 * Reads a tutorial command file into a list of CommandRecord values. load_command_file resolves
 * the path and opens it only if it is a regular file. It reads the file byte by byte into lines
 * capped at COMMAND_LINE_MAX and feeds each line to a CommandFileParser, telling it whether the
 * line ended with a newline. The parser starts a new record at each "[keyword]" line and appends
 * later lines to the last record's text, decoding each line first when the file is coded.
 * command_field and command_field_int split a record's text at commas.
 */
#include "tutor/command_file.h"
#include "foundation/coder.h"
#include "foundation/utils.h"
#include "plat/crt.h"
#include "plat/path.h"
#include "plat/uihost.h"
#include <cctype>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

// A keyword longer than COMMAND_KEYWORD_MAX is rejected without a lookup. Each unknown keyword
// raises its own modal box, showing at most COMMAND_KEYWORD_MAX characters of it. The caller still
// gets a record with TUTOR_UNKNOWN.
int16_t parse_command_name(const std::string& keyword)
{
    const int16_t code = keyword.size() <= COMMAND_KEYWORD_MAX ? tutor_code_of(keyword) : TUTOR_UNKNOWN;
    if (code == TUTOR_UNKNOWN) {
        const std::string text =
            "Unknown command found in commands file: " + keyword.substr(0, COMMAND_KEYWORD_MAX);
        plat::MessageBox(0, text.c_str(), STEPLAY_TITLE, plat::MB_OK);
    }
    return code;
}

void CommandFileParser::feed_line(std::string line, bool had_break)
{
    // The records hold C texts: a line ends at a NUL byte.
    if (const size_t nul = line.find('\0'); nul != std::string::npos)
        line.resize(nul);
    // The cap is applied before decoding, so the decoder sees at most COMMAND_LINE_MAX bytes of
    // the raw line.
    if (line.size() > COMMAND_LINE_MAX)
        line.resize(COMMAND_LINE_MAX);
    if (coded_)
        uncode_string(line);
    // A file written with CR LF reads as plain lines.
    std::erase(line, '\r');
    // Comment and blank lines are recognised after decoding, so in a coded file they are judged by
    // their decoded text.
    if (!line.empty() && line[0] == ';')
        return;
    if (line.find_first_not_of(' ') == std::string::npos)
        return;
    // A header without "]" takes the rest of the line as its keyword: "[Abc" gives "Abc". Any text
    // after the "]" is ignored.
    if (line[0] == '[') {
        const size_t end = line.find(']', 1);
        const std::string keyword = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        CommandRecord record;
        record.code = parse_command_name(keyword);
        records_.push_back(std::move(record));
        return;
    }
    // Text that comes before the first header has no record to join and is dropped.
    if (records_.empty())
        return;
    CommandRecord& record = records_.back();
    record.text += line;
    // Only these two codes keep line breaks, stored as CR LF; the lines of every other record run
    // together. A last line with no newline adds no break.
    if (had_break && (record.code == TUTOR_SHOW_TEXT || record.code == TUTOR_CONFIRM_TEXT))
        record.text += "\r\n";
    trim_trailing_blanks(record.text);
    // The cap applies to the joined text, so everything beyond COMMAND_TEXT_MAX characters in a
    // record is lost.
    if (record.text.size() > COMMAND_TEXT_MAX)
        record.text.resize(COMMAND_TEXT_MAX);
}

// Splits on LF only. Text ending in "\n" yields no empty extra line, and a final piece without LF
// is fed with had_break false.
void CommandFileParser::feed_text(const std::string& text)
{
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            feed_line(text.substr(at), false);
            return;
        }
        feed_line(text.substr(at, end - at), true);
        at = end + 1;
    }
}

bool load_command_file(const std::string& path, std::vector<CommandRecord>& out)
{
    // out is cleared first, so every failure path leaves it empty.
    out.clear();
    std::string target;
    struct stat st {};
    if (!plat::ResolvePath(path.c_str(), target) || ::stat(target.c_str(), &st) != 0) {
        const std::string text = "Unable to open wizard file '" + path + "'.";
        plat::MessageBox(0, text.c_str(), "Learning", plat::MB_OK);
        return false;
    }
    // Whether the file is coded is decided from the path as given, not from the resolved target.
    const bool coded = is_coded_file(path.c_str()) != plat::FALSE;
    // Only a regular file, opened without waiting on a named pipe put in its place.
    const int fd = S_ISREG(st.st_mode) ? plat::open_regular_fd(target.c_str(), INT64_MAX) : -1;
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    // If fdopen fails, the descriptor is still open and must be closed here. After fdopen
    // succeeds, fclose closes it.
    if (f == nullptr && fd >= 0)
        ::close(fd);
    if (f == nullptr) {
        plat::MessageBox(0, "Unable to open wizard commands file", STEPLAY_TITLE, plat::MB_OK);
        return false;
    }
    CommandFileParser parser(coded);
    std::string line;
    bool pending = false;
    for (int c = 0; (c = std::fgetc(f)) != EOF;) {
        if (c == '\n') {
            parser.feed_line(std::move(line), true);
            line.clear();
            pending = false;
            continue;
        }
        // Only the first part of a long line is kept; the line stays one.
        if (line.size() < COMMAND_LINE_MAX)
            line.push_back(static_cast<char>(c));
        pending = true;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    // A read error discards everything already parsed, so a partly read file yields no records at
    // all.
    if (failed) {
        plat::MessageBox(0, "Unable to open wizard commands file", STEPLAY_TITLE, plat::MB_OK);
        return false;
    }
    // A last line without a newline is fed with had_break false, so a text record gets no trailing
    // CR LF from it.
    if (pending)
        parser.feed_line(std::move(line), false);
    out = parser.take();
    return true;
}

std::string command_field(const std::string& text, int n)
{
    std::string field;
    get_separated_field(text.c_str(), n, field, ',');
    return field;
}

// Reads like atoi but saturates. Leading blanks and one sign are skipped, and parsing stops at the
// first non-digit. "  -12x" gives -12. "99999999999" gives INT32_MAX, or INT32_MIN when negative.
// An empty or non-numeric field gives 0.
int32_t command_field_int(const std::string& text, int n)
{
    const std::string field = command_field(text, n);
    size_t i = 0;
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i])))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';
    int64_t value = 0;
    for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i) {
        value = value * 10 + (field[i] - '0');
        if (value > INT32_MAX)
            return negative ? INT32_MIN : INT32_MAX;
    }
    return static_cast<int32_t>(negative ? -value : value);
}
