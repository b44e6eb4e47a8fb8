// One description per saved record: save, load and the load checks walk the same field table.
//
// Each record is a table of fields in file order. A field names its member,
// its width in the file, the layout whose files first carry it (a constant of
// layout_versions.h), what the member takes when the file predates that
// layout, the bounds a loaded value must keep (a value outside refuses the
// whole record) and the words a refusal names it by. A new field is one
// line; a new record is one table and two calls:
//
//   constexpr RecordField<RMachine> machine_tail[] = {
//       field<&RMachine::planning_batch>(U16).since(BG_1020).within(1, 65535).named("planning batch"),
//       field<&RMachine::request_size_sum>(I32).since(BG_1020).absent(0).within(0, INT32_MAX)
//           .named("units requested"),
//       field<&RMachine::buffer_capacity>(I32).since(BG_1031).absent(NO_LIMIT).named("buffer capacity"),
//       pad<RMachine>(U32),                           // a pointer slot, written 0, never read
//       scenario<&RMachine::unit_price>(I32),         // saved, but the scenario's value stays
//       scenario<&RMachine::number>(U8).agreeing(),   // ... and the file must hold the scenario's
//       field<&RMachine::name>(CHARS, 3),             // fixed text, last byte forced to NUL
//   };
//   write_fields(w, machine, machine_tail, host.file_gate());  // the layout of the file's version
//   read_fields(r, machine, machine_tail, host.file_gate());   // any bool(LayoutVersion id)
//
// A field that a later version widened keeps its older width in the older
// files: `field<&B::cash>(I64).narrower_before(BG_1039, I32)` is read and
// written at 32 bits in a file before that id, at 64 bits from it on.
//
// A float field's bounds are on its value (not a number is outside them), and
// `.finite_within(b)` bounds its size either way (an infinity is outside); a
// member of a member is `field<&R::total, &Total::acc>`; a member that is a
// record of its own is `part<&R::report, report_fields>()`, the sub-table
// walked in place; `.slice(from, n)` describes n elements of an array (a
// std::array of any depth is walked row by row); `.before(id)` marks bytes
// only the files older than `id` hold; `calendar_date<&R::when>()` is a date
// that must be a day of the calendar's years.
//
// Checks that need other records (an index into a list, a flag that must
// agree with another record) stay with the loader; everything a field can say
// about itself goes here. Lists are written by the record's code: a count,
// then one table-described element each; `file_size` bounds the count.
#pragma once
#include "foundation/binfile.h"
#include "foundation/layout_versions.h"
#include "foundation/simdate.h"
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

enum class FileWidth : uint8_t { U8, I8, U16, I16, U32, I32, I64, F32, F64, CHARS };
inline constexpr FileWidth U8 = FileWidth::U8, I8 = FileWidth::I8, U16 = FileWidth::U16, I16 = FileWidth::I16,
                           U32 = FileWidth::U32, I32 = FileWidth::I32, I64 = FileWidth::I64, F32 = FileWidth::F32,
                           F64 = FileWidth::F64,
                           CHARS = FileWidth::CHARS;

// Which version ids the file being read or written carries, whatever asks it (a view, a host,
// every id for the newest layout): what a part's own table is walked with.
struct FileGate {
    const void* context = nullptr;
    bool (*ask)(const void*, LayoutVersion) = nullptr;
    bool operator()(LayoutVersion id) const { return ask == nullptr || ask(context, id); }
};
template <class Gate> FileGate file_gate_of(const Gate& carries)
{
    return {&carries, [](const void* c, LayoutVersion id) { return (*static_cast<const Gate*>(c))(id); }};
}

constexpr size_t width_bytes(FileWidth w)
{
    switch (w) {
    case FileWidth::U8:
    case FileWidth::I8:
    case FileWidth::CHARS:
        return 1;
    case FileWidth::U16:
    case FileWidth::I16:
        return 2;
    case FileWidth::I64:
    case FileWidth::F64:
        return 8;
    default:
        return 4;
    }
}

constexpr int64_t width_min(FileWidth w)
{
    switch (w) {
    case FileWidth::I8: return INT8_MIN;
    case FileWidth::I16: return INT16_MIN;
    case FileWidth::I32: return INT32_MIN;
    case FileWidth::I64: return INT64_MIN;
    default: return 0;
    }
}

constexpr int64_t width_max(FileWidth w)
{
    switch (w) {
    case FileWidth::U8: return UINT8_MAX;
    case FileWidth::I8: return INT8_MAX;
    case FileWidth::U16: return UINT16_MAX;
    case FileWidth::I16: return INT16_MAX;
    case FileWidth::I32: return INT32_MAX;
    case FileWidth::I64: return INT64_MAX;
    default: return UINT32_MAX;
    }
}

namespace record_detail {
template <class M> struct member_of;
template <class C, class V> struct member_of<V C::*> {
    using owner = C;
    using type = V;
};

// std::array members, any levels deep, walked row by row.
template <class V> struct std_array : std::false_type {};
template <class E, size_t N> struct std_array<std::array<E, N>> : std::true_type {
    using element = E;
    static constexpr size_t size = N;
};

// The scalars of a nest of std::arrays, in row order: `scalar` is their type, `count` how many.
template <class V> struct flat {
    using scalar = V;
    static constexpr size_t count = 1;
    static V& at(V& v, size_t) { return v; }
    static const V& at(const V& v, size_t) { return v; }
};
template <class E, size_t N> struct flat<std::array<E, N>> {
    using scalar = typename flat<E>::scalar;
    static constexpr size_t count = N * flat<E>::count;
    static scalar& at(std::array<E, N>& v, size_t i) { return flat<E>::at(v[i / flat<E>::count], i % flat<E>::count); }
    static const scalar& at(const std::array<E, N>& v, size_t i)
    {
        return flat<E>::at(v[i / flat<E>::count], i % flat<E>::count);
    }
};

// The member a pointer names, as the compiler spells it ("RMachine::planning_batch"):
// the name a refused load gives the figure it could not keep.
template <auto M> constexpr std::string_view member_name()
{
    const std::string_view f = __PRETTY_FUNCTION__;
    const size_t at = f.find("M = ");
    if (at == std::string_view::npos)
        return {};
    size_t from = at + 4;
    if (from < f.size() && f[from] == '&')
        ++from;
    const size_t end = f.find_first_of(";]", from);
    return f.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
}

// A member's name read as words: the class dropped, underscores as spaces
// ("FinanceBooks::cash_year_start": "cash year start").
inline std::string member_words(std::string_view member)
{
    const size_t last = member.rfind("::");
    if (last != std::string_view::npos)
        member.remove_prefix(last + 2);
    std::string text;
    for (char c : member)
        text += c == '_' ? ' ' : c;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The words of the records a refusal is read in, outermost first: a
// department names its own ("Finance"), a list its element ("A1"), a part
// its member ("receipts"). RecordScope adds one for as long as it lives.
inline std::vector<std::string>& scope_words()
{
    static thread_local std::vector<std::string> words;
    return words;
}

template <class V> constexpr int64_t to_value(const V& v)
{
    if constexpr (std::is_same_v<V, float>)
        return std::bit_cast<uint32_t>(v);
    else if constexpr (std::is_same_v<V, double>)
        return std::bit_cast<int64_t>(v);
    else
        return static_cast<int64_t>(v);
}

template <class V> constexpr V from_value(int64_t v)
{
    if constexpr (std::is_same_v<V, float>)
        return std::bit_cast<float>(static_cast<uint32_t>(v));
    else if constexpr (std::is_same_v<V, double>)
        return std::bit_cast<double>(v);
    else
        return static_cast<V>(v);
}
} // namespace record_detail

// While it lives, a refused field is named within these words: a list's
// element ("A1", "customer Alpha"), a department ("Finance").
struct RecordScope {
    explicit RecordScope(std::string words) : at_(record_detail::scope_words().size())
    {
        record_detail::scope_words().push_back(std::move(words));
    }
    ~RecordScope() { record_detail::scope_words().pop_back(); }
    // Names the record anew once it is known by more than its place ("machine 2": "machine M2").
    void rename(std::string words) { record_detail::scope_words()[at_] = std::move(words); }
    RecordScope(const RecordScope&) = delete;
    RecordScope& operator=(const RecordScope&) = delete;

private:
    size_t at_;
};

// The name a refusal gives a field read now: the scopes' words, then the
// field's ("Finance: receipts this year", "Marketing: A1 units sold this year";
// a department's scope ends in its colon).
inline std::string scoped_name(const std::string& field_words)
{
    std::string text;
    for (const std::string& words : record_detail::scope_words())
        if (!words.empty())
            text += words + ' ';
    return text + field_words;
}

enum class FieldUse : uint8_t {
    Loaded,     // read into the member
    Scenario,   // written from the member, read and checked, the member keeps the scenario's value
    Pad,        // written as zeros, skipped on reading
};

template <class T> struct RecordField {
    FileWidth width = FileWidth::U8;
    // The width in files before `widened` (when a later version widened the field).
    FileWidth older_width = FileWidth::U8;
    std::optional<LayoutVersion> widened{};
    uint16_t count = 1;             // array elements; bytes for CHARS
    uint16_t from = 0;              // the first array element described
    FieldUse use = FieldUse::Loaded;
    std::optional<LayoutVersion> first{};   // the layout that brought the field; none: every file
    std::optional<LayoutVersion> until{};   // the layout whose files no longer carry it; none: none
    std::string_view name{};        // the member, as the compiler spells it
    std::string_view inner{};       // a member of the member (field<&R::total, &Total::acc>)
    // The user's name for the field ("cash", "this year"), or for each of its
    // elements (a report's lines): what a refusal names. Without one, the
    // member's own name read as words ("cash_year_start": "cash year start").
    const char* label = nullptr;
    const char* const* element_labels = nullptr;
    uint16_t element_label_count = 0;
    bool keep_when_absent = true;
    int64_t when_absent = 0;
    int64_t lo = INT64_MIN, hi = INT64_MAX;
    double magnitude = 0;           // a float's bound on its size (0: any); not a number is outside it
    bool saturate = false;          // written clamped to the file width instead of cut
    bool agree = false;             // a scenario field whose saved value must be the scenario's
    int64_t (*get)(const T&, int) = nullptr;
    void (*set)(T&, int, int64_t) = nullptr;
    char* (*text)(T&) = nullptr;
    const char* (*ctext)(const T&) = nullptr;
    // A member that is a record of its own: its table walked in place. The
    // flag, not the function pointer, says so where sizes are worked out at
    // compile time (a pointer from a lambda is no constant there in every build).
    bool is_part = false;
    size_t part_bytes = 0;
    size_t part_largest = 0;        // the part in the longest layout (largest_file_size)
    size_t (*part_size)(FileGate) = nullptr;
    void (*part_write)(RecordWriter&, const T&, FileGate) = nullptr;
    void (*part_read)(RecordReader&, T&, FileGate) = nullptr;
    bool (*part_within)(const T&) = nullptr;

    constexpr RecordField since(LayoutVersion id) const { RecordField f = *this; f.first = id; return f; }
    // Bytes only the files before `id` hold (the newest layout has none).
    constexpr RecordField before(LayoutVersion id) const { RecordField f = *this; f.until = id; return f; }
    // A float of at most this size either way (an infinity or not a number is outside).
    constexpr RecordField finite_within(double bound) const { RecordField f = *this; f.magnitude = bound; return f; }
    // Whether a file of the gate's version carries the field.
    template <class Gate> bool carried(Gate&& carries) const
    {
        return (!first || carries(*first)) && (!until || !carries(*until));
    }
    constexpr RecordField absent(int64_t v) const
    {
        RecordField f = *this;
        f.keep_when_absent = false;
        f.when_absent = v;
        return f;
    }
    constexpr RecordField within(int64_t low, int64_t high) const
    {
        RecordField f = *this;
        f.lo = low;
        f.hi = high;
        return f;
    }
    constexpr RecordField saturated() const { RecordField f = *this; f.saturate = true; return f; }
    constexpr RecordField slice(uint16_t first, uint16_t n) const
    {
        RecordField f = *this;
        f.from = first;
        f.count = n;
        return f;
    }
    constexpr RecordField agreeing() const { RecordField f = *this; f.agree = true; return f; }
    // The words a refusal names the field by: "cash", "receipts", "this year".
    constexpr RecordField named(const char* words) const { RecordField f = *this; f.label = words; return f; }
    // One name an element (a report's lines: "Sales", "Direct labor", ...).
    template <size_t N> constexpr RecordField named_each(const char* const (&words)[N]) const
    {
        RecordField f = *this;
        f.element_labels = words;
        f.element_label_count = static_cast<uint16_t>(N);
        return f;
    }
    // The field's name in the user's words, for element `element` when it has several.
    std::string words(int element) const
    {
        if (element_labels != nullptr && element >= 0 && element < element_label_count)
            return element_labels[element];
        std::string text;
        if (label != nullptr) {
            text = label;
        } else {
            text = record_detail::member_words(name);
            if (!inner.empty())
                text += ' ' + record_detail::member_words(inner);
        }
        if (count > 1 && width != FileWidth::CHARS && !is_part)
            text += ' ' + std::to_string(element + 1);
        return text;
    }
    constexpr RecordField narrower_before(LayoutVersion id, FileWidth older) const
    {
        RecordField f = *this;
        f.widened = id;
        f.older_width = older;
        return f;
    }
    constexpr size_t file_bytes() const { return is_part ? part_bytes : width_bytes(width) * count; }
    // The most bytes any version's files give the field: its wider width.
    constexpr size_t largest_bytes() const
    {
        if (is_part)
            return part_largest;
        const size_t wide = width_bytes(width), older = widened ? width_bytes(older_width) : 0;
        return (wide > older ? wide : older) * count;
    }
    // The width in a file the gate describes.
    template <class Gate> FileWidth width_in(const Gate& carries) const
    {
        return widened && !carries(*widened) ? older_width : width;
    }
    template <class Gate> size_t file_bytes(const Gate& carries) const
    {
        return is_part ? part_size(file_gate_of(carries)) : width_bytes(width_in(carries)) * count;
    }
    // Whether a value read at this width lies within the bounds (a float's bits as its value).
    bool holds(int64_t v) const
    {
        if (width == FileWidth::F32 || width == FileWidth::F64) {
            const double x = width == FileWidth::F32 ? std::bit_cast<float>(static_cast<uint32_t>(v)) : std::bit_cast<double>(v);
            // A float's size bound is the float nearest it (1e30 as a float is a little more).
            const double most = width == FileWidth::F32 ? static_cast<float>(magnitude) : magnitude;
            if (magnitude > 0 && !(x >= -most && x <= most))
                return false;
            if (lo == INT64_MIN && hi == INT64_MAX)
                return true;
            return x >= static_cast<double>(lo) && x <= static_cast<double>(hi);
        }
        return v >= lo && v <= hi;
    }
};

// A member (scalar or array of scalars, or a char array for CHARS) at the given width.
template <auto M> constexpr auto field(FileWidth w, uint16_t chars = 0)
{
    using Owner = typename record_detail::member_of<decltype(M)>::owner;
    using V = typename record_detail::member_of<decltype(M)>::type;
    RecordField<Owner> f;
    f.width = w;
    f.name = record_detail::member_name<M>();
    if constexpr (record_detail::std_array<V>::value) {
        using Flat = record_detail::flat<V>;
        using E = typename Flat::scalar;
        f.count = static_cast<uint16_t>(Flat::count);
        f.get = [](const Owner& o, int i) { return record_detail::to_value<E>(Flat::at(o.*M, static_cast<size_t>(i))); };
        f.set = [](Owner& o, int i, int64_t v) { Flat::at(o.*M, static_cast<size_t>(i)) = record_detail::from_value<E>(v); };
    } else if constexpr (std::is_array_v<V>) {
        using E = std::remove_extent_t<V>;
        if constexpr (std::is_same_v<E, char>) {
            f.count = chars ? chars : static_cast<uint16_t>(std::extent_v<V>);
            f.text = [](Owner& o) -> char* { return o.*M; };
            f.ctext = [](const Owner& o) -> const char* { return o.*M; };
        } else {
            f.count = static_cast<uint16_t>(std::extent_v<V>);
            f.get = [](const Owner& o, int i) { return record_detail::to_value<E>((o.*M)[i]); };
            f.set = [](Owner& o, int i, int64_t v) { (o.*M)[i] = record_detail::from_value<E>(v); };
        }
    } else {
        f.get = [](const Owner& o, int) { return record_detail::to_value<V>(o.*M); };
        f.set = [](Owner& o, int, int64_t v) { o.*M = record_detail::from_value<V>(v); };
    }
    return f;
}

// A scalar member of a member (a total's part, a pair's half).
template <auto Outer, auto Inner> constexpr auto field(FileWidth w)
{
    using Owner = typename record_detail::member_of<decltype(Outer)>::owner;
    using V = typename record_detail::member_of<decltype(Inner)>::type;
    RecordField<Owner> f;
    f.width = w;
    f.name = record_detail::member_name<Outer>();
    f.inner = record_detail::member_name<Inner>();
    f.get = [](const Owner& o, int) { return record_detail::to_value<V>((o.*Outer).*Inner); };
    f.set = [](Owner& o, int, int64_t v) { (o.*Outer).*Inner = record_detail::from_value<V>(v); };
    return f;
}

template <auto M> constexpr auto scenario(FileWidth w)
{
    auto f = field<M>(w);
    f.use = FieldUse::Scenario;
    return f;
}

// Bytes the file holds that no member stands for (pointer slots, spares): written 0.
template <class T> constexpr RecordField<T> pad(FileWidth w, uint16_t count = 1)
{
    RecordField<T> f;
    f.width = w;
    f.count = count;
    f.use = FieldUse::Pad;
    return f;
}

// Bytes of the record in the newest files.
template <class T, size_t N> constexpr size_t file_size(const RecordField<T> (&table)[N])
{
    size_t n = 0;
    for (const auto& f : table)
        if (!f.until)
            n += f.file_bytes();
    return n;
}

// Bytes of the record in the longest layout any version wrote: every field
// that some version's files hold (those only older files hold too), each at
// its wider width. What bounds a file before it is read, whatever its version.
template <class T, size_t N> constexpr size_t largest_file_size(const RecordField<T> (&table)[N])
{
    size_t n = 0;
    for (const auto& f : table)
        n += f.largest_bytes();
    return n;
}

// Bytes of the record in files the gate describes (a count's lower bound on one element).
template <class T, size_t N, class Gate> size_t file_size(const RecordField<T> (&table)[N], Gate&& carries)
{
    size_t n = 0;
    for (const auto& f : table)
        if (f.carried(carries))
            n += f.file_bytes(carries);
    return n;
}

inline void write_value(RecordWriter& w, FileWidth width, int64_t v, bool saturate)
{
    if (saturate)
        v = v < width_min(width) ? width_min(width) : v > width_max(width) ? width_max(width) : v;
    switch (width) {
    case FileWidth::U8:
    case FileWidth::I8:
    case FileWidth::CHARS:
        w.u8(static_cast<uint8_t>(v));
        break;
    case FileWidth::U16:
    case FileWidth::I16:
        w.u16(static_cast<uint16_t>(v));
        break;
    case FileWidth::I64:
        w.i64(v);
        break;
    case FileWidth::F64:
        w.f64(std::bit_cast<double>(v));
        break;
    default:
        w.u32(static_cast<uint32_t>(v));
        break;
    }
}

inline int64_t read_value(RecordReader& r, FileWidth width)
{
    switch (width) {
    case FileWidth::U8: return r.u8();
    case FileWidth::I8: return r.i8();
    case FileWidth::U16: return r.u16();
    case FileWidth::I16: return r.i16();
    case FileWidth::I32: return r.i32();
    case FileWidth::I64: return r.i64();
    case FileWidth::F64: return std::bit_cast<int64_t>(r.f64());
    default: return r.u32();
    }
}

// Refuses the reader, naming the field in the user's words, the value it read
// and what it must be: "receipts this year is 1000000001; it must be from
// -1000000000 to 1000000000" (within the scopes' words: "Finance: ...").
template <class T> void refuse_field(RecordReader& r, const RecordField<T>& f, int element, int64_t v, bool disagrees,
                                     int64_t scenario_value = 0)
{
    if (r.failed()) {
        r.refuse();
        return;
    }
    auto figure = [&](int64_t x) {
        char value[120];
        if (f.width == FileWidth::F32)
            std::snprintf(value, sizeof value, "%.9g", static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(x))));
        else if (f.width == FileWidth::F64)
            std::snprintf(value, sizeof value, "%.17g", std::bit_cast<double>(x));
        else
            std::snprintf(value, sizeof value, "%lld", static_cast<long long>(x));
        return std::string(value);
    };
    std::string text = scoped_name(f.words(element)) + " is " + figure(v);
    if (disagrees) {
        text += ", not the scenario's " + figure(scenario_value);
    } else if ((f.width == FileWidth::F32 || f.width == FileWidth::F64) && f.lo == INT64_MIN && f.hi == INT64_MAX) {
        char most[80];
        std::snprintf(most, sizeof most, "%g", f.magnitude);
        text += std::string("; it must be a number from -") + most + " to " + most;
    } else {
        const int64_t lo = f.lo == INT64_MIN ? width_min(f.width) : f.lo;
        const int64_t hi = f.hi == INT64_MAX ? width_max(f.width) : f.hi;
        char value[120];
        std::snprintf(value, sizeof value, "; it must be from %lld to %lld", static_cast<long long>(lo),
                      static_cast<long long>(hi));
        text += value;
    }
    r.refuse(text.c_str());
}

// Writes the fields a file of the gate's version carries (every field when
// the gate answers yes to all): the layout read_fields reads with that gate.
template <class T, size_t N, class Gate>
void write_fields(RecordWriter& w, const T& o, const RecordField<T> (&table)[N], Gate&& carries)
{
    for (const auto& f : table) {
        if (!f.carried(carries))
            continue;
        if (f.part_write) {
            f.part_write(w, o, file_gate_of(carries));
            continue;
        }
        if (f.width == FileWidth::CHARS) {
            if (f.use == FieldUse::Pad)
                w.zeros(f.count);
            else
                w.raw(f.ctext(o), f.count);
            continue;
        }
        const FileWidth width = f.width_in(carries);
        for (int i = f.from; i < f.from + f.count; ++i)
            write_value(w, width, f.use == FieldUse::Pad ? 0 : f.get(o, i), f.saturate);
    }
}

template <class T, size_t N> void write_fields(RecordWriter& w, const T& o, const RecordField<T> (&table)[N])
{
    write_fields(w, o, table, [](LayoutVersion) { return true; });
}

// Reads the fields the file carries into `o` (absent ones take their value or
// keep the member's), refusing the reader on any value out of its bounds. The
// caller checks r.failed() once: members may be half-filled after a refusal.
template <class T, size_t N, class Gate>
void read_fields(RecordReader& r, T& o, const RecordField<T> (&table)[N], Gate&& carries)
{
    for (const auto& f : table) {
        if (!f.carried(carries)) {
            if (!f.keep_when_absent && f.use == FieldUse::Loaded && !f.until)
                for (int i = f.from; i < f.from + f.count; ++i)
                    f.set(o, i, f.when_absent);
            continue;
        }
        if (f.part_read) {
            // The part's fields are named within the part's own words ("receipts": "receipts this year").
            const RecordScope within(f.words(0));
            f.part_read(r, o, file_gate_of(carries));
            continue;
        }
        if (f.width == FileWidth::CHARS) {
            if (f.use == FieldUse::Loaded) {
                char* t = f.text(o);
                r.raw(t, f.count);
                t[f.count - 1] = 0;
            } else {
                r.skip(f.count);
            }
            continue;
        }
        const FileWidth width = f.width_in(carries);
        for (int i = f.from; i < f.from + f.count; ++i) {
            const int64_t v = read_value(r, width);
            if (f.use == FieldUse::Pad)
                continue;
            if (!f.holds(v))
                refuse_field(r, f, i, v, false);
            else if (f.agree && v != f.get(o, i))
                refuse_field(r, f, i, v, true, f.get(o, i));
            if (f.use == FieldUse::Loaded)
                f.set(o, i, v);
        }
    }
}

template <class T, size_t N> void read_fields(RecordReader& r, T& o, const RecordField<T> (&table)[N])
{
    read_fields(r, o, table, [](LayoutVersion) { return true; });
}

// Whether every described member of `o` lies within its bounds: the same
// check a load makes, for records built in memory.
template <class T, size_t N> bool fields_within(const T& o, const RecordField<T> (&table)[N])
{
    for (const auto& f : table) {
        if (f.part_within) {
            if (!f.part_within(o))
                return false;
            continue;
        }
        if (f.use != FieldUse::Loaded || !f.get)
            continue;
        for (int i = f.from; i < f.from + f.count; ++i)
            if (!f.holds(f.get(o, i)))
                return false;
    }
    return true;
}

// A member that is a record described by its own table, or a std::array of such records
// (every field of it in every file).
template <auto M, const auto& Table> constexpr auto part()
{
    using Owner = typename record_detail::member_of<decltype(M)>::owner;
    using V = typename record_detail::member_of<decltype(M)>::type;
    RecordField<Owner> f;
    f.is_part = true;
    f.name = record_detail::member_name<M>();
    if constexpr (record_detail::std_array<V>::value) {
        f.part_bytes = file_size(Table) * record_detail::std_array<V>::size;
        f.part_largest = largest_file_size(Table) * record_detail::std_array<V>::size;
        f.part_size = [](FileGate g) { return file_size(Table, g) * record_detail::std_array<V>::size; };
        f.part_write = [](RecordWriter& w, const Owner& o, FileGate g) {
            for (const auto& e : o.*M)
                write_fields(w, e, Table, g);
        };
        f.part_read = [](RecordReader& r, Owner& o, FileGate g) {
            for (auto& e : o.*M)
                read_fields(r, e, Table, g);
        };
        f.part_within = [](const Owner& o) {
            for (const auto& e : o.*M)
                if (!fields_within(e, Table))
                    return false;
            return true;
        };
    } else {
        f.part_bytes = file_size(Table);
        f.part_largest = largest_file_size(Table);
        f.part_size = [](FileGate g) { return file_size(Table, g); };
        f.part_write = [](RecordWriter& w, const Owner& o, FileGate g) { write_fields(w, o.*M, Table, g); };
        f.part_read = [](RecordReader& r, Owner& o, FileGate g) { read_fields(r, o.*M, Table, g); };
        f.part_within = [](const Owner& o) { return fields_within(o.*M, Table); };
    }
    return f;
}

// A part the scenario gives: written, read, the member keeps the scenario's.
template <auto M, const auto& Table> constexpr auto scenario_part()
{
    auto f = part<M, Table>();
    using Owner = typename record_detail::member_of<decltype(M)>::owner;
    f.part_read = [](RecordReader& r, Owner&, FileGate g) { r.skip(static_cast<int>(part<M, Table>().part_size(g))); };
    f.part_within = [](const Owner&) { return true; };
    return f;
}

// A date as the state files keep it (five 16-bit fields), within the
// calendar's years; whether the day is in its month is the loader's check
// (real_date), or calendar_date's below.
inline constexpr RecordField<SimDateTime> date_fields[] = {
    field<&SimDateTime::year>(I16).within(CALENDAR_FIRST_YEAR, CALENDAR_LAST_YEAR).named("year"),
    field<&SimDateTime::month>(I16).within(1, 12).named("month"),
    field<&SimDateTime::day>(I16).within(1, 31).named("day"),
    field<&SimDateTime::hour>(I16).within(0, 23).named("hour"),
    field<&SimDateTime::minute>(I16).within(0, 59).named("minute"),
};

// A date that may be unset (all zeros): read as it stands.
inline constexpr RecordField<SimDateTime> any_date_fields[] = {
    field<&SimDateTime::year>(I16).named("year"),     field<&SimDateTime::month>(I16).named("month"),
    field<&SimDateTime::day>(I16).named("day"),       field<&SimDateTime::hour>(I16).named("hour"),
    field<&SimDateTime::minute>(I16).named("minute"),
};

// A date member that must be a real day of the calendar: date_fields, and the day in its month.
template <auto M> constexpr auto calendar_date()
{
    using Owner = typename record_detail::member_of<decltype(M)>::owner;
    auto f = part<M, date_fields>();
    f.part_read = [](RecordReader& r, Owner& o, FileGate g) {
        read_fields(r, o.*M, date_fields, g);
        if (!real_date(o.*M))
            r.refuse();
    };
    f.part_within = [](const Owner& o) { return real_date(o.*M); };
    return f;
}

// A whole record straight to or from a file.
template <class T, size_t N> void write_record(BinFile& file, const T& o, const RecordField<T> (&table)[N])
{
    RecordWriter w;
    write_fields(w, o, table);
    file.WriteRecord(w);
}

// False when the file is short or a value is out of its bounds (members may be half-filled then).
template <class T, size_t N> bool read_record(BinFile& file, T& o, const RecordField<T> (&table)[N])
{
    std::vector<uint8_t> bytes(file_size(table));
    if (file.Read(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
        return false;
    RecordReader r(bytes.data(), bytes.size());
    read_fields(r, o, table);
    return !r.failed();
}

// Every saved record's table, as the file that holds it lists it: what lets a
// check walk each table's fields and the names a refusal would give them.
struct RecordFieldNames {
    std::string member;   // as the compiler spells it ("FinanceBooks::cash"), empty for bytes of no member
    std::string words;    // the hand-written name, or each element's; empty when it has none
    bool pad = false;
};
struct RecordTableNames {
    std::string file;     // the source file that describes the record
    std::string table;    // the table's name there
    std::vector<RecordFieldNames> fields;
};
inline std::vector<RecordTableNames>& record_tables()
{
    static std::vector<RecordTableNames> tables;
    return tables;
}

template <class T, size_t N>
bool list_record_table(const char* file, const char* table, const RecordField<T> (&fields)[N])
{
    RecordTableNames names{file, table, {}};
    for (const auto& f : fields) {
        std::string member(f.name);
        if (!f.inner.empty())
            member += "." + std::string(f.inner);
        if (f.element_labels != nullptr) {
            for (int i = f.from; i < f.from + f.count; ++i)
                names.fields.push_back({member, i < f.element_label_count ? f.element_labels[i] : "", false});
            continue;
        }
        names.fields.push_back({member, f.label != nullptr ? f.label : "", f.use == FieldUse::Pad});
    }
    record_tables().push_back(std::move(names));
    return true;
}

// Lists a table among record_tables() when the program starts: written once, beside the table.
#define LIST_RECORD_TABLE(table)                                                                                 \
    [[maybe_unused]] const bool table##_listed = list_record_table(__FILE__, #table, table)

// The dates every record shares.
[[maybe_unused]] inline const bool date_fields_listed = list_record_table(__FILE__, "date_fields", date_fields);
[[maybe_unused]] inline const bool any_date_fields_listed = list_record_table(__FILE__, "any_date_fields", any_date_fields);
