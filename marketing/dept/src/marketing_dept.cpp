// The Marketing department in a session: the engine's ports over the view,
// the scenario file and the Production department.
#include "marketing/marketing_dept.h"
#include "box_tabs.h"
#include "market_host.h"
#include "marketing/market_datafile.h"
#include "app/view.h"
#include "foundation/binfile.h"
#include "foundation/datafile.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "plat/gdi.h"
#include "plat/uihost.h"
#include "marketing/contract_dialogs.h"
#include "uikit/chart_wnd.h"
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>


// Headless answers unless a window or a test set the department's hooks.
class MarketingDepartment::SessionUi : public MarketingUi {
public:
    explicit SessionUi(MarketingDepartment& dept) : dept_(dept) {}
    // Each question is answered by a hook if one is set, then by a window if decisions are made in
    // windows, and otherwise by the MarketingUi default.
    int new_contracts(const std::vector<ContractRef>& list, std::vector<bool>& accepted) override
    {
        if (dept_.new_contracts_hook)
            return dept_.new_contracts_hook(list, accepted);
        if (dept_.decides_in_windows())
            return dept_.window_new_contracts(list, accepted);
        return MarketingUi::new_contracts(list, accepted);
    }
    int contract_end(const ContractRef& ref) override
    {
        if (dept_.contract_end_hook)
            return dept_.contract_end_hook(ref);
        return dept_.decides_in_windows() ? dept_.window_contract_end(ref) : MarketingUi::contract_end(ref);
    }
    int new_product(int entry) override
    {
        if (dept_.new_product_hook)
            return dept_.new_product_hook(entry);
        return dept_.decides_in_windows() ? dept_.window_new_product(entry) : MarketingUi::new_product(entry);
    }
    void contract_canceled(const ContractRef& ref, const char* text) override
    {
        // The message hook also replaces the cancellation dialog. With a hook set, or without
        // windowed decisions, the text goes through message.
        if (!dept_.message_hook && dept_.decides_in_windows()) {
            dept_.window_contract_canceled(ref, text);
            return;
        }
        message(text, "Contract Canceled");
    }
    void lost_orders(const std::vector<std::string>& rows) override
    {
        // Lost orders and expired inventory are shown only in windows. Without them the rows are
        // dropped.
        if (dept_.decides_in_windows())
            dept_.window_popup(153, rows);
    }
    void expired_inventory(const std::vector<std::string>& rows) override
    {
        if (dept_.decides_in_windows())
            dept_.window_popup(209, rows);
    }
    void reject_flash() override { dept_.flash_rejects(); }
    void message(const char* text, const char* caption) override
    {
        if (dept_.message_hook) {
            dept_.message_hook(text, caption);
            return;
        }
        // Without a hook the text goes to a language-aware box with no owner window.
        lang_message_box(0, text, caption, plat::MB_OK);
    }
    void not_implemented(const char* caption) override
    {
        if (dept_.message_hook) {
            dept_.message_hook("Not implemented yet", caption);
            return;
        }
        ::not_implemented(caption);
    }
    // The window repaints the boxes that changed at its next paint; headless nothing.
    void redraw() override { dept_.repaint_changed_boxes(); }
    // Beeps count times, so zero or a negative count gives no beep.
    void beep(int count) override
    {
        for (int i = 0; i < count; ++i)
            plat::MessageBeep(plat::BEEP_SIMPLE);
    }

private:
    MarketingDepartment& dept_;
};

// The engine is given references to the host and the UI, so both must exist before it. SessionUi
// only stores the reference to this department, which is not yet fully built.
MarketingDepartment::MarketingDepartment(CVornView& view)
    : host_(std::make_unique<ViewMarketHost>(view)),
      ui_(std::make_unique<SessionUi>(*this)),
      engine_(std::make_unique<CMarketingWnd>(*host_, *ui_))
{
    set_view(&view);
}

MarketingDepartment::~MarketingDepartment()
{
    // A session's close takes the panel down without handing it back to us
    // (no destroy_controls): the graph's fonts go here.
    for (plat::HFONT font : {graph_title_font_, graph_axis_font_})
        if (font != 0)
            plat::DeleteObject(font);
}

MarketingUi& MarketingDepartment::ui_port() { return *ui_; }
MarketHost& MarketingDepartment::host_port() { return *host_; }

// connect dereferences the purchasing and finance links, so both must be non-null. The production
// link may be null and is stored as given.
void MarketingDepartment::connect(const DepartmentLinks& links)
{
    engine_->connect(*links.purchasing, *links.finance, links.production);
    production_link_ = links.production;
    purchasing_link_ = links.purchasing;
}

void MarketingDepartment::on_new_year() { engine_->on_new_year(); }
void MarketingDepartment::on_new_month() { engine_->on_new_month(); }
// The graph is synced after every step, so it follows the engine. The result is 1 when the engine
// reports done.
BOOL16 MarketingDepartment::daily_step(RestartCode restart_code)
{
    const bool done = engine_->daily_step(restart_code);
    sync_graph();
    return done ? 1 : 0;
}

void MarketingDepartment::resume_step()
{
    // The loader keeps the saved stage within the codes.
    const RestartCode stage = static_cast<RestartCode>(engine_->restart_stage);
    // Only the new-contracts, lost-contract and new-products stages can resume; any other stage is
    // ignored.
    if (stage != RESTART_NEW_CONTRACTS && stage != RESTART_CONTRACT_LOST && stage != RESTART_NEW_PRODUCTS)
        return;
    engine_->resume_step();
    // Decided: the day goes on from the held step with the stage as restart code.
    if (engine_->restart_stage == RESTART_NONE && view_ != nullptr)
        view_->SimulationTick(stage);
}

BOOL16 MarketingDepartment::policies_consistent() { return engine_->policies_consistent() ? 1 : 0; }

// The block is taken whole from the file even when its values are refused,
// so that the departments after it read their own.
void MarketingDepartment::read_policies(RecordReader& in)
{
    // The block's size comes from the engine, so the file reader always moves past exactly the
    // engine's part.
    std::vector<uint8_t> block(static_cast<size_t>(engine_->policies_size()));
    in.raw(block.data(), block.size());
    RecordReader mine(block.data(), block.size());
    // The block is already consumed when its values are refused, so only a message is shown.
    if (!engine_->read_policies(mine))
        ui_->message("The Marketing settings of the policies file are out of range; they were not loaded.",
                     "Load Policies File");
}

bool MarketingDepartment::policies_acceptable(RecordReader& in)
{
    std::vector<uint8_t> block(static_cast<size_t>(engine_->policies_size()));
    in.raw(block.data(), block.size());
    RecordReader mine(block.data(), block.size());
    // A short read of the block also fails the check, even if the engine would accept the bytes.
    return !in.failed() && engine_->read_policies(mine, false);
}

void MarketingDepartment::build_menus(DepartmentMenus& menus)
{
    static const char* const information[] = {
        "&Product information", "&Contracts list", "Master pr&oduction schedule", "&Red line statistics",
        "Sales summary &table", "S&ales summary graph", "&Forecast Ctrl+F", "Contracted c&lients",
        "D&ue shipments", "&Monthly sales", "Mont&hly ordered units", "&Inventory by days of sales",
        "I&nventory losses summary", "Units sal&es summary", "Throu&ghput summary graph", "Sh&ipment list",
        "Updated &sales", "Advertising &Expenses", "Ad&vertising Plan", "&Lost orders summary",
    };
    static const char* const actions[] = {
        "&Promotion", "&Order to produce", "&Cancel product", "&Add export line", "&Advertising",
    };
    static const char* const policies[] = {
        "&Product parameters", "&Marketing-production links", "&Export shipments policy",
    };
    // Each table's entry count comes from its array through std::size, so adding a string needs no
    // count change.
    fill_menu_table(menus.tables[MENU_INFORMATION], information, static_cast<int>(std::size(information)));
    fill_menu_table(menus.tables[MENU_ACTIONS], actions, static_cast<int>(std::size(actions)));
    fill_menu_table(menus.tables[MENU_POLICIES], policies, static_cast<int>(std::size(policies)));
}

namespace {
// The engine reads its part from the record; what follows it (the tail) is the view's.
template <class Read>
bool read_part(BinFile& file, Read read)
{
    // The lambda tells read_rest, through used, how many bytes the engine read, and the rest stays
    // for the view. It fails if the reader ran past the record.
    return read_rest(file, [&](const std::vector<uint8_t>& bytes, size_t& used) {
        RecordReader in(bytes.data(), bytes.size());
        const bool ok = read(in) && !in.failed();
        used = in.position();
        return ok;
    });
}
} // namespace

void MarketingDepartment::save_state(BinFile& file)
{
    RecordWriter out;
    engine_->save_state(out);
    // A short write leaves the file's error set; its Close reports it and the save is refused.
    file.WriteRecord(out);
}

bool MarketingDepartment::state_would_load(BinFile& file)
{
    return read_part(file, [&](RecordReader& in) { return engine_->state_loads(in); });
}

bool MarketingDepartment::load_state(BinFile& file)
{
    if (!read_part(file, [&](RecordReader& in) { return engine_->load_state(in); }))
        return false;
    // The export tabs are rebuilt only after a successful load, because the engine's state decides
    // them.
    rebuild_export_tabs();
    return true;
}

void MarketingDepartment::save_tail(BinFile& file)
{
    RecordWriter out;
    engine_->save_tail(out);
    file.WriteRecord(out);
}

bool MarketingDepartment::load_tail(BinFile& file)
{
    return read_part(file, [&](RecordReader& in) { return engine_->load_tail(in); });
}

void MarketingDepartment::load_data()
{
    DataFile* file = view_ != nullptr ? view_->data_file() : nullptr;
    if (file == nullptr)
        return;
    // job_shop is set before the engine reads the data, so the loader sees the job-shop mode.
    DataFileMarketData data(*file);
    // A scenario with a job-shop section is run as a job shop: the loader
    // then reads the section and forces making to order.
    view_->job_shop = data.has_section("JOBSHOP") ? 1 : 0;
    engine_->load_market_data(data);
}

// Every customer order draws its size; a job shop without a fixed factor
// draws each order's factor too.
void MarketingDepartment::needed_rand_tables(std::vector<const char*>& names) const
{
    names.push_back("OPEN_ORDER_UNITS");
    // The factor table is needed only in a job shop without a fixed factor.
    if (view_ != nullptr && view_->job_shop != 0 && engine_->js_fixed_factor == 0)
        names.push_back("JOBSHOP_FACTORS");
}

void MarketingDepartment::after_load() { engine_->compute_throughput_history(); }

void MarketingDepartment::product_marks(std::vector<ProductMark>& out)
{
    // Both lists are cleared first, then filled family by family and product by product, so each
    // entry's index follows that order.
    out.clear();
    const CMarketingWnd& m = *engine_;
    for (int f = 0; f < m.family_count(); ++f)
        for (int p = 0; p < m.product_count(f); ++p)
            out.push_back({std::string{m.family_letter(f), m.product_letter(f, p)}, m.product(f, p).weighted_penalty});
}

void MarketingDepartment::finished_goods(std::vector<FinishedGoodsRow>& out)
{
    out.clear();
    const CMarketingWnd& m = *engine_;
    for (int f = 0; f < m.family_count(); ++f)
        for (int p = 0; p < m.product_count(f); ++p) {
            FinishedGoodsRow row;
            row.family = static_cast<int16_t>(f);
            row.product = static_cast<int16_t>(p);
            row.code = std::string{m.family_letter(f), m.product_letter(f, p)};
            row.retired = m.is_product_retired(f, p);
            row.inventory = m.get_inventory(f, p);
            row.material_cost = m.get_material_cost(f, p);
            out.push_back(row);
        }
}

float MarketingDepartment::smoothing_factor() { return engine_->smoothing; }

int32_t MarketingDepartment::get_inventory(int f, int p)
{
    // These accessors give 0 (or null) for a product that does not exist, so callers may pass
    // out-of-range indices.
    return engine_->product_exists(f, p) ? engine_->get_inventory(f, p) : 0;
}

const int32_t* MarketingDepartment::supply_days(int f, int p, int& length)
{
    length = 0;
    if (!engine_->product_exists(f, p))
        return nullptr;
    const std::vector<int32_t>& t = engine_->product(f, p).supply_days;
    length = static_cast<int>(t.size());
    // The pointer points into the product's vector and stays valid only until that vector changes.
    return t.data();
}

int16_t MarketingDepartment::red_line_level(int f, int p)
{
    return engine_->product_exists(f, p) ? static_cast<int16_t>(engine_->product(f, p).red_level) : 0;
}

void MarketingDepartment::set_red_line_level(int f, int p, int16_t units)
{
    // Negative values are ignored here and in set_red_line_time, and the old setting stays.
    if (engine_->product_exists(f, p) && units >= 0)
        engine_->product(f, p).red_level = static_cast<uint16_t>(units);
}

int16_t MarketingDepartment::red_line_time(int f, int p)
{
    return engine_->product_exists(f, p) ? static_cast<int16_t>(engine_->product(f, p).red_line_time) : 0;
}

void MarketingDepartment::set_red_line_time(int f, int p, int16_t days)
{
    if (engine_->product_exists(f, p) && days >= 0)
        engine_->product(f, p).red_line_time = static_cast<uint16_t>(days);
}

int16_t MarketingDepartment::get_quoted_lead_time(int f, int p)
{
    return engine_->product_exists(f, p) ? static_cast<int16_t>(engine_->product(f, p).qlt) : 0;
}

bool MarketingDepartment::is_product_retired(int f, int p)
{
    return engine_->product_exists(f, p) && engine_->is_product_retired(f, p);
}

std::string MarketingDepartment::product_name(int f, int p) const
{
    if (!engine_->product_exists(f, p))
        return {};
    return engine_->product_names[static_cast<size_t>(f)][static_cast<size_t>(p)];
}

// Contract deliveries due in the horizon and the backlog, the orders expected
// over it, less the stock, plus the stock the link mode keeps: contract lines,
// open orders and expected orders together run past 32 bits (under 2^33).
int64_t MarketingDepartment::product_forecast(int f, int p, int days)
{
    if (!engine_->product_exists(f, p))
        return 0;
    const CMarketingWnd& m = *engine_;
    const MarketProduct& pr = m.product(f, p);
    // Example: 120 units due plus 80 expected, less 150 in stock, gives 50. Make to stock then
    // adds 0.9 of an order level of 100, giving 140; the other modes add the safety stock instead.
    double units = static_cast<double>(m.get_contract_units_due(f, p, days, false)) + m.get_expected_orders(f, p, days) -
                   m.get_inventory(f, p);
    units += m.link_mode() == LINK_MAKE_TO_STOCK ? 0.9 * pr.order_level : static_cast<double>(pr.safety_stock);
    // A negative total returns 0, and a fraction is truncated.
    return units > 0 ? static_cast<int64_t>(units) : 0;
}

int16_t MarketingDepartment::safety_stock(int f, int p)
{
    return engine_->product_exists(f, p) ? static_cast<int16_t>(engine_->product(f, p).safety_stock) : 0;
}

// The market keeps no quantity beyond the safety stock.
int16_t MarketingDepartment::further_quantity(int, int) { return 0; }

int64_t MarketingDepartment::production_plan(int f, int p, int month)
{
    // Only months 0 to 5 exist; any other month gives 0.
    if (!engine_->product_exists(f, p) || month < 0 || month > 5)
        return 0;
    return engine_->product(f, p).plan[static_cast<size_t>(month)];
}

void MarketingDepartment::set_production_plan_month0(int f, int p, int64_t units)
{
    // Negative units are stored as 0.
    if (engine_->product_exists(f, p))
        engine_->product(f, p).plan[0] = units < 0 ? 0 : units;
}

void MarketingDepartment::get_monthly_requirements(int f, int p, int64_t out[6])
{
    // The six months are zeroed first, so a missing product gives all zeros.
    for (int i = 0; i < 6; ++i)
        out[i] = 0;
    if (engine_->product_exists(f, p))
        engine_->get_monthly_requirements(f, p, out);
}

// The forecast window is not built: its placeholder.
int MarketingDepartment::dlg_forecast(int)
{
    ui_->not_implemented("dlg_forecast");
    return 0;
}

// These three forward to the engine without checking anything.
int64_t MarketingDepartment::accumulated_sales() { return engine_->accumulated_sales(); }
int64_t MarketingDepartment::get_daily_throughput() { return engine_->get_daily_throughput(); }
int64_t MarketingDepartment::charge_monthly_advertising() { return engine_->charge_monthly_advertising(); }
