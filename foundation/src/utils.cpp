// Texts, numbers and files: the utilities shared with the chart library.
#include "foundation/utils.h"
#include "host_p.h"
#include "plat/replace.h"
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Copies field n, counting from 1, into out and returns 1. out is cleared first, so a null text,
// an n below 1 or a text with fewer than n fields returns 0 with out empty. The scan skips n-1
// separators, then copies up to the next separator or the end. For example, "a,b,c" with n 2 gives
// "b" and with n 3 gives "c", while "a,,c" with n 2 gives an empty field but still returns 1.
int get_separated_field(const char* text, int n, std::string& out, char separator)
{
    out.clear();
    if (text == nullptr || n < 1)
        return 0;
    const char* p = text;
    for (int i = 1; i < n; ++i) {
        p = std::strchr(p, separator);
        if (p == nullptr)
            return 0;
        ++p;
    }
    const char* end = std::strchr(p, separator);
    out.assign(p, end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p));
    return 1;
}

// Gives the offset at which field n starts, found by the same skipping, or -1. Unlike
// get_separated_field, an empty text gives -1 even for n 1. Example: "ab;cd" with n 2 steps past
// the ';' at offset 2 and returns 3.
int field_position(const char* text, int n, char separator)
{
    if (text == nullptr || *text == '\0' || n < 1)
        return -1;
    const char* p = text;
    for (int i = 1; i < n; ++i) {
        p = std::strchr(p, separator);
        if (p == nullptr)
            return -1;
        ++p;
    }
    return static_cast<int>(p - text);
}

// Rebuilds the text as everything before field n, then the new field, then the separator that
// ended the old field and all that follows it. A null field empties the slot. A field that does
// not exist, or an empty text, leaves the text unchanged. Example: "a;bb;c" with n 2 and "X" gives
// "a;X;c"; with n 3 the tail is empty and "a;bb;X" results.
void replace_field(std::string& text, int n, const char* field, char separator)
{
    const int start = field_position(text.c_str(), n, separator);
    if (start < 0)
        return;
    const size_t end = text.find(separator, static_cast<size_t>(start));
    std::string result = text.substr(0, static_cast<size_t>(start));
    result += field != nullptr ? field : "";
    if (end != std::string::npos)
        result += text.substr(end);
    text = std::move(result);
}

// The count is one more than the number of separators, so "a;;b" counts 3 and ";" alone counts 2;
// only a null or empty text counts 0. This matches get_separated_field, which finds fields 1 up to
// this count.
int count_fields(const char* text, char separator)
{
    if (text == nullptr || *text == '\0')
        return 0;
    int n = 1;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p == separator)
            ++n;
    return n;
}

std::string remove_char(const char* text, char c)
{
    std::string out;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p)
        if (*p != c)
            out += *p;
    return out;
}

// Only the space character is removed; tabs stay.
void remove_blanks(std::string& text)
{
    std::erase(text, ' ');
}

void trim_trailing_blanks(std::string& text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
}

// from_chars accepts neither blanks nor a '+', so leading spaces and tabs and one sign are
// consumed here and the sign is applied to the result. Parsing stops at the first character that
// cannot continue the number, so "12.5kg" gives 12.5. Text with no number gives 0, and a result
// that from_chars reports as out of range becomes HUGE_VAL, carrying the sign read here.
double parse_double(const char* text)
{
    if (text == nullptr)
        return 0.0;
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    double value = 0.0;
    const auto r = std::from_chars(text, text + std::strlen(text), value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        value = HUGE_VAL;
    else if (r.ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

// The decimal count is the number after the first '.', read by atoi: "%0.2f" gives 2, and a format
// without a point keeps 6. format_fixed then clamps the count to 0..40.
std::string format_c(const char* format, double value)
{
    // Only the fixed "%0.Nf" and "%.Nf" forms are used; to_chars ignores the locale.
    int decimals = 6;
    if (format != nullptr) {
        const char* dot = std::strchr(format, '.');
        if (dot != nullptr)
            decimals = std::atoi(dot + 1);
    }
    return format_fixed(value, decimals);
}

// Returns 0 for a number within its bounds, 1 for malformed text, 2 for a number outside the
// bounds and 3 for a null or empty text. The first character may be a sign or a digit; the rest
// may only be digits and at most one '.', with at least one digit overall, so blanks, exponents
// and "+." are malformed. A bound of -1.0 switches that side's check off: "-1.5" with minimum 0
// and maximum -1 gives 2, while "7" with the same bounds gives 0.
int validate_number(const char* text, double minimum, double maximum)
{
    if (text == nullptr || *text == '\0')
        return 3;
    const char first = text[0];
    if (first != '-' && first != '+' && (first < '0' || first > '9'))
        return 1;
    int dots = 0;
    int digits = (first >= '0' && first <= '9') ? 1 : 0;
    for (const char* p = text + 1; *p != '\0'; ++p) {
        if (*p == '.')
            ++dots;
        else if (*p >= '0' && *p <= '9')
            ++digits;
        else
            return 1;
    }
    if (dots > 1 || digits == 0)
        return 1;
    const double value = parse_double(text);
    if ((minimum != -1.0 && value < minimum) || (maximum != -1.0 && value > maximum))
        return 2;
    return 0;
}

// Only the space character counts as blank, so a tab or any other byte returns 1; null or empty
// text returns 0.
int has_non_blank(const char* text)
{
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p)
        if (*p != ' ')
            return 1;
    return 0;
}

// isfinite is tested first, so NaN and infinities give 0; 3.0 gives 1 and -2.5 gives 0.
int is_whole_number(double value)
{
    return std::isfinite(value) && value == std::trunc(value) ? 1 : 0;
}

int decimal_digits(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return 1;
    double v = std::fabs(value);
    int n = 0;
    if (v >= 1.0) {
        while (v >= 1.0) {
            v /= 10.0;
            ++n;
        }
        return n;
    }
    while (v < 1.0) {
        v *= 10.0;
        --n;
    }
    return n;
}

// Divides by 10 for a positive n and multiplies by 10 for a negative n, one step at a time, and
// each loop stops after 400 steps. shift_decimal(1.5, -2) gives 150, and shift_decimal(150, 2)
// gives 1.5 up to rounding.
double shift_decimal(double x, int n)
{
    for (int i = 0; i < n && i < 400; ++i)
        x /= 10.0;
    for (int i = 0; i > n && i > -400; --i)
        x *= 10.0;
    return x;
}

// Builds 10 to the power n by repeated multiplication for n from 1 to 9. An n below 1 gives 1, and
// an n of 10 or more gives INT32_MAX, since 10^10 no longer fits in 32 bits.
int32_t int_power_of_ten(int n)
{
    if (n < 1)
        return 1;
    if (n >= 10)
        return INT32_MAX;
    int32_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

int32_t power_of_ten(int n) { return int_power_of_ten(n); }

// Non-finite values give "?". Once decimals are clamped to 40, the buffer holds the longest fixed
// form to_chars can produce: a sign, up to 309 integer digits, the point and 40 decimals. Example:
// 0.1 with 3 decimals gives "0.100".
std::string format_fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return "?";
    if (decimals < 0)
        decimals = 0;
    if (decimals > 40)
        decimals = 40;
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return "?";
    return std::string(buf, r.ptr);
}

// Values of 100000 or more are divided by 10 until they are at most 1, so 250000 becomes 0.25 with
// exponent 6 and prints as "0.25e+6". Positive values up to 0.00001 are multiplied until they
// reach 0.1, so 0.000002 prints as "0.2e-5". The mantissa is printed with 12 decimals and its
// trailing zeros and bare point are trimmed. As a result, drift from the repeated scaling such as
// 0.19999999999999998 still prints as 0.2, and 42 prints as "42".
std::string format_exponent(double value)
{
    if (!std::isfinite(value))
        return "?";
    int exponent = 0;
    if (value >= 100000.0) {
        while (std::fabs(value) > 1.0) {
            value /= 10.0;
            ++exponent;
        }
    } else if (value != 0.0 && value <= 0.00001) {
        while (std::fabs(value) < 0.1) {
            value *= 10.0;
            --exponent;
        }
    }
    std::string mantissa = format_fixed(value, 12);
    if (mantissa.find('.') != std::string::npos) {
        while (!mantissa.empty() && mantissa.back() == '0')
            mantissa.pop_back();
        if (!mantissa.empty() && mantissa.back() == '.')
            mantissa.pop_back();
    }
    if (exponent == 0)
        return mantissa;
    return mantissa + (exponent > 0 ? "e+" : "e-") + std::to_string(exponent > 0 ? exponent : -exponent);
}

double parse_exponent(const char* text)
{
    if (text == nullptr)
        return 0.0;
    const char* e = std::strrchr(text, 'e');
    const char* E = std::strrchr(text, 'E');
    if (E != nullptr && (e == nullptr || E > e))
        e = E;
    if (e == nullptr)
        return parse_double(text);
    const double mantissa = parse_double(std::string(text, e).c_str());
    const double exponent = parse_double(e + 1);
    return shift_decimal(mantissa, -static_cast<int>(std::fmax(-400.0, std::fmin(400.0, exponent))));
}

// For x of at least 1 with d integer digits, p is 10^(d-1) and the step is the next multiple of p
// above x, or p itself when the whole part equals p. For example, 37 gives d 2, p 10 and
// trunc(47/10)*10 = 40, and 10 gives 10. For x between 0 and 1 the step is 10^d, so 0.05 gives
// 0.01. If the range would still need more than 10 steps, the step becomes 10p: x 37 with range
// 500 gives 500/40 = 12.5 steps, so the step is 100. Zero and non-finite x give 0.
double nice_step(double x, double range)
{
    if (x == 0.0 || !std::isfinite(x))
        return 0.0;
    const int d = decimal_digits(x);
    double p = 0.0;
    double step = 0.0;
    if (d >= 1) {
        p = std::pow(10.0, d - 1);
        const double whole = std::trunc(x);
        step = whole == p ? p : std::trunc((x + p) / p) * p;
    } else {
        p = std::pow(10.0, d);
        step = p;
    }
    if (step != 0.0 && range / step > 10.0)
        step = 10.0 * p;
    return step;
}

double absolute_value(double x) { return std::fabs(x); }

// When the file is missing and show_box is nonzero, a message box names the path. The path is cut
// to 500 characters so the text fits its 600-byte buffer, and a null path shows as empty.
plat::BOOL file_exists(const char* path, int show_box)
{
    if (file_exists_quiet(path))
        return plat::TRUE;
    if (show_box != 0) {
        char text[600];
        std::snprintf(text, sizeof text, "File %.500s not exist", path != nullptr ? path : "");
        fhost::message_box(0, text, "File not exist", fhost::BOX_OK);
    }
    return plat::FALSE;
}

plat::BOOL file_exists_quiet(const char* path)
{
    // Only a regular file counts, and asking never waits on a named pipe.
    std::FILE* f = path != nullptr ? fhost::open_regular(path, INT64_MAX) : nullptr;
    if (f == nullptr)
        return plat::FALSE;
    std::fclose(f);
    return plat::TRUE;
}

// Gives -1 for a path that does not resolve, cannot be stat'ed or is not a regular file,
// directories included. Sizes above INT32_MAX are reported as INT32_MAX.
int32_t file_size(const char* path)
{
    const std::string p = fhost::resolve(path);
    struct stat st {};
    if (p.empty() || ::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
}

namespace {

// Copies through a temporary file beside the target, renamed over it only
// when every read and write succeeded.
bool copy_through(const char* source, const char* target, size_t chunk)
{
    std::FILE* in = fhost::open_file(source, "rb");
    if (in == nullptr)
        return false;
    const std::string to = fhost::resolve(target);
    if (to.empty()) {
        std::fclose(in);
        return false;
    }
    std::string temp;
    // OpenReplacement gives a descriptor for a new temporary file beside the target and puts its
    // path in temp. Until fdopen succeeds no FILE owns the descriptor, so on failure the
    // descriptor is closed and the temporary removed here.
    const int fd = plat::OpenReplacement(to, temp);
    std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (out == nullptr) {
        if (fd >= 0) {
            ::close(fd);
            std::remove(temp.c_str());
        }
        std::fclose(in);
        return false;
    }
    std::vector<char> buffer(chunk);
    bool ok = true;
    // A read shorter than chunk ends the loop, and ferror tells an error apart from the end of the
    // file. The bytes read are written before that check, so the last partial chunk is kept.
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, chunk, in);
        if (n > 0 && std::fwrite(buffer.data(), 1, n, out) != n) {
            ok = false;
            break;
        }
        if (n < chunk) {
            ok = std::ferror(in) == 0;
            break;
        }
    }
    std::fclose(in);
    // The data is flushed and synced to disk before the temporary is put in the target's place.
    // The target is not touched before PlaceReplacement, so any failure up to this point only
    // removes the temporary.
    ok = ok && std::fflush(out) == 0 && ::fsync(::fileno(out)) == 0;
    if (std::fclose(out) != 0)
        ok = false;
    if (!ok) {
        std::remove(temp.c_str());
        return false;
    }
    return plat::PlaceReplacement(temp, to);
}

} // namespace

// Copies in one chunk one byte larger than the file, so the first fread is already short and ends
// the loop; an empty file gets a one-byte buffer. A source whose size cannot be read, such as a
// missing file or one that is not regular, returns FALSE before the target is touched.
plat::BOOL copy_file(const char* source, const char* target)
{
    const int32_t size = file_size(source);
    if (size < 0)
        return plat::FALSE;
    return copy_through(source, target, static_cast<size_t>(size) + 1) ? plat::TRUE : plat::FALSE;
}

// Fixed 10000-byte chunks keep memory bounded whatever the file's size; a missing source fails
// when it is opened.
plat::BOOL copy_file_chunked(const char* source, const char* target)
{
    return copy_through(source, target, 10000) ? plat::TRUE : plat::FALSE;
}

plat::BOOL is_directory(const char* path)
{
    const std::string p = fhost::resolve(path);
    struct stat st {};
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? plat::TRUE : plat::FALSE;
}

namespace {

// Gives the index just past the last '/' or '\\', or 0 when there is none. The name functions
// below use it so they look for dots only in the file name, not in folder names.
size_t last_component(const std::string& path)
{
    const size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? 0 : sep + 1;
}

} // namespace

// Cuts at the first dot of the file name, so "dir.v2/a.tar.gz" gives "dir.v2/a".
std::string base_name_buffer(const char* path)
{
    std::string p = path != nullptr ? path : "";
    const size_t dot = p.find('.', last_component(p));
    if (dot != std::string::npos)
        p.resize(dot);
    return p;
}

// Cuts at the last dot, and only if that dot lies in the file name: "a.tar.gz" becomes "a.tar",
// while "dir.v2/a" is left as it is.
void strip_extension(std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot >= last_component(name))
        name.resize(dot);
}

// Returns everything after the first dot of the file name, so "a.tar.gz" gives "tar.gz", the part
// base_name_buffer removes; no dot gives an empty text.
std::string extension_of(const char* name)
{
    const std::string p = name != nullptr ? name : "";
    const size_t dot = p.find('.', last_component(p));
    return dot == std::string::npos ? std::string() : p.substr(dot + 1);
}

// Drops the last separator and what follows it; a path without a separator is left unchanged.
void cut_file_name(std::string& path)
{
    const size_t sep = path.find_last_of("\\/");
    if (sep != std::string::npos)
        path.resize(sep);
}

std::string folder_of(const char* path)
{
    std::string p = path != nullptr ? path : "";
    cut_file_name(p);
    return p;
}

// Returns everything after the last separator, or the whole path when there is none.
std::string file_name_of(const char* path)
{
    const std::string p = path != nullptr ? path : "";
    return p.substr(last_component(p));
}
