// The saved state: byte images read back to the same bytes, damaged images
// refused whole, the policies blocks, kept fuzz inputs (the version gates:
// session/older_files_test.cpp).
#include "support/fixture.h"
#include "kept_inputs.h"
#include "foundation/binfile.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>
#include <string_view>

namespace {

// A department mid-run: open orders, two contracts with shipments on their
// way, an MRP plan and policy values away from their defaults.
void busy(Fixture& fx)
{
    fixed_lead_draw(12);
    fx.xa().stock = 20;
    fx.p.order_level_ordering();
    ASSERT_EQ(fx.p.create_contract(0, 0, {10, 5}), "");
    ASSERT_EQ(fx.p.create_contract(1, 0, {30}), "");
    fx.p.suppliers[0].lead_base = 0;
    for (int i = 0; i < 11; ++i)
        fx.next_day();
    fx.p.plan.push_back({0, 1, 44, fx.view.clock.current, fx.view.clock.AddWorkDays(fx.view.clock.current, 3)});
    fx.p.safety_stock[1][0] = 9;
    fx.p.red_line_time[0][1] = 4;
    fx.p.minimum_to_order = 12;
    fx.p.unsupplied_since_step[0][0] = 3;
    fx.p.unsupplied_last_year[0][1] = 8;
    ASSERT_FALSE(fx.p.shipments.empty());
    ASSERT_FALSE(fx.p.orders.empty());
}

size_t material_bytes() { return 3 * RAW_MATERIAL_BYTES; }

TEST(StateFile, SavedLoadedSavedIsTheSameBytes)
{
    Fixture fx;
    busy(fx);
    const std::vector<uint8_t> bytes = fx.p.save_state_bytes();
    Fixture other;
    // The clock and the tick count are the session's, restored beside this file.
    other.view.clock.current = fx.view.clock.current;
    other.view.tick_count = fx.view.tick_count;
    ASSERT_TRUE(other.p.load_state_bytes(bytes));
    EXPECT_EQ(other.p.save_state_bytes(), bytes);
    EXPECT_EQ(other.p.orders.size(), fx.p.orders.size());
    EXPECT_EQ(other.p.contracts.size(), 2u);
    EXPECT_EQ(other.p.contracts[1].dates.size(), fx.p.contracts[1].dates.size());
    EXPECT_EQ(other.p.shipments.size(), fx.p.shipments.size());
    EXPECT_EQ(other.on_order(0, 0), fx.on_order(0, 0));
    EXPECT_EQ(other.p.plan.size(), 1u);
    EXPECT_EQ(other.p.minimum_to_order, 12);
    EXPECT_EQ(other.xa().stock, fx.xa().stock);
    // Both run on the same way.
    for (int i = 0; i < 20; ++i) {
        fx.next_day();
        other.next_day();
    }
    EXPECT_EQ(other.p.save_state_bytes(), fx.p.save_state_bytes());
}

namespace {

// A Purchasing file of the fixture's shape written field by field from the record's table, in
// the layout of the given version id: the three materials (443 bytes each, zero but for the
// default supplier at byte 121 and the stock at byte 25; from BG_1040 765 bytes, the stock 32
// bits at byte 25 and the default supplier at byte 133), the two suppliers (438 bytes each,
// zero but for one lead sample: the first at byte 332, the count at 432; from BG_1043 538
// bytes, the samples 32 bits and the count at 532), no orders, contracts or shipments, the
// on-order units, shipping costs, flags and day dates; then the groups the versions brought,
// each with values of its own.
std::vector<uint8_t> handmade_prc(std::string_view id)
{
    RecordWriter w;
    const int16_t suppliers[] = {0, 0, 1};   // XA, XB from Alpha; YA from Beta
    const bool wide = id >= "BG_1040";
    for (int m = 0; m < 3; ++m) {          // 1. materials
        std::vector<uint8_t> record(wide ? 765 : 443, 0);
        record[25] = static_cast<uint8_t>(40 + m);   // the stock (after the letter and 12 int16)
        record[wide ? 133 : 121] = static_cast<uint8_t>(suppliers[m]);
        w.raw(record.data(), record.size());
    }
    w.i16(0);                              // 2-3. no vendor orders
    w.i16(2);                              // 4-5. two suppliers
    const bool wide_leads = id >= "BG_1043";
    for (int s = 0; s < 2; ++s) {
        RecordWriter sup;
        sup.zeros(332);
        wide_leads ? sup.i32(32766 + s) : sup.i16(static_cast<int16_t>(30000 + s));
        sup.zeros(wide_leads ? 196 : 98);
        sup.i16(1);
        sup.zeros(4);
        w.raw(sup.bytes().data(), sup.bytes().size());
    }
    w.i16(0);                              // 6-7. no contracts
    w.i16(0);                              // 8-9. no shipments
    for (int16_t v = 0; v < 12; ++v)       // 10. units on order, family-major
        wide ? w.i32(v) : w.i16(v);
    // 11. shipping costs and 13. this month's and last month's: 64 bits from BG_1040.
    auto sum = [&](int64_t v, bool narrow16) {
        if (wide)
            w.i64(v);
        else if (narrow16)
            w.i16(static_cast<int16_t>(v));
        else
            w.i32(static_cast<int32_t>(v));
    };
    sum(300, false);                       // 11. shipping costs
    sum(200, false);
    sum(100, false);
    w.i16(1);                              // 12. levels shown
    sum(30, true);                         // 13. shipping this month, last month
    sum(20, true);
    w.i16(4);                              // 14. day index
    w.zeros(310);                          // 15. day dates
    if (id >= "BG_1018") {                 // read as the oldest before it
        w.i16(1);                          // 16. MRP
        w.i16(1);                          // 17. one plan entry: XB, 5 units, 3 and 6 April 1995
        w.i16(0);
        w.i16(1);
        w.i16(5);
        for (int16_t day : {3, 6}) {
            w.i16(95);
            w.i16(4);
            w.i16(day);
            w.i16(8);
            w.i16(0);
        }
        w.i16(3);                          // 18. days before QLT, according to QLT
        w.i16(0);
        for (int16_t v = 0; v < 12; ++v)   // 19. safety stock, red-line flags, red-line times
            w.i16(static_cast<int16_t>(100 + v));
        w.zeros(24);
        for (int16_t v = 0; v < 12; ++v)
            w.i16(static_cast<int16_t>(v % 5));
        for (uint32_t t = 1; t <= 4; ++t)  // 20. unsupplied this month, last month, this year, last year
            for (uint32_t v = 0; v < 12; ++v)
                w.u32(t * 1000 + v);
    }
    if (id >= "BG_1021") {
        for (int16_t v = 0; v < 12; ++v)   // 21. issued since the plan
            wide ? w.i32(-v) : w.i16(static_cast<int16_t>(-v));
        w.i16(0);                          // 22. re-plan weekly
    }
    if (id >= "BG_1027")
        w.i16(9);                          // 23. minimum to order
    if (id >= "BG_1028")
        for (uint32_t v = 0; v < 12; ++v)  // 24. unsupplied since the last step
            w.u32(7000 + v);
    return w.bytes();
}

} // namespace

// Files of each layout, made by hand: what every file holds is read, each group from the version
// that brought it; before it the loader's values stay.
// A month's issues are counted in 32 bits (two arrivals of 32,767 issued in one month, and the
// largest count); the month's end keeps them in the issues' history, which saves and reopens.
TEST(StateFile, AMonthsIssuesPastSixteenBitsAreKeptInTheHistory)
{
    for (const int32_t issued : {65534, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(issued);
        Fixture fx;
        fx.xa().issued_this_month = issued;
        fx.p.on_new_month();
        EXPECT_EQ(fx.xa().monthly_issues.back(), static_cast<float>(issued));
        const std::vector<uint8_t> bytes = fx.p.save_state_bytes();
        Fixture other;
        other.view.clock.current = fx.view.clock.current;
        other.view.tick_count = fx.view.tick_count;
        ASSERT_TRUE(other.p.load_state_bytes(bytes)) << last_record_refusal().figure;
        EXPECT_EQ(other.xa().monthly_issues.back(), static_cast<float>(issued));
        EXPECT_EQ(other.p.save_state_bytes(), bytes);
    }
}

TEST(StateFile, HandMadePurchasingFilesOfEachLayoutLoad)
{
    for (const char* id :
         {"BG_1012", "BG_1018", "BG_1021", "BG_1027", "BG_1028", "BG_1038", "BG_1040", "BG_1042", "BG_1043"}) {
        SCOPED_TRACE(id);
        const std::string_view v = id;
        Fixture fx;
        fx.view.state_version = make_version_id(v < "BG_1018" ? "BG_1012" : v);
        const CPurchasingWnd before = fx.p;
        const std::vector<uint8_t> bytes = handmade_prc(v);
        // 3 x 443 + 2 + 2 + 2 x 438 + 2 + 2 + 24 + 12 + 2 + 4 + 2 + 310 = 2567; BG_1018 brings
        // 2 + 2 + 26 + 4 + 72 + 192 = 298, BG_1021 26, BG_1027 2, BG_1028 48; BG_1040 widens
        // each material by 322, the units on order and issued since the plan by 24 each, and the
        // five shipping sums to 64 bits: 3 x 4 + 2 x 6 = 24 more; BG_1043 the two suppliers' 50
        // lead samples by 2 bytes each.
        EXPECT_EQ(bytes.size(), 2567u + (v >= "BG_1018" ? 298 : 0) + (v >= "BG_1021" ? 26 : 0) +
                                    (v >= "BG_1027" ? 2 : 0) + (v >= "BG_1028" ? 48 : 0) +
                                    (v >= "BG_1040" ? 3 * 322 + 24 + 24 + 24 : 0) + (v >= "BG_1043" ? 200 : 0));
        ASSERT_TRUE(fx.p.load_state_bytes(bytes));
        const CPurchasingWnd& p = fx.p;
        EXPECT_EQ(p.material(0, 1).stock, 41);
        EXPECT_EQ(p.material(1, 0).default_supplier, 1);
        EXPECT_EQ(p.material(0, 0).x, before.material(0, 0).x);   // the screen position stays
        EXPECT_EQ(p.suppliers[0].prices[0].price, before.suppliers[0].prices[0].price);
        EXPECT_EQ(p.on_order[1][2], 6);
        EXPECT_EQ(p.shipping_last_year, 100);
        EXPECT_EQ(p.shipping_last_month, 20);
        EXPECT_EQ(p.day_index, 4);
        EXPECT_EQ(p.suppliers[1].lead_samples[0], v >= "BG_1043" ? 32767 : 30001);
        EXPECT_EQ(p.suppliers[1].sample_count, 1);
        if (v >= "BG_1018") {
            EXPECT_EQ(p.policy, POLICY_MRP);
            ASSERT_EQ(p.plan.size(), 1u);
            EXPECT_EQ(p.plan[0].need_date.day, 6);
            EXPECT_EQ(p.days_before_qlt, 3);
            EXPECT_EQ(p.safety_stock[2][3], 111);
            EXPECT_EQ(p.red_line_time[1][1], 0);
            EXPECT_EQ(p.unsupplied_last_year[0][1], 4001u);
        } else {
            EXPECT_EQ(p.policy, before.policy);
            EXPECT_TRUE(p.plan.empty());
            EXPECT_EQ(p.days_before_qlt, before.days_before_qlt);
            EXPECT_EQ(p.unsupplied_last_year, before.unsupplied_last_year);
        }
        EXPECT_EQ(p.issued_since_plan[0][3], v >= "BG_1021" ? -3 : before.issued_since_plan[0][3]);
        EXPECT_EQ(p.replan_weekly, v >= "BG_1021" ? 0 : before.replan_weekly);
        EXPECT_EQ(p.minimum_to_order, v >= "BG_1027" ? 9 : before.minimum_to_order);
        EXPECT_EQ(p.unsupplied_since_step[2][3], v >= "BG_1028" ? 7011u : before.unsupplied_since_step[2][3]);
    }
}

TEST(StateFile, LayoutSizes)
{
    Fixture fx;
    const std::vector<uint8_t> bytes = fx.p.save_state_bytes();
    // Materials, n, s suppliers, c, m, on order (32 bits), shipping (five 64-bit sums), flags,
    // 31 dates, policy, empty plan, QLT pair, three tables, four unsupplied tables,
    // issued since plan (32 bits), weekly flag, minimum, unsupplied since the step.
    const size_t expected = material_bytes() + 2 + 2 + 2 * SUPPLIER_BYTES + 2 + 2 + 48 + 24 + 2 + 16 + 2 + 310 + 2 +
                            2 + 4 + 72 + 192 + 48 + 2 + 2 + 48;
    EXPECT_EQ(bytes.size(), expected);
}

// A session reopens what the scenario's loader took: with SUPPLIER_PLT
// drawing 15 tenths, a lead base of 21,845 (a lead of 32,767 working days,
// the longest) in a supplier and in a material reopens; 21,846 in either
// (32,769) is refused and the department kept as it was.
TEST(StateFile, ALeadBaseAtTheLongestDrawnLeadReopensAndOneMoreIsRefused)
{
    struct Case {
        const char* what;
        int16_t supplier_base, material_base;
        bool loads;
    };
    const Case cases[] = {
        {"both at the longest lead", 21845, 21845, true},
        {"a supplier's one more", 21846, 10, false},
        {"a material's one more", 10, 21846, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture fx;
        fx.p.suppliers[0].lead_base = c.supplier_base;
        fx.xa().lead_base = c.material_base;
        const std::vector<uint8_t> bytes = fx.p.save_state_bytes();
        Fixture other;
        fixed_lead_draw(15);
        other.view.clock.current = fx.view.clock.current;
        other.view.tick_count = fx.view.tick_count;
        const std::vector<uint8_t> before = other.p.save_state_bytes();
        EXPECT_EQ(other.p.load_state_bytes(bytes), c.loads);
        EXPECT_EQ(other.p.save_state_bytes(), c.loads ? bytes : before);
    }
}

TEST(StateFile, DamagedImagesAreRefusedAndTheDepartmentKept)
{
    Fixture fx;
    busy(fx);
    const std::vector<uint8_t> good = fx.p.save_state_bytes();
    const size_t orders_at = material_bytes();
    const size_t suppliers_at = orders_at + 2 + fx.p.orders.size() * VENDOR_ORDER_BYTES;
    const size_t contracts_at = suppliers_at + 2 + 2 * SUPPLIER_BYTES;
    auto put16 = [](std::vector<uint8_t>& b, size_t at, int16_t v) {
        b[at] = static_cast<uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"long", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"order count 150", [&](std::vector<uint8_t>& b) { put16(b, orders_at, 150); }},
        {"order count -1", [&](std::vector<uint8_t>& b) { put16(b, orders_at, -1); }},
        {"order family 3", [&](std::vector<uint8_t>& b) { put16(b, orders_at + 2, 3); }},
        {"order material of another family", [&](std::vector<uint8_t>& b) { put16(b, orders_at + 4, 3); }},
        {"order quantity 0", [&](std::vector<uint8_t>& b) { put16(b, orders_at + 6, 0); }},
        {"order supplier who does not sell it", [&](std::vector<uint8_t>& b) { put16(b, orders_at + 8, 1); }},
        {"order supplier 12", [&](std::vector<uint8_t>& b) { put16(b, orders_at + 8, 12); }},
        {"order date month 13", [&](std::vector<uint8_t>& b) { put16(b, orders_at + 12, 13); }},
        {"supplier count 3", [&](std::vector<uint8_t>& b) { put16(b, suppliers_at, 3); }},
        {"package count 3", [&](std::vector<uint8_t>& b) { put16(b, suppliers_at + 2 + 328, 3); }},
        // The samples at 332, fifty of 32 bits, then their count.
        {"sample count 51", [&](std::vector<uint8_t>& b) { put16(b, suppliers_at + 2 + 532, 51); }},
        {"lead sample past the longest drawn",
         [&](std::vector<uint8_t>& b) {
             const int32_t v = MAX_SUPPLIER_LEAD + 1;
             put16(b, suppliers_at + 2 + 332, static_cast<int16_t>(v & 0xFFFF));
             put16(b, suppliers_at + 2 + 334, static_cast<int16_t>(v >> 16));
         }},
        {"lead sample -1", [&](std::vector<uint8_t>& b) { put16(b, suppliers_at + 2 + 334, -1); }},
        {"contract count 11", [&](std::vector<uint8_t>& b) { put16(b, contracts_at, 11); }},
        {"contract supplier 2", [&](std::vector<uint8_t>& b) { put16(b, contracts_at + 2, 2); }},
        {"contract package 1", [&](std::vector<uint8_t>& b) { put16(b, contracts_at + 4, 1); }},
        {"contract frequency 2", [&](std::vector<uint8_t>& b) { put16(b, contracts_at + 6 + 4, 2); }},
        {"contract all quantities 0",
         [&](std::vector<uint8_t>& b) {
             put16(b, contracts_at + 6 + 10 + 6, 0);
             put16(b, contracts_at + 6 + 10 + 8 + 6, 0);
         }},
        {"contract quantity -1", [&](std::vector<uint8_t>& b) { put16(b, contracts_at + 6 + 10 + 6, -1); }},
        {"contract date count 69", [&](std::vector<uint8_t>& b) { put16(b, contracts_at + 6 + 108 + 20, 69); }},
        {"day index 32", [&](std::vector<uint8_t>& b) { put16(b, b.size() - 48 - 2 - 2 - 48 - 192 - 72 - 4 - 2 - 26 - 2 - 310 - 2, 32); }},
        {"policy 2", [&](std::vector<uint8_t>& b) { put16(b, b.size() - 48 - 2 - 2 - 48 - 192 - 72 - 4 - 2 - 26 - 2, 2); }},
        {"plan count beyond the bytes", [&](std::vector<uint8_t>& b) { put16(b, b.size() - 48 - 2 - 2 - 48 - 192 - 72 - 4 - 2 - 26, 30000); }},
        {"weekly flag 2", [&](std::vector<uint8_t>& b) { put16(b, b.size() - 48 - 2 - 2, 2); }},
        {"minimum -1", [&](std::vector<uint8_t>& b) { put16(b, b.size() - 48 - 2, -1); }},
        {"red-line status 3", [&](std::vector<uint8_t>& b) { put16(b, 1 + 2 * 10, 3); }},
        {"default supplier 5", [&](std::vector<uint8_t>& b) { put16(b, 1 + 2 * 20 + 12 + 4 * 20, 5); }},
        {"default supplier who does not sell", [&](std::vector<uint8_t>& b) { put16(b, 1 + 2 * 20 + 12 + 4 * 20, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        ASSERT_NE(bad, good);
        Fixture other;
        busy(other);
        const std::vector<uint8_t> before = other.p.save_state_bytes();
        EXPECT_FALSE(other.p.load_state_bytes(bad));
        EXPECT_EQ(other.p.save_state_bytes(), before);
    }
}

TEST(Policies, BlockOfTheSampleShapeRoundTrips)
{
    Fixture fx;
    EXPECT_EQ(fx.p.policies_size(), 74);
    fx.p.policy = POLICY_MRP;
    fx.p.days_before_qlt = 3;
    fx.p.according_to_qlt = 0;
    fx.p.minimum_to_order = 11;
    fx.xb().order_level = 77;
    fx.p.safety_stock[1][0] = 6;
    fx.p.red_line_time[0][1] = 2;
    RecordWriter w;
    fx.p.write_policies(w);
    ASSERT_EQ(w.bytes().size(), 74u);
    Fixture other;
    RecordReader r(w.bytes().data(), w.bytes().size());
    ASSERT_TRUE(other.p.read_policies(r));
    EXPECT_EQ(other.p.policy, POLICY_MRP);
    EXPECT_EQ(other.p.days_before_qlt, 3);
    EXPECT_EQ(other.p.according_to_qlt, 0);
    EXPECT_EQ(other.p.minimum_to_order, 11);
    EXPECT_EQ(other.xb().order_level, 77);
    EXPECT_EQ(other.p.safety_stock[1][0], 6);
    EXPECT_EQ(other.p.red_line_time[0][1], 2);
    // A negative level is not taken, and nothing else is either.
    std::vector<uint8_t> bad = w.bytes();
    bad[8] = 0xFF;
    bad[9] = 0xFF;
    Fixture third;
    RecordReader rb(bad.data(), bad.size());
    EXPECT_FALSE(third.p.read_policies(rb));
    EXPECT_EQ(third.p.policy, POLICY_ORDER_LEVEL);
}

// Each kept input a case of its own, named by what the department does with it: "loads-" is
// taken, saved again to the same bytes and run on; "refused-" is refused with the department left
// as it was (the fuzz entry aborts otherwise).
class KeptPurchasingFile : public testing::TestWithParam<kept_inputs::Input> {};

TEST_P(KeptPurchasingFile, IsReadAsNamed)
{
    const kept_inputs::Input& input = GetParam();
    const std::vector<uint8_t> bytes = input.bytes();
    const bool loaded = fuzz_prc_state(bytes.data(), bytes.size());
    kept_inputs::expect_read_as_named(input, loaded, "the department");
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptPurchasingFile,
                         testing::ValuesIn(kept_inputs::in(std::filesystem::path(VORN_TEST_DATA) / "fuzz" / "prc")),
                         kept_inputs::by_file);

} // namespace

// The fixture's department with every list it saves at the most the reader takes: open
// orders, contracts with full shipment calendars, shipments and the plan at its 16-bit
// count. The file written stays within the largest a Purchasing file can be; what it lacks
// to reach it is the scenario's (more materials and suppliers than the fixture has, each a
// record of its table).
TEST(StateFile, AFileAtEveryListsMostIsWithinTheLargest)
{
    Fixture fx;
    busy(fx);
    const SimDateTime day = fx.view.clock.current;
    fx.p.orders.assign(MAX_RM_ORDERS - 1, VendorOrder{0, 0, 5, 0, day, day, day});
    ASSERT_FALSE(fx.p.contracts.empty());
    const PurchaseContract contract = fx.p.contracts[0];
    fx.p.contracts.assign(MAX_PRC_CONTRACTS, contract);
    for (PurchaseContract& c : fx.p.contracts)
        c.dates.assign(MAX_CONTRACT_DATES, day);
    fx.p.shipments.assign(MAX_LOADED_CONTRACT_SHIPMENTS - 1, ContractShipment{day, contract.serial});
    fx.p.plan.assign(INT16_MAX, MrpPlanEntry{0, 1, 44, day, day});
    const std::vector<uint8_t> bytes = fx.p.save_state_bytes();
    EXPECT_LE(static_cast<int64_t>(bytes.size()), CPurchasingWnd::largest_state_bytes());
    // The lists alone, at their most, take most of the bound: the plan's entries lead.
    EXPECT_GT(static_cast<int64_t>(bytes.size()), CPurchasingWnd::largest_state_bytes() * 9 / 10);
}
