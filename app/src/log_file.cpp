// The run log's file layer.
#include "app/log_file.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "plat/crt.h"
#include "plat/path.h"
#include "plat/replace.h"
#include "plat/uihost.h"
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each byte's key is built from the two stored bytes before it, so how a byte is scrambled depends
// on what was written ahead of it in the file.
static uint8_t chain_key(uint8_t before2, uint8_t before1)
{
    return static_cast<uint8_t>((before1 * 31u + before2 * 17u + 0x5Au) & 0xFFu);
}

// This is a plain XOR with the key, so unscramble_byte undoes it exactly when given the same two
// preceding bytes. Those predecessors are stored (scrambled) bytes, or the two seeds for the first
// byte.
uint8_t scramble_byte(uint8_t text, uint8_t before2, uint8_t before1)
{
    return static_cast<uint8_t>(text ^ chain_key(before2, before1));
}

uint8_t unscramble_byte(uint8_t stored, uint8_t before2, uint8_t before1)
{
    return static_cast<uint8_t>(stored ^ chain_key(before2, before1));
}

static void file_box(const char* text)
{
    lang_message_box(0, text, "Error in file system", plat::MB_OK | plat::MB_ICONSTOP);
}

// A field may hold neither a line end nor the record mark.
static std::string field(const std::string& text)
{
    std::string out = text;
    // Bad characters become spaces rather than being removed, so the field keeps its length. A '`'
    // would start a false record, and a line end would shift every later field when Read splits
    // the record into lines.
    for (char& c : out)
        if (c == '\n' || c == '`' || c == '\r')
            c = ' ';
    return out;
}

// Each field becomes one line, so Read finds fields by line position: {"a","b"} gives "a\nb\n".
static std::string body_of(const LogFields& fields)
{
    std::string body;
    for (const std::string& f : fields)
        body += field(f) + "\n";
    return body;
}

// The backtick opens a record; Read splits the text on it and takes the record's first line as its
// kind.
std::string LogFile::FormatRecord(const std::string& kind, const std::string& body)
{
    return "`" + kind + "\n" + body;
}

// Only the low byte of each seed is kept, so s1 = 0x1234 stores 0x34. The header carries no record
// mark, so Read treats everything before the first '`' as header lines and returns only the path
// and date.
int LogFile::WriteHeader(const std::string& path, const std::string& date, const std::string& seed, int32_t s1,
                         int32_t s2)
{
    seed1_ = static_cast<uint8_t>(s1 & 0xFF);
    seed2_ = static_cast<uint8_t>(s2 & 0xFF);
    record_ = body_of({path, date, seed});
    return Append(true);
}

int LogFile::WriteAction(const LogFields& six)
{
    record_ = FormatRecord("action", body_of(six));
    return Append(false);
}

int LogFile::WritePolicy(const LogFields& six)
{
    record_ = FormatRecord("policy", body_of(six));
    return Append(false);
}

int LogFile::WritePartSum(const LogFields& five)
{
    record_ = FormatRecord("part_sum", body_of(five));
    return Append(false);
}

// The item count goes right after the five fields. Read finds it as the seventh line of the record
// and checks that that many item lines follow.
int LogFile::WriteSummary(const LogFields& five, const LogFields& items)
{
    LogFields all = five;
    all.push_back(std::to_string(items.size()));
    all.insert(all.end(), items.begin(), items.end());
    record_ = FormatRecord("summary", body_of(all));
    return Append(false);
}

// The log is made new by its header (a file this run made, never one that
// was there, nor through a link at its name, mode 0600) and its records are
// added at its end, never through a link either.
static std::FILE* open_log(const std::string& name, bool create)
{
    const std::string path = plat::ResolvePath(name.c_str());
    if (path.empty() || !plat::RefuseLink(path))
        return nullptr;
    const int fd = create ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                          : ::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // A link planted at the name since it was looked at.
        plat::RefuseLink(path);
        return nullptr;
    }
    struct stat st {};
    std::FILE* f = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::fdopen(fd, create ? "wb" : "a+b") : nullptr;
    if (f == nullptr)
        ::close(fd);
    return f;
}

// The file is reopened for every record, so nothing stays open between writes. The result is 1 on
// success, or 0 after an error box.
int LogFile::Append(bool create)
{
    std::FILE* f = open_log(name_, create);
    if (f == nullptr) {
        file_box("ERROR - Couldn't open requested log file");
        return 0;
    }
    // A new file starts the chain from the seeds. An append continues it from the file's last two
    // stored bytes, so everything after the two seed bytes unscrambles as one chain.
    uint8_t b2 = seed1_, b1 = seed2_;
    if (create) {
        uint8_t seeds[2] = {seed1_, seed2_};
        // The two seed bytes are written unscrambled at the file's start; Read takes them as the
        // start of the chain.
        if (std::fwrite(seeds, 1, 2, f) != 2) {
            std::fclose(f);
            file_box("ERROR - Couldn't write log file");
            return 0;
        }
    } else {
        // The file must already hold at least its two seed bytes; otherwise this seek fails and
        // the record is not written.
        if (std::fseek(f, -2, SEEK_END) != 0) {
            std::fclose(f);
            file_box("ERROR - problems opening log file");
            return 0;
        }
        uint8_t last[2];
        if (std::fread(last, 1, 2, f) != 2) {
            std::fclose(f);
            file_box("ERROR - problems reading from log file");
            return 0;
        }
        // A stream opened for update needs a positioning call between a read and a write. The
        // write lands at the end anyway, because the descriptor is in append mode.
        if (std::fseek(f, 0, SEEK_END) != 0) {
            std::fclose(f);
            file_box("ERROR - problems opening log file");
            return 0;
        }
        b2 = last[0];
        b1 = last[1];
    }
    std::string stored(record_.size(), '\0');
    for (size_t i = 0; i < record_.size(); ++i) {
        uint8_t s = scramble_byte(static_cast<uint8_t>(record_[i]), b2, b1);
        stored[i] = static_cast<char>(s);
        // The chain advances on the stored byte, not the text byte, because the stored byte is
        // what Read sees.
        b2 = b1;
        b1 = s;
    }
    size_t written = std::fwrite(stored.data(), 1, stored.size(), f);
    // The data is synced to disk before closing. A failed flush, sync or close is reported the
    // same way as a short write.
    const bool flushed = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    bool closed = std::fclose(f) == 0 && flushed;
    if (written != stored.size() || !closed) {
        file_box("ERROR - problems saving log file");
        return 0;
    }
    return 1;
}

// A trailing newline makes no empty last line: "a\nb\n" gives {"a","b"}, while "a\n\nb" keeps the
// empty middle line.
static std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

static int corrupted(const char* text, const char* caption)
{
    lang_message_box(0, text, caption, plat::MB_OK | plat::MB_ICONSTOP);
    return 0;
}

int LogFile::Read(std::string& header_path, std::string& header_date, std::vector<LogFields>& records,
                  std::vector<LogFields>& sums, LogSummary& summary)
{
    // A file that cannot be opened returns 0 with no box; the corrupt cases below show a box and
    // also return 0.
    std::FILE* f = plat::crt_fopen(name_.c_str(), "rb");
    if (f == nullptr)
        return 0;
    std::string raw;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        raw.append(buf, n);
    std::fclose(f);
    // With fewer than the two seed bytes there is nothing to start the chain from.
    if (raw.size() < 2)
        return corrupted("Error in Log File", "File Corrupted!");

    std::string text(raw.size() - 2, '\0');
    // The predecessors are the raw stored bytes, matching the chain Append builds.
    uint8_t b2 = static_cast<uint8_t>(raw[0]), b1 = static_cast<uint8_t>(raw[1]);
    for (size_t i = 2; i < raw.size(); ++i) {
        uint8_t s = static_cast<uint8_t>(raw[i]);
        text[i - 2] = static_cast<char>(unscramble_byte(s, b2, b1));
        b2 = b1;
        b1 = s;
    }

    records.clear();
    sums.clear();
    summary = {};
    // With no '`' at all, the whole text becomes the header and the loop below never runs.
    size_t mark = text.find('`');
    std::vector<std::string> header = split_lines(text.substr(0, mark));
    header_path = header.size() > 0 ? header[0] : std::string();
    header_date = header.size() > 1 ? header[1] : std::string();

    while (mark != std::string::npos) {
        size_t next = text.find('`', mark + 1);
        // The piece runs from just after this mark to just before the next one, or to the end of
        // the text.
        std::string piece = text.substr(mark + 1, next == std::string::npos ? std::string::npos : next - mark - 1);
        mark = next;
        if (piece.size() > MAX_LOG_RECORD)
            return corrupted("Something is wrong with the log file", "File Corrupted!");
        // An empty piece comes from two adjacent marks or a mark at the very end. Any non-empty
        // piece gives split_lines at least one line, which lines[0] below relies on.
        if (piece.empty())
            return corrupted("Error in Log File", "File Corrupted!");
        std::vector<std::string> lines = split_lines(piece);
        const std::string& kind = lines[0];
        // Missing trailing fields read as empty strings, so a short record still yields exactly
        // count fields.
        auto fields = [&](size_t count) {
            LogFields out;
            for (size_t i = 1; i <= count; ++i)
                out.push_back(i < lines.size() ? lines[i] : std::string());
            return out;
        };
        if (kind == "action" || kind == "policy") {
            records.push_back(fields(6));
        } else if (kind == "part_sum") {
            sums.push_back(fields(5));
        } else if (kind == "summary") {
            summary.fields = fields(5);
            // Seven lines come before the items: the kind, the five fields and the count. A count
            // of 3 therefore needs at least 10 lines.
            long count = lines.size() > 6 ? std::strtol(lines[6].c_str(), nullptr, 10) : 0;
            if (count < 0 || static_cast<size_t>(count) + 7 > lines.size())
                return corrupted("Error - File Corrupted!!!", "ERROR");
            for (long i = 0; i < count; ++i)
                summary.items.push_back(lines[7 + static_cast<size_t>(i)]);
            // The summary ends the read; any records after it are never looked at.
            return 1;
        } else {
            return corrupted("Error - File Corrupted!!!", "ERROR");
        }
    }
    // A log without a summary record still reads as a success, with placeholder summary fields.
    summary.fields = {"---", "---", "---", "---", "---"};
    return 1;
}
