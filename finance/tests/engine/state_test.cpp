// The state file: round trips, old versions and refused records.
#include "fuzz/fuzz_finance.h"
#include "kept_inputs.h"
#include "support/fakes.h"
#include "foundation/binfile.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string_view>

namespace {

// Books in the middle of a year: payments pending, machines on order, a
// shut-down waiting, reports filled.
void busy(Books& b)
{
    b.marketing.products[0].material_cost = 30;
    b.marketing.products[0].fg_units = 12;
    b.production.minutes = 50;
    b.run_until({95, 3, 20, 8, 0});
    b.engine.post_cash(1500, PostingKind::Deferred);
    b.engine.post_cash(-700, PostingKind::Deferred);
    b.engine.add_machine(-80000, 4);
    b.engine.shutdowns.push_back({{95, 9, 1, 8, 0}, 3});
    b.engine.add_sales(4321);
    b.run_ticks(200);
    b.engine.compute_report('C', b.engine.current);
    b.engine.before_last.v[3] = 77;
    b.engine.previous_eva = -5;
}

// Byte offsets of fields the refusal cases change, in the current layout: money in 8 bytes,
// a pending payment 12, a report 15 x 8 + 4.
constexpr size_t MONEY = 8, REPORT = 15 * MONEY + 4;
size_t after_deferred(const std::vector<uint8_t>& bytes)
{
    return 2 + 12 * static_cast<size_t>(bytes[0] | bytes[1] << 8);
}

std::vector<uint8_t> le64(int64_t v)
{
    std::vector<uint8_t> out;
    for (int k = 0; k < 8; ++k)
        out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * k)));
    return out;
}

} // namespace

TEST(StateFile, SaveLoadSaveGivesTheSameBytes)
{
    Books a;
    busy(a);
    const std::vector<uint8_t> bytes = a.engine.save_state();
    Books b;
    ASSERT_TRUE(b.engine.load_state(bytes));
    EXPECT_EQ(b.engine.save_state(), bytes);
    EXPECT_EQ(b.engine.cash, a.engine.cash);
    EXPECT_EQ(b.engine.deferred.size(), 2u);
    EXPECT_EQ(b.engine.machine_starts.size(), 1u);
    EXPECT_EQ(b.engine.shutdowns.size(), 1u);
    EXPECT_EQ(b.engine.current, a.engine.current);
    EXPECT_EQ(b.engine.before_last.v[3], 77);
    EXPECT_EQ(std::bit_cast<uint32_t>(b.engine.interest_earned_month),
              std::bit_cast<uint32_t>(a.engine.interest_earned_month));
}

// Production's units on order are copied at the day's 15:00 and kept with the books: a fixed
// demand at its bound owes 32,887 units of one product in its second week, past 16 bits.
TEST(StateFile, UnitsOnOrderPastSixteenBitsAreCopiedAndKeptWhole)
{
    for (int32_t units : {32767, 32887, 1000000, INT32_MAX}) {
        SCOPED_TRACE(units);
        Books a;
        a.production.on_order = units;
        a.run_ticks(7 * 60 + 1);
        ASSERT_EQ(a.host.clock_pane.current.hour, 15);
        EXPECT_EQ(a.engine.on_order[0][0], units);
        const std::vector<uint8_t> bytes = a.engine.save_state();
        Books b;
        ASSERT_TRUE(b.engine.load_state(bytes));
        EXPECT_EQ(b.engine.on_order[0][0], units);
        EXPECT_EQ(b.engine.save_state(), bytes);
    }
}

TEST(StateFile, TheScenarioKeepsTheLimitRatesAndTerms)
{
    Books a;
    busy(a);
    FinanceScenario changed = sample_finance();
    changed.limit = -1234;
    changed.positive_rate = 0.5f;
    changed.negative_rate = 0.7f;
    changed.receivable_terms = 7;
    changed.payable_terms = 1;
    changed.cash = 1;
    Books b(changed);
    ASSERT_TRUE(b.engine.load_state(a.engine.save_state()));
    EXPECT_EQ(b.engine.limit, -1234);
    EXPECT_EQ(b.engine.positive_rate, 0.5f);
    EXPECT_EQ(b.engine.negative_rate, 0.7f);
    EXPECT_EQ(b.engine.receivable_terms(), 7);
    EXPECT_EQ(b.engine.payable_terms(), 1);
    EXPECT_EQ(b.engine.opening_cash, 1);
    EXPECT_EQ(b.engine.cash, a.engine.cash);
}

namespace {

// A Finance file written field by field from the record's numbered list, in the layout of the
// given version id: each money figure k of items 22-96 holds k x 100, each float 13-21 holds k,
// the reports' values their place, the depreciation's float 12.5. Money is 32 bits wide before
// BG_1039 and 64 from it on; the other fields keep their widths.
std::vector<uint8_t> handmade_fnc(std::string_view id)
{
    RecordWriter w;
    const bool wide = id >= "BG_1039";
    auto money = [&](int64_t v) {
        if (wide)
            w.i64(v);
        else
            w.i32(static_cast<int32_t>(v));
    };
    w.i16(1);                           // 1. one pending payment
    money(-500);
    w.i32(1000);
    w.i16('C');                         // 2. the report letter
    money(250000);                      // 3. cash
    w.i32(999);                         // 4. opening cash (the scenario's stays)
    money(240000);                      // 5. cash at the year start
    money(230000);                      // 6. at last year's start
    w.i32(0);                           // 7. reserved
    money(800);                         // 8. pending at the last year end
    money(900);                         // 9. a year earlier
    w.i32(-7);                          // 10-12. limit and rates (the scenario's stay)
    w.f32(9.0f);
    w.f32(9.0f);
    for (int k = 13; k <= 21; ++k)      // 13-21. the interest floats
        w.f32(static_cast<float>(k));
    for (int k = 22; k <= 70; ++k)      // 22-70. totals, amounts, inventory and goods values
        money(k * 100);
    for (int16_t v = 0; v < 16; ++v) { // 71. units on order, family-major: 32 bits from BG_1042
        if (id >= "BG_1042")
            w.i32(v);
        else
            w.i16(v);
    }
    for (int k = 72; k <= 92; ++k)      // 72-92. WIP, promotion, assets, taxes, depreciation
        money(k * 100);
    for (int date = 0; date < 2; ++date) {   // 93-94. 3 April 1995 08:00 and 2 January 1995 08:00
        w.i16(95);
        w.i16(date == 0 ? 4 : 1);
        w.i16(date == 0 ? 3 : 2);
        w.i16(8);
        w.i16(0);
    }
    money(9500);                        // 95. last net profit
    money(9600);                        // 96. EVA
    w.i16(0);                           // 97-98. no shut-downs
    w.zeros(120);
    w.i16(0);                           // 99-100. no machine starts
    w.zeros(100);
    auto report = [&](int32_t first) {
        for (int32_t i = 0; i < 16; ++i) {
            if (i == 4)
                w.f32(12.5f);
            else
                money(first + i);
        }
    };
    report(1000);                       // 101-104. displayed, 'C', 'A', 'L'
    report(2000);
    report(3000);
    report(4000);
    w.f32(0.85f);                       // 105. machine work percent
    w.i16(1);                           // 106. with added value
    report(5000);                       // 107. 'C' before the last month roll
    if (id >= "BG_1032") {
        report(6000);                   // 108. 'P', the previous EVA
        money(6100);
    }
    if (id >= "BG_1033") {
        money(7100);                    // 109. the depreciation parts
        money(7200);
        money(7300);
        money(7400);
    }
    return w.bytes();
}

} // namespace

// Files of each layout, made by hand: every figure lands in its member, a group a version
// brought is read from files of that version on and left out before it.
TEST(StateFile, HandMadeFilesOfEachLayoutLoad)
{
    // BG_1040 files are BG_1039's layout; the graphs' points came after them.
    for (const char* id : {"BG_1012", "BG_1031", "BG_1032", "BG_1033", "BG_1038", "BG_1039", "BG_1040"}) {
        SCOPED_TRACE(id);
        const std::vector<uint8_t> bytes = handmade_fnc(id);
        // 2 + 8 + 2 + 7 x 4 + 3 x 4 + 9 x 4 + 49 x 4 + 32 + 21 x 4 + 2 x 10 + 2 x 4 + 2 + 120 + 2 + 100
        // + 4 x 64 + 4 + 2 + 64 = 978; BG_1032 brings 64 + 4, BG_1033 4 x 4. BG_1039 widens the
        // pending amount and 172 money figures by 4 bytes each: cash, 5, 6, 8, 9, the 49 of
        // 22-70, the 21 of 72-92, 95, 96, 15 of each of the six reports, the previous EVA and
        // the four depreciation parts.
        const std::string_view v(id);
        EXPECT_EQ(bytes.size(), v >= "BG_1039" ? 1062u + 4 * 173 : v >= "BG_1033" ? 1062u : v >= "BG_1032" ? 1046u : 978u);
        Books b;
        b.host.version = id;
        b.host.clock_pane.work_days_this_year = 61;
        const int32_t opening = b.engine.opening_cash, limit = b.engine.limit;
        ASSERT_TRUE(b.engine.load_state(bytes));
        const CFinanceWnd& e = b.engine;
        ASSERT_EQ(e.deferred.size(), 1u);
        EXPECT_EQ(e.deferred[0].amount, -500);
        EXPECT_EQ(e.deferred[0].due_tick, 1000);
        EXPECT_EQ(e.cash, 250000);
        EXPECT_EQ(e.opening_cash, opening);
        EXPECT_EQ(e.limit, limit);
        EXPECT_EQ(e.cash_last_year_start, 230000);
        EXPECT_EQ(e.pending_year_before, 900);
        EXPECT_EQ(e.interest_earned_month, 13.0f);
        EXPECT_EQ(e.interest_paid.last, 21.0f);
        EXPECT_EQ(e.receipts.acc, 2200);
        EXPECT_EQ(e.total_expenses.last, 3000);
        EXPECT_EQ(e.materials_cur_copy, 6200);
        EXPECT_EQ(e.fg_last_year_end.material, 7000);
        EXPECT_EQ(e.on_order[1][2], 6);
        EXPECT_EQ(e.wip_added_last_year_end, 8000);
        EXPECT_EQ(e.machine_investment, 8500);
        EXPECT_EQ(e.depreciation.acc, 8700);
        EXPECT_EQ(e.taxes_last_year_end, 9200);
        EXPECT_EQ(e.period_start.month, 4);
        EXPECT_EQ(e.eva, 9600);
        EXPECT_TRUE(e.graph_days.empty() && e.graph_months.empty()) << "no points in a file before them";
        EXPECT_EQ(e.displayed.v[0], 1000);
        EXPECT_EQ(e.last.depreciation(), 12.5f);
        EXPECT_EQ(e.last.v[15], 4015);
        EXPECT_EQ(e.work_percent, 0.85f);
        EXPECT_EQ(e.current_before_roll.v[1], 5001);
        if (std::string_view(id) >= "BG_1032") {
            EXPECT_EQ(e.before_last.v[0], 6000);
            EXPECT_EQ(e.previous_eva, 6100);
        } else {
            EXPECT_EQ(e.before_last, FinanceReport{});
            EXPECT_EQ(e.previous_eva, 0);
        }
        if (std::string_view(id) >= "BG_1033") {
            EXPECT_EQ(e.machine_dep_acc, 7100);
            EXPECT_EQ(e.asset_dep_cur, 7400);
        } else {
            // This year's parts for today (60 days gone); the accumulated 8700 split 20% x 8500 :
            // 4% x 8400 = 1700 : 336.
            EXPECT_EQ(e.machine_dep_cur, static_cast<int32_t>(60 * (8500 * 0.2) / 260.0));
            EXPECT_EQ(e.asset_dep_cur, static_cast<int32_t>(60 * (8400 * 0.04) / 260.0));
            EXPECT_EQ(e.machine_dep_acc, static_cast<int32_t>(8700 * (1700.0 / 2036.0)));
            EXPECT_EQ(e.machine_dep_acc + e.asset_dep_acc, 8700);
        }
        // The file of another layout is not this one's.
        b.host.version = v >= "BG_1039" ? "BG_1038" : v >= "BG_1033" ? "BG_1039" : "BG_1033";
        EXPECT_FALSE(b.engine.load_state(bytes));
    }
}

TEST(StateFile, DamagedRecordsAreRefusedWholeAndChangeNothing)
{
    Books a;
    busy(a);
    // Two days' graph points and a month's: seven 8-byte figures a day, a
    // month's 8-byte profit and 4-byte DDP, each list after its 4-byte count.
    a.engine.graph_days = {{{1, 2, 3, 4, 5, 6, 7}}, {{-8, 9.5, 10, 11, 12, 13, 14}}};
    a.engine.graph_months = {{-25000, 47}};
    constexpr size_t DAY = 7 * 8, GRAPHS = 4 + 2 * DAY + 4 + 12;
    const std::vector<uint8_t> good = a.engine.save_state();
    const size_t letter = after_deferred(good);
    const size_t graphs = good.size() - GRAPHS;
    const size_t months = graphs + 4 + 2 * DAY;
    // Offsets from the end: the flag (2 bytes before the before-roll report, 'P' report, EVA, 4 parts, the graphs).
    const size_t tail = REPORT + REPORT + MONEY + 4 * MONEY + GRAPHS;
    const size_t flag = good.size() - tail - 2;
    const size_t percent = flag - 4;
    const size_t starts_count = percent - 4 * REPORT - 100 - 2;
    const size_t shutdowns_count = starts_count - 120 - 2;
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> v = good;
        size_t i = at;
        for (uint8_t x : bytes)
            v[i++] = x;
        return v;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> long_file = good;
    long_file.push_back(0);
    const Case cases[] = {
        {"empty", {}},
        {"short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"long", long_file},
        {"deferred count beyond the bytes", with(0, {0xFF, 0x7F})},
        {"negative deferred count", with(0, {0xFF, 0xFF})},
        {"bad letter", with(letter, {'X', 0})},
        {"shut-down count 11", with(shutdowns_count, {11, 0})},
        {"machine count 11", with(starts_count, {11, 0})},
        {"machine count -1", with(starts_count, {0xFF, 0xFF})},
        {"pending machine start on month 13", with(starts_count + 2 + 2, {13, 0})},
        {"flag 2", with(flag, {2, 0})},
        {"work percent 0", with(percent, {0, 0, 0, 0})},
        {"work percent NaN", with(percent, {0, 0, 0xC0, 0x7F})},
        {"work percent negative", with(percent, {0, 0, 0x80, 0xBF})},
        // Figures no company of the game reaches, whose sums would pass 64 bits.
        {"cash past the bound", with(letter + 2, le64(MONEY_BOUND + 1))},
        {"cash below minus the bound", with(letter + 2, le64(-MONEY_BOUND - 1))},
        {"a report figure past the bound", with(percent - 3 * REPORT, le64(INT64_MAX))},
        {"a report's depreciation infinite", with(percent - 3 * REPORT + 4 * MONEY, {0, 0, 0x80, 0x7F})},
        {"a pending amount past the bound", with(2, le64(MONEY_BOUND + 1))},
        {"graph days beyond the bytes", with(graphs, {3, 0, 0, 0})},
        {"graph days past the calendar", with(graphs, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"negative graph days", with(graphs, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"a graph day's cash not a number", with(graphs + 4, {0, 0, 0, 0, 0, 0, 0xF8, 0x7F})},
        {"a graph day's OE infinite", with(graphs + 4 + DAY + 6 * 8, {0, 0, 0, 0, 0, 0, 0xF0, 0xFF})},
        {"graph months beyond the bytes", with(months, {2, 0, 0, 0})},
        {"negative graph months", with(months, {0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Books b;
        busy(b);
        b.engine.cash = 4242;
        const std::vector<uint8_t> before = b.engine.save_state();
        EXPECT_FALSE(b.engine.load_state(c.bytes));
        EXPECT_EQ(b.engine.save_state(), before);
    }
    // The offsets above name the fields they mean: the untouched record loads.
    Books b;
    EXPECT_TRUE(b.engine.load_state(with(percent, {0, 0, 0, 0x3F})));
    EXPECT_EQ(b.engine.work_percent, 0.5f);
    EXPECT_TRUE(b.engine.load_state(with(letter + 2, le64(MONEY_BOUND))));
    EXPECT_EQ(b.engine.cash, MONEY_BOUND);
    EXPECT_TRUE(b.engine.load_state(with(2, le64(-MONEY_BOUND))));
    EXPECT_EQ(b.engine.deferred.front().amount, -MONEY_BOUND);
    EXPECT_TRUE(b.engine.load_state(with(percent - 3 * REPORT, le64(12345))));
    EXPECT_EQ(b.engine.current.v[0], 12345);
    // The graphs' points come back as they were, and save to the same bytes.
    ASSERT_TRUE(b.engine.load_state(good));
    ASSERT_EQ(b.engine.graph_days.size(), 2u);
    EXPECT_EQ(b.engine.graph_days[1].values[0], -8);
    EXPECT_EQ(b.engine.graph_days[1].values[1], 9.5);
    EXPECT_EQ(b.engine.graph_days[1].values[6], 14);
    ASSERT_EQ(b.engine.graph_months.size(), 1u);
    EXPECT_EQ(b.engine.graph_months[0].profit, -25000);
    EXPECT_EQ(b.engine.graph_months[0].ddp, 47);
    EXPECT_EQ(b.engine.save_state(), good);
}

// The fuzz target's starting records, as the engine writes them: a fresh
// one and one in the middle of a year.
TEST(StateFile, WritesTheFuzzSeedsWhenAsked)
{
    const char* out = std::getenv("VORN_WRITE_SEEDS");
    if (out == nullptr)
        GTEST_SKIP() << "VORN_WRITE_SEEDS not set";
    Books fresh, mid;
    busy(mid);
    const std::pair<const char*, std::vector<uint8_t>> seeds[] = {{"loads-fresh", fresh.engine.save_state()},
                                                                  {"loads-mid-year", mid.engine.save_state()}};
    for (const auto& [name, bytes] : seeds)
        std::ofstream(std::filesystem::path(out) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each kept input a case of its own, named by what the engine does with it: "loads-" is taken,
// runs a day and saves back to itself; "refused-" is refused with the books left as they were
// (the fuzz entry aborts otherwise).
class KeptFinanceFile : public testing::TestWithParam<kept_inputs::Input> {};

TEST_P(KeptFinanceFile, IsReadAsNamed)
{
    const kept_inputs::Input& input = GetParam();
    const std::vector<uint8_t> bytes = input.bytes();
    const bool loaded = fuzz_finance_state(bytes.data(), bytes.size());
    if (kept_inputs::expect_read_as_named(input, loaded, "the engine") == kept_inputs::Outcome::Refused) {
        // And on books of their own, which stay as they were.
        Books b;
        const std::vector<uint8_t> before = b.engine.save_state();
        EXPECT_FALSE(b.engine.load_state(bytes));
        EXPECT_EQ(b.engine.save_state(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptFinanceFile,
                         testing::ValuesIn(kept_inputs::in(std::filesystem::path(VORN_TEST_DATA) / "fuzz" / "fnc")),
                         kept_inputs::by_file);

// Every list at the most the reader takes (pending payments at the 16-bit count, every
// shut-down and machine-start slot, the graphs' points over the calendar's years): the
// file written is exactly the largest a Finance file can be, and it loads. A longer file
// is refused before it is read, so this is the bound's only witness that no file the
// department writes is refused.
TEST(StateFile, AFileAtEveryListsMostIsTheLargestAndLoads)
{
    Books a;
    busy(a);
    a.engine.deferred.assign(INT16_MAX, DeferredPayment{-500, 1000});
    a.engine.shutdowns.assign(MAX_SHUTDOWNS, ShutdownRestart{{95, 9, 1, 8, 0}, 3});
    a.engine.machine_starts.assign(MAX_MACHINE_STARTS, SimDateTime{95, 6, 2, 8, 0});
    a.engine.graph_days.assign(FINANCE_GRAPH_DAYS, FinanceGraphDay{{1, 2, 3, 4, 5, 6, 7}});
    a.engine.graph_months.assign(FINANCE_GRAPH_MONTHS, FinanceGraphMonth{1234, 5});
    const std::vector<uint8_t> bytes = a.engine.save_state();
    EXPECT_EQ(static_cast<int64_t>(bytes.size()), CFinanceWnd::largest_state_bytes());
    Books b;
    ASSERT_TRUE(b.engine.load_state(bytes));
    EXPECT_EQ(b.engine.deferred.size(), static_cast<size_t>(INT16_MAX));
    EXPECT_EQ(b.engine.graph_days.size(), FINANCE_GRAPH_DAYS);
}

// The run adds no shut-down restart, so a file's restarts are taken only while the raise they
// give at their worst (one active unit, 22 working days a month: 1 + days / 22 each) keeps
// direct labour and production expenses within MONEY_BOUND, and each lasts no longer than the
// longest session (26,200 working days). At the edge the file loads and the restart reaches
// the bound exactly; a dollar more, a day more or a day less than none, and the file is refused.
TEST(StateFile, ShutDownRestartsAreTakenOnlyWithinTheMoneyBound)
{
    struct Case {
        const char* what;
        Money labour, production;
        std::vector<int16_t> days;
        bool loads;
    };
    constexpr Money HALF = MONEY_BOUND / 2;
    // 2^58 x 22 / 26,222 (26,200 days over 22): the largest amount a longest restart may raise.
    constexpr Money longest = MONEY_BOUND * 22 / 26222;
    const Case cases[] = {
        {"22 days doubling labour to the bound", HALF, 1000, {22}, true},
        {"22 days doubling production to the bound", 1000, HALF, {22}, true},
        {"a dollar more of labour", HALF + 1, 1000, {22}, false},
        {"a dollar more of production", 1000, HALF + 1, {22}, false},
        {"ten doublings of a dollar more than 2^48", MONEY_BOUND / 1024 + 1, 0, {22, 22, 22, 22, 22, 22, 22, 22, 22, 22}, false},
        {"ten restarts doubling to the bound", MONEY_BOUND / 1024, 0, {22, 22, 22, 22, 22, 22, 22, 22, 22, 22}, true},
        {"the longest session's days", longest, 0, {26200}, true},
        {"a day past the longest session", 1000, 1000, {26201}, false},
        {"ten restarts of 32,767 days on a small plant", 5000, 5000, {32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767}, false},
        {"negative days", 1000, 1000, {-1}, false},
        {"no restart at the bound", MONEY_BOUND, MONEY_BOUND, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Books a;
        a.engine.labour_amount = c.labour;
        a.engine.production_amount = c.production;
        for (int16_t d : c.days)
            a.engine.shutdowns.push_back({{95, 1, 3, 8, 0}, d});
        const std::vector<uint8_t> bytes = a.engine.save_state();
        Books b;
        b.engine.cash = 4242;
        const std::vector<uint8_t> before = b.engine.save_state();
        ASSERT_EQ(b.engine.load_state(bytes), c.loads);
        if (!c.loads) {
            EXPECT_EQ(b.engine.save_state(), before);
            continue;
        }
        // The next morning restarts them on a plant of one unit: the raise is whole.
        b.production.units = 1;
        b.run_until({95, 1, 3, 8, 0});
        b.run_ticks(1);
        EXPECT_TRUE(b.engine.shutdowns.empty());
        EXPECT_LE(b.engine.labour_amount, MONEY_BOUND);
        EXPECT_LE(b.engine.production_amount, MONEY_BOUND);
        if (c.days.size() == 1 && c.days[0] == 22) {
            EXPECT_EQ(std::max(b.engine.labour_amount, b.engine.production_amount), MONEY_BOUND);
            EXPECT_EQ(std::min(b.engine.labour_amount, b.engine.production_amount), 2000);
        }
        if (c.days.size() == 10) {
            EXPECT_EQ(b.engine.labour_amount, MONEY_BOUND);
        }
    }
}
