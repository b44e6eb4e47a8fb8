// Finished units take their materials out of Purchasing's in-process count: as many of each as the
// product's route takes, every level added, so the count is back at nothing once the units are made.
#include "sample_session.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <unistd.h>

using namespace sample_session;

namespace {

struct Scenario {
    std::string path;
    explicit Scenario(const std::string& text)
        : path(data_dir + "/INPROC" + std::to_string(::getpid()) + ".VNB")
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    ~Scenario() { std::filesystem::remove(path); }
};

} // namespace

// One A1 takes 30,000 XA through J1 and 30,000 more in J2 itself: 60,000, past 16 bits. U1, which
// J2 takes from stock, is made of XB here, so every XA issued goes into A1. Day by day through a
// season of the sample, Purchasing's XA in process is what was issued to the shop floor less 60,000
// for every A1 that reached finished goods; a count cut to 32,767 a unit left 27,233 a unit in it.
TEST(MarketInProcess, MaterialsOfFinishedUnitsLeaveProcessWholePastSixteenBits)
{
    std::string text = replaced(sample_text(), "^1^@\n^0^0^1^f^2^0^@", "^1^@\n^0^0^30000^f^2^0^@");
    text = replaced(text, "^1^0^1^g^2^0^@\n^0^1^2^g^1^0^@", "^1^0^1^g^2^0^@\n^0^0^30000^g^1^0^@");
    const Scenario scenario(replaced(text, "^1^@\n^0^0^1^d^3^0^@", "^1^@\n^0^1^1^d^3^0^@"));
    SessionDriver d;
    DriverOptions o = program_options(3);
    o.continue_on_stop = true;
    ASSERT_TRUE(d.start(scenario.path, o));
    CProductionWnd& plant = production_of(d).engine();
    CPurchasingWnd& store = purchasing_of(d).engine();
    EXPECT_EQ(plant.get_num_materials_in_product(0, 0, 0, 0), 60000);
    store.material(0, 0).stock = 3000000;   // XA for fifty A1
    const RawMaterial& xa = store.material(0, 0);
    const RProduct& a1 = *plant.Products[0];
    const int64_t in_process_at_start = xa.in_process, departed_at_start = a1.departures;
    int64_t issued = 0, month_issued = xa.issued_this_month;
    for (int day = 0; day < 120; ++day) {
        ASSERT_EQ(d.runTicks(480), 480);
        // The month's count starts again at a month's end, last month's kept.
        issued += xa.issued_this_month >= month_issued ? xa.issued_this_month - month_issued
                                                       : xa.issued_last_month - month_issued + xa.issued_this_month;
        month_issued = xa.issued_this_month;
        const int64_t finished = departed_at_start - a1.departures;   // A1 units delivered to finished goods
        ASSERT_EQ(xa.in_process - in_process_at_start, issued - 60000 * finished)
            << "day " << day << ": " << finished << " A1 finished";
    }
    EXPECT_GE(issued, 600000) << "A1 was made from XA";
    EXPECT_GE(departed_at_start - a1.departures, 5) << "and A1 reached finished goods";
}
