// The plant loader on the sample plant and on damaged copies of it.
#include "support/sample_builder.h"
#include "support/sim.h"
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

// The sample with one line replaced (the first line equal to `from`, after `after`).
std::string edit(std::string text, const std::string& after, const std::string& from, const std::string& to)
{
    const size_t a = text.find(after);
    const size_t at = text.find(from + "\n", a == std::string::npos ? 0 : a);
    if (at == std::string::npos)
        throw std::logic_error("fixture line not found: " + from);
    text.replace(at, from.size(), to);
    return text;
}

std::string with_line(const std::string& after, const std::string& from, const std::string& to)
{
    return edit(sample_plant_text(), after, from, to);
}

const char* const M1 = "^20^40^7^0^14^0^10^2^100^1^M1^30^1^2^2^50000^3^2^10^@";
const char* const M2 = "^260^40^7^0^14^0^5^1^100^2^M2^45^1^2^2^80000^4^3^5^-1^@";

} // namespace

TEST(PlantLoader, SamplePlant)
{
    Sim s;
    CProductionWnd& p = s.prod;
    ASSERT_EQ(p.Machines.size(), 2u);
    ASSERT_EQ(p.Jobs.size(), 5u);
    ASSERT_EQ(p.Products.size(), 3u);
    const RMachine& m1 = *p.Machines[0];
    EXPECT_STREQ(m1.name, "M1");
    EXPECT_EQ(m1.rule, RULE_FIFO);
    EXPECT_EQ(m1.acceptance, 1);
    EXPECT_EQ(m1.schedule_option, 1);
    EXPECT_EQ(m1.setup_time, 30);
    EXPECT_EQ(m1.batch_size, 10);
    EXPECT_EQ(m1.planning_batch, 10);
    EXPECT_EQ(m1.buffer_capacity, NO_LIMIT);
    EXPECT_EQ(m1.active_units, 1);
    EXPECT_EQ(m1.max_units, 2);
    EXPECT_EQ(m1.Break_Table.thresholds, (std::vector<uint16_t>{20000, 30000, 32767}));
    EXPECT_EQ(m1.Times_Table.values, (std::vector<uint16_t>{90, 100, 115}));
    EXPECT_FLOAT_EQ(m1.production_pct[0], 72.0f);
    EXPECT_FLOAT_EQ(m1.production_pct_last, 72.0f);
    const RMachine& m2 = *p.Machines[1];
    EXPECT_EQ(m2.active_units, 2);
    EXPECT_EQ(m2.buffer_capacity, NO_LIMIT);   // -1: the constraint's buffer takes any work order
    EXPECT_EQ(m2.Units[1]->last_job, 1);
    EXPECT_EQ(m2.Units[1]->current_job, p.Jobs[1].get());

    const RJob& j2 = *p.Jobs[1];
    EXPECT_STREQ(j2.name, "J2");
    EXPECT_EQ(j2.machine, &m2);
    EXPECT_FLOAT_EQ(j2.minutes_per_part, 8.0f);   // 40 per batch / planning batch 5
    ASSERT_EQ(j2.inputs.size(), 3u);
    EXPECT_EQ(j2.inputs[1].quantity, 2);
    EXPECT_EQ(j2.input_positions[2].letter, 'f');
    EXPECT_EQ(p.Jobs[0]->role, 1);
    EXPECT_EQ(p.Jobs[0]->parent, 1);
    EXPECT_EQ(j2.role, 2);
    EXPECT_EQ(p.Jobs[2]->role, 2);
    EXPECT_EQ(p.Jobs[2]->parent, 1);
    // One A1: 40/5 + 1 x 5 (J1) + 1 x 3 (U1's J3) minutes.
    EXPECT_EQ(j2.work_content, 16);

    const RProduct& u1 = *p.Products[1];
    EXPECT_STREQ(u1.code, "U1");
    EXPECT_EQ(u1.stock_policy, 1);
    EXPECT_EQ(u1.on_stock, 1);
    EXPECT_EQ(u1.order_up_to, 250);
    EXPECT_EQ(u1.reorder_point, 120);
    EXPECT_EQ(u1.extra_item, 0);
    EXPECT_EQ(p.Products[0]->stock_policy, 0);

    // A2 is made on M2 from XB and U1.
    const RJob& j4 = *p.Jobs[3];
    EXPECT_STREQ(p.Products[2]->code, "A2");
    EXPECT_EQ(p.Products[2]->final_job, 3);
    EXPECT_EQ(j4.role, 2);
    EXPECT_EQ(j4.parent, 2);
    EXPECT_FLOAT_EQ(j4.minutes_per_part, 6.0f);
    EXPECT_EQ(j4.work_content, 9);   // 30/5 + 1 x 3 (U1's J3)
    // A3 comes in during the run: it waits with its job, whose slot stays empty.
    ASSERT_EQ(p.New_Products.size(), 1u);
    EXPECT_STREQ(p.New_Products[0]->code, "A3");
    EXPECT_EQ(p.New_Products[0]->extra_item, 1);
    EXPECT_EQ(p.Jobs[4], nullptr);
    ASSERT_EQ(p.New_Jobs.size(), 1u);
    EXPECT_EQ(p.New_Jobs[0]->job_number, 4);
    EXPECT_EQ(p.New_Jobs[0]->product_position, 0);

    ASSERT_EQ(p.Raw_Ms.size(), 2u);
    EXPECT_STREQ(p.Raw_Ms[1].code, "XB");
    EXPECT_EQ(p.transport->Trans_Units.size(), 2u);
    EXPECT_EQ(p.release_policy, RELEASE_IMMEDIATE);
    EXPECT_EQ(p.constraint_machine, 1);
    EXPECT_EQ(p.display_frequency, 0);
    EXPECT_EQ(p.min_wo_quantity, 10);
    EXPECT_EQ(p.forecast_horizon_days, 7);
    EXPECT_EQ(p.forecast_range_months, 3);
    EXPECT_EQ(p.mrp_lead_time_minutes, 3360);   // seven working days of 480 minutes
    EXPECT_EQ(p.shipping_buffer_hours, 40);
    EXPECT_EQ(p.constraint_buffer_hours, 64);
    EXPECT_EQ(p.assembly_buffer_hours, 40);
    EXPECT_EQ(p.product_priority_on, 0);
}

// The sample's machine panels carry their titles in a colour that reads on
// the panel: brightness apart by at least half the scale (palette colours
// as 0x00BBGGRR, weighted 299/587/114).
TEST(PlantLoader, TheSamplesMachineTitlesReadOnTheirPanels)
{
    Sim s;
    ASSERT_FALSE(s.prod.Machines.empty());
    auto brightness = [](uint32_t c) { return (299 * (c & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * (c >> 16)) / 1000; };
    // The drawing layer's 16 colours by number.
    const uint32_t palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                  0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (const auto& m : s.prod.Machines) {
        SCOPED_TRACE(m->name);
        ASSERT_LT(m->panel_colour, 16);
        ASSERT_LT(m->title_colour, 16);
        EXPECT_GE(std::abs(static_cast<int>(brightness(palette[m->panel_colour])) -
                           static_cast<int>(brightness(palette[m->title_colour]))),
                  128);
    }
}

TEST(PlantLoader, GoodVariants)
{
    {
        SCOPED_TRACE("18 items: planning batch = batch, no buffer limit");
        Sim s(with_line("", M2, "^260^40^7^0^14^0^5^1^100^2^M2^45^1^2^2^80000^4^3^@"));
        EXPECT_EQ(s.prod.Machines[1]->planning_batch, 5);
        EXPECT_EQ(s.prod.Machines[1]->buffer_capacity, NO_LIMIT);
    }
    {
        SCOPED_TRACE("a buffer of 0 or more is the limit");
        Sim s(with_line("", M2, "^260^40^7^0^14^0^5^1^100^2^M2^45^1^2^2^80000^4^3^5^100^@"));
        EXPECT_EQ(s.prod.Machines[1]->buffer_capacity, 100);
    }
    {
        SCOPED_TRACE("release 6 -> manual, range 60 -> 2");
        Sim s(with_line("[PRODUCTION]", "^1^1^40^64^40^@", "^6^1^40^64^40^@"));
        EXPECT_EQ(s.prod.release_policy, RELEASE_MANUAL);
        Sim r(with_line("[PRODUCTION]", "^0^1^1^1^10^0^1^7^3^3360^@", "^0^1^1^1^10^0^1^7^60^3360^@"));
        EXPECT_EQ(r.prod.forecast_range_months, 2);
    }
    for (const char* frequency : {"4", "0", "-3"}) {
        SCOPED_TRACE(std::string("display frequency ") + frequency + " counts as daily");
        Sim s(with_line("[PRODUCTION]", "^0^1^1^1^10^0^1^7^3^3360^@",
                        std::string("^0^") + frequency + "^1^1^10^0^1^7^3^3360^@"));
        EXPECT_EQ(s.prod.display_frequency, std::atoi(frequency) - 1);
        EXPECT_EQ(s.prod.get_display_frequency(), 0);
    }
    for (const char* horizon : {"10", "0", "60"}) {
        SCOPED_TRACE(std::string("forecast horizon ") + horizon + ": no slots, no forecast orders");
        Sim s(with_line("[PRODUCTION]", "^0^1^1^1^10^0^1^7^3^3360^@",
                        std::string("^0^1^1^1^10^0^1^") + horizon + "^3^3360^@"));
        EXPECT_EQ(s.prod.forecast_horizon_days, std::atoi(horizon));
        EXPECT_EQ(s.prod.forecast_slot_count(), 0);
        s.marketing.link = 2;   // forecast; tick 0 is a Monday 08:00 and the month is new
        s.host.new_month = true;
        s.prod.make_forecast_orders();
        EXPECT_TRUE(s.prod.prd_orders.empty());
    }
}

TEST(PlantLoader, EveryBoundRefusesWithTheItemNamed)
{
    struct Bad {
        const char* why;
        std::string after, from, to;
        std::string section;
        int topic, record, item;
    };
    const Bad cases[] = {
        {"machine count", "", "^2^@", "^256^@", "RMachines", 1, 1, 1},
        {"colour", "", M1, "^20^40^16^0^14^0^10^2^100^1^M1^30^1^2^2^50000^3^2^10^@", "RMachines", 2, 1, 3},
        {"batch 0", "", M1, "^20^40^7^0^14^0^0^2^100^1^M1^30^1^2^2^50000^3^2^10^@", "RMachines", 2, 1, 7},
        {"breakdowns", "", M1, "^20^40^7^0^14^0^10^2521^100^1^M1^30^1^2^2^50000^3^2^10^@", "RMachines", 2, 1, 8},
        {"no active unit", "", M1, "^20^40^7^0^14^0^10^2^100^0^M1^30^1^2^2^50000^3^2^10^@", "RMachines", 2, 1, 10},
        {"five units", "", M1, "^20^40^7^0^14^0^10^2^100^5^M1^30^1^2^2^50000^3^2^10^@", "RMachines", 2, 1, 10},
        {"long name", "", M1, "^20^40^7^0^14^0^10^2^100^1^M1X^30^1^2^2^50000^3^2^10^@", "RMachines", 2, 1, 11},
        {"rule 6", "", M1, "^20^40^7^0^14^0^10^2^100^1^M1^30^6^2^2^50000^3^2^10^@", "RMachines", 2, 1, 13},
        {"acceptance 3", "", M1, "^20^40^7^0^14^0^10^2^100^1^M1^30^1^3^2^50000^3^2^10^@", "RMachines", 2, 1, 14},
        {"schedule option 0", "", M1, "^20^40^7^0^14^0^10^2^100^1^M1^30^1^2^0^50000^3^2^10^@", "RMachines", 2, 1, 15},
        {"delivery months 0", "", M1, "^20^40^7^0^14^0^10^2^100^1^M1^30^1^2^2^50000^0^2^10^@", "RMachines", 2, 1, 17},
        {"max below active", "", M2, "^260^40^7^0^14^0^5^1^100^2^M2^45^1^2^2^80000^4^1^5^-1^@", "RMachines", 3, 1, 18},
        {"max 5", "", M1, "^20^40^7^0^14^0^10^2^100^1^M1^30^1^2^2^50000^3^5^10^@", "RMachines", 2, 1, 18},
        {"planning batch 0", "", M1, "^20^40^7^0^14^0^10^2^100^1^M1^30^1^2^2^50000^3^2^0^@", "RMachines", 2, 1, 19},
        {"table count 0", "", "^3^20000^30000^30^60^120^@", "^0^@", "RMachines", 2, 3, 1},
        {"thresholds descend", "", "^3^20000^30000^30^60^120^@", "^3^30000^20000^30^60^120^@", "RMachines", 2, 3, 3},
        {"threshold too large", "", "^2^16000^30^90^@", "^2^40000^30^90^@", "RMachines", 3, 4, 2},
        {"unit's last job", M1, "^0^@", "^7^@", "RMachines", 2, 2, 1},
        {"job count", "[RJobs]", "^5^@", "^256^@", "RJobs", 1, 1, 1},
        {"time kind", "[RJobs]", "^0^g^2^5^0^0^@", "^2^g^2^5^0^0^@", "RJobs", 2, 1, 1},
        {"job machine", "[RJobs]", "^0^g^2^5^0^0^@", "^0^g^2^5^2^0^@", "RJobs", 2, 1, 5},
        {"job product", "[RJobs]", "^0^g^2^5^0^0^@", "^0^g^2^5^0^5^@", "RJobs", 2, 1, 6},
        {"input kind", "[RJobs]", "^0^0^1^f^2^0^@", "^3^0^1^f^2^0^@", "RJobs", 2, 3, 1},
        {"raw index", "[RJobs]", "^0^0^1^f^2^0^@", "^0^2^1^f^2^0^@", "RJobs", 2, 3, 2},
        {"job index", "[RJobs]", "^1^0^1^g^2^0^@", "^1^5^1^g^2^0^@", "RJobs", 3, 3, 2},
        {"product index", "[RJobs]", "^2^1^1^f^1^0^@", "^2^3^1^f^1^0^@", "RJobs", 3, 5, 2},
        {"input quantity 0", "[RJobs]", "^0^1^2^g^1^0^@", "^0^1^0^g^1^0^@", "RJobs", 3, 4, 3},
        {"route loops", "[RJobs]", "^0^0^1^f^2^0^@", "^1^1^1^f^2^0^@", "RJobs", 3, 3, 2},   // J2 closes the loop
        // One unit of J2 would ask for 32,768 units of a raw material: more than an input stock holds.
        {"a unit's need past the plant's figures", "[RJobs]", "^0^1^2^g^1^0^@", "^0^1^32768^g^1^0^@", "RJobs", 3, 4, 3},
        {"product count", "[RProducts]", "^4^@", "^256^@", "RProducts", 1, 1, 1},
        {"final job", "[RProducts]", "^A1^1^0^0^0^1^480^0^0^@", "^A1^5^0^0^0^1^480^0^0^@", "RProducts", 1, 2, 2},
        {"final job waiting with an introduced product", "[RProducts]", "^A1^1^0^0^0^1^480^0^0^@",
         "^A1^4^0^0^0^1^480^0^0^@", "RProducts", 1, 2, 2},
        {"stock policy 3", "[RProducts]", "^A1^1^0^0^0^1^480^0^0^@", "^A1^1^0^0^0^3^480^0^0^@", "RProducts", 1, 2, 6},
        {"introduced product first", "[RProducts]", "^A1^1^0^0^0^1^480^0^0^@", "^A1^1^0^0^0^1^480^0^0^1^@", "RProducts", 1, 3, 9},   // U1, read after it
        {"transport units 0", "[PRODUCTION]", "^2^@", "^0^@", "PRODUCTION", 1, 1, 1},
        {"planning mode 4", "[PRODUCTION]", "^1^1^@", "^4^1^@", "PRODUCTION", 1, 2, 1},
        {"release 7", "[PRODUCTION]", "^1^1^40^64^40^@", "^7^1^40^64^40^@", "PRODUCTION", 1, 3, 1},
        {"constraint machine", "[PRODUCTION]", "^1^1^40^64^40^@", "^1^2^40^64^40^@", "PRODUCTION", 1, 3, 2},
        {"missing item", "[PRODUCTION]", "^0^1^1^1^10^0^1^7^3^3360^@", "^0^1^1^1^10^0^1^7^3^@", "PRODUCTION", 1, 4, 10},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.why);
        try {
            Sim s(with_line(b.after, b.from, b.to));
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.level, 2);
            EXPECT_EQ(e.section, b.section);
            EXPECT_EQ(e.topic, b.topic);
            EXPECT_EQ(e.record, b.record);
            EXPECT_EQ(e.item, b.item);
        }
    }
}

// A route that comes back to a job is refused as a cycle, with its jobs in words, at the input
// that closes it: the teacher sees which inputs to mend.
TEST(PlantLoader, ARouteCycleIsNamedACycleWithItsJobs)
{
    // J1 takes raw material 0, J2 takes J1 and the common part U1, which J3 makes of raw material 0.
    const std::string j1_raw = "^0^0^1^f^2^0^@", j3_raw = "^0^0^1^d^3^0^@";
    struct Case {
        const char* why;
        std::vector<std::pair<std::string, std::string>> edits;
        int topic, record;
        std::string words;
    };
    const Case cases[] = {
        {"J1 and J2", {{j1_raw, "^1^1^1^f^2^0^@"}}, 3, 3,
         "Production: The route goes round in a cycle: J1 takes an input from J2 and J2 from J1, so none of them could ever start."},
        {"J2 and J3 through the common part U1", {{j3_raw, "^1^1^1^d^3^0^@"}}, 4, 3,
         "Production: The route goes round in a cycle: J2 takes an input from J3 and J3 from J2, so none of them could ever start."},
        {"J1, J3 and J2", {{j1_raw, "^1^2^1^f^2^0^@"}, {j3_raw, "^1^1^1^d^3^0^@"}}, 3, 3,
         "Production: The route goes round in a cycle: J1 takes an input from J3, J3 from J2 and J2 from J1, so none of them "
         "could ever start."},
        {"J3 alone", {{j3_raw, "^1^2^1^d^3^0^@"}}, 4, 3,
         "Production: The route goes round in a cycle: J3 takes an input from itself, so it could never start."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string text = sample_plant_text();
        for (const auto& [from, to] : c.edits)
            text = edit(text, "[RJobs]", from, to);
        try {
            Sim s(text);
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.level, 2);
            EXPECT_EQ(e.section, "RJobs");
            EXPECT_EQ(e.topic, c.topic);
            EXPECT_EQ(e.record, c.record);
            EXPECT_EQ(e.item, 2);
            EXPECT_EQ(e.words, c.words);
        }
    }
}

// A unit's need of an input is the inputs' quantities multiplied down the route: J2 takes 200 of
// J1, J1 200 of raw material 0, so one unit of J2 asks for 40,000 of it, past the 32,767 a stock
// or request of the plant holds; at 163 x 201 = 32,763 it loads.
TEST(PlantLoader, ANeedPastThePlantsFiguresDownTheRouteIsRefused)
{
    const auto route = [](const char* j1_raw, const char* j2_j1) {
        return edit(edit(sample_plant_text(), "[RJobs]", "^0^0^1^f^2^0^@", j1_raw), "[RJobs]", "^1^0^1^g^2^0^@", j2_j1);
    };
    try {
        Sim s(route("^0^0^200^f^2^0^@", "^1^0^200^g^2^0^@"));
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.level, 2);
        EXPECT_EQ(e.section, "RJobs");
        EXPECT_EQ(e.topic, 3);   // J2's input J1: 200 x 200
        EXPECT_EQ(e.record, 3);
        EXPECT_EQ(e.item, 3);
    }
    Sim s(route("^0^0^201^f^2^0^@", "^1^0^163^g^2^0^@"));
    EXPECT_EQ(s.prod.route_need_per_unit(KIND_JOB, 1), 32763);
    EXPECT_EQ(s.prod.route_need_per_unit(KIND_PRODUCT, 0), 32763);   // A1 is made by J2
    EXPECT_EQ(s.prod.largest_work_order(KIND_PRODUCT, 0), 1);
    EXPECT_EQ(s.prod.route_need_per_unit(KIND_JOB, 0), 201);
    EXPECT_EQ(s.prod.largest_work_order(KIND_JOB, 0), 163);          // 163 x 201 = 32,763
}

// A unit's count of one material adds every path of its route: J1 takes XA and feeds J2, J2 takes
// XA itself, and U1's J3, which J2 takes, takes XA too. Each path holds a request's 32,767, but
// 30,000 + 5,536 + 30,000 = 65,536 of XA in one A1 is more than a delivery of 32,767 A1 can take out
// of Purchasing's 32-bit in-process count (65,536 x 32,767 >= 2^31): refused at A1, naming A1 and XA.
// One less loads, and the count is answered whole.
TEST(PlantLoader, AProductsPathsToOneMaterialAddedPastTheBoundAreRefused)
{
    const auto route = [](const char* j2_xa) {
        std::string text = sample_plant_text();
        text = edit(text, "[RJobs]", "^0^0^1^f^2^0^@", "^0^0^30000^f^2^0^@");
        text = edit(text, "[RJobs]", "^0^1^2^g^1^0^@", j2_xa);
        return edit(text, "[RJobs]", "^0^0^1^d^3^0^@", "^0^0^30000^d^3^0^@");
    };
    try {
        Sim s(route("^0^0^5536^g^1^0^@"));
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.level, 2);
        EXPECT_EQ(e.section, "RProducts");
        EXPECT_EQ(e.topic, 1);
        EXPECT_EQ(e.record, 2);   // A1
        EXPECT_EQ(e.item, 2);
        EXPECT_EQ(e.words, "Production: Too much of one material in a product: one A1 takes more than 65535 of XA, "
                           "its route's levels added. Lower the quantities of the inputs that take XA.");
    }
    Sim s(route("^0^0^5535^g^1^0^@"));
    EXPECT_EQ(s.prod.get_num_materials_in_product(0, 0, 0, 0), 65535);
    EXPECT_EQ(s.prod.get_num_materials_in_product(0, 0, 0, 1), 0) << "J2 takes no XB now";
}

TEST(PlantLoader, MissingRecordIsARecordError)
{
    // The first machine loses its idle series: the reader must not take the next topic's record.
    const std::string text = with_line("", "^20^20^20^20^20^20^20^20^20^20^20^20^@\n$", "$");
    try {
        Sim s(text);
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.level, 1);
        EXPECT_EQ(e.topic, 2);
        EXPECT_EQ(e.record, 7);
    }
}


TEST(PlantLoader, LoadedSampleEqualsTheBuiltOneByteForByte)
{
    Sim loaded;
    Fakes f;
    CProductionWnd built(f.host, f.ui, f.marketing, f.purchasing, f.finance);
    sample::build(built);
    EXPECT_EQ(loaded.prod.save_plant(), built.save_plant());
    // And the two run the same: same seed, same orders, same bytes after a day.
    built.Jobs[2]->add_material_to_output(nullptr, 0, 0, 40);
    loaded.seed_u1(40);
    for (CProductionWnd* p : {&loaded.prod, &built})
        p->add_order(0, 0, 6, ORDER_CUSTOMER, KIND_PRODUCT, 5);
    loaded.prod.daily_step(RESTART_NONE);
    built.daily_step(RESTART_NONE);
    for (int i = 0; i < 480; ++i) {
        ++loaded.host.ticks;
        ++f.host.ticks;
        loaded.prod.on_minute();
        built.on_minute();
    }
    EXPECT_EQ(loaded.prod.save_plant(), built.save_plant());
    EXPECT_EQ(loaded.marketing.delivered, 10);   // the order topped up to the minimum work order
}
