// The department's saved state. Each record is described once by its field
// table (what is saved is what is read, every figure read within its
// bounds); one walk over the lists and the parts a record holds only
// sometimes serves both directions, every count read is bounded before it
// sizes anything, and a state the scenario cannot run is refused.
#include "foundation/record_fields.h"
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include <cfloat>

using namespace mkt;

namespace {

using W = CMarketingWnd;

// A float figure lies within this: a scenario's figures and a run's sums of them stay far
// below it, and a run's products of it (a cost by 16-bit units, a year's sums) stay far below
// the largest float; past it, a run turned a figure into infinity.
constexpr double FLOAT_BOUND = 1.0e30;

// The most open orders and supply days a file holds: their counts are read as 16-bit figures.
constexpr size_t OPEN_ORDERS_KEPT = 32767;
constexpr size_t SUPPLY_DAYS_KEPT = 32767;

template <auto M> constexpr auto figure() { return field<M>(F32).finite_within(FLOAT_BOUND); }
// A yearly demand as the run holds it (MAX_GROWN_ORDERS), and a campaign's demand at its start.
constexpr int64_t GROWN_ORDERS_KEPT = 10000000000;
static_assert(static_cast<float>(GROWN_ORDERS_KEPT) == MAX_GROWN_ORDERS);
static_assert(static_cast<float>(100 * GROWN_ORDERS_KEPT) == MAX_CAMPAIGN_START_DEMAND);
template <auto M> constexpr auto grown_orders(int64_t most = GROWN_ORDERS_KEPT) { return field<M>(F32).within(0, most); }
// A sum of money: whole dollars, never below 0, in 64 bits from BG_1040 on and in
// the older width before it. The run's worst cases stay far below the bound (each sum says).
template <auto M> constexpr auto money(FileWidth older)
{
    return field<M>(I64).narrower_before(BG_1040, older).within(0, MONEY_BOUND);
}

constexpr RecordField<OpenOrder> open_order_fields[] = {
    calendar_date<&OpenOrder::order_date>().named("order date"),
    calendar_date<&OpenOrder::earliest>().named("earliest delivery date"),
    calendar_date<&OpenOrder::due>().named("due date"),
    field<&OpenOrder::family>(I16).named("family"),
    field<&OpenOrder::product>(I16).named("product"),
    field<&OpenOrder::units>(I16).within(1, INT16_MAX).named("units"),
    field<&OpenOrder::price>(I32).narrower_before(BG_1043, I16).within(0, INT32_MAX).named("price"),
    field<&OpenOrder::quoted_lead_time>(I16).named("quoted lead time"),
    field<&OpenOrder::days_late>(I16).within(0, INT16_MAX).named("days late"),
};
LIST_RECORD_TABLE(open_order_fields);

constexpr RecordField<TransportOrder> transport_order_fields[] = {
    calendar_date<&TransportOrder::order_date>().named("order date"),
    calendar_date<&TransportOrder::arrival>().named("arrival date"),
    part<&TransportOrder::spare_date, any_date_fields>().named("spare date"),
    field<&TransportOrder::family>(I16).named("family"),
    field<&TransportOrder::product>(I16).named("product"),
    field<&TransportOrder::units>(I16).within(1, INT16_MAX).named("units"),
    field<&TransportOrder::price>(I16).named("price"),
    field<&TransportOrder::flag>(I16).named("flag"),
    field<&TransportOrder::spare>(I16).named("spare"),
};
LIST_RECORD_TABLE(transport_order_fields);

constexpr RecordField<InventoryLot> lot_fields[] = {
    field<&InventoryLot::units>(I32).narrower_before(BG_1040, I16).within(0, INT32_MAX).named("units"),
    calendar_date<&InventoryLot::date>().named("date made"),
};
LIST_RECORD_TABLE(lot_fields);

// A product's export line, in the order the line's record keeps its fields: whether it was
// added, then (for an added one) its lots, then the rest.
constexpr RecordField<ExportLine> export_head[] = {field<&ExportLine::added>(U16).named("export added")};
LIST_RECORD_TABLE(export_head);
constexpr RecordField<ExportLine> export_fields[] = {
    field<&ExportLine::item14>(U16).named("export item 14"),
    field<&ExportLine::max_level>(U16).named("export max level"),
    field<&ExportLine::order_level>(U16).named("export order level"),
    field<&ExportLine::red_level>(U16).named("export red line level"),
    field<&ExportLine::red_status>(U16).within(0, 2).named("export red line status"),
    field<&ExportLine::initial_expenses>(I32).named("export initial expenses"),
    field<&ExportLine::monthly_expenses>(U32).named("export monthly expenses"),
    field<&ExportLine::to_transfer>(U16).named("export units to transfer"),
    field<&ExportLine::in_transit>(U32).narrower_before(BG_1040, U16).named("export units in transit"),
    field<&ExportLine::shortfall>(U16).named("export shortfall"),
    field<&ExportLine::shipped>(I64).narrower_before(BG_1040, U16).within(0, INT64_MAX).named("export units shipped since the start"),
    field<&ExportLine::shipped_month>(U32).narrower_before(BG_1040, U16).named("export units shipped this month"),
    field<&ExportLine::shipped_last_month>(U32).narrower_before(BG_1040, U16).named("export units shipped last month"),
    field<&ExportLine::on_time>(I64).narrower_before(BG_1040, U16).within(0, INT64_MAX).named("export units on time since the start"),
    field<&ExportLine::on_time_month>(U32).narrower_before(BG_1040, U16).named("export units on time this month"),
    field<&ExportLine::on_time_last_month>(U32).narrower_before(BG_1040, U16).named("export units on time last month"),
    field<&ExportLine::service_pct>(U16).within(0, 100).named("export service level"),
    figure<&ExportLine::lateness>().named("export lateness"),
    figure<&ExportLine::lateness_ratio>().named("export lateness ratio"),
    money<&ExportLine::late_value_month>(U32).named("export late value this month"),
    money<&ExportLine::late_value_last_month>(U32).named("export late value last month"),
    field<&ExportLine::open_units>(U32).narrower_before(BG_1040, U16).named("export open units"),
    grown_orders<&ExportLine::annual_orders>().named("export orders a year"),
    figure<&ExportLine::order_size>().named("export order size"),
    figure<&ExportLine::order_fraction>().named("export order fraction"),
    field<&ExportLine::base_qlt>(U16).named("export base quoted lead time"),
    field<&ExportLine::qlt>(U16).named("export quoted lead time"),
    field<&ExportLine::transit_days>(U16).named("export transit days"),
    field<&ExportLine::base_price>(U16).named("export base price"),
    field<&ExportLine::price>(U16).named("export price"),
    money<&ExportLine::revenue>(U32).named("export sales since the start"),
    money<&ExportLine::revenue_month>(U32).named("export sales this month"),
    money<&ExportLine::revenue_last_month>(U32).named("export sales last month"),
    figure<&ExportLine::red_fraction>().named("export share of days in the red this month"),
    figure<&ExportLine::red_fraction_last_month>().named("export share of days in the red last month"),
    field<&ExportLine::red_days>(U16).named("export days in the red"),
    field<&ExportLine::transfer_fixed_cost>(U16).named("export fixed cost of a transfer"),
    field<&ExportLine::transfer_unit_cost>(U16).named("export cost of a unit transferred"),
    field<&ExportLine::year_counter>(I64).narrower_before(BG_1040, U16).within(0, INT64_MAX).named("export units this year"),
    field<&ExportLine::item15>(U16).named("export item 15"),
    figure<&ExportLine::monthly_pct>().named("export monthly service level"),
    figure<&ExportLine::lateness_series>().named("export monthly lateness"),
    figure<&ExportLine::red_series>().named("export monthly days in the red"),
    field<&ExportLine::state>(U16).within(EXPORT_NONE, EXPORT_ACTIVE).named("export state"),
    field<&ExportLine::item16>(U16).named("export item 16"),
    part<&ExportLine::start, any_date_fields>().named("export start date"),
    field<&ExportLine::preparation_days>(U16).named("export preparation days"),
    part<&ExportLine::preparation, any_date_fields>().named("export preparation date"),
    field<&ExportLine::item18>(U16).named("export item 18"),
    field<&ExportLine::item18_copy>(U16).named("export item 18 (copy)"),
    money<&ExportLine::revenue_year>(U32).named("export sales this year"),
    money<&ExportLine::revenue_last_year>(U32).named("export sales last year"),
    field<&ExportLine::shipped_year>(I64).narrower_before(BG_1040, U16).within(0, INT64_MAX).named("export units shipped this year"),
    field<&ExportLine::shipped_last_year>(I64).narrower_before(BG_1040, U16).within(0, INT64_MAX).named("export units shipped last year"),
};
LIST_RECORD_TABLE(export_fields);
// Kept apart from the line's record, after the department's (files before BG_1038 lack it).
constexpr RecordField<ExportLine> export_revenue_fields[] = {money<&ExportLine::revenue_series>(U32).named("export monthly sales")};
LIST_RECORD_TABLE(export_revenue_fields);

// A product's record up to its lots: the reserved box place is written 0 and not taken.
constexpr RecordField<MarketProduct> product_head[] = {
    field<&MarketProduct::id>(U16).named("product number"),
    field<&MarketProduct::letter>(I8).named("letter"),
    pad<MarketProduct>(U16, 2),
    field<&MarketProduct::scenario_value4>(U16).named("scenario item 4"),
    field<&MarketProduct::qlt>(U16).named("quoted lead time"),
    field<&MarketProduct::max_level>(U16).named("max level"),
    field<&MarketProduct::order_level>(U16).named("order level"),
    field<&MarketProduct::red_level>(U16).named("red line level"),
    field<&MarketProduct::material_cost>(I64).narrower_before(BG_1042, U16).within(0, MONEY_BOUND).named("material cost"),
    field<&MarketProduct::price>(U16).within(0, 32000).named("price"),
    grown_orders<&MarketProduct::annual_orders>().named("orders a year"),
    field<&MarketProduct::order_size>(U16).named("order size"),
    field<&MarketProduct::phase_out>(U16).within(0, 1).named("phase out"),
    field<&MarketProduct::retired>(U16).within(0, 1).named("retired"),
    field<&MarketProduct::red_status>(U16).within(0, 2).named("red line status"),
    field<&MarketProduct::mto_red>(U16).within(0, 1).named("make to order red line"),
    field<&MarketProduct::firm_orders>(I32).narrower_before(BG_1040, I16).named("firm orders"),
    field<&MarketProduct::backlog>(I32).narrower_before(BG_1040, I16).named("backlog"),
    field<&MarketProduct::ordered_today>(U32).narrower_before(BG_1040, U16).named("units ordered today"),
    field<&MarketProduct::ordered_month>(U32).narrower_before(BG_1040, U16).named("units ordered this month"),
    field<&MarketProduct::ordered_last_month>(U32).narrower_before(BG_1040, U16).named("units ordered last month"),
};
LIST_RECORD_TABLE(product_head);

// From the stock (which is the lots' sum) to whether the product has an export line.
constexpr RecordField<MarketProduct> product_body[] = {
    field<&MarketProduct::stock>(I32).narrower_before(BG_1040, I16).named("units in stock"),
    field<&MarketProduct::stock_year_start>(U32).narrower_before(BG_1040, U16).named("stock at the year's start"),
    field<&MarketProduct::stock_prev_year_start>(U32).narrower_before(BG_1040, U16).named("stock at last year's start"),
    field<&MarketProduct::stock_year_copy>(U32).narrower_before(BG_1040, U16).named("stock at the year's start (copy)"),
    field<&MarketProduct::expired_year>(I64).narrower_before(BG_1040, U16).within(0, INT64_MAX).named("units expired this year"),
    field<&MarketProduct::expired_last_year>(I64).narrower_before(BG_1040, U16).within(0, INT64_MAX).named("units expired last year"),
    figure<&MarketProduct::order_carry>().named("part order carried over"),
    field<&MarketProduct::shipped_run>(I64).narrower_before(BG_1040, U16).within(0, INT64_MAX).named("units shipped since the start"),
    field<&MarketProduct::sold_month>(U32).narrower_before(BG_1040, U16).named("units sold this month"),
    field<&MarketProduct::sold_orders_month>(U32).narrower_before(BG_1040, U16).named("units sold on orders this month"),
    field<&MarketProduct::sold_orders_last_month>(U32).narrower_before(BG_1040, U16).named("units sold on orders last month"),
    field<&MarketProduct::sold_contracts_month>(U32).narrower_before(BG_1040, U16).named("units sold on contracts this month"),
    field<&MarketProduct::sold_contracts_last_month>(U32).narrower_before(BG_1040, U16).named("units sold on contracts last month"),
    field<&MarketProduct::sold_last_month>(U32).narrower_before(BG_1040, U16).named("units sold last month"),
    field<&MarketProduct::on_time_run>(I64).narrower_before(BG_1040, U16).within(0, INT64_MAX).named("units on time since the start"),
    field<&MarketProduct::on_time_month>(U32).narrower_before(BG_1040, U16).named("units on time this month"),
    field<&MarketProduct::service_pct>(U16).named("service level"),
    field<&MarketProduct::sold_year>(I64).narrower_before(BG_1040, U16).within(0, INT64_MAX).named("units sold this year"),
    field<&MarketProduct::sold_last_year>(I64).narrower_before(BG_1040, U16).within(0, INT64_MAX).named("units sold last year"),
    figure<&MarketProduct::cost_of_sales_run>().named("cost of sales since the start"),
    figure<&MarketProduct::cost_of_sales_year>().named("cost of sales this year"),
    figure<&MarketProduct::cost_of_sales_last_year>().named("cost of sales last year"),
    money<&MarketProduct::sales_value_run>(U32).named("sales since the start"),
    money<&MarketProduct::revenue_month>(U32).named("sales this month"),
    money<&MarketProduct::revenue_last_month>(U32).named("sales last month"),
    money<&MarketProduct::order_sales_month>(U32).named("sales on orders this month"),
    money<&MarketProduct::order_sales_last>(U32).named("sales on orders last month"),
    money<&MarketProduct::contract_sales_month>(U32).named("sales on contracts this month"),
    money<&MarketProduct::contract_sales_last>(U32).named("sales on contracts last month"),
    money<&MarketProduct::revenue_year>(U32).named("sales this year"),
    money<&MarketProduct::revenue_last_year>(U32).named("sales last year"),
    figure<&MarketProduct::weighted_penalty>().named("weighted lateness penalty"),
    figure<&MarketProduct::last_penalty>().named("last lateness penalty"),
    money<&MarketProduct::lost_sales_value>(U32).named("lost sales"),
    money<&MarketProduct::penalty_last_month>(U32).named("lateness penalty last month"),
    figure<&MarketProduct::red_share_month>().named("share of days in the red this month"),
    figure<&MarketProduct::red_share_last_month>().named("share of days in the red last month"),
    field<&MarketProduct::red_days_month>(U16).named("days in the red this month"),
    field<&MarketProduct::demand_estimate>(U32).narrower_before(BG_1043, U16).named("demand estimate"),
    field<&MarketProduct::prev_demand_estimate>(U32).narrower_before(BG_1043, U16).named("previous demand estimate"),
    field<&MarketProduct::expected_demand>(I64).narrower_before(BG_1043, U16).within(0, PLAN_UNITS_MAX).named("expected demand"),
    field<&MarketProduct::prev_expected_demand>(I64).narrower_before(BG_1043, U16).within(0, PLAN_UNITS_MAX).named("previous expected demand"),
    field<&MarketProduct::estimate_series>(U16).named("monthly demand estimates"),
    field<&MarketProduct::safety_stock>(U16).named("safety stock"),
    field<&MarketProduct::red_line_time>(U16).named("red line time"),
    field<&MarketProduct::spare>(U16).named("spare"),
    field<&MarketProduct::contract_shortage>(U16).named("contract shortage"),
    field<&MarketProduct::rejected_today>(U32).narrower_before(BG_1042, U16).named("orders rejected today"),
    field<&MarketProduct::lost_orders_today>(U16).named("orders lost today"),
    field<&MarketProduct::lost_units_today>(U32).narrower_before(BG_1042, U16).named("units lost today"),
    figure<&MarketProduct::sold_per_day_last_month>().named("units sold a day last month"),
    figure<&MarketProduct::order_sold_per_day_last_month>().named("units sold on orders a day last month"),
    field<&MarketProduct::promotion_state>(U16).within(0, 4).named("promotion state"),
    field<&MarketProduct::promotion_pct>(I16).named("promotion percent"),
    field<&MarketProduct::promotion_cost>(I16).named("promotion cost"),
    field<&MarketProduct::promotion_level>(U16).within(0, 5).named("promotion level"),
    field<&MarketProduct::saved_price>(U16).named("price before the promotion"),
    figure<&MarketProduct::penalty_series>().named("monthly lateness penalty"),
    figure<&MarketProduct::revenue_series>().named("monthly sales"),
    figure<&MarketProduct::order_sales_series>().named("monthly sales on orders"),
    figure<&MarketProduct::contract_sales_series>().named("monthly sales on contracts"),
    figure<&MarketProduct::units_series>().named("monthly units sold"),
    figure<&MarketProduct::throughput_series>().named("monthly throughput"),
    figure<&MarketProduct::red_share_series>().named("monthly share of days in the red"),
    figure<&MarketProduct::ordered_series>().named("monthly units ordered"),
    field<&MarketProduct::export_added>(U16).within(0, 1).named("export added"),
    field<&MarketProduct::export_flag>(U16).within(0, 1).named("exported"),
};
LIST_RECORD_TABLE(product_body);

// After the export line: the plan and the forecast, then the supply days' list.
constexpr RecordField<MarketProduct> product_plan[] = {
    field<&MarketProduct::plan>(I32).narrower_before(BG_1042, U16).before(BG_1043).within(0, INT32_MAX).named("plan"),
    field<&MarketProduct::plan>(I64).since(BG_1043).within(0, PLAN_UNITS_MAX).named("plan"),
    field<&MarketProduct::forecast>(I32).narrower_before(BG_1042, U16).before(BG_1043).within(0, INT32_MAX).named("forecast"),
    field<&MarketProduct::forecast>(I64).since(BG_1043).within(0, PLAN_UNITS_MAX).named("forecast"),
};
LIST_RECORD_TABLE(product_plan);

constexpr RecordField<Customer> customer_fields[] = {
    figure<&Customer::weighted_penalty>().named("weighted lateness penalty"),
    figure<&Customer::last_penalty>().named("last lateness penalty"),
    money<&Customer::contract_sales_month>(U32).named("sales on contracts this month"),
    money<&Customer::late_value_month>(U32).named("late value this month"),
    money<&Customer::penalty_last_month>(U32).named("lateness penalty last month"),
    figure<&Customer::history>().named("monthly history"),
};
LIST_RECORD_TABLE(customer_fields);

// An answered contract up to its items: a one-time contract has no decision date, and
// the end's copy came with BG_1022; the item count is the scenario's.
constexpr RecordField<CustomerContract> contract_head[] = {
    field<&CustomerContract::number>(U16).named("number"),
    field<&CustomerContract::status>(U16).within(CONTRACT_ACTIVE, CONTRACT_ENDED).named("status"),
    calendar_date<&CustomerContract::offer_date>().named("offer date"),
    calendar_date<&CustomerContract::start_date>().named("start date"),
    part<&CustomerContract::decision_date, any_date_fields>().named("decision date"),
    part<&CustomerContract::end_copy, any_date_fields>().since(BG_1022).named("end date (copy)"),
    calendar_date<&CustomerContract::end_date>().named("end date"),
    scenario<&CustomerContract::item_count>(U16).agreeing().named("number of products"),
};
LIST_RECORD_TABLE(contract_head);

// A contract's item: its product is the scenario's.
constexpr RecordField<ContractItem> contract_item_fields[] = {
    scenario<&ContractItem::family>(U16).agreeing().named("family"),
    scenario<&ContractItem::product>(U16).agreeing().named("product"),
    field<&ContractItem::quantity>(U16).named("quantity"),
    field<&ContractItem::unit_price>(I32).named("unit price"),
    field<&ContractItem::discount>(U16).named("discount"),
    field<&ContractItem::ordered>(U16).named("units ordered"),
    field<&ContractItem::blanket_min>(U16).named("blanket minimum"),
    field<&ContractItem::blanket_max>(U16).named("blanket maximum"),
    field<&ContractItem::pending>(U16).named("units pending"),
};
LIST_RECORD_TABLE(contract_item_fields);

// After the contract's supply dates.
constexpr RecordField<CustomerContract> contract_tail[] = {
    field<&CustomerContract::deliveries_made>(U16).named("deliveries made"),
    field<&CustomerContract::blanket_drawn>(U16).named("units drawn on the blanket"),
    field<&CustomerContract::first_load>(U16).named("first load"),
    field<&CustomerContract::spare>(U16).named("spare"),
    field<&CustomerContract::renewed>(U16).named("renewed"),
    field<&CustomerContract::cleared>(U16).named("cleared"),
    field<&CustomerContract::ordered_units>(I64).narrower_before(BG_1042, U16).within(0, INT64_MAX).named("units ordered"),
    field<&CustomerContract::offered>(U16).named("offered"),
    field<&CustomerContract::end_processed>(U16).named("end handled"),
    field<&CustomerContract::decision_made>(U16).named("decision made"),
    field<&CustomerContract::blanket_days>(U16).named("blanket days"),
    field<&CustomerContract::blanket_pending>(U16).within(0, MAX_BLANKET_SHIPMENTS).named("blanket shipments pending"),
};
LIST_RECORD_TABLE(contract_tail);

// The place of an answered contract: its customer and its position in the customer's list.
constexpr RecordField<ContractRef> contract_ref_fields[] = {
    field<&ContractRef::customer>(U16).named("customer"),
    field<&ContractRef::contract>(U16).named("contract"),
};
LIST_RECORD_TABLE(contract_ref_fields);

constexpr RecordField<LoadedLine> loaded_line_fields[] = {
    field<&LoadedLine::family>(U16).named("family"),
    field<&LoadedLine::product>(U16).named("product"),
    field<&LoadedLine::quantity>(U16).named("quantity"),
};
LIST_RECORD_TABLE(loaded_line_fields);

// Every line is written, those past the item count too.
constexpr RecordField<LoadedContract> loaded_fields[] = {
    calendar_date<&LoadedContract::due>().named("due date"),
    field<&LoadedContract::customer>(U16).named("customer"),
    field<&LoadedContract::contract>(U16).named("contract"),
    field<&LoadedContract::days_waited>(U16).named("days waited"),
    field<&LoadedContract::item_count>(U16).named("number of products"),
    part<&LoadedContract::lines, loaded_line_fields>().named("line"),
    calendar_date<&LoadedContract::supply>().named("supply date"),
};
LIST_RECORD_TABLE(loaded_fields);

// A new-product entry after its product image (written whole, never read back). The
// launch date (the user may move it ahead) and four marks are taken back; the family
// is checked against the scenario's; the cost and the yearly demand stay the scenario's:
// no run changes them, and a cost taken from a file would be charged unbounded.
constexpr RecordField<NewProductEntry> entry_fields[] = {
    part<&NewProductEntry::date, any_date_fields>().named("date"),
    field<&NewProductEntry::family>(U16).named("family"),
    scenario<&NewProductEntry::cost>(I32).named("cost"),
    field<&NewProductEntry::pending>(U16).named("pending"),
    pad<NewProductEntry>(U8, 72),
    field<&NewProductEntry::due>(U16).named("days to introduction"),
    pad<NewProductEntry>(U8, 128),
    field<&NewProductEntry::index>(I16).named("product"),
    pad<NewProductEntry>(U8, 4),
    scenario<&NewProductEntry::yearly>(I32).named("yearly cost"),
    field<&NewProductEntry::introduced>(U16).named("introduced"),
};
LIST_RECORD_TABLE(entry_fields);

// The department's own fields; the scenario's smoothing factor stays.
constexpr RecordField<W> department_fields[] = {
    field<&W::link_mode_>(U16).within(0, 3).named("link with production"),
    field<&W::link_mode_copy>(U16).named("link with production (copy)"),
    field<&W::scenario_link_mode>(U16).named("scenario's link with production"),
    field<&W::restart_stage>(U16).within(RESTART_NONE, RESTART_NEW_PRODUCTS).named("restart stage"),
    money<&W::sales_value_run>(U32).named("sales since the start"),
    money<&W::sales_value_month>(U32).named("sales this month"),
    money<&W::sales_value_last_month>(U32).named("sales last month"),
    money<&W::lost_value_month>(U32).named("lost sales this month"),
    field<&W::sales_spare>(U16).named("spare"),
    field<&W::max_wait>(I16).within(0, INT16_MAX).named("longest wait"),
    field<&W::red_line_active>(U16).named("red line active"),
    scenario<&W::smoothing>(F32).finite_within(FLOAT_BOUND).named("smoothing factor"),
    field<&W::plan_days_before>(U16).named("plan days before"),
    field<&W::dept_spare>(U16).named("spare"),
    field<&W::contract_horizon_once>(U16).named("contract horizon"),
    field<&W::plan_by_qlt>(U16).within(0, 1).named("plan according to the quoted lead time"),
    field<&W::contract_counter>(U16).named("contracts offered"),
    field<&W::day_index>(U16).within(0, MAX_DAY_DATES).named("day on the graph"),
    field<&W::day_count>(U16).named("days"),
    field<&W::month_count>(U16).named("months"),
    part<&W::day_dates, any_date_fields>().named("graph day"),
};
LIST_RECORD_TABLE(department_fields);

// After the export pools. The month's material cost of sales: the oldest files (every id
// before BG_1018 reads as the oldest) hold it too, but what they hold is not taken (the
// scenario's value stays). Then the cancelled units and the fixed demands with their
// carries, the plan merging and supply option, today's revenue.
constexpr RecordField<W> department_later[] = {
    figure<&W::cost_of_sales_month>().since(BG_1018).named("cost of sales this month"),
    pad<W>(F32, MAX_FAMILYS * MAX_PRODUCTS).before(BG_1018),
    field<&W::cancelled_units_month>(U32).since(BG_1026).narrower_before(BG_1042, U16).named("units cancelled this month"),
    figure<&W::fixed_demand>().since(BG_1026).named("fixed demand"),
    figure<&W::fixed_carry>().since(BG_1026).named("fixed demand carried over"),
    field<&W::plan_merge>(U16).since(BG_1020).named("merge plans"),
    field<&W::mto_supply_option>(U16).named("make to order supply option"),
    field<&W::revenue_today>(I64).narrower_before(BG_1040, I32).since(BG_1029).within(0, MONEY_BOUND).named("sales today"),
};
LIST_RECORD_TABLE(department_later);

constexpr RecordField<W> pool_fields[] = {field<&W::exp_pool_spare>(U16).named("spare")};
LIST_RECORD_TABLE(pool_fields);

constexpr RecordField<SalesGraph> sales_graph_fields[] = {
    field<&SalesGraph::x_min>(F64).finite_within(DBL_MAX).named("graph's first day"),
    field<&SalesGraph::x_max>(F64).finite_within(DBL_MAX).named("graph's last day"),
    field<&SalesGraph::y_max>(F64).finite_within(DBL_MAX).named("graph's top"),
};
LIST_RECORD_TABLE(sales_graph_fields);

constexpr RecordField<AdvertisingCampaign> campaign_fields[] = {
    field<&AdvertisingCampaign::active>(I32).within(0, 1).named("active"),
    field<&AdvertisingCampaign::months_left>(I32).within(0, INT32_MAX).named("months left"),
    field<&AdvertisingCampaign::level_index>(I32).within(-1, INT32_MAX).named("level"),
    money<&AdvertisingCampaign::accumulated>(I32).named("spent"),
    grown_orders<&AdvertisingCampaign::start_demand>(100 * GROWN_ORDERS_KEPT).named("demand at the start"),
};
LIST_RECORD_TABLE(campaign_fields);

// What the older files did not keep: the lost units and the phase-out allowances (the
// campaigns' run and the export lines' revenue series are walked beside them).
constexpr RecordField<W> department_tail[] = {
    field<&W::lost_units_month>(U32).narrower_before(BG_1042, U16).named("units lost this month"),
    field<&W::lost_units_last_month>(U32).narrower_before(BG_1042, U16).named("units lost last month"),
    field<&W::lost_units_series>(U32).named("monthly units lost"),
    field<&W::phase_out_allowance>(I16).named("phase out allowance"),
};
LIST_RECORD_TABLE(department_tail);

// The two directions of the walk: a record's fields through its table, a list's count.
struct Save {
    RecordWriter& w;
    const FileVersions& files;
    static constexpr bool reading = false;
    template <class T, size_t N> void fields(T& o, const RecordField<T> (&table)[N])
    {
        write_fields(w, o, table, files.file_gate());
    }
    uint16_t count(size_t now, size_t)
    {
        w.u16(static_cast<uint16_t>(now));
        return static_cast<uint16_t>(now);
    }
    bool carries(LayoutVersion id) const { return files.version_at_least(id); }
    void check(bool) {}
    bool ok() const { return true; }
};

struct Load {
    RecordReader& r;
    const FileVersions& files;
    static constexpr bool reading = true;
    template <class T, size_t N> void fields(T& o, const RecordField<T> (&table)[N])
    {
        read_fields(r, o, table, files.file_gate());
    }
    // A count read and refused above the limit.
    uint16_t count(size_t, size_t limit)
    {
        const uint16_t n = r.u16();
        if (n > limit) {
            r.refuse();
            return 0;
        }
        return n;
    }
    bool carries(LayoutVersion id) const { return files.version_at_least(id); }
    // What a record must hold beyond its fields' own bounds.
    void check(bool holds)
    {
        if (!holds)
            r.refuse();
    }
    bool ok() const { return !r.failed(); }
};

// A list: its count (at most `limit` on reading), then each element by its table.
template <class A, class T, size_t N>
void list(A& a, std::vector<T>& v, size_t limit, const RecordField<T> (&table)[N], const char* what = nullptr)
{
    const uint16_t n = a.count(v.size(), limit);
    if (A::reading)
        v.assign(n, T{});
    // A refused figure of an element is named by its list and place ("open order 3 units").
    size_t at = 0;
    for (T& x : v) {
        const RecordScope element(what != nullptr ? std::string(what) + " " + std::to_string(++at) : std::string());
        a.fields(x, table);
    }
}

// A list of 16- or 32-bit figures: its count (at most `limit` on reading), then each.
template <class A, class V> void values(A& a, std::vector<V>& v, size_t limit, FileWidth width)
{
    const uint16_t n = a.count(v.size(), limit);
    if constexpr (A::reading) {
        v.assign(a.ok() ? n : 0, V{});
        for (V& x : v)
            x = static_cast<V>(read_value(a.r, width));
    } else {
        for (V x : v)
            write_value(a.w, width, x, false);
    }
}

// The sales graph's days: 64 bits from BG_1040 on, 32 before.
template <class A> void daily_values(A& a, std::vector<int64_t>& v, size_t limit)
{
    values(a, v, limit, a.carries(BG_1040) ? I64 : I32);
}

template <class A>
void export_block(A& a, ExportLine& e)
{
    a.fields(e, export_head);
    if (e.added != 0)
        list(a, e.lots, MAX_LOTS, lot_fields, "export lot");
    a.fields(e, export_fields);
    a.check(!(e.order_size < 0 || largest_drawn_order(e.order_size) > MAX_DRAWN_ORDER || e.annual_orders < 0 || e.order_fraction < 0 || e.order_fraction >= 1 ||
              (e.state >= EXPORT_PREPARED && e.added == 0) || (e.state == EXPORT_NONE && e.added != 0)));
    if (e.state != EXPORT_NONE)
        for (const SimDateTime* d : {&e.start, &e.preparation})
            a.check(d->month >= 1 && d->month <= 12 && d->day >= 1 && d->day <= 31);
}

template <class A>
void product_block(A& a, MarketProduct& p)
{
    a.fields(p, product_head);
    list(a, p.lots, MAX_LOTS, lot_fields, "lot");
    a.fields(p, product_body);
    int64_t sum = 0;
    for (const InventoryLot& l : p.lots)
        sum += l.units;
    a.check(sum == p.stock);
    // As the loader bounds it: no drawn order past what an order holds.
    a.check(largest_drawn_order(p.order_size) <= MAX_DRAWN_ORDER);
    // Only a product the scenario gives a line may have one requested or added.
    a.check(p.export_added <= p.export_flag && (p.export_flag == 0 || p.exp));
    if (p.export_flag != 0 && p.exp) {
        export_block(a, *p.exp);
        a.check(p.exp->state != EXPORT_NONE && (p.exp->added != 0) == (p.export_added != 0));
    }
    a.fields(p, product_plan);
    // Never empty: slot 0 holds what is due today.
    values(a, p.supply_days, SUPPLY_DAYS_KEPT, a.carries(BG_1040) ? I32 : U16);
    a.check(!p.supply_days.empty());
    for (int32_t units : p.supply_days)
        a.check(units >= 0);
    a.check(p.promotion_state == 0 || p.promotion_level >= 1);
}

// The product image of a new-product entry: its first fields, then zeros up to the record's size.
void product_image(RecordWriter& w, const MarketProduct& p)
{
    RecordWriter img;
    img.u16(p.id);
    img.i8(static_cast<int8_t>(p.letter));
    img.u16(p.box_x);
    img.u16(p.box_y);
    img.u16(p.scenario_value4);
    img.u16(p.base_qlt);
    img.u16(p.qlt);
    img.u16(p.max_level);
    img.u16(p.order_level);
    img.u16(p.red_level);
    // An entry's product keeps the scenario's figures: its material cost is never set past 16 bits.
    img.u16(static_cast<uint16_t>(p.material_cost));
    img.u16(p.base_price);
    img.u16(p.price);
    img.f32(p.base_annual_orders);
    img.f32(p.annual_orders);
    img.u16(p.order_size);
    w.raw(img.bytes().data(), img.bytes().size());
    w.zeros(NEW_PRODUCT_IMAGE_SIZE - static_cast<int>(img.bytes().size()));
}

// Calendar days that n working days can span from any day: a weekend stepped over in each
// five days, and one more when the count starts at the end of a week.
int64_t work_days_span(int n) { return static_cast<int64_t>(n) + 2 * (n / 5 + 1); }

int64_t minutes_between(const SimDateTime& later, const SimDateTime& earlier)
{
    return static_cast<int64_t>(date_to_minutes(later)) - date_to_minutes(earlier);
}

// An order's earliest day is the working day after it was placed, its due day its quoted lead
// time less one working day on; it was placed by today, so neither lies further from today
// than that (however long ago it was placed: an order may wait late).
bool order_dates_hold(const OpenOrder& o, const SimDateTime& today)
{
    constexpr int64_t DAY = 1440;
    return o.quoted_lead_time >= 0 && minutes_between(o.earliest, o.order_date) >= 0 &&
           minutes_between(o.due, o.order_date) >= 0 &&
           minutes_between(o.earliest, today) <= work_days_span(1) * DAY &&
           minutes_between(o.due, today) <= work_days_span(std::max(0, o.quoted_lead_time - 1)) * DAY;
}

// The dates ahead of the saved clock as far as the run can put them: what is due to ship or
// to arrive lies within the lead or transit time it was given. A date beyond would index the
// supply days past their table as the run goes on.
bool dates_within_run(const CMarketingWnd& m, const SimDateTime& today)
{
    for (const auto* orders : {&m.open_orders, &m.exp_open_orders})
        for (const OpenOrder& o : *orders)
            if (!order_dates_hold(o, today))
                return false;
    for (const TransportOrder& t : m.exp_transport_orders)
        if (minutes_between(t.arrival, t.order_date) < 0 ||
            minutes_between(t.arrival, today) > work_days_span(m.product(t.family, t.product).exp->transit_days) * 1440)
            return false;
    return true;
}

template <class A>
bool walk_state(CMarketingWnd& m, A& a)
{
    // 1. Open orders.
    list(a, m.open_orders, OPEN_ORDERS_KEPT, open_order_fields, "open order");
    // 2. Products; a family holds its own and its introduced products.
    for (int f = 0; f < m.family_count() && a.ok(); ++f) {
        Family& fam = m.families[static_cast<size_t>(f)];
        const uint16_t n = a.count(fam.product_count, MAX_PRODUCTS);
        if constexpr (A::reading) {
            if (n < fam.product_count) {
                a.check(false);
                break;
            }
            fam.product_count = n;
        }
        for (int p = 0; p < n && a.ok(); ++p) {
            // A refused figure of the product is named by the product's code ("A1 orders a year").
            const char letter = fam.products[static_cast<size_t>(p)].letter;
            const RecordScope product(std::string(1, fam.letter) + (letter != 0 ? std::string(1, letter) : std::to_string(p + 1)));
            product_block(a, fam.products[static_cast<size_t>(p)]);
        }
    }
    if (!a.ok())
        return false;
    // An order may be of a product introduced during the run: checked once the products are in.
    for (const OpenOrder& o : m.open_orders)
        a.check(m.product_exists(o.family, o.product));
    // 3. Customers.
    for (Customer& c : m.customers) {
        const RecordScope customer("customer " + c.name);
        a.fields(c, customer_fields);
    }
    // 4. Contracts that were answered, each after its place.
    std::vector<ContractRef> answered;
    for (size_t c = 0; c < m.customers.size(); ++c)
        for (size_t k = 0; k < m.customers[c].contracts.size(); ++k)
            if (m.customers[c].contracts[k].status != 0)
                answered.push_back({static_cast<uint16_t>(c), static_cast<uint16_t>(k)});
    const uint16_t contracts = a.count(answered.size(), MAX_WORKING_CONTRACTS);
    if constexpr (A::reading)
        answered.assign(contracts, ContractRef{});
    for (ContractRef& ref : answered) {
        a.fields(ref, contract_ref_fields);
        if (ref.customer >= m.customers.size() || ref.contract >= m.customers[ref.customer].contracts.size()) {
            a.check(false);
            break;
        }
        CustomerContract& k = m.customers[ref.customer].contracts[ref.contract];
        // A refused figure of the contract is named by its customer and its place in the customer's list.
        const RecordScope contract("customer " + m.customers[ref.customer].name + " contract " +
                                   std::to_string(ref.contract + 1));
        a.fields(k, contract_head);
        for (int i = 0; i < k.item_count; ++i)
            a.fields(k.items[static_cast<size_t>(i)], contract_item_fields);
        const uint16_t supply = a.count(k.supply.size(), MAX_SUPPLY_LIST);
        if constexpr (A::reading)
            k.supply.assign(supply, SimDateTime{});
        for (SimDateTime& d : k.supply) {
            a.fields(d, date_fields);
            a.check(real_date(d));
        }
        a.fields(k, contract_tail);
        a.check(k.deliveries_made <= k.supply.size() && k.blanket_drawn <= k.supply.size());
    }
    if (!a.ok())
        return false;
    // 5. Loaded deliveries.
    list(a, m.loaded, MAX_LOADED_CONTRACTS - 1, loaded_fields, "loaded delivery");
    for (const LoadedContract& l : m.loaded) {
        if (l.customer >= m.customers.size() || l.contract >= m.customers[l.customer].contracts.size() ||
            l.item_count != m.customers[l.customer].contracts[l.contract].item_count) {
            a.check(false);
            break;
        }
        for (int i = 0; i < l.item_count; ++i)
            a.check(m.product_exists(l.lines[static_cast<size_t>(i)].family, l.lines[static_cast<size_t>(i)].product));
    }
    // 6. New products: the entries whole; only what entry_fields takes comes back.
    a.check(a.count(m.new_product_count, UINT16_MAX) == m.new_product_count);
    for (NewProductEntry& e : m.new_products) {
        const bool used = &e - m.new_products.data() < m.new_product_count;
        if constexpr (A::reading) {
            a.r.skip(NEW_PRODUCT_IMAGE_SIZE);
            NewProductEntry file;
            a.fields(file, entry_fields);
            a.check(!used || (file.family == e.family &&
                              (file.index == NOT_INTRODUCED || (file.index >= 0 && file.index < MAX_PRODUCTS)) &&
                              file.pending <= 1 && file.due <= 1 && file.introduced <= 1));
            e.date = file.date;
            e.pending = file.pending;
            e.due = file.due;
            e.index = file.index;
            e.introduced = file.introduced;
        } else {
            product_image(a.w, e.product);
            a.fields(e, entry_fields);
        }
    }
    // 7. Department fields.
    a.fields(m, department_fields);
    // 8. The export pools, when a line was requested.
    const bool pools = m.any_export_line();
    a.check(a.count(pools ? 1 : 0, 1) == (pools ? 1 : 0));
    if (pools && a.ok()) {
        a.fields(m, pool_fields);
        list(a, m.exp_open_orders, MAX_EXPORT_ORDERS - 1, open_order_fields, "export order");
        for (const OpenOrder& o : m.exp_open_orders)
            a.check(m.export_line_active(o.family, o.product));
        list(a, m.exp_transport_orders, MAX_TRANSPORT_ORDERS, transport_order_fields, "transport order");
        for (const TransportOrder& t : m.exp_transport_orders)
            a.check(m.product_exists(t.family, t.product) && m.product(t.family, t.product).exp &&
                    m.product(t.family, t.product).exp->added != 0);
        if constexpr (A::reading) {
            bool added = false;
            for (int f = 0; f < m.family_count(); ++f)
                for (int p = 0; p < m.product_count(f); ++p)
                    added = added || m.product(f, p).export_added != 0;
            m.export_pools = added;
        }
    }
    // 9 to 13.
    a.fields(m, department_later);
    // A fixed demand is held within its bound; its carry is the fraction of an order a day's
    // share left over.
    if (A::reading && a.carries(BG_1026)) {
        for (const auto& row : m.fixed_demand)
            for (float v : row)
                a.check(v >= LEAST_FIXED_DEMAND && v <= MAX_FIXED_DEMAND);
        for (const auto& row : m.fixed_carry)
            for (float v : row)
                a.check(v >= 0 && v < 1);
    }
    // 14. The daily-sales graph: its days, then the finished months' averages over as many.
    if (a.carries(BG_1030)) {
        SalesGraph& g = m.sales_graph;
        a.fields(g, sales_graph_fields);
        daily_values(a, g.daily, SALES_GRAPH_DAYS);
        daily_values(a, g.averages, g.daily.size());
    }
    return a.ok();
}

// What the older files did not keep: the campaigns' run, the lost units, the
// phase-out allowances and the export lines' revenue series.
template <class A>
bool walk_tail(CMarketingWnd& m, A& a)
{
    for (AdvertisingCampaign& c : m.campaigns) {
        const RecordScope campaign("advertising campaign " + std::to_string(&c - m.campaigns.data() + 1));
        a.fields(c, campaign_fields);
        a.check(c.level_index < c.level_count);
    }
    a.fields(m, department_tail);
    // The export lines' revenue series, for the lines the state file holds.
    for (int f = 0; f < m.family_count(); ++f)
        for (int p = 0; p < m.product_count(f); ++p) {
            MarketProduct& pr = m.product(f, p);
            if (pr.export_flag != 0 && pr.exp)
                a.fields(*pr.exp, export_revenue_fields);
        }
    return a.ok();
}

// The most bytes walk_state and walk_tail can put in a file of any version: the walks
// above, section by section, with every list at the count its reader takes at most and
// every record at its longest layout (largest_file_size). The scenario bounds what is not
// counted on file: families, products, customers, contracts and their items, campaigns
// (the loader refuses a scenario past MAX_*), and the new-product entries are written whole.
// Each term follows a step of the walks, so a list or a record added there is added here.
// It is the most: the walks write nothing but these counts and records, a reader refuses a
// count past its limit, and a save is read back (state_loads) before it is put in place, so
// no file the department writes holds more. (A saved file reaching it would need a scenario
// at every MAX_*, which no test scenario is.)
constexpr size_t COUNT_BYTES = 2;   // a list's count
constexpr size_t lots_bytes = COUNT_BYTES + MAX_LOTS * largest_file_size(lot_fields);
constexpr size_t export_line_bytes =
    largest_file_size(export_head) + lots_bytes + largest_file_size(export_fields);
constexpr size_t product_bytes = largest_file_size(product_head) + lots_bytes + largest_file_size(product_body) +
                                 export_line_bytes + largest_file_size(product_plan) + COUNT_BYTES +
                                 SUPPLY_DAYS_KEPT * width_bytes(I32);
constexpr size_t contract_bytes = largest_file_size(contract_ref_fields) + largest_file_size(contract_head) +
                                  MAX_CONTRACT_ITEMS_PER_CONTRACT * largest_file_size(contract_item_fields) +
                                  COUNT_BYTES + MAX_SUPPLY_LIST * largest_file_size(date_fields) +
                                  largest_file_size(contract_tail);
constexpr size_t state_bytes =
    // 1. Open orders.
    COUNT_BYTES + OPEN_ORDERS_KEPT * largest_file_size(open_order_fields) +
    // 2. Products.
    MAX_FAMILYS * (COUNT_BYTES + MAX_PRODUCTS * product_bytes) +
    // 3. Customers.
    MAX_CUSTOMERS * largest_file_size(customer_fields) +
    // 4. Answered contracts.
    COUNT_BYTES + MAX_WORKING_CONTRACTS * contract_bytes +
    // 5. Loaded deliveries.
    COUNT_BYTES + (MAX_LOADED_CONTRACTS - 1) * largest_file_size(loaded_fields) +
    // 6. New products.
    COUNT_BYTES + MAX_NEW_PRODUCTS * (NEW_PRODUCT_IMAGE_SIZE + largest_file_size(entry_fields)) +
    // 7. Department fields.
    largest_file_size(department_fields) +
    // 8. Export pools.
    COUNT_BYTES + largest_file_size(pool_fields) + COUNT_BYTES +
    (MAX_EXPORT_ORDERS - 1) * largest_file_size(open_order_fields) + COUNT_BYTES +
    MAX_TRANSPORT_ORDERS * largest_file_size(transport_order_fields) +
    // 9 to 13.
    largest_file_size(department_later) +
    // 14. The daily-sales graph.
    largest_file_size(sales_graph_fields) + 2 * (COUNT_BYTES + SALES_GRAPH_DAYS * width_bytes(I64));
constexpr size_t tail_bytes = MAX_CAMPAIGNS * largest_file_size(campaign_fields) +
                              largest_file_size(department_tail) +
                              MAX_FAMILYS * MAX_PRODUCTS * largest_file_size(export_revenue_fields);
constexpr size_t LARGEST_STATE_BYTES = state_bytes + tail_bytes;
static_assert(LARGEST_STATE_BYTES < INT32_MAX, "a Marketing file's offsets are 32-bit");

} // namespace

int64_t CMarketingWnd::largest_state_bytes() { return static_cast<int64_t>(LARGEST_STATE_BYTES); }

void CMarketingWnd::save_state(RecordWriter& out)
{
    Save a{out, host_};
    walk_state(*this, a);
}

void CMarketingWnd::save_tail(RecordWriter& out)
{
    Save a{out, host_};
    walk_tail(*this, a);
}

bool CMarketingWnd::load_tail(RecordReader& in)
{
    Load a{in, host_};
    return walk_tail(*this, a);
}

bool CMarketingWnd::load_state(RecordReader& in)
{
    Load a{in, host_};
    if (!walk_state(*this, a) || !dates_within_run(*this, host_.today()))
        return false;
    // An entry's product is added only as the entry is marked introduced, after the scenario's
    // own products and in a place of its own: one naming a scenario product would overwrite it,
    // and one not marked would be added a second time.
    for (int n = 0; n < new_product_count; ++n) {
        const NewProductEntry& e = new_products[static_cast<size_t>(n)];
        if (e.index < 0)
            continue;
        if (e.introduced != 1 || e.family >= family_count_ || e.index < scenario_products_[e.family])
            return false;
        for (int k = 0; k < n; ++k)
            if (new_products[static_cast<size_t>(k)].family == e.family && new_products[static_cast<size_t>(k)].index == e.index)
                return false;
    }
    // What the file does not hold comes back from the entries that were introduced.
    for (int n = 0; n < new_product_count; ++n) {
        const NewProductEntry& e = new_products[static_cast<size_t>(n)];
        if (e.index < 0)
            continue;
        Family& fam = families[e.family];
        if (e.index >= fam.product_count)
            return false;
        MarketProduct& p = fam.products[static_cast<size_t>(e.index)];
        p.box_x = e.product.box_x;
        p.box_y = e.product.box_y;
        p.base_qlt = e.product.base_qlt;
        p.base_price = e.product.base_price;
        p.base_annual_orders = e.product.base_annual_orders;
        p.shelf_life = e.product.shelf_life;
        product_names[e.family][static_cast<size_t>(e.index)] = e.name;
    }
    // Every product beyond the scenario's own is an introduced one.
    for (int f = 0; f < family_count_; ++f) {
        int introduced = 0;
        for (int n = 0; n < new_product_count; ++n)
            if (new_products[static_cast<size_t>(n)].family == f && new_products[static_cast<size_t>(n)].index >= 0)
                ++introduced;
        if (families[static_cast<size_t>(f)].product_count != scenario_products_[static_cast<size_t>(f)] + introduced)
            return false;
    }
    last_load_day = -1;
    return true;
}

bool CMarketingWnd::state_loads(RecordReader& in) const
{
    CMarketingWnd trial(*this);
    return trial.load_state(in);
}
