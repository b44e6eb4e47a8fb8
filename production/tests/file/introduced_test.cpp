// A product introduced during the run: its state saves with its market pair and loads back into a
// fresh plant, which brings the product in again before reading its record.
#include "support/sim.h"
#include <gtest/gtest.h>

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::logic_error("fixture text not found: " + from);
    return text.replace(at, from.size(), to);
}

// The sample's A3 comes in during the run: J5 on M2 makes it from one XA and one U1 in 30
// minutes a batch of 5. Marketing knows A1, A2 and A3.
struct PlantWithA3 : Sim {
    explicit PlantWithA3(uint32_t seed) : Sim(sample_plant_text(), seed) { marketing.products = 3; }
};

// The sample without A3 and its job.
std::string without_a3()
{
    std::string t = sample_plant_text();
    t = replaced(t, "[RJobs]\n^5^@", "[RJobs]\n^4^@");
    t = replaced(t, "^1^h^1^30^1^3^@\n^2^@\n^0^0^1^g^1^0^@\n^2^1^1^f^1^0^@\n^0^0^@\n$\n", "");
    t = replaced(t, "[RProducts]\n^4^@", "[RProducts]\n^3^@");
    t = replaced(t, "^A3^4^0^0^0^1^480^0^0^1^@\n", "");
    return t;
}

} // namespace

TEST(IntroducedProduct, ActivationPutsProductAndJobIntoTheirPlaces)
{
    PlantWithA3 s(1);
    ASSERT_EQ(s.prod.Products.size(), 3u);
    ASSERT_EQ(s.prod.Jobs[4], nullptr);
    EXPECT_FALSE(s.prod.activate_new_product(0, 0)) << "A1 is not waiting to be introduced";
    EXPECT_FALSE(s.prod.activate_new_product(0, 1)) << "nor is A2";

    ASSERT_TRUE(s.prod.activate_new_product(0, 2));
    ASSERT_EQ(s.prod.Products.size(), 4u);
    const RProduct& a3 = *s.prod.Products[3];
    EXPECT_STREQ(a3.code, "A3");
    EXPECT_EQ(a3.position, 3);
    ASSERT_NE(s.prod.Jobs[4], nullptr);
    const RJob& j5 = *s.prod.Jobs[4];
    EXPECT_EQ(j5.product_position, 3);
    EXPECT_EQ(j5.product, &a3);
    EXPECT_EQ(j5.machine, s.prod.Machines[1].get());
    EXPECT_EQ(j5.role, 2);
    EXPECT_EQ(j5.parent, 3);
    EXPECT_EQ(j5.work_content, 9);   // 30/5 + 1 x 3 (U1's J3)
    EXPECT_TRUE(s.prod.New_Jobs.empty());
    EXPECT_EQ(s.prod.find_product(0, 2), 3);
    EXPECT_FALSE(s.prod.activate_new_product(0, 2)) << "a second activation finds nothing waiting";
}

TEST(IntroducedProduct, StateAfterIntroductionLoadsIntoAFreshPlant)
{
    PlantWithA3 s(4);
    s.seed_u1(40);
    s.order_a1(3);
    s.run(480);
    ASSERT_TRUE(s.prod.activate_new_product(0, 2));
    s.prod.add_order(0, 2, 30, ORDER_CUSTOMER, KIND_PRODUCT, 5);
    s.order_a1(2);
    s.run(480 + 60);   // an hour into the next day: A3's work order is on the floor
    bool a3_open = false;
    for (const auto& wo : s.prod.Work_Orders)
        a3_open = a3_open || wo->product_position() == 3;
    ASSERT_TRUE(a3_open);

    const std::vector<uint8_t> saved = s.prod.save_plant();
    PlantWithA3 fresh(9);
    std::string error;
    ASSERT_TRUE(fresh.prod.load_plant(saved, error)) << error;
    ASSERT_EQ(fresh.prod.Products.size(), 4u);
    EXPECT_STREQ(fresh.prod.Products[3]->code, "A3");
    EXPECT_EQ(fresh.prod.save_plant(), saved);

    // Loading over the plant that wrote it keeps the product where it is.
    ASSERT_TRUE(s.prod.load_plant(saved, error)) << error;
    EXPECT_EQ(s.prod.save_plant(), saved);

    // The fresh plant finishes the A3 order it took over.
    const int before = fresh.marketing.delivered;
    fresh.purchasing.stock[0] = 100;
    fresh.purchasing.stock[1] = 100;
    fresh.run(5 * 480);
    int a3_delivered = 0;
    for (const auto& u : fresh.marketing.stock_updates)
        if (u.product == 2)
            a3_delivered += u.units;
    EXPECT_GT(fresh.marketing.delivered, before);
    EXPECT_GT(a3_delivered, 0);
    EXPECT_EQ(fresh.prod.Products[3]->on_order, 0);
}

TEST(IntroducedProduct, APairThatNamesNoWaitingProductIsRefused)
{
    PlantWithA3 s(2);
    ASSERT_TRUE(s.prod.activate_new_product(0, 2));
    const std::vector<uint8_t> saved = s.prod.save_plant();
    {
        SCOPED_TRACE("the plant that loads it has no A3 to introduce");
        Sim plain(without_a3(), 2);
        plain.marketing.products = 3;
        std::string error;
        EXPECT_FALSE(plain.prod.load_plant(saved, error));
        EXPECT_EQ(error, "bad products data");
    }
    {
        SCOPED_TRACE("Marketing no longer knows A3");
        PlantWithA3 other(2);
        other.marketing.products = 2;
        std::string error;
        EXPECT_FALSE(other.prod.load_plant(saved, error));
        EXPECT_EQ(error, "bad products data");
    }
}

TEST(IntroducedProduct, DeactivationPutsItBackWhereItWaited)
{
    PlantWithA3 s(1);
    EXPECT_FALSE(s.prod.deactivate_new_product(0, 2)) << "A3 is not in the plant yet";
    ASSERT_TRUE(s.prod.activate_new_product(0, 2));
    s.prod.add_order(0, 2, 4, ORDER_CUSTOMER, KIND_PRODUCT, 3);   // a free order made while it waited to start
    EXPECT_FALSE(s.prod.deactivate_new_product(0, 0)) << "A1 was never brought in";
    EXPECT_FALSE(s.prod.deactivate_new_product(0, 1)) << "nor was A2";
    ASSERT_TRUE(s.prod.deactivate_new_product(0, 2));
    ASSERT_EQ(s.prod.Products.size(), 3u);
    ASSERT_EQ(s.prod.New_Products.size(), 1u);
    ASSERT_NE(s.prod.New_Products[0], nullptr);
    EXPECT_STREQ(s.prod.New_Products[0]->code, "A3");
    EXPECT_EQ(s.prod.New_Products[0]->on_order, 0);   // its free order went with its counters
    EXPECT_TRUE(s.prod.prd_orders.empty());
    EXPECT_EQ(s.prod.Jobs[4], nullptr);
    ASSERT_EQ(s.prod.New_Jobs.size(), 1u);
    EXPECT_EQ(s.prod.New_Jobs[0]->product_position, 0);
    EXPECT_EQ(s.prod.find_new_product(0, 2), 0);
    // And it can come in again.
    ASSERT_TRUE(s.prod.activate_new_product(0, 2));
    EXPECT_NE(s.prod.Jobs[4], nullptr);
}

TEST(IntroducedProduct, DeactivationRefusedWhileItHasWork)
{
    PlantWithA3 s(1);
    ASSERT_TRUE(s.prod.activate_new_product(0, 2));
    s.exact_work_orders();
    s.prod.add_order(0, 2, 4, ORDER_CUSTOMER, KIND_PRODUCT, 3);
    s.prod.plan_work_orders(1);
    ASSERT_EQ(s.prod.Work_Orders.size(), 1u);
    EXPECT_FALSE(s.prod.deactivate_new_product(0, 2));
    EXPECT_EQ(s.prod.Products.size(), 4u);
}
