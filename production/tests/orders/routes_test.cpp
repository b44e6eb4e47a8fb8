// Route collection and the product queries Marketing and Finance read.
#include "support/sim.h"
#include <gtest/gtest.h>

TEST(RouteQueries, CollectedRouteOfTheSample)
{
    Sim s;
    std::vector<RouteInfo> route;
    s.prod.collect_route_info({KIND_PRODUCT, 0, 2}, route, 0, 0, false, nullptr);
    // A1's box in column i, J2 its final job, then J2's inputs: J1 (and its XA), XB, U1 (stocked: not expanded).
    ASSERT_EQ(route.size(), 6u);
    EXPECT_EQ(route[0].item.kind, KIND_PRODUCT);
    EXPECT_EQ(route[0].x, CProductionWnd::route_column_x('i'));
    EXPECT_EQ(route[0].parent_x, -1);
    EXPECT_EQ(route[1].item.kind, KIND_JOB);
    EXPECT_EQ(route[1].item.index, 1);
    EXPECT_EQ(route[1].colour, -1);
    EXPECT_EQ(route[1].x, CProductionWnd::route_column_x('h'));
    EXPECT_EQ(route[1].y, CProductionWnd::route_row_y(1));
    EXPECT_EQ(route[2].item.kind, KIND_JOB);
    EXPECT_EQ(route[2].colour, 14);
    EXPECT_EQ(route[2].parent_x, route[1].x);
    EXPECT_EQ(route[3].item.kind, KIND_RAW);   // J1's XA
    EXPECT_EQ(route[3].item.quantity, 2);
    EXPECT_EQ(route[4].item.kind, KIND_RAW);   // J2's XB, two per part
    EXPECT_EQ(route[4].item.quantity, 4);
    EXPECT_EQ(route[4].colour, 11);
    EXPECT_EQ(route[5].item.kind, KIND_PRODUCT);
    EXPECT_EQ(route[5].colour, 15);

    // Expanded, the common part U1 sits beside the box it feeds, its job J3 and J3's XA under it.
    std::vector<RouteInfo> all;
    s.prod.collect_route_info({KIND_PRODUCT, 0, 1}, all, 0, 0, true, nullptr);
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[6].item.kind, KIND_JOB);
    EXPECT_EQ(all[6].item.index, 2);
    EXPECT_EQ(all[6].x, all[5].x - CProductionWnd::route_column_x('f') + CProductionWnd::route_column_x('e'));
    EXPECT_EQ(all[6].y, all[5].y);
    EXPECT_EQ(all[6].parent_x, all[5].x);
}

TEST(RouteQueries, QuantitiesDownALongRouteStopAtTheLargestCount)
{
    Sim s;
    // Every input 60000 per part: J2's J1 takes 60000 x 60000 = 3.6e9 units for one A1, past 32 bits.
    for (int j = 0; j < 3; ++j)
        for (RInp& in : s.prod.job(j)->inputs)
            in.quantity = 60000;
    std::vector<RouteInfo> route;
    s.prod.collect_route_info({KIND_PRODUCT, 0, 60000}, route, 0, 0, true, nullptr);
    ASSERT_GE(route.size(), 4u);
    EXPECT_EQ(route[2].item.kind, KIND_JOB);
    EXPECT_EQ(route[2].item.quantity, INT32_MAX);
    EXPECT_EQ(route[3].item.quantity, INT32_MAX);   // J1's XA: 60000^3
    for (const RouteInfo& r : route)
        EXPECT_GT(r.item.quantity, 0);
}

// The plant admits a route while no level of it needs more than 32,767 of
// an input for one unit; the levels are not summed. J1 taking 30,000 XA
// and U1's J3 taking 30,000 XA are each within it, and one A1 then holds
// 60,000 XA. Marketing lowers Purchasing's in-process units by this count
// for every unit it receives, so a count cut to 16 bits leaves 27,233 XA a
// unit in process for good.
TEST(RouteQueries, MaterialsInAProductSummedPastSixteenBits)
{
    Sim s;
    for (int j : {0, 2})
        for (RInp& in : s.prod.job(j)->inputs)
            if (in.kind == KIND_RAW)
                in.quantity = 30000;
    int bad_job = -1;
    size_t bad_input = 0;
    ASSERT_FALSE(s.prod.find_route_past_bound(bad_job, bad_input)) << "the plant admits this route";
    EXPECT_EQ(s.prod.get_num_materials_in_product(0, 0, 0, 0), 60000);
}

TEST(RouteQueries, MaterialCostCountsAndMinutes)
{
    Sim s;
    s.prod.selection[2] = 1;
    // XA at 2.5 (one in J1) and XB at 6.25 (two in J2); U1 is taken from stock and, with no
    // market pair, costed by its own position: one XA in J3. 2.5 + 12.5 + 2.5 = 17.5.
    EXPECT_FLOAT_EQ(s.prod.get_material_cost_of_product(0, 0), 2.5f + 2 * 6.25f + 2.5f);
    EXPECT_FLOAT_EQ(s.prod.get_material_cost_of_product(-1, 1), 2.5f) << "U1 itself";
    EXPECT_EQ(s.prod.selection[2], 0);
    // Expanded: one XA in J1 and one in U1's J3; J2 takes two XB.
    EXPECT_EQ(s.prod.get_num_materials_in_product(0, 0, 0, 0), 2);
    EXPECT_EQ(s.prod.get_num_materials_in_product(0, 0, 0, 1), 2);
    EXPECT_EQ(s.prod.get_num_materials_in_product(0, 3, 0, 0), 0) << "no such product";
    // A bought U1 is the material of its own code.
    s.prod.Products[1]->buy = 1;
    EXPECT_EQ(s.prod.get_num_materials_in_product_ex(0, 0, 0), 1);
    EXPECT_EQ(s.prod.get_process_minutes_per_unit(0, 0), 5 + 40 / 5);   // a bought U1 takes no minutes
    s.prod.Products[1]->buy = 0;
    EXPECT_EQ(s.prod.get_process_minutes_per_unit(0, 0), 5 + 40 / 5 + 3);
    EXPECT_EQ(s.prod.get_product_name(1), "U1");
    EXPECT_EQ(s.prod.get_product_name(7), "");
    EXPECT_EQ(s.prod.can_produce_product(0), 1);
}

// A product's materials are worked out once from its route and kept: every unit delivered to
// finished goods asks for them. They are worked out again where the routes change: a part made
// or bought, a product brought in or taken out, a saved plant read (its jobs' inputs with it).
TEST(RouteQueries, AProductsMaterialsAreKeptUntilItsRoutesChange)
{
    using Units = std::vector<std::pair<int, int>>;   // family x 10 + material, units
    const auto materials = [](Sim& s, int16_t f, int16_t p) {
        std::vector<ProductMaterial> out;
        s.prod.materials_in_product(f, p, out);
        Units units;
        for (const ProductMaterial& m : out)
            units.emplace_back(m.family * 10 + m.material, m.units);
        return units;
    };
    {
        SCOPED_TRACE("asked a thousand times, walked once");
        Sim s;
        EXPECT_EQ(materials(s, 0, 0), (Units{{0, 2}, {1, 2}}));   // XA 2 (J1, U1's J3), XB 2 (J2)
        const int one_walk = s.purchasing.code_lookups;
        std::vector<ProductMaterial> out;
        for (int i = 0; i < 1000; ++i)
            s.prod.materials_in_product(0, 0, out);
        EXPECT_EQ(s.purchasing.code_lookups, one_walk);
        EXPECT_EQ(s.prod.get_num_materials_in_product(0, 0, 0, 1), 2);
        EXPECT_EQ(s.purchasing.code_lookups, one_walk);
    }
    {
        SCOPED_TRACE("U1 bought, then made again");
        Sim s;
        EXPECT_EQ(materials(s, 0, 0), (Units{{0, 2}, {1, 2}}));
        s.prod.Products[1]->buy = 1;   // as the Make or Buy dialog leaves it: U1 comes from the store
        EXPECT_EQ(materials(s, 0, 0), (Units{{0, 1}, {1, 2}}));
        s.prod.Products[1]->buy = 0;
        EXPECT_EQ(materials(s, 0, 0), (Units{{0, 2}, {1, 2}}));
    }
    {
        SCOPED_TRACE("A3 brought in (J5: one XA and one U1, whose J3 takes one XA), then taken out");
        Sim s;
        s.marketing.products = 3;
        EXPECT_EQ(materials(s, 0, 2), Units{});
        ASSERT_TRUE(s.prod.activate_new_product(0, 2));
        EXPECT_EQ(materials(s, 0, 2), (Units{{0, 2}}));
        EXPECT_EQ(materials(s, 0, 0), (Units{{0, 2}, {1, 2}}));
        ASSERT_TRUE(s.prod.deactivate_new_product(0, 2));
        EXPECT_EQ(materials(s, 0, 2), Units{});
    }
    {
        SCOPED_TRACE("a saved plant whose J1 took three XA a part");
        Sim s;
        for (RInp& in : s.prod.job(0)->inputs)
            if (in.kind == KIND_RAW)
                in.quantity = 3;
        const std::vector<uint8_t> saved = s.prod.save_plant();
        for (RInp& in : s.prod.job(0)->inputs)
            if (in.kind == KIND_RAW)
                in.quantity = 1;
        EXPECT_EQ(materials(s, 0, 0), (Units{{0, 2}, {1, 2}}));
        std::string error;
        ASSERT_TRUE(s.prod.load_plant(saved, error)) << error;
        EXPECT_EQ(materials(s, 0, 0), (Units{{0, 4}, {1, 2}}));
    }
}
