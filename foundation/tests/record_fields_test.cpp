// Field tables: one description drives the bytes written, the fields read and the bounds checked.
#include "foundation/record_fields.h"
#include "foundation/file_versions.h"
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <vector>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

struct Sample {
    char code[3] = {'A', '1', 0};
    int16_t rule = 2;
    uint8_t number = 7;
    uint32_t counts[2] = {5, 70000};
    float share = 0.5f;
    int32_t sum = 300;
    int32_t capacity = 20;
};

constexpr RecordField<Sample> sample_fields[] = {
    field<&Sample::code>(CHARS),
    field<&Sample::rule>(I16).within(0, 4),
    scenario<&Sample::number>(U8).agreeing(),
    pad<Sample>(U16),
    field<&Sample::counts>(U16).saturated(),
    field<&Sample::share>(F32),
    field<&Sample::sum>(I32).since(BG_1020).absent(0),
    field<&Sample::capacity>(I32).since(BG_1031).absent(0x7FFFFFFF).within(0, 0x7FFFFFFF),
};
static_assert(file_size(sample_fields) == 3 + 2 + 1 + 2 + 4 + 4 + 4 + 4);

// A layout is named by its constant only: a text in its place (an id no layout had, a typo) does
// not compile, in a table or in a question to the file.
template <class Id>
constexpr bool gates_on = requires(RecordField<Sample> f, Id id) {
    f.since(id);
    f.before(id);
    f.narrower_before(id, I16);
};
template <class Id> constexpr bool asks_of_files = requires(const FileVersions& files, Id id) { files.version_at_least(id); };
static_assert(gates_on<LayoutVersion> && asks_of_files<LayoutVersion>);
static_assert(!gates_on<const char*> && !gates_on<std::string_view> && !gates_on<const char (&)[8]>);
static_assert(!asks_of_files<const char*> && !asks_of_files<std::string_view>);
static_assert(!std::is_constructible_v<LayoutVersion, const char*>);

std::string hex(const std::vector<uint8_t>& b)
{
    std::string s;
    char two[3];
    for (uint8_t v : b) {
        std::snprintf(two, sizeof two, "%02x", v);
        s += two;
    }
    return s;
}

// Files up to and including `newest` carry the fields of their ids.
auto files_of(std::string_view newest)
{
    return [newest](std::string_view id) { return id <= newest; };
}

} // namespace

TEST(RecordFields, WriteIsLittleEndianInTableOrder)
{
    RecordWriter w;
    write_fields(w, Sample{}, sample_fields);
    // code, rule, number, pad, counts (70000 saturates), 0.5f, sum, capacity
    EXPECT_EQ(hex(w.bytes()), "413100" "0200" "07" "0000" "0500ffff" "0000003f" "2c010000" "14000000");
}

TEST(RecordFields, ReadGivesBackWhatWasWrittenAndForcesTheTextEnd)
{
    Sample a;
    a.code[2] = 'x';
    a.rule = 4;
    a.counts[1] = 9;
    a.sum = -5;
    RecordWriter w;
    write_fields(w, a, sample_fields);
    RecordReader r(w.bytes().data(), w.bytes().size());
    Sample b;
    b.rule = 0;
    b.sum = 1;
    read_fields(r, b, sample_fields);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_STREQ(b.code, "A1");
    EXPECT_EQ(b.rule, 4);
    EXPECT_EQ(b.counts[1], 9u);
    EXPECT_FLOAT_EQ(b.share, 0.5f);
    EXPECT_EQ(b.sum, -5);
}

// The writer with a gate writes the layout the reader with that gate reads.
TEST(RecordFields, GatesReadAndWriteOnlyTheFieldsAFileCarries)
{
    struct Case { const char* version; size_t bytes; int32_t sum; int32_t capacity; };
    const Case cases[] = {
        {"BG_1019", 16, 0, 0x7FFFFFFF},   // neither: both take their absent values
        {"BG_1030", 20, 300, 0x7FFFFFFF},
        {"BG_1031", 24, 300, 20},
    };
    RecordWriter full;
    write_fields(full, Sample{}, sample_fields);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const auto gate = files_of(c.version);
        EXPECT_EQ(file_size(sample_fields, gate), c.bytes);
        RecordWriter older;
        write_fields(older, Sample{}, sample_fields, gate);
        // The later fields close the record: an older one is the newest cut short.
        ASSERT_EQ(older.bytes().size(), c.bytes);
        EXPECT_TRUE(std::equal(older.bytes().begin(), older.bytes().end(), full.bytes().begin()));
        RecordReader r(older.bytes().data(), older.bytes().size());
        Sample s;
        s.sum = 99;
        s.capacity = 99;
        read_fields(r, s, sample_fields, gate);
        EXPECT_FALSE(r.failed());
        EXPECT_EQ(r.remaining(), 0u);
        EXPECT_EQ(s.sum, c.sum);
        EXPECT_EQ(s.capacity, c.capacity);
    }
}

TEST(RecordFields, AValueOutsideItsBoundsRefusesTheRecord)
{
    struct Case { const char* why; size_t at; uint8_t value; bool refused; };
    const Case cases[] = {
        {"rule 5 is past 0..4", 3, 5, true},
        {"rule 4 is the last allowed", 3, 4, false},
        {"rule -1 (0xffff) is below", 4, 0xFF, true},
        {"the number must be the scenario's", 5, 8, true},
        {"pad bytes are not read", 6, 0xAB, false},
        {"a negative capacity", 23, 0x80, true},
        {"a float is never refused", 14, 0xFF, false},
    };
    RecordWriter good;
    write_fields(good, Sample{}, sample_fields);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bad = good.bytes();
        bad[c.at] = c.value;
        RecordReader r(bad.data(), bad.size());
        Sample s;
        read_fields(r, s, sample_fields);
        EXPECT_EQ(r.failed(), c.refused);
    }
    Sample out;
    out.rule = 9;
    EXPECT_FALSE(fields_within(out, sample_fields));
    EXPECT_TRUE(fields_within(Sample{}, sample_fields));
}

TEST(RecordFields, AShortRecordFailsAndNeverReadsPastItsEnd)
{
    RecordWriter good;
    write_fields(good, Sample{}, sample_fields);
    for (size_t n = 0; n < good.bytes().size(); ++n) {
        RecordReader r(good.bytes().data(), n);
        Sample s;
        read_fields(r, s, sample_fields);
        EXPECT_TRUE(r.failed()) << n;
    }
}

namespace {

struct Pair {
    int16_t a = 0, b = 0;
};
struct Books {
    Pair pair;
    std::array<Pair, 2> pairs{};
    std::array<std::array<int16_t, 2>, 2> grid{};
    int32_t v[4] = {};
    float share = 0;
};
constexpr RecordField<Pair> pair_fields[] = {field<&Pair::a>(I16).within(0, 9), field<&Pair::b>(I16)};
constexpr RecordField<Books> books_fields[] = {
    field<&Books::pair, &Pair::b>(I16),
    part<&Books::pair, pair_fields>(),
    part<&Books::pairs, pair_fields>(),
    field<&Books::grid>(I16),
    field<&Books::v>(I32).slice(0, 2).within(-5, 5),
    field<&Books::v>(F32).slice(2, 1).within(-1, 1),   // float bits held in an int
    field<&Books::v>(I32).slice(3, 1),
    field<&Books::share>(F32).within(0, 1),
};
static_assert(file_size(books_fields) == 2 + 4 + 8 + 8 + 8 + 4 + 4 + 4);

} // namespace

// Members of members, records inside records (one or an array of them), std::array grids,
// slices of an array, and floats bounded by their value.
TEST(RecordFields, NestedPartsGridsSlicesAndFloatBounds)
{
    Books in;
    in.pair = {3, -2};
    in.pairs = {Pair{1, 2}, Pair{4, 5}};
    in.grid = {{{7, 8}, {9, 10}}};
    in.v[0] = -5;
    in.v[1] = 5;
    in.v[2] = std::bit_cast<int32_t>(0.5f);
    in.v[3] = 123456;
    in.share = 1.0f;
    RecordWriter w;
    write_fields(w, in, books_fields);
    EXPECT_EQ(hex(w.bytes()), "feff" "0300feff" "010002000400" "0500" "070008000900" "0a00" "fbffffff" "05000000"
                              "0000003f" "40e20100" "0000803f");
    Books out;
    RecordReader r(w.bytes().data(), w.bytes().size());
    read_fields(r, out, books_fields);
    ASSERT_FALSE(r.failed());
    EXPECT_EQ(out.pair.a, 3);
    EXPECT_EQ(out.pairs[1].b, 5);
    EXPECT_EQ(out.grid[1][0], 9);
    EXPECT_EQ(std::bit_cast<float>(out.v[2]), 0.5f);
    EXPECT_EQ(out.v[3], 123456);
    EXPECT_TRUE(fields_within(out, books_fields));

    // Each out of its bounds: a part's field, an array record's, a slice, a float by value, not a number.
    const std::vector<std::function<void(Books&)>> breaks = {
        [](Books& b) { b.pair.a = 10; },
        [](Books& b) { b.pairs[1].a = -1; },
        [](Books& b) { b.v[1] = 6; },
        [](Books& b) { b.v[2] = std::bit_cast<int32_t>(1.5f); },
        [](Books& b) { b.share = std::nanf(""); },
        [](Books& b) { b.share = 1.0001f; },
    };
    for (size_t i = 0; i < breaks.size(); ++i) {
        SCOPED_TRACE(i);
        Books bad = in;
        breaks[i](bad);
        EXPECT_FALSE(fields_within(bad, books_fields));
        RecordWriter bw;
        write_fields(bw, bad, books_fields);
        RecordReader br(bw.bytes().data(), bw.bytes().size());
        Books back;
        read_fields(br, back, books_fields);
        EXPECT_TRUE(br.failed());
    }
}

namespace {

struct Log {
    std::array<std::array<std::array<uint16_t, 2>, 2>, 2> cube{};  // three levels, row order
    double scale = 1.5;
    float level = 2.0f;
    SimDateTime when{95, 2, 28, 8, 0};
};

constexpr RecordField<Log> log_fields[] = {
    field<&Log::cube>(U16),
    pad<Log>(U16).before(BG_1018),                          // only the oldest files hold it
    field<&Log::scale>(F64).finite_within(1e300),
    field<&Log::level>(F32).finite_within(1e30).since(BG_1018),
    calendar_date<&Log::when>(),
};

} // namespace

// Arrays three levels deep, bytes only older files hold, 64-bit floats, float sizes, and a date
// that must be a day of the calendar: each read back, and each refused outside its bounds.
TEST(RecordFields, DeepArraysOlderBytesWideFloatsAndCalendarDates)
{
    Log log;
    for (size_t i = 0; i < 8; ++i)
        log.cube[i / 4][(i / 2) % 2][i % 2] = static_cast<uint16_t>(i + 1);
    RecordWriter w;
    write_fields(w, log, log_fields);
    EXPECT_EQ(w.bytes().size(), 16u + 8 + 4 + 10);
    EXPECT_EQ(hex(std::vector<uint8_t>(w.bytes().begin(), w.bytes().begin() + 4)), "01000200");
    Log back;
    back.scale = 0;
    RecordReader r(w.bytes().data(), w.bytes().size());
    read_fields(r, back, log_fields);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(back.cube, log.cube);
    EXPECT_EQ(back.scale, 1.5);
    EXPECT_EQ(compare_dates(back.when, log.when), DateOrder::Same);

    // An older file: the pad is there, the float not; the member keeps its value.
    RecordWriter old;
    write_fields(old, log, log_fields, files_of("BG_1012"));
    EXPECT_EQ(old.bytes().size(), 16u + 2 + 8 + 10);
    Log older;
    older.level = 7.0f;
    RecordReader ro(old.bytes().data(), old.bytes().size());
    read_fields(ro, older, log_fields, files_of("BG_1012"));
    EXPECT_FALSE(ro.failed());
    EXPECT_EQ(older.level, 7.0f);
    EXPECT_EQ(compare_dates(older.when, log.when), DateOrder::Same);

    const std::function<void(Log&)> refused[] = {
        [](Log& l) { l.scale = INFINITY; },
        [](Log& l) { l.scale = NAN; },
        [](Log& l) { l.level = 2e30f; },
        [](Log& l) { l.level = -NAN; },
        [](Log& l) { l.when.day = 29; },                          // 1995 is no leap year
        [](Log& l) { l.when.year = CALENDAR_FIRST_YEAR - 1; },
        [](Log& l) { l.when.year = CALENDAR_LAST_YEAR + 1; },
    };
    for (const auto& change : refused) {
        Log bad;
        change(bad);
        EXPECT_FALSE(fields_within(bad, log_fields));
        RecordWriter b;
        write_fields(b, bad, log_fields);
        Log into;
        RecordReader rb(b.bytes().data(), b.bytes().size());
        read_fields(rb, into, log_fields);
        EXPECT_TRUE(rb.failed());
    }
    Log edge;
    edge.when = {CALENDAR_LAST_YEAR, 12, 31, 23, 59};
    edge.level = -1e30f;  // the float nearest the bound is within it
    EXPECT_TRUE(fields_within(edge, log_fields));
}
