// The Production state file against its kept bytes, and the kept fuzz inputs
// replayed, each a case: "loads-*" must load (and save to what loads again),
// "refused-*" be refused with its reason.
#include "fuzz/plant_fuzz.h"
#include "kept_inputs.h"
#include "support/sim.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(VORN_TEST_DATA) / "golden" / "mid_run.prd";
const fs::path kCorpus = fs::path(VORN_TEST_DATA) / "fuzz" / "plant";

std::vector<uint8_t> read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A plant mid-run: settings off their defaults, a free order, work orders on
// the floor, U1 held, a planned extra shift.
std::vector<uint8_t> mid_run_bytes()
{
    Sim s;
    CProductionWnd& p = s.prod;
    s.purchasing.stock[0] = s.purchasing.stock[1] = 500;
    s.seed_u1(12);
    s.order_a1(12);
    s.order_a1(30);
    s.prod.daily_step(RESTART_NONE);
    s.prod.add_order(0, 0, 3, ORDER_STOCK, KIND_PRODUCT, 4);
    s.run(150);
    p.wo_planning_mode = 1;
    p.wo_planning_parameter = 6;
    p.wo_planning_countdown = 6;
    p.mrp_lead_time_minutes = 960;
    p.shipping_buffer_hours = 12;
    p.constraint_buffer_hours = 20;
    p.min_wo_quantity = 7;
    p.batch_size = 25;
    p.extra_shift_start = SimDateTime{99, 3, 2, 8, 0};
    p.extra_shift_end = SimDateTime{99, 3, 5, 16, 0};
    p.contract_factor = 1.5f;
    return p.save_state_bytes();
}

} // namespace

TEST(GoldenFile, MidRunPlantSavesTheKeptBytes)
{
    const std::vector<uint8_t> now = mid_run_bytes();
    // Set VORN_WRITE_GOLDEN=1 to keep a deliberate change of the layout.
    if (std::getenv("VORN_WRITE_GOLDEN") != nullptr) {
        write_all(kGolden, now);
        write_all(kCorpus / "loads-golden", now);
        std::vector<uint8_t> bad = now;
        bad.resize(now.size() / 2);
        write_all(kCorpus / "refused-cut-in-the-plant", bad);
        bad = now;
        bad[0] = 0;
        write_all(kCorpus / "refused-head-marker", bad);
        bad = now;
        bad[4] = 6;
        write_all(kCorpus / "refused-release-policy-6", bad);
    }
    const std::vector<uint8_t> kept = read_all(kGolden);
    ASSERT_FALSE(kept.empty()) << kGolden;
    EXPECT_EQ(now, kept);
    // The kept file opens and saves to the same bytes.
    Sim fresh;
    std::string error;
    size_t used = 0;
    ASSERT_TRUE(fresh.prod.load_state_bytes(kept, error, &used)) << error;
    EXPECT_EQ(used, kept.size());
    EXPECT_EQ(fresh.prod.save_state_bytes(), kept);
    EXPECT_FALSE(fresh.prod.Work_Orders.empty());
}

// The kept bytes hold what the mid-run plant was made of, worked out from its
// steps rather than read back from a save: the golden file alone only shows
// that the layout did not change.
TEST(GoldenFile, TheKeptFileHoldsTheMidRunPlant)
{
    Sim fresh;
    std::string error;
    ASSERT_TRUE(fresh.prod.load_state_bytes(read_all(kGolden), error)) << error;
    const CProductionWnd& p = fresh.prod;
    // The settings changed after the run: weekly planning on Friday (6), MRP lead 960 minutes,
    // buffers 12 and 20 hours, minimum work order 7, batch 25, contract factor 1.5.
    EXPECT_EQ(p.wo_planning_mode, 1);
    EXPECT_EQ(p.wo_planning_parameter, 6);
    EXPECT_EQ(p.wo_planning_countdown, 6);
    EXPECT_EQ(p.mrp_lead_time_minutes, 960);
    EXPECT_EQ(p.shipping_buffer_hours, 12);
    EXPECT_EQ(p.constraint_buffer_hours, 20);
    EXPECT_EQ(p.min_wo_quantity, 7);
    EXPECT_EQ(p.batch_size, 25);
    EXPECT_FLOAT_EQ(p.contract_factor, 1.5f);
    EXPECT_EQ(p.extra_shift_start.day, 2);
    EXPECT_EQ(p.extra_shift_end.day, 5);
    EXPECT_EQ(p.extra_shift_end.hour, 16);
    // Two customer orders of A1, 12 and 30, planned together at the morning's planning into one
    // work order of 42; the stock order of 3 placed after it waits free, lead 4 days.
    ASSERT_EQ(p.Work_Orders.size(), 1u);
    EXPECT_EQ(p.Work_Orders[0]->item, 0);
    EXPECT_EQ(p.Work_Orders[0]->quantity, 42u);
    ASSERT_EQ(p.prd_orders.size(), 3u);
    EXPECT_EQ(p.prd_orders[0]->quantity, 12);
    EXPECT_EQ(p.prd_orders[1]->quantity, 30);
    EXPECT_EQ(p.prd_orders[2]->quantity, 3);
    EXPECT_EQ(p.prd_orders[2]->in_work_order, 0);
    EXPECT_EQ(p.prd_orders[2]->lead_days, 4);
    // On order: 12 + 30 + 3 = 45, of which the customers' 42; the units finished in the 150
    // minutes left both counts alike, and the free 3 stay on order.
    const int finished = 45 - p.Products[0]->on_order;
    EXPECT_GT(finished, 0);
    EXPECT_LT(finished, 42);
    EXPECT_EQ(p.Products[0]->on_customer_orders, 42 - finished);
}

// Each kept input a case of its own, named by what the engine does with it.
class KeptPlantFile : public testing::TestWithParam<kept_inputs::Input> {};

TEST_P(KeptPlantFile, IsReadAsNamed)
{
    const kept_inputs::Input& input = GetParam();
    const std::vector<uint8_t> bytes = input.bytes();
    std::string error;
    const bool loaded = fuzz_plant_file(bytes.data(), bytes.size(), &error);
    SCOPED_TRACE(error);
    if (kept_inputs::expect_read_as_named(input, loaded, "the engine") == kept_inputs::Outcome::Refused) {
        EXPECT_FALSE(error.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptPlantFile, testing::ValuesIn(kept_inputs::in(kCorpus)), kept_inputs::by_file);
