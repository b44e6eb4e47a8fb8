// The Production department in a session and its screen services.
#include "production/production_dept.h"
#include "app/view.h"
#include "foundation/binfile.h"
#include "foundation/record_fields.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "plat/uihost.h"
#include "production/datafile_source.h"
#include "production/route_dialogs.h"
#include "production/production_wnd.h"
#include "session_ui.h"
#include "sim_host.h"
#include "uikit/info_tip.h"
#include <iterator>
#include <string>
#include <vector>

// A set schedule_end_hook answers the question in place of ask_schedule_end, so when the hook is
// present the department's own asking path is never reached.
int ProductionDepartment::SessionUi::schedule_end(int machine)
{
    return dept_.schedule_end_hook ? dept_.schedule_end_hook(machine) : dept_.ask_schedule_end(machine);
}

void ProductionDepartment::SessionUi::message(std::string_view text, std::string_view caption, int icon)
{
    if (dept_.message_hook) {
        dept_.message_hook(text, caption, icon);
        return;
    }
    // A string_view carries no terminator, so text and caption are each copied into a std::string
    // for c_str; the caller's icon bits are ORed with MB_OK, so the box always has a single OK
    // button.
    lang_message_box(0, std::string(text).c_str(), std::string(caption).c_str(),
                     plat::MB_OK | static_cast<plat::UINT>(icon));
}

void ProductionDepartment::SessionUi::fatal(std::string_view text) { fatal_error(std::string(text).c_str()); }

// The engine is not built here: connect makes it, so every method below that forwards to engine_
// without a check needs connect to have run first. ui_ keeps a reference to this department.
ProductionDepartment::ProductionDepartment(CVornView& view)
    : host_(std::make_unique<ViewSimHost>(view)), ui_(std::make_unique<SessionUi>(*this, view))
{
    set_view(&view);
}

ProductionDepartment::~ProductionDepartment()
{
    // The popup goes with the department even when its window was not taken down first.
    if (info_tip_ && program_info_tip() == info_tip_.get())
        set_program_info_tip(nullptr);
}

// The first call builds the plant with all three links dereferenced, so none may be null then.
// Later calls only repoint the engine's links and keep its plant state.
void ProductionDepartment::connect(const DepartmentLinks& links)
{
    if (!engine_) {
        engine_ = std::make_unique<CProductionWnd>(*host_, *ui_, *links.marketing, *links.purchasing, *links.finance);
        return;
    }
    engine_->marketing = links.marketing;
    engine_->purchasing = links.purchasing;
    engine_->finance = links.finance;
}

void ProductionDepartment::on_new_year() { engine_->on_new_year(); }
void ProductionDepartment::on_new_month() { engine_->on_new_month(); }
void ProductionDepartment::on_new_week() { engine_->on_new_week(); }

BOOL16 ProductionDepartment::daily_step(RestartCode restart_code)
{
    // Production never holds the run: its daily step always answers TRUE.
    engine_->daily_step(restart_code);
    return 1;
}

void ProductionDepartment::on_minute() { engine_->on_minute(); }
void ProductionDepartment::on_hour(int) { engine_->on_hour(); }

void ProductionDepartment::build_menus(DepartmentMenus& menus)
{
    static const char* const information[] = {
        "&Machine information", "Machines utilization", "Machine time &graph", "Mac&hine materials",
        "Machines total &load (in hours)", "&Jobs information", "Mach&ines waiting WOs", "Work or&der status",
        "&Routing diagram", "Master pr&oduction schedule", "Raw material re&lease", "Production &times",
        "Rough &Cut capacity", "MR&P load profile", "&WO lead time statistics", "&All products routing",
        "&Xmrp raw m release", "&Unassigned common parts ",
    };
    static const char* const actions[] = {
        "&Display frequency", "Immediate WO &creation", "&Set unit manually", "M&anual scheduling",
        "Production &order", "&Forecast range", "&Edit forecast", "&Remove work order", "&MRP lead time",
        "&Buy machine unit", "&Unit shutdown", "Product P&LT", "Man&ual Release", "Add &Extra shift",
    };
    static const char* const policies[] = {
        "&Raw material release", "&Machine policy", "&Transport policy", "&Work order planning",
        "&Scheduling options", "Red &level policy", "&Assemble to order", "Work order &kit",
        "&Planning for contracts", "Make or buy &decision", "Recommended &batch size", "Pr&oduct priority",
        "DBR &Constraint",
    };
    // Each count comes from std::size, so a string added to an array lengthens its menu with no
    // other change.
    fill_menu_table(menus.tables[MENU_INFORMATION], information, static_cast<int>(std::size(information)));
    fill_menu_table(menus.tables[MENU_ACTIONS], actions, static_cast<int>(std::size(actions)));
    fill_menu_table(menus.tables[MENU_POLICIES], policies, static_cast<int>(std::size(policies)));
}

void ProductionDepartment::save_state(BinFile& file)
{
    // The engine's bytes go out with no length before them. On load, the engine reports through
    // used how many bytes its state took, and that is where the tail begins.
    const std::vector<uint8_t> bytes = engine_->save_state_bytes();
    // A short write leaves the file's error set; its Close reports it and the save is refused.
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

bool ProductionDepartment::load_state(BinFile& file)
{
    std::string error;
    // The file's tail follows the plant part. A refusal shows one box, the
    // session's: a stop-captioned box before it would read as the program's end.
    // Mapped, not read: the plant's lists may make a file of up to two
    // gigabytes, and a file that is refused after its first records is
    // never taken into memory whole.
    return file.ReadRestMapped([&](const uint8_t* data, size_t size, size_t& used) {
        // The engine sets used to the bytes its state consumed. The error text is filled on
        // refusal, but only the bool goes back to the caller.
        return engine_->load_state_bytes(data, size, error, &used);
    });
}

// This is a trial load. A separate plant is built from the kept scenario sections and takes the
// saved state, so the live engine_ is left as it was. engine_ must exist, because its links are
// dereferenced.
bool ProductionDepartment::state_would_load(BinFile& file)
{
    // A plant a test built without the session's scenario has nothing to be built again from.
    if (scenario_sections_.empty())
        return CDepartmentWnd::state_would_load(file);
    CProductionWnd plant(*host_, *ui_, *engine_->marketing, *engine_->purchasing, *engine_->finance);
    DataFilePlantData scenario(scenario_sections_);
    // The same order as load_data followed by after_load, so the trial plant is in the state a
    // real resume would meet.
    plant.load_production_data(scenario);
    plant.after_data_loaded();
    std::string error;
    return file.ReadRestMapped([&](const uint8_t* data, size_t size, size_t& used) {
        return plant.load_state_bytes(data, size, error, &used);
    });
}

// The work-order counter: without it a resumed plant would number its next
// work orders after the last one still open, not after the last one made.
namespace {
struct CounterTail {
    uint16_t next = 1;
};
// A single 16-bit field, bounded to 1 through MAX_WO_NUMBER; the default of 1 stands when nothing
// else is written.
constexpr RecordField<CounterTail> counter_fields[] = {field<&CounterTail::next>(I16).within(1, MAX_WO_NUMBER).named("next work order number")};
LIST_RECORD_TABLE(counter_fields);
} // namespace

// It is written after the plant state, and load_tail reads it back in that same place.
void ProductionDepartment::save_tail(BinFile& file) { write_record(file, CounterTail{engine_->wo_counter}, counter_fields); }

bool ProductionDepartment::load_tail(BinFile& file)
{
    CounterTail tail;
    // On a failed or out-of-range read, wo_counter keeps its old value and the tail is refused.
    if (!read_record(file, tail, counter_fields))
        return false;
    engine_->wo_counter = tail.next;
    return true;
}

void ProductionDepartment::load_data()
{
    // With no view or no data file, nothing loads. scenario_sections_ then stays empty, and
    // state_would_load falls back to the base check.
    DataFile* file = view_ != nullptr ? view_->data_file() : nullptr;
    if (file == nullptr)
        return;
    DataFilePlantData data(*file);
    engine_->load_production_data(data);
    // The sections are kept so that state_would_load can rebuild a plant from the same scenario
    // later.
    scenario_sections_ = data.sections();
    // The teacher is told what the scenario sets up that will not run as it looks; the load goes on.
    for (const std::string& warning : engine_->scenario_warnings())
        ui_->message(warning, "Scenario warning", static_cast<int>(plat::MB_ICONEXCLAMATION));
}

void ProductionDepartment::after_load() { engine_->after_data_loaded(); }

int16_t ProductionDepartment::display_frequency()
{
    // The engine's value is narrowed to int16_t for the caller.
    return static_cast<int16_t>(engine_->get_display_frequency());
}

float ProductionDepartment::utilization_factor() { return engine_->get_utilization_factor(); }

void ProductionDepartment::add_order(int16_t family, int16_t product, int16_t quantity, int16_t order_type,
                                     int16_t item_kind, int32_t lead_days, int32_t price_factor, int32_t spare)
{
    // A product the plant does not make (a market product without a route) has nowhere to go.
    if (item_kind == KIND_PRODUCT && engine_->find_product(family, product) == NONE16)
        return;
    // Only KIND_PRODUCT items are checked against the plant's products; any other item kind goes
    // straight to the engine.
    engine_->add_order(family, product, quantity, order_type, item_kind, lead_days, price_factor, spare);
}

bool ProductionDepartment::production_orders_full() { return engine_->production_orders_full(); }

void ProductionDepartment::reduce_production_orders(int16_t family, int16_t product, int16_t quantity)
{
    engine_->reduce_production_orders(family, product, quantity);
}

int32_t ProductionDepartment::get_on_order_units(int16_t family, int16_t product)
{
    return engine_->get_on_order_units(family, product);
}

int64_t ProductionDepartment::get_standard_material_cost(int16_t family, int16_t product)
{
    return engine_->get_standard_material_cost(family, product);
}

int ProductionDepartment::count_active_units() { return engine_->count_active_units(); }

bool ProductionDepartment::activate_new_product(int family, int product)
{
    return engine_->activate_new_product(family, product);
}

void ProductionDepartment::get_material_requirements(std::vector<MaterialRequirement>& list)
{
    engine_->get_material_requirements(list);
}

bool ProductionDepartment::deactivate_new_product(int16_t family, int16_t product)
{
    return engine_->deactivate_new_product(family, product);
}

float ProductionDepartment::get_material_cost_of_product(int16_t family, int16_t product)
{
    return engine_->get_material_cost_of_product(family, product);
}

int32_t ProductionDepartment::get_num_materials_in_product(int16_t family, int16_t product, int material_family,
                                                           int material)
{
    return engine_->get_num_materials_in_product(family, product, material_family, material);
}

void ProductionDepartment::materials_in_product(int16_t family, int16_t product, std::vector<ProductMaterial>& out)
{
    engine_->materials_in_product(family, product, out);
}

void ProductionDepartment::on_product_retired(int family, int product) { engine_->on_product_retired(family, product); }

int32_t ProductionDepartment::get_process_minutes_per_unit(int16_t family, int16_t product)
{
    return engine_->get_process_minutes_per_unit(family, product);
}

void ProductionDepartment::on_link_mode_changed() { engine_->on_link_mode_changed(); }
void ProductionDepartment::net_forecast_requirements() { engine_->net_forecast_requirements(); }
void ProductionDepartment::spread_forecast(int raise_only) { engine_->spread_forecast(raise_only); }
int16_t ProductionDepartment::extra_shift_days() { return engine_->extra_shift_days; }
int16_t ProductionDepartment::raw_material_release_policy() { return engine_->release_policy; }

// With no engine the block size is 0, so write_policies and read_policies both leave the stream as
// it is.
int32_t ProductionDepartment::policies_size() { return engine_ ? engine_->policies_size() : 0; }

void ProductionDepartment::write_policies(RecordWriter& out)
{
    if (engine_)
        engine_->write_policies(out);
}

void ProductionDepartment::read_policies(RecordReader& in)
{
    if (!engine_)
        return;
    // Exactly policies_size bytes are taken from the shared stream into a private block. The outer
    // reader then always ends at the next block, whatever the engine reads, and the engine's
    // reader cannot run past its own part.
    std::vector<uint8_t> block(static_cast<size_t>(engine_->policies_size()));
    in.raw(block.data(), block.size());
    RecordReader mine(block.data(), block.size());
    engine_->read_policies(mine);
}

bool ProductionDepartment::policies_acceptable(RecordReader& in)
{
    if (!engine_)
        return CDepartmentWnd::policies_acceptable(in);
    std::vector<uint8_t> block(static_cast<size_t>(engine_->policies_size()));
    in.raw(block.data(), block.size());
    RecordReader mine(block.data(), block.size());
    // The block passes only when the outer reader had all its bytes and the engine's read with
    // false returns true. The block is read from a copy, so the outer stream moves on by the same
    // size either way.
    return !in.failed() && engine_->read_policies(mine, false);
}

void ProductionDepartment::apply_loaded_policies()
{
    // Only the release policy is applied here, after read_policies has stored the values.
    if (engine_)
        engine_->apply_release_policy();
}
