// The plant loader: machines, jobs, products and the PRODUCTION settings, every count and index bounded.
#include "production/production_wnd.h"
#include "foundation/datafile.h"
#include "foundation/scenario_items.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// The plant's scenario items, each with its name in the Production dialogs' words and the
// values the engine runs with: the one place a bound is written, for the check and its words.
namespace item {
// RMachines, a machine's first record.
constexpr ScenarioItem machine_x = whole_item(1, "x position", 0, 640);
// Each entry gives the item's number within its record, its words for refusals, and the lowest and
// highest value accepted.
constexpr ScenarioItem machine_y = whole_item(2, "y position", 0, 480);
constexpr ScenarioItem panel_colour = whole_item(3, "panel colour", 0, 15);
constexpr ScenarioItem title_colour = whole_item(4, "title colour", 0, 15);
constexpr ScenarioItem row_colour = whole_item(5, "unit row colour", 0, 15);
constexpr ScenarioItem machine_item6 = whole_item(6, "item 6", 0, 65535);
constexpr ScenarioItem batch_size = whole_item(7, "batch size", 1, 65535);
constexpr ScenarioItem breakdowns = whole_item(8, "breakdowns per week", 0, 2520);
constexpr ScenarioItem break_scale = whole_item(9, "breakdown length percent", 0, 65535);
// A machine's unit count also sets how many unit records follow its first record, and where its
// tables start.
constexpr ScenarioItem units = whole_item(10, "units", 1, MAX_UNITS);
constexpr ScenarioItem machine_name{11, "name"};
constexpr ScenarioItem setup_time = whole_item(12, "setup time", 0, 65535);
constexpr ScenarioItem dispatch_rule = whole_item(13, "dispatch rule", 1, 5);
constexpr ScenarioItem acceptance = whole_item(14, "work order acceptance", 1, 2);
constexpr ScenarioItem schedule_option = whole_item(15, "schedule option", 1, 2);
constexpr ScenarioItem unit_price = whole_item(16, "unit price", 0, 0x7FFFFFFF);
constexpr ScenarioItem delivery_months = whole_item(17, "unit delivery months", 1, 65535);
// From the units it has (item 10).
constexpr ScenarioItem max_units = whole_item(18, "maximum units", 1, MAX_UNITS);
// Read only when the record has at least 19 items. A shorter record takes the machine's batch size
// instead.
constexpr ScenarioItem planning_batch = whole_item(19, "planning batch", 1, 65535);
// Any 32-bit value passes here. load_machine maps a negative capacity to NO_LIMIT and reads the
// item only when the record has 20 items.
constexpr ScenarioItem buffer = whole_item(20, "buffer capacity", INT32_MIN, INT32_MAX);
// A unit's record, and the tables after the units.
constexpr ScenarioItem last_job = whole_item(1, "last job", 0, MAX_JOBS - 1);
constexpr ScenarioItem table_count = whole_item(1, "number of intervals", 1, 255);
// Threshold and value carry item number 0 because read_table gives each one its place with at() as
// it walks the record.
constexpr ScenarioItem threshold = whole_item(0, "threshold", 0, 32767);
constexpr ScenarioItem table_value = whole_item(0, "value", 0, 65535);
// The bounds keep each percent within what the float it is stored in can hold.
constexpr ScenarioItem month_percent = number_item(0, "percent", -3.0e38, 3.0e38);
// RJobs, a job's first record.
constexpr ScenarioItem time_kind = whole_item(1, "time per batch", 0, 1);
// Letters carry no bounds. load_job accepts only a to z.
constexpr ScenarioItem job_letter{2, "column letter"};
constexpr ScenarioItem job_level = whole_item(3, "level", 0, 7);
constexpr ScenarioItem job_time = whole_item(4, "time", 0, 65535);
constexpr ScenarioItem job_machine = whole_item(5, "machine", 0, MAX_MACHINES - 1);
// Products are read after jobs, so this bound is narrowed to the products there from the start in
// check_job_references.
constexpr ScenarioItem job_product = whole_item(6, "product", 0, MAX_PRODUCTS_PLANT - 1);
constexpr ScenarioItem input_count = whole_item(1, "number of inputs", 0, 255);
// An input's record.
constexpr ScenarioItem input_kind = whole_item(1, "kind", 0, 2);
// load_job narrows 254 to the count of the input's kind: Purchasing's materials for a raw
// material, RJobs for a job.
constexpr ScenarioItem input_index = whole_item(2, "index", 0, 254);
constexpr ScenarioItem input_quantity = whole_item(3, "quantity", 1, 65535);
constexpr ScenarioItem input_letter{4, "column letter"};
constexpr ScenarioItem input_level = whole_item(5, "level", 0, 7);
constexpr ScenarioItem input_lead = whole_item(6, "lead", 0, 65535);
// The job's closing record.
constexpr ScenarioItem closing1 = whole_item(1, "first closing value", 0, 65535);
constexpr ScenarioItem closing2 = whole_item(2, "second closing value", 0, 255);
// RProducts, a product's record.
constexpr ScenarioItem product_code{1, "code"};
constexpr ScenarioItem final_job = whole_item(2, "final job", 0, MAX_JOBS - 1);
constexpr ScenarioItem order_up_to = whole_item(3, "order up to level", 0, 65535);
constexpr ScenarioItem reorder_point = whole_item(4, "reorder point", 0, 65535);
constexpr ScenarioItem red_line = whole_item(5, "red line level", 0, 65535);
// Read as 1 or 2 and stored less one, so the engine sees 0 or 1.
constexpr ScenarioItem stock_policy = whole_item(6, "stock policy", 1, 2);
constexpr ScenarioItem mrp_lead = whole_item(7, "MRP lead time", 0, 65535);
constexpr ScenarioItem on_stock = whole_item(8, "units on stock", 0, 65535);
constexpr ScenarioItem lead_days = whole_item(9, "lead days", 0, 65535);
constexpr ScenarioItem introduced = whole_item(10, "introduced later", 0, 65535);
// The counts heading each section.
constexpr ScenarioItem machine_count = whole_item(1, "number of machines", 0, MAX_MACHINES);
constexpr ScenarioItem job_count = whole_item(1, "number of jobs", 0, MAX_JOBS);
constexpr ScenarioItem product_count = whole_item(1, "number of products", 0, MAX_PRODUCTS_PLANT);
// PRODUCTION.
constexpr ScenarioItem transport_units = whole_item(1, "transport units", 1, MAX_TRANSPORT_UNITS);
// Stored less one. A stored 0 leaves the planning countdown at zero, and any other mode starts it
// at the interval.
constexpr ScenarioItem planning_mode = whole_item(1, "work order planning", 1, 3);
constexpr ScenarioItem planning_parameter = whole_item(2, "work order planning interval", 0, 32767);
constexpr ScenarioItem release = whole_item(1, "raw material release", 1, 6);
// Narrowed to the machines of RMachines once their count is known.
constexpr ScenarioItem drum = whole_item(2, "DBR constraint machine", 0, MAX_MACHINES - 1);
constexpr ScenarioItem shipping_buffer = whole_item(3, "DBR shipping buffer hours", 0, 32767);
constexpr ScenarioItem constraint_buffer = whole_item(4, "DBR constraint buffer hours", 0, 32767);
constexpr ScenarioItem assembly_buffer = whole_item(5, "DBR assembly buffer hours", 0, 32767);
constexpr ScenarioItem mrp_setting = whole_item(1, "MRP setting", -32768, 32767);
constexpr ScenarioItem display_frequency = whole_item(2, "display frequency", -32767, 32767);
constexpr ScenarioItem routing_option = whole_item(3, "routing option", -32768, 32767);
constexpr ScenarioItem min_wo_demand = whole_item(4, "minimum work order demand", 0, 32767);
constexpr ScenarioItem min_wo_quantity = whole_item(5, "minimum work order quantity", 0, 32767);
constexpr ScenarioItem red_level_policy = whole_item(6, "red level policy", -32768, 32767);
constexpr ScenarioItem spare_setting = whole_item(7, "item 7", -32767, 32767);
constexpr ScenarioItem forecast_horizon = whole_item(8, "forecast horizon days", -32768, 32767);
constexpr ScenarioItem forecast_range = whole_item(9, "forecast range", 0, 32767);
constexpr ScenarioItem mrp_lead_minutes = whole_item(10, "MRP lead time minutes", 0, 32767);
} // namespace item

// Items past the checks below are trusted by the engine: every bound is tested as it is read,
// and a refusal names the item by the table's words within the scopes' (the machine, the job).
struct Reader {
    // Every read goes through this data source. Reader keeps no state of its own, so each load
    // method makes its own Reader.
    PlantDataSource& d;
    // `why` follows the bounds when other figures set them ("the position of one of the 5 machines").
    int32_t get(const ScenarioItem& it, const std::string& why = {})
    {
        // The item is named before it is read, so a refusal raised while reading points at it by
        // the table's words.
        name_next_item(it.words);
        const int32_t v = d.item_int(it.n);
        // A value outside the item's bounds goes to refuse with item_refusal's words, followed by
        // the caller's why text.
        if (!it.holds(v))
            d.refuse(item_refusal(it, v) + why);
        return v;
    }
    double real(const ScenarioItem& it)
    {
        name_next_item(it.words);
        const double v = d.item_float(it.n);
        if (!it.holds(v))
            d.refuse(item_refusal(it, v));
        return v;
    }
    std::string text(const ScenarioItem& it)
    {
        name_next_item(it.words);
        // Texts and letters carry no bounds here. Each caller checks them and refuses through the
        // refuse member below.
        return d.item_text(it.n);
    }
    char letter(const ScenarioItem& it)
    {
        name_next_item(it.words);
        return d.item_char(it.n);
    }
    // A text or letter the scenario gave, with what it must be.
    void refuse(const ScenarioItem& it, const std::string& value, const std::string& must)
    {
        d.refuse(item_refusal(it.words, value, must));
    }
};

// count_words(1, "machine", "machines") gives "1 machine", and 5 gives "5 machines".
std::string count_words(int n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The record holds the interval count n as item 1, then n - 1 thresholds as items 2 to n, then n
// values as items n+1 to 2n. With n = 3, thresholds are items 2 and 3, values are items 4 to 6,
// and the record needs at least 6 items.
rrandom read_table(Reader& in, int16_t topic, int16_t record, const char* table)
{
    const RecordScope scope(table);
    const int16_t c = in.d.get_record(topic, record);
    const int32_t n = in.get(item::table_count);
    if (c < 2 * n)
        in.d.refuse(scenario_item_name("") + " has " + std::to_string(c) + " items; its " +
                    count_words(n, "interval", "intervals") + " need " + std::to_string(2 * n));
    std::vector<uint16_t> thresholds, values;
    // Starting at -1 lets the first threshold be 0. Each later one must be at least one above the
    // threshold before it, so the thresholds strictly increase.
    int32_t prev = -1;
    for (int16_t i = 2; i <= n; ++i) {
        // Each threshold above the one before it.
        const std::string words = "threshold " + std::to_string(i - 1);
        ScenarioItem it = item::threshold.at(i).within(prev + 1, item::threshold.hi);
        // words lives only for this iteration, and the item keeps just its pointer. It is read by
        // the get call below, before words goes away.
        it.words = words.c_str();
        thresholds.push_back(static_cast<uint16_t>(prev = in.get(it)));
    }
    for (int16_t i = static_cast<int16_t>(n + 1); i <= 2 * n; ++i) {
        const std::string words = "value " + std::to_string(i - n);
        ScenarioItem it = item::table_value.at(i);
        it.words = words.c_str();
        values.push_back(static_cast<uint16_t>(in.get(it)));
    }
    return rrandom(thresholds, values);
}
// A check that could only be made once a later section was read: the item that fails it is
// read again, so that the box's numbers point at it, and refused in words.
void refuse_item(PlantDataSource& data, const char* section, int16_t topic, int16_t record, int16_t item,
                              const std::string& words)
{
    // Moving the source back to the section, record and item makes the refusal point at the
    // failing item, even when the check runs sections later.
    data.find_section(section);
    data.get_record(topic, record);
    data.item_int(item);
    data.refuse(words);
}

// Up to the first NUL or `most` characters, whichever comes first. This covers a name that fills
// its array with no terminator after it.
std::string text_of(const char* chars, size_t most) { return std::string(chars, strnlen(chars, most)); }

} // namespace

void CProductionWnd::load_production_data(PlantDataSource& data)
{
    // Every refusal during the load is worded within the department scope, and within the nested
    // machine, job or product scopes.
    const RecordScope department("Production:");
    plan_changed();
    const RoutesChanging routes(*this);
    // Materials first: job inputs name them by position.
    Raw_Ms.clear();
    load_rm_data_from_purch();
    // An oversized list is only refused when a job input is read, so it stops a plant whose jobs
    // list inputs.
    const bool raw_ok = Raw_Ms.size() <= MAX_RAW_MS;
    // Machines come first because each job's machine index is bounded by M and resolved to a
    // loaded machine. Jobs come next because unit last jobs and product final jobs are checked
    // against J. Products must precede the index checks, and the settings need M for the drum.
    const int M = load_machines(data);
    const int J = load_jobs(data, M, raw_ok);
    check_unit_last_jobs(data, J);
    load_products(data, J);
    check_job_references(data, J);
    check_routes(data);
    load_plant_settings(data, M);
    // This runs after every check, on lists the checks have accepted.
    derive_loaded_figures();
    // A plant that starts under "DBR Contrain" runs its drum from the first day, as one the
    // student puts under it does: without the marks no work waits on the constraint, and every
    // order would be released by its due date less the buffers. A resumed session keeps the
    // marks its state file holds.
    if (release_policy == RELEASE_DBR_CONSTRAINT)
        mark_constraint_routes();
}

int CProductionWnd::load_machines(PlantDataSource& data)
{
    Reader in{data};
    data.find_section("RMachines");
    data.get_record(1, 1);
    // Record 1 of RMachines holds only the count. Machine i is read from topic i+2.
    const int M = in.get(item::machine_count);
    for (int i = 0; i < M; ++i) {
        Machines.push_back(load_machine(data, i));
        // Jobs, the drum and the dialogs find a machine by its name: two of one name are one listed twice.
        const std::string name = text_of(Machines.back()->name, sizeof Machines.back()->name);
        // Each new name is compared with every earlier one. A refusal points at the later
        // machine's name item, on its first record.
        for (int k = 0; k < i; ++k)
            if (name == text_of(Machines[static_cast<size_t>(k)]->name, sizeof Machines[0]->name))
                refuse_item(data, "RMachines", static_cast<int16_t>(i + 2), 1, item::machine_name.n,
                            "Production: machine " + name + " is listed twice (machines " + std::to_string(k + 1) +
                                " and " + std::to_string(i + 1) + " of RMachines); each machine is listed once");
    }
    return M;
}

std::unique_ptr<RMachine> CProductionWnd::load_machine(PlantDataSource& data, int i)
{
    Reader in{data};
    const auto topic = static_cast<int16_t>(i + 2);
    auto m = std::make_unique<RMachine>(*this);
    RMachine& mc = *m;
    mc.number = static_cast<uint8_t>(i);
    RecordScope scope("machine " + std::to_string(i + 1));
    // c is the number of items the record has. Items 19 and 20 are optional and are read only when
    // c reaches them.
    const int16_t c = data.get_record(topic, 1);
    // The name first: every later refusal of the record names the machine by it.
    const std::string name = in.text(item::machine_name);
    // A name of one or two characters is copied without a terminator. text_of reads it back up to
    // the array's size.
    if (name.empty() || name.size() > 2)
        in.refuse(item::machine_name, "'" + name + "'", "one or two characters");
    std::copy(name.begin(), name.end(), mc.name);
    // From here on, refusals name the machine by its name, not its position.
    scope.rename("machine " + name);
    mc.grid_x = static_cast<uint16_t>(in.get(item::machine_x));
    mc.grid_y = static_cast<uint16_t>(in.get(item::machine_y));
    // The panel position is the grid position scaled by the UI's factors, truncated to whole
    // pixels.
    mc.panel_x = static_cast<uint16_t>(static_cast<float>(mc.grid_x) * ui->scale_x());
    mc.panel_y = static_cast<uint16_t>(static_cast<float>(mc.grid_y) * ui->scale_y());
    mc.panel_colour = static_cast<uint8_t>(in.get(item::panel_colour));
    mc.title_colour = static_cast<uint8_t>(in.get(item::title_colour));
    mc.row_colour = static_cast<uint8_t>(in.get(item::row_colour));
    mc.item6 = static_cast<uint16_t>(in.get(item::machine_item6));
    mc.batch_size = static_cast<uint16_t>(in.get(item::batch_size));
    mc.breakdowns_per_week = static_cast<int16_t>(in.get(item::breakdowns));
    mc.break_scale = static_cast<uint16_t>(in.get(item::break_scale));
    const int n = in.get(item::units);
    mc.setup_time = static_cast<uint16_t>(in.get(item::setup_time));
    // The dispatch rule, acceptance and schedule option are read 1-based and stored 0-based.
    mc.rule = static_cast<int16_t>(in.get(item::dispatch_rule) - 1);
    mc.initial_rule = mc.rule;
    mc.acceptance = static_cast<int16_t>(in.get(item::acceptance) - 1);
    mc.schedule_option = static_cast<int16_t>(in.get(item::schedule_option) - 1);
    mc.unit_price = in.get(item::unit_price);
    mc.delivery_months = static_cast<uint16_t>(in.get(item::delivery_months));
    // The maximum may not be below the units the machine starts with.
    mc.max_units = static_cast<uint8_t>(in.get(item::max_units.within(n, item::max_units.hi)));
    mc.planning_batch = c >= item::planning_batch.n ? static_cast<uint16_t>(in.get(item::planning_batch)) : mc.batch_size;
    if (c >= item::buffer.n) {
        const int32_t cap = in.get(item::buffer);
        mc.buffer_capacity = cap < 0 ? NO_LIMIT : cap;
    }
    mc.active_units = static_cast<uint8_t>(n);
    // Units take records 2 to n+1. With n = 2 the units are records 2 and 3, the two tables
    // records 4 and 5, and the three percent series records 6 to 8.
    for (int u = 0; u < n; ++u) {
        const RecordScope unit_scope("unit " + std::to_string(u + 1));
        data.get_record(topic, static_cast<int16_t>(2 + u));
        auto unit = std::make_unique<RMachineUnit>(&mc);
        unit->number = static_cast<uint8_t>(u);
        unit->last_job = static_cast<uint8_t>(in.get(item::last_job));
        mc.Units.push_back(std::move(unit));
    }
    mc.Break_Table = read_table(in, topic, static_cast<int16_t>(2 + n), "breakdown table");
    mc.Times_Table = read_table(in, topic, static_cast<int16_t>(3 + n), "process time table");
    float* series[3] = {mc.setup_pct, mc.break_pct, mc.idle_pct};
    static const char* const series_words[3] = {"setup percent", "breakdown percent", "idle percent"};
    for (int s = 0; s < 3; ++s) {
        const RecordScope series_scope(series_words[s]);
        data.get_record(topic, static_cast<int16_t>(4 + n + s));
        // Each series record holds twelve monthly percents as items 1 to 12.
        for (int16_t k = 1; k <= 12; ++k) {
            const std::string words = "month " + std::to_string(k);
            ScenarioItem it = item::month_percent.at(k);
            it.words = words.c_str();
            series[s][k - 1] = static_cast<float>(in.real(it));
        }
    }
    // Production time is what setup, breakdown and idle leave of 100 percent: 10, 5 and 5 leave
    // 80.
    for (int k = 0; k < 12; ++k)
        mc.production_pct[k] = 100.0f - mc.setup_pct[k] - mc.break_pct[k] - mc.idle_pct[k];
    // December's figures are rounded up to one decimal: 80.04 becomes ceil(800.4) / 10 = 80.1.
    mc.production_pct_last = std::ceil(mc.production_pct[11] * 10.0f) / 10.0f;
    mc.setup_pct_last = std::ceil(mc.setup_pct[11] * 10.0f) / 10.0f;
    mc.break_pct_last = std::ceil(mc.break_pct[11] * 10.0f) / 10.0f;
    return m;
}

int CProductionWnd::load_jobs(PlantDataSource& data, int M, bool raw_ok)
{
    Reader in{data};
    data.find_section("RJobs");
    data.get_record(1, 1);
    // As with machines, job i is read from topic i+2 after record 1's count.
    const int J = in.get(item::job_count);
    for (int i = 0; i < J; ++i)
        Jobs.push_back(load_job(data, i, M, J, raw_ok));
    // One place of a product's route diagram (its column letter and level) holds one job:
    // two there are one job listed twice.
    for (int i = 0; i < J; ++i)
        for (int k = 0; k < i; ++k) {
            const RJob& a = *Jobs[static_cast<size_t>(k)];
            const RJob& b = *Jobs[static_cast<size_t>(i)];
            // Each later job is compared with every earlier one on product, column letter and
            // level. A refusal points at the later job's letter item.
            if (a.product_position == b.product_position && a.letter == b.letter && a.level == b.level)
                refuse_item(data, "RJobs", static_cast<int16_t>(i + 2), 1, item::job_letter.n,
                            "Production: job " + text_of(b.name, sizeof b.name) + " is listed twice: " +
                                text_of(a.name, sizeof a.name) + " is already at column " + std::string(1, b.letter) +
                                ", level " + std::to_string(b.level) + " of product " +
                                std::to_string(b.product_position) + "'s route; each place of a route holds one job");
        }
    return J;
}

std::unique_ptr<RJob> CProductionWnd::load_job(PlantDataSource& data, int i, int M, int J, bool raw_ok)
{
    Reader in{data};
    const auto topic = static_cast<int16_t>(i + 2);
    auto j = std::make_unique<RJob>(*this);
    j->job_number = static_cast<uint8_t>(i);
    // The job is named by its 1-based number modulo 1000: job 0 is J1.
    std::snprintf(j->name, sizeof j->name, "J%d", (j->job_number + 1) % 1000);
    const RecordScope scope("job " + text_of(j->name, sizeof j->name));
    // Record 1 holds the job's own items, record 2 its input count, records 3 to c+2 its inputs,
    // and record c+3 the closing record.
    data.get_record(topic, 1);
    j->time_kind = static_cast<int16_t>(in.get(item::time_kind));
    const char letter = in.letter(item::job_letter);
    if (!(letter >= 'a' && letter <= 'z'))
        in.refuse(item::job_letter, "'" + std::string(1, letter) + "'", "a letter from a to z");
    j->letter = letter;
    j->level = static_cast<uint8_t>(in.get(item::job_level));
    j->time = static_cast<uint16_t>(in.get(item::job_time));
    // With no machines the bound 0 to M-1 would be empty, so the job is refused in words first.
    if (M < 1)
        in.d.refuse("Production: job " + text_of(j->name, sizeof j->name) +
                    " needs a machine, and RMachines lists none");
    j->machine_number = static_cast<uint16_t>(
        in.get(item::job_machine.within(0, M - 1),
               " (the position of one of the " + count_words(M, "machine", "machines") + " of RMachines, from 0)"));
    j->product_position = static_cast<uint16_t>(in.get(item::job_product));
    int c = 0;
    {
        const RecordScope inputs("inputs");
        data.get_record(topic, 2);
        c = in.get(item::input_count);
    }
    for (int k = 0; k < c; ++k) {
        const RecordScope input("input " + std::to_string(k + 1));
        data.get_record(topic, static_cast<int16_t>(3 + k));
        RInp inp;
        inp.kind = static_cast<int16_t>(in.get(item::input_kind));
        // A raw material by its place in Purchasing's list, a job by its place in RJobs.
        const int limit = inp.kind == KIND_RAW ? static_cast<int>(Raw_Ms.size()) : inp.kind == KIND_JOB ? J : 255;
        static const char* const kinds[3] = {"raw material", "job", "product"};
        if (limit < 1)
            in.d.refuse(scenario_item_name("") + " is a " + kinds[inp.kind] + ", and the scenario lists none");
        ScenarioItem index = item::input_index.within(0, limit - 1);
        const std::string words = std::string(kinds[inp.kind]) + " index";
        index.words = words.c_str();
        inp.index = static_cast<uint8_t>(in.get(
            index, inp.kind == KIND_RAW ? " (a material's place among Purchasing's " + count_words(limit, "material", "materials") + ", from 0)"
                   : inp.kind == KIND_JOB ? " (a job of RJobs, from 0)" : std::string()));
        // The check runs for each input, of any kind, so a plant whose jobs list no inputs is not
        // refused for Purchasing's count.
        if (!raw_ok)
            in.d.refuse("Production: Purchasing lists " + std::to_string(Raw_Ms.size()) +
                        " materials; the plant finds at most " + std::to_string(MAX_RAW_MS));
        inp.quantity = static_cast<uint16_t>(in.get(item::input_quantity));
        const char pl = in.letter(item::input_letter);
        if (!(pl >= 'a' && pl <= 'z'))
            in.refuse(item::input_letter, "'" + std::string(1, pl) + "'", "a letter from a to z");
        const auto lv = static_cast<uint8_t>(in.get(item::input_level));
        inp.lead = static_cast<uint16_t>(in.get(item::input_lead));
        j->inputs.push_back(inp);
        // input_positions runs in step with inputs. Entry k holds the input's number, column
        // letter and level in the route diagram.
        j->input_positions.push_back({static_cast<uint8_t>(k), pl, lv});
    }
    {
        const RecordScope closing("closing record");
        data.get_record(topic, static_cast<int16_t>(3 + c));
        j->closing1 = static_cast<uint16_t>(in.get(item::closing1));
        j->closing2 = static_cast<uint8_t>(in.get(item::closing2));
    }
    // machine_number was read against M, the count of machines just loaded into Machines.
    j->set_machine(Machines[j->machine_number].get());
    return j;
}

void CProductionWnd::check_unit_last_jobs(PlantDataSource& data, int J)
{
    // Units name their last job by number.
    for (size_t m = 0; m < Machines.size(); ++m)
        for (size_t u = 0; u < Machines[m]->Units.size(); ++u)
            if (const int last = Machines[m]->Units[u]->last_job; last >= J) {
                const RecordScope machine("machine " + text_of(Machines[m]->name, sizeof Machines[m]->name) + " unit " +
                                          std::to_string(u + 1));
                refuse_item(data, "RMachines", static_cast<int16_t>(m + 2), static_cast<int16_t>(2 + u), 1,
                            item_refusal(item::last_job.within(0, J - 1), last) + " (a job of RJobs, from 0)");
            }
}

void CProductionWnd::load_products(PlantDataSource& data, int J)
{
    Reader in{data};
    data.find_section("RProducts");
    // Unlike machines and jobs, every product shares topic 1. The count is record 1 and product i
    // is record i+2.
    data.get_record(1, 1);
    const int P = in.get(item::product_count);
    bool introduced_seen = false;
    std::vector<std::string> codes;
    for (int i = 0; i < P; ++i) {
        RecordScope scope("product " + std::to_string(i + 1));
        // c lets an older record without item 10 count as a product there from the start.
        const int16_t c = data.get_record(1, static_cast<int16_t>(i + 2));
        auto p = std::make_unique<RProduct>();
        const std::string code = in.text(item::product_code);
        if (code.empty() || code.size() > 2)
            in.refuse(item::product_code, "'" + code + "'", "one or two characters");
        // Products are found by their position: a second record of one code shifts every
        // later product's place and runs another route under its code.
        for (size_t k = 0; k < codes.size(); ++k)
            if (codes[k] == code)
                data.refuse("Production: product " + code + " is listed twice (records " + std::to_string(k + 2) +
                            " and " + std::to_string(i + 2) + " of RProducts); each product is listed once");
        codes.push_back(code);
        scope.rename("product " + code);
        std::copy(code.begin(), code.end(), p->code);
        if (J < 1)
            data.refuse("Production: product " + code + " needs a final job, and RJobs lists none");
        // The final job is bounded by J here. check_job_references later refuses one that left
        // Jobs with an introduced product.
        p->final_job = static_cast<uint16_t>(in.get(item::final_job.within(0, J - 1)));
        p->order_up_to = static_cast<uint16_t>(in.get(item::order_up_to));
        p->reorder_point = static_cast<uint16_t>(in.get(item::reorder_point));
        p->red_line_level = static_cast<uint16_t>(in.get(item::red_line));
        p->stock_policy = static_cast<int16_t>(in.get(item::stock_policy) - 1);
        p->mrp_lead_time = static_cast<uint16_t>(in.get(item::mrp_lead));
        p->on_stock = static_cast<uint16_t>(in.get(item::on_stock));
        p->lead_days = static_cast<uint16_t>(in.get(item::lead_days));
        p->extra_item = c >= item::introduced.n ? static_cast<uint16_t>(in.get(item::introduced)) : 0;
        // Introduced products must come last, or the positions of the others would shift.
        if (introduced_seen && p->extra_item == 0)
            data.refuse(scenario_item_name("") +
                        " is there from the start, but follows a product introduced later; the products "
                        "introduced later come last");
        introduced_seen = introduced_seen || p->extra_item != 0;
        // A product there from the start takes its index in Products. Products A and B at the
        // start, then C introduced later, give A 0, B 1, and C index 0 in New_Products.
        if (p->extra_item == 0) {
            p->position = static_cast<uint16_t>(Products.size());
            Products.push_back(std::move(p));
            continue;
        }
        p->position = static_cast<uint16_t>(New_Products.size());
        // Jobs whose product_position is this record's index i move to New_Jobs and take the
        // product's New_Products index. Each slot left behind in Jobs holds a null pointer, which
        // the null checks in later loops skip.
        for (auto& slot : Jobs)
            if (slot && slot->product_position == i) {
                slot->product_position = p->position;
                New_Jobs.push_back(std::move(slot));
            }
        New_Products.push_back(std::move(p));
    }
}

void CProductionWnd::check_job_references(PlantDataSource& data, int J)
{
    const int P = static_cast<int>(Products.size());
    // Built only when a refusal needs it.
    auto products_words = [&] { return " (the position of one of the " + count_words(P, "product", "products") +
                                       " of RProducts there from the start, from 0)"; };
    // Job, product and input indices that only now can be checked.
    for (int i = 0; i < J; ++i) {
        const RJob* j = job(i);
        if (!j)
            continue;
        const RecordScope scope("job " + text_of(j->name, sizeof j->name));
        // Only jobs still in Jobs are checked, so a product position must be one of the products
        // there from the start.
        if (j->product_position >= Products.size())
            refuse_item(data, "RJobs", static_cast<int16_t>(i + 2), 1, item::job_product.n,
                        P == 0 ? scenario_item_name(item::job_product.words) + " is " +
                                     std::to_string(j->product_position) + "; RProducts lists no product"
                               : item_refusal(item::job_product.within(0, P - 1), j->product_position) + products_words());
        for (size_t k = 0; k < j->inputs.size(); ++k)
            if (j->inputs[k].kind == KIND_PRODUCT && j->inputs[k].index >= Products.size()) {
                const RecordScope input("input " + std::to_string(k + 1));
                ScenarioItem index = item::input_index.within(0, P - 1);
                index.words = "product index";
                refuse_item(data, "RJobs", static_cast<int16_t>(i + 2), static_cast<int16_t>(3 + k), 2,
                            item_refusal(index, j->inputs[k].index) + products_words());
            }
    }
    // A final job that job() does not find is refused at the product's final-job item, on its
    // RProducts record.
    for (size_t p = 0; p < Products.size(); ++p)
        if (!job(Products[p]->final_job)) {
            const RecordScope scope("product " + text_of(Products[p]->code, sizeof Products[p]->code));
            refuse_item(data, "RProducts", 1, static_cast<int16_t>(p + 2), item::final_job.n,
                        scenario_item_name(item::final_job.words) + " is " + std::to_string(Products[p]->final_job) +
                            ", a job of a product introduced later; it must be a job of its own route");
        }
}

// The route graph must not loop: release walks it recursively.
void CProductionWnd::check_routes(PlantDataSource& data)
{
    int bad_job = -1;
    size_t bad_input = 0;
    std::vector<int> cycle;
    // A loop is refused at the index item (item 2) of the input record that closes it.
    if (find_route_loop(bad_job, bad_input, &cycle)) {
        data.find_section("RJobs");
        data.get_record(static_cast<int16_t>(bad_job + 2), static_cast<int16_t>(3 + bad_input));
        data.item_int(2);
        data.refuse("Production: " + route_cycle_words(cycle));
    }
    // A unit's need of every input, down the route, must fit the plant's stocks and requests,
    // or not even one unit could be made.
    if (find_route_past_bound(bad_job, bad_input)) {
        const RJob* j = job(bad_job);
        refuse_item(data, "RJobs", static_cast<int16_t>(bad_job + 2), static_cast<int16_t>(3 + bad_input), 3,
                    "Production: job " + (j ? text_of(j->name, sizeof j->name) : std::to_string(bad_job + 1)) +
                        " input " + std::to_string(bad_input + 1) +
                        " quantity makes one unit's need, down the route, larger than the plant's stocks hold "
                        "(32767); lower the quantities along the route");
    }
    // Nor may a unit's paths to one material add up past what a delivery takes out of process at once.
    int record = 0;
    // An empty text means no material passed the bound. Otherwise record is the RProducts record
    // refused at its final-job item (item 2).
    const std::string words = find_material_past_bound(record);
    if (!words.empty()) {
        data.find_section("RProducts");
        data.get_record(1, static_cast<int16_t>(record));
        data.item_int(2);
        data.refuse("Production: " + words);
    }
}

void CProductionWnd::load_plant_settings(PlantDataSource& data, int M)
{
    Reader in{data};
    data.find_section("PRODUCTION");
    data.get_record(1, 1);
    const int units = in.get(item::transport_units);
    // The transport manager is made anew on each load, with the unit count just read.
    transport = std::make_unique<RTransport_Manager>(*this, units);
    data.get_record(1, 2);
    wo_planning_mode = static_cast<int16_t>(in.get(item::planning_mode) - 1);
    wo_planning_parameter = static_cast<int16_t>(in.get(item::planning_parameter));
    // Mode 0 (read as 1) keeps the countdown at zero. Other modes start it at the planning
    // interval.
    wo_planning_countdown = wo_planning_mode == 0 ? 0 : wo_planning_parameter;
    data.get_record(1, 3);
    release_policy = static_cast<int16_t>(in.get(item::release) - 1);
    // The drum is one of the scenario's machines, by its place in RMachines.
    if (M < 1)
        data.refuse("Production: the DBR constraint machine must be one of RMachines, which lists none");
    // The drum, like a job's machine, is a position among the loaded machines.
    constraint_machine = static_cast<int16_t>(
        in.get(item::drum.within(0, M - 1),
               " (the position of one of the " + count_words(M, "machine", "machines") + " of RMachines, from 0)"));
    shipping_buffer_hours = static_cast<int16_t>(in.get(item::shipping_buffer));
    constraint_buffer_hours = static_cast<int16_t>(in.get(item::constraint_buffer));
    assembly_buffer_hours = static_cast<int16_t>(in.get(item::assembly_buffer));
    // The contract factor is not read from the scenario; every load starts it at 1.
    contract_factor = 1.0f;
    data.get_record(1, 4);
    mrp_setting = static_cast<int16_t>(in.get(item::mrp_setting));
    // A frequency other than 1-3 is kept as read and shown as daily (get_display_frequency).
    display_frequency = static_cast<int16_t>(in.get(item::display_frequency) - 1);
    routing_option = static_cast<int16_t>(in.get(item::routing_option));
    min_wo_demand = static_cast<int16_t>(in.get(item::min_wo_demand));
    min_wo_quantity = static_cast<int16_t>(in.get(item::min_wo_quantity));
    red_level_policy = static_cast<int16_t>(in.get(item::red_level_policy));
    spare_setting = static_cast<int16_t>(in.get(item::spare_setting) - 1);
    // A horizon other than 7, 14 or 30 days makes no forecast orders and spreads nothing.
    forecast_horizon_days = static_cast<int16_t>(in.get(item::forecast_horizon));
    forecast_range_months = static_cast<int16_t>(in.get(item::forecast_range));
    mrp_lead_time_minutes = static_cast<int16_t>(in.get(item::mrp_lead_minutes));
    // Product priority is off after every load, whatever a previous session set.
    product_priority_on = 0;
}

// What the engine works from, made from what was read.
void CProductionWnd::derive_loaded_figures()
{
    // Purchasing's materials are reloaded after the checks, as they were before the jobs were
    // read.
    Raw_Ms.clear();
    load_rm_data_from_purch();
    link_production_data();
    for (auto* list : {&Jobs, &New_Jobs})
        for (auto& j : *list)
            if (j)
                j->minutes_per_part = j->time_kind == 0 ? static_cast<float>(j->time)
                                                        : static_cast<float>(j->time) / j->machine->planning_batch;
    // batch_size is zeroed before work_content runs for one unit of each product there from the
    // start.
    batch_size = 0;
    for (size_t p = 0; p < Products.size(); ++p)
        work_content({KIND_PRODUCT, static_cast<uint8_t>(p), 1});
    // A range above 3 is taken as days and divided by 30: 180 gives 6 and 90 gives 3. A range from
    // 4 to 29 becomes 0, which leaves forecast_slot_count at zero.
    if (forecast_range_months > 3)
        forecast_range_months = static_cast<int16_t>(forecast_range_months / 30);
    // The week counts from 1 by sevens of the current day: day 15 gives week 3, and day 0 gives
    // week 1.
    week_of_month = static_cast<int16_t>(host->now().day / 7 + 1);
    // Any extra shift from a previous session is cleared on load.
    extra_shift_start = SimDateTime{};
    extra_shift_end = SimDateTime{};
    extra_shift_days = 0;
}
