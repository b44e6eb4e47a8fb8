// BinFile: little-endian fields over one stdio stream, a sticky error flag,
// a safe replace on Create and an in-process deny table.
#include "foundation/binfile.h"
#include "foundation/file_steps.h"
#include "host_p.h"
#include "plat/crt.h"
#include "plat/replace.h"
#include <algorithm>
#include <bit>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Paths held open by a BinFile: another Create or Open of them is refused,
// as the deny-read-write opens of the state files are.
std::set<std::string>& open_paths()
{
    // One set for the whole process, built on first use. Create and Open insert a key only after
    // they succeed, and release erases it, so a second handle on the same file is refused until
    // the first is closed.
    static std::set<std::string> paths;
    return paths;
}

// The key is the resolved path made absolute and lexically normalized, so "data/../x.bin" and
// "x.bin" in the same folder give one key. If absolute() fails, the resolved text is used as it
// is.
std::string key_of(const std::string& resolved)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(resolved, ec);
    return ec ? resolved : p.lexically_normal().string();
}

// Appends the low byte first: 0x1234 written as 16 bits gives 0x34 then 0x12, whatever the host's
// byte order.
template <class U>
void put_le(std::vector<uint8_t>& out, U v)
{
    for (size_t i = 0; i < sizeof(U); ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// Rebuilds a value from bytes stored low byte first, the inverse of put_le. The caller must supply
// sizeof(U) readable bytes.
template <class U>
U get_le(const uint8_t* p)
{
    U v = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
        v = static_cast<U>(v | (static_cast<U>(p[i]) << (8 * i)));
    return v;
}

} // namespace

// Signed values go through the unsigned type of the same width, so put_le shifts the
// two's-complement bit pattern: -2 as 16 bits gives 0xFE 0xFF.
void RecordWriter::i16(int16_t v) { put_le(bytes_, static_cast<uint16_t>(v)); }
void RecordWriter::i32(int32_t v) { put_le(bytes_, static_cast<uint32_t>(v)); }

void RecordWriter::i64(int64_t v) { put_le(bytes_, static_cast<uint64_t>(v)); }

// Floats are stored as their bit pattern, copied by bit_cast, not converted to text or integers.
void RecordWriter::f32(float v) { put_le(bytes_, std::bit_cast<uint32_t>(v)); }
void RecordWriter::f64(double v) { put_le(bytes_, std::bit_cast<uint64_t>(v)); }

// Writes exactly n bytes: the text up to its first NUL, then zeros, so "AB" with n 4 gives 'A' 'B'
// 0 0. A null text gives n zeros, and a text of n or more characters is cut at n with no
// terminator.
void RecordWriter::chars(const char* text, int n)
{
    bool ended = text == nullptr;
    for (int i = 0; i < n; ++i) {
        const char c = ended ? '\0' : text[i];
        if (c == '\0')
            ended = true;
        bytes_.push_back(static_cast<uint8_t>(c));
    }
}

void RecordWriter::zeros(int n)
{
    for (int i = 0; i < n; ++i)
        bytes_.push_back(0);
}

void RecordWriter::raw(const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
}

// Process-wide note of the first refusal; once set is true, later refusals do not overwrite it.
RecordRefusal& last_record_refusal()
{
    static RecordRefusal refusal;
    return refusal;
}

// Marks the reader failed for good. The refusal is noted, with its figure (empty for null) and the
// offset where it happened, only when this reader had not failed before and nothing is noted yet.
void RecordReader::refuse(const char* figure)
{
    if (!failed_) {
        RecordRefusal& noted = last_record_refusal();
        if (!noted.set) {
            noted.set = true;
            noted.figure = figure != nullptr ? figure : "";
            noted.offset = pos_;
        }
    }
    failed_ = true;
}

// Comparing n with size_ - pos_, rather than pos_ + n with size_, cannot overflow. Once failed,
// every later take fails too and zero-fills its output, so the typed getters return 0 for anything
// past the end.
bool RecordReader::take(void* out, size_t n)
{
    if (failed_ || n > size_ - pos_) {
        refuse();
        std::memset(out, 0, n);
        return false;
    }
    std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
}

uint8_t RecordReader::u8()
{
    uint8_t b[1];
    take(b, 1);
    return b[0];
}

int16_t RecordReader::i16()
{
    uint8_t b[2];
    take(b, 2);
    return static_cast<int16_t>(get_le<uint16_t>(b));
}

int32_t RecordReader::i32()
{
    uint8_t b[4];
    take(b, 4);
    return static_cast<int32_t>(get_le<uint32_t>(b));
}

int64_t RecordReader::i64()
{
    uint8_t b[8];
    take(b, 8);
    return static_cast<int64_t>(get_le<uint64_t>(b));
}

float RecordReader::f32()
{
    uint8_t b[4];
    take(b, 4);
    return std::bit_cast<float>(get_le<uint32_t>(b));
}

double RecordReader::f64()
{
    uint8_t b[8];
    take(b, 8);
    return std::bit_cast<double>(get_le<uint64_t>(b));
}

// Reads n bytes but forces the last to NUL, so at most n - 1 characters survive. A failed read
// leaves an empty string.
void RecordReader::chars(char* out, int n)
{
    if (n <= 0)
        return;
    take(out, static_cast<size_t>(n));
    out[n - 1] = '\0';
}

// Skipping past the end fails the reader like a short read and leaves pos_ where it was.
void RecordReader::skip(int n)
{
    if (n <= 0)
        return;
    if (failed_ || static_cast<size_t>(n) > size_ - pos_) {
        refuse();
        return;
    }
    pos_ += static_cast<size_t>(n);
}

// Five 16-bit fields, ten bytes, in the order year, month, day, hour, minute; get_date reads them
// back in the same order.
void put_date(RecordWriter& w, const SimDateTime& d)
{
    w.i16(d.year);
    w.i16(d.month);
    w.i16(d.day);
    w.i16(d.hour);
    w.i16(d.minute);
}

SimDateTime get_date(RecordReader& r)
{
    SimDateTime d{};
    d.year = r.i16();
    d.month = r.i16();
    d.day = r.i16();
    d.hour = r.i16();
    d.minute = r.i16();
    return d;
}

// True only when every field is in range: the year within the calendar bounds, the day within
// month_length of that month and year, hour 0-23, minute 0-59. A zeroed date from a failed read
// fails here.
bool real_date(const SimDateTime& d)
{
    return d.year >= CALENDAR_FIRST_YEAR && d.year <= CALENDAR_LAST_YEAR && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= month_length(d.month, d.year) && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59;
}

namespace {
// Optional hook, null by default, that makes a named file step fail as if its system call had; the
// write paths ask file_step_fails before each real call.
FileStepFault step_fault = nullptr;
// Start value and multiplier of the running digest of written bytes: each byte is xored in, then
// the digest is multiplied.
constexpr uint32_t FNV_BASIS = 2166136261u;
constexpr uint32_t FNV_PRIME = 16777619u;
} // namespace

// Installs a hook and returns the one it replaces, so the caller can restore it afterwards.
FileStepFault set_file_step_fault(FileStepFault fault)
{
    const FileStepFault before = step_fault;
    step_fault = fault;
    return before;
}

bool file_step_fails(FileStep step, const std::string& path) { return step_fault != nullptr && step_fault(step, path); }

// On return, *moved tells whether the rename itself happened. A true *moved with a false result
// means the file already has its new name but its folder did not sync.
bool rename_file(const std::string& from, const std::string& to, bool* moved)
{
    if (moved != nullptr)
        *moved = false;
    const std::string source = fhost::resolve(from.c_str());
    const std::string target = fhost::resolve(to.c_str());
    // A link at either name would move or replace a file that is not ours.
    if (source.empty() || target.empty() || !plat::RefuseLink(source) || !plat::RefuseLink(target) ||
        file_step_fails(FileStep::Rename, target) || std::rename(source.c_str(), target.c_str()) != 0)
        return false;
    if (moved != nullptr)
        *moved = true;
    // The new entry is on the disk before the next file of a set is moved.
    const std::string folder = plat::FolderOf(target);
    return !file_step_fails(FileStep::Sync, folder) && plat::SyncFolder(folder);
}

BinFile::BinFile() = default;

// A handle destroyed while open still closes. A write that was never closed explicitly is flushed,
// synced and put in place, and its path leaves the deny table.
BinFile::~BinFile()
{
    if (file_ != nullptr)
        Close();
}

// Drops the deny-table entry and the stream pointer; the caller must already have closed the
// stream.
void BinFile::release()
{
    open_paths().erase(key_of(target_));
    file_ = nullptr;
}

// Fails on a handle that is already open, or on a path that another BinFile holds.
plat::BOOL BinFile::Create(const char* path)
{
    if (file_ != nullptr)
        return plat::FALSE;
    const std::string target = fhost::resolve(path);
    if (target.empty() || open_paths().count(key_of(target)) != 0)
        return plat::FALSE;
    // A link at the target is refused, never written through; a device
    // (such as /dev/full) is written in place, anything else through a new
    // temporary file of its own.
    struct stat st {};
    if (!plat::RefuseLink(target))
        return plat::FALSE;
    // lstat fails on a missing target, so a new file also takes the replacement path. Only an
    // existing entry that is not a regular file is written directly, with temp_ set to the target
    // itself.
    direct_ = ::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    int fd = -1;
    if (direct_) {
        temp_ = target;
        fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    } else {
        fd = plat::OpenReplacement(target, temp_);
    }
    file_ = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    // If fdopen fails, the descriptor is closed here and a temporary replacement is removed, so no
    // stray file is left.
    if (file_ == nullptr) {
        if (fd >= 0) {
            ::close(fd);
            if (!direct_)
                std::remove(temp_.c_str());
        }
        return plat::FALSE;
    }
    target_ = target;
    writing_ = true;
    error_ = false;
    // The digest restarts for each created file and covers only the bytes Write gets through.
    digest_ = FNV_BASIS;
    // Registered only once the stream exists, so a failed Create holds nothing in the table.
    open_paths().insert(key_of(target_));
    return plat::TRUE;
}

plat::BOOL BinFile::Open(const char* path)
{
    if (file_ != nullptr)
        return plat::FALSE;
    const std::string target = fhost::resolve(path);
    if (target.empty() || open_paths().count(key_of(target)) != 0)
        return plat::FALSE;
    // Offsets in the file are 32-bit: a larger file holds no record this
    // stream can read and is refused unread. Only a regular file opens, and
    // the open never waits on a named pipe or a device.
    const int fd = plat::open_regular_fd(target.c_str(), INT32_MAX);
    file_ = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (file_ == nullptr) {
        if (fd >= 0)
            ::close(fd);
        return plat::FALSE;
    }
    target_ = target;
    writing_ = false;
    direct_ = false;
    error_ = false;
    // A fresh open has no read limit until EndAt sets one.
    end_ = -1;
    open_paths().insert(key_of(target_));
    return plat::TRUE;
}

int BinFile::Close()
{
    if (file_ == nullptr)
        return -1;
    // ok starts from the sticky error flag, so any failed Write, Read or list call before Close
    // makes the whole close fail.
    bool ok = !error_;
    // What is renamed into place must be on the disk first, or a crash can leave an empty target.
    if (writing_ && (file_step_fails(FileStep::Flush, target_) || std::fflush(file_) != 0 ||
                     file_step_fails(FileStep::Sync, target_) || ::fsync(::fileno(file_)) != 0))
        ok = false;
    if (std::fclose(file_) != 0 || (writing_ && file_step_fails(FileStep::Close, target_)))
        ok = false;
    // A replacement is moved over the target only when every step before succeeded. Otherwise it
    // is removed and the old target stays as it was. A direct device write has nothing to move.
    if (writing_ && !direct_) {
        // A rename that went through has put the file in place, even when its folder did not sync.
        bool moved = false;
        if (ok && !file_step_fails(FileStep::Rename, target_))
            plat::PlaceReplacement(temp_, target_, &moved);
        ok = ok && moved;
        if (!ok)
            std::remove(temp_.c_str());
    }
    release();
    // After release the handle can be opened again, and error_ keeps the outcome of the close.
    error_ = !ok;
    return ok ? 0 : -1;
}

int32_t BinFile::Length()
{
    if (file_ == nullptr)
        return -1;
    // While writing, the stream position is the number of bytes written so far.
    if (writing_) {
        const long pos = std::ftell(file_);
        return pos < 0 ? -1 : static_cast<int32_t>(pos);
    }
    struct stat st {};
    if (::fstat(fileno(file_), &st) != 0)
        return -1;
    // The size is capped at INT32_MAX, then at end_ when a limit is set: a 100-byte file after
    // EndAt(40) reports 40.
    const int32_t size = st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
    return end_ >= 0 && end_ < size ? end_ : size;
}

bool BinFile::EndAt(int32_t offset)
{
    if (file_ == nullptr || writing_)
        return false;
    // The old limit is cleared first, so the Length check below measures the real file size.
    end_ = -1;
    if (offset < 0)
        return true;
    if (offset > Length())
        return false;
    end_ = offset;
    return true;
}

int32_t BinFile::Write(const void* buffer, int32_t n)
{
    if (file_ == nullptr || !writing_ || n < 0 || (buffer == nullptr && n > 0)) {
        error_ = true;
        return -1;
    }
    if (n > 0 && file_step_fails(FileStep::Write, target_)) {
        error_ = true;
        return -1;
    }
    // The digest takes in only the bytes fwrite reports. A short write sets the sticky error and
    // returns -1 when nothing was written, otherwise the partial count.
    const size_t done = std::fwrite(buffer, 1, static_cast<size_t>(n), file_);
    for (size_t i = 0; i < done; ++i)
        digest_ = (digest_ ^ static_cast<const uint8_t*>(buffer)[i]) * FNV_PRIME;
    if (done != static_cast<size_t>(n)) {
        error_ = true;
        return done == 0 && n > 0 ? -1 : static_cast<int32_t>(done);
    }
    return n;
}

int32_t BinFile::Read(void* buffer, int32_t n)
{
    if (file_ == nullptr || writing_ || n < 0 || (buffer == nullptr && n > 0)) {
        error_ = true;
        return -1;
    }
    // With a limit, the request is cut to what is left before end_: at position 30 with end_ 40, a
    // request for 16 reads 10.
    int32_t allowed = n;
    if (end_ >= 0) {
        const long pos = std::ftell(file_);
        allowed = pos < 0 || pos >= end_ ? 0 : static_cast<int32_t>(std::min<long>(n, end_ - pos));
    }
    const size_t done = allowed == 0 ? 0 : std::fread(buffer, 1, static_cast<size_t>(allowed), file_);
    // Any short count, including one cut by the limit or by end of file, sets the sticky error but
    // still returns what was read; only a stream error returns -1.
    if (done != static_cast<size_t>(n)) {
        error_ = true;
        if (std::ferror(file_) != 0)
            return -1;
    }
    return static_cast<int32_t>(done);
}

bool BinFile::ReadRestMapped(const std::function<bool(const uint8_t* data, size_t size, size_t& used)>& read)
{
    // Hands the callback the bytes from the current position up to Length(), which honours an
    // EndAt limit, then moves the stream past the bytes the callback says it used.
    const int32_t at = Tell();
    const int32_t length = Length();
    if (at < 0 || length < at) {
        error_ = true;
        return false;
    }
    size_t used = 0;
    bool ok = false;
    if (length == 0) {
        ok = read(nullptr, 0, used) && used == 0;
    } else {
        // The file is mapped from offset 0 and the pointer moved on by at, because mmap needs a
        // page-aligned file offset and the current position seldom is one.
        void* map = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, ::fileno(file_), 0);
        if (map == MAP_FAILED) {
            error_ = true;
            return false;
        }
        const size_t rest = static_cast<size_t>(length - at);
        // A false return from the callback fails, and so does a claim of more bytes than it was
        // given; the mapping is dropped either way.
        ok = read(static_cast<const uint8_t*>(map) + at, rest, used) && used <= rest;
        ::munmap(map, static_cast<size_t>(length));
    }
    // The position moves to at + used only on success; SeekTo sets the error if that seek fails.
    return ok && SeekTo(at + static_cast<int32_t>(used));
}

int32_t BinFile::Tell()
{
    if (file_ == nullptr || writing_)
        return -1;
    const long pos = std::ftell(file_);
    return pos < 0 || pos > INT32_MAX ? -1 : static_cast<int32_t>(pos);
}

// Seeking to exactly Length(), the end of the readable data, is allowed. Beyond it, or on a write
// stream, the sticky error is set.
bool BinFile::SeekTo(int32_t offset)
{
    if (file_ == nullptr || writing_ || offset < 0 || offset > Length() ||
        std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
        error_ = true;
        return false;
    }
    return true;
}

// A write failure lands in the sticky error rather than in a return value.
void BinFile::WriteRecord(const RecordWriter& record)
{
    Write(record.bytes().data(), static_cast<int32_t>(record.bytes().size()));
}

namespace {

// One value as its own record.
template <class T>
void write_one(BinFile& f, void (RecordWriter::*put)(T), T v)
{
    // Encodes through RecordWriter, so single values and multi-field records share one byte
    // layout.
    RecordWriter w;
    (w.*put)(v);
    f.WriteRecord(w);
}

// Reads exactly N bytes or zero-fills the buffer; Read has already set the file's sticky error on
// a short count.
template <size_t N>
bool read_exact(BinFile& f, uint8_t (&b)[N])
{
    if (f.Read(b, N) != static_cast<int32_t>(N)) {
        std::memset(b, 0, N);
        return false;
    }
    return true;
}

// One value of N bytes; a short read gives the value of N zero bytes.
template <size_t N, class T>
T read_one(BinFile& f, T (RecordReader::*get)())
{
    // The decoder always gets a full N-byte buffer, so it never refuses here. A short file shows
    // only as the file's error flag and a zero value.
    uint8_t b[N];
    read_exact(f, b);
    return (RecordReader(b, N).*get)();
}

} // namespace

void BinFile::WriteI16(int16_t v) { write_one(*this, &RecordWriter::i16, v); }

void BinFile::WriteI32(int32_t v) { write_one(*this, &RecordWriter::i32, v); }

void BinFile::WriteChars(const char* text, int n)
{
    RecordWriter w;
    w.chars(text, n);
    WriteRecord(w);
}

int16_t BinFile::ReadI16() { return read_one<2>(*this, &RecordReader::i16); }

int32_t BinFile::ReadI32() { return read_one<4>(*this, &RecordReader::i32); }

// Same contract as RecordReader::chars: n bytes from the file, the last forced to NUL, and all
// zeros on a short read.
void BinFile::ReadChars(char* out, int n)
{
    if (out == nullptr || n <= 0)
        return;
    if (Read(out, n) != n)
        std::memset(out, 0, static_cast<size_t>(n));
    out[n - 1] = '\0';
}

// Writes a 16-bit count, then each element as one record of exactly s bytes from encode.
bool BinFile::WriteList(const RList& list, int16_t s,
                        const std::function<void(RecordWriter&, const void*)>& encode)
{
    if (file_ == nullptr || !writing_ || s <= 0) {
        error_ = true;
        return false;
    }
    WriteI16(list.Count());
    for (int16_t i = 0; i < list.Count(); ++i) {
        const void* element = list.GetAt(i);
        RecordWriter w;
        if (element != nullptr)
            encode(w, element);
        // A null element, or an encoding of any other size, stops the list and sets the sticky
        // error, so Close discards the replacement and the partly written list never reaches the
        // target.
        if (element == nullptr || w.bytes().size() != static_cast<size_t>(s)) {
            error_ = true;
            return false;
        }
        WriteRecord(w);
    }
    return !error_;
}

// The list is cleared first and again on any failure, so the caller never sees a partial list.
bool BinFile::ReadList(RList& list, int16_t s, const std::function<void*(RecordReader&)>& make)
{
    list.Clear();
    if (file_ == nullptr || writing_ || s <= 0) {
        error_ = true;
        return false;
    }
    const int16_t count = ReadI16();
    if (error_)
        return false;
    const long pos = std::ftell(file_);
    const int32_t length = Length();
    // Bytes left before the end or the read limit, counted in 64 bits so that count * s cannot
    // overflow.
    const int64_t remaining = pos < 0 || length < 0 ? 0 : static_cast<int64_t>(length) - pos;
    // A count that cannot fit is refused before anything is allocated or read: 3 records of 10
    // bytes with 25 bytes left fail here.
    if (count < 0 || static_cast<int64_t>(count) * s > remaining) {
        error_ = true;
        return false;
    }
    std::vector<uint8_t> record(static_cast<size_t>(s));
    for (int16_t i = 0; i < count; ++i) {
        if (Read(record.data(), s) != s) {
            error_ = true;
            break;
        }
        RecordReader r(record.data(), record.size());
        void* element = make(r);
        if (element != nullptr)
            list.Add(element);
        // Each record must be read whole, decode without refusal and grow the list by exactly one;
        // the Count check catches an Add that did not append.
        if (element == nullptr || r.failed() || list.Count() != i + 1) {
            error_ = true;
            break;
        }
    }
    if (error_) {
        list.Clear();
        return false;
    }
    return true;
}
