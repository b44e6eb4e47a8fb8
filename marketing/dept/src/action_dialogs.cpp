// The Marketing department's action and policy dialogs and their templates.
#include "marketing/action_dialogs.h"
#include "dialog_build.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "foundation/simdate.h"
#include "marketing/market_ports.h"
#include "marketing/market_reports.h"
#include "marketing/marketing_wnd.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/fw/app.h"
#include "plat/gdi.h"
#include "plat/help.h"
#include "plat/res.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

using namespace plat;
using namespace mkt_dlg;

namespace {

// The Order To Produce template: a product box the dialog fills with codes, a quantity edit, and
// the Order, Close and Help buttons.
Items order_items()
{
    Items b;
    b.add({"STATIC", IDC_MRK_ORDER_PRODUCT_LABEL, "Product:", CHILD, 0, 12, 14, 70, 18});
    // CBS_DROPDOWN leaves the box editable, so place_order reads the box's text rather than a
    // selection index. A typed code is taken as long as it has two characters and the engine finds
    // it.
    b.add({"COMBOBOX", IDC_MRK_ORDER_PRODUCT, "", BUTTON | CBS_DROPDOWN, 0, 90, 10, 90, 160});
    b.add({"STATIC", IDC_MRK_ORDER_QUANTITY_LABEL, "Quantity:", CHILD, 0, 12, 46, 70, 18});
    b.add({"EDIT", IDC_MRK_ORDER_QUANTITY, "", BUTTON | WS_BORDER | ES_AUTOHSCROLL, 0, 90, 42, 90, 22});
    b.buttons({{IDC_MRK_ORDER_BUTTON, "&Order"}, {IDCANCEL, "&Close"}, {IDC_MRK_HELP, "&Help"}}, 200, 10, 30, true, 75,
              23, true);
    return b;
}

// Each header's left edge is the contract list's tab stop plus 10, the frame's left. For example,
// "Prod." at 52 pairs with stop 42, which is why CMarketListDlg uses the stops 2, 42, 92 and so
// on.
Items contract_list_items()
{
    Items b;
    b.headers(IDC_MRK_CONTRACT_LIST_HEADER,
              {{"ID", 12, 30},
               {"Prod.", 52, 40},
               {"Name", 102, 60},
               {"Start", 172, 60},
               {"Stop", 242, 60},
               {"Type", 312, 70},
               {"Supply", 392, 70},
               {"Qty.", 472, 50},
               {"Price", 532, 50}},
              8);
    // Only a group box: the template holds no list box. CMarketListDlg finds no IDC_MRK_SHIPMENTS
    // control here, and that is how it knows to build its tabbed list over this frame, with the id
    // IDC_MRK_CONTRACTS + 100.
    b.add({"BUTTON", IDC_MRK_CONTRACTS, "Contracts", WS_CHILD | BS_GROUPBOX, 0, 10, 26, 600, 260});
    b.buttons({{IDCANCEL, "&Close"}, {IDC_MRK_HELP, "&Help"}}, 440, 296, 90, true);
    return b;
}

// The list box with LBS_USETABSTOPS is what sends CMarketListDlg down its plain list branch. The
// rows' leading tab lines the date up under "Supply time".
Items shipment_items()
{
    Items b;
    b.headers(IDC_MRK_SHIPMENT_LIST_HEADER, {{"Supply time", 24, 90}, {"Product", 124, 60}, {"Quantity", 194, 60}}, 8);
    b.add({"LISTBOX", IDC_MRK_SHIPMENTS, "", BUTTON | WS_BORDER | WS_VSCROLL | LBS_USETABSTOPS, 0, 10, 26, 280, 240});
    b.buttons({{IDCANCEL, "&Close"}, {IDC_MRK_HELP, "&Help"}}, 120, 276, 90, true);
    return b;
}

// Only the buttons: CProductParametersDlg::OnInitDialog makes both grids at run time, sized from
// the client area and the number of products.
Items parameters_items()
{
    Items b;
    b.buttons({{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {IDC_MRK_HELP, "&Help"}}, 360, 380, 85, true);
    return b;
}

// The campaign list is LBS_NOTIFY so that a new selection sends LBN_SELCHANGE, which
// CAdvertisingDlg answers by refilling the levels.
Items advertising_items()
{
    Items b;
    b.add({"STATIC", IDC_MRK_CAMPAIGN_LABEL, "Product:", CHILD, 0, 12, 10, 90, 18});
    b.add({"LISTBOX", IDC_MRK_CAMPAIGNS, "", BUTTON | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 12, 30, 110, 120});
    b.add({"STATIC", IDC_MRK_LEVEL_LABEL, "Invest:", CHILD, 0, 140, 30, 90, 18});
    b.add({"COMBOBOX", IDC_MRK_LEVELS, "", BUTTON | CBS_DROPDOWNLIST, 0, 140, 50, 110, 160});
    b.add({"STATIC", IDC_MRK_PERIOD_LABEL, "For period of:", CHILD, 0, 140, 86, 110, 18});
    b.add({"EDIT", IDC_MRK_PERIOD, "", BUTTON | WS_BORDER | ES_AUTOHSCROLL, 0, 140, 106, 50, 22});
    b.add({"STATIC", IDC_MRK_MONTHS_LABEL, "months", CHILD, 0, 196, 108, 60, 18});
    b.buttons({{IDOK, "&OK"}, {IDCANCEL, "&Cancel"}}, 40, 160, 110, true);
    return b;
}

// LBS_NOTIFY on the product list lets CPromotionDlg refill the reductions and the expenses
// whenever the product changes.
Items promotion_items()
{
    Items b;
    b.add({"STATIC", IDC_MRK_PROMO_PRODUCT_LABEL, "Product:", CHILD, 0, 12, 10, 90, 18});
    b.add({"LISTBOX", IDC_MRK_PROMO_PRODUCTS, "", BUTTON | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 12, 30, 80, 120});
    b.add({"STATIC", IDC_MRK_REDUCTION_LABEL, "Sale (Reduction):", CHILD, 0, 110, 30, 130, 18});
    b.add({"COMBOBOX", IDC_MRK_REDUCTIONS, "", BUTTON | CBS_DROPDOWNLIST, 0, 110, 50, 130, 160});
    b.label_value(IDC_MRK_SALE_MONTH_LABEL, "Sale Month:", IDC_MRK_SALE_MONTH, 110, 86, 80, 60, 18, 6);
    b.label_value(IDC_MRK_EXPENSES_LABEL, "Expenses:", IDC_MRK_EXPENSES, 110, 110, 80, 60, 18, 6);
    b.buttons({{IDOK, "&OK"}, {IDCANCEL, "&Cancel"}}, 40, 160, 110, true);
    return b;
}

// The grid is not in the template: CDueShipmentsDlg::OnInitDialog creates it under the product box
// at y 40.
Items due_items()
{
    Items b;
    b.add({"STATIC", IDC_MRK_DUE_PRODUCT_LABEL, "Product:", CHILD, 0, 12, 12, 60, 18});
    b.add({"COMBOBOX", IDC_MRK_DUE_PRODUCT, "", BUTTON | CBS_DROPDOWNLIST, 0, 80, 8, 90, 160});
    b.buttons({{IDCANCEL, "&Close"}}, 470, 130, 0, true);
    return b;
}

// The Items are function-local statics, built on the first call, so the item arrays the table
// points into stay alive for as long as the registered templates are used.
std::span<const DlgTemplate> templates()
{
    static const Items due = due_items(), order = order_items(), contracts = contract_list_items(),
                       shipments = shipment_items(), parameters = parameters_items(),
                       advertising = advertising_items(), promotion = promotion_items();
    static const DlgTemplate table[] = {
        {IDD_MRK_DUE_SHIPMENTS, "Due Shipments", DLG | DS_CENTER, 0, 0, 560, 164, nullptr, 0, due.items()},
        {IDD_MRK_ORDER_TO_PRODUCE, "Order To Prodcue", DLG | DS_CENTER, 0, 0, 290, 106, nullptr, 0, order.items()},
        {IDD_MRK_CONTRACT_LIST, "Contract List", DLG | DS_CENTER, 0, 0, 620, 330, nullptr, 0, contracts.items()},
        {IDD_MRK_SHIPMENT_LIST, "Shipment List", DLG | DS_CENTER, 0, 0, 300, 310, nullptr, 0, shipments.items()},
        {IDD_MRK_PRODUCT_PARAMETERS, "Edit Product Parameters", DLG | DS_CENTER, 0, 0, 620, 414, nullptr, 0,
         parameters.items()},
        {IDD_MRK_ADVERTISING, "Advertising", DLG | DS_CENTER, 0, 0, 270, 196, nullptr, 0, advertising.items()},
        {IDD_MRK_PROMOTION, "Promotion", DLG | DS_CENTER, 0, 0, 260, 196, nullptr, 0, promotion.items()},
    };
    return table;
}

// Compares only year, month and day, so two moments on the same date count as equal.
bool same_day(const SimDateTime& a, const SimDateTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Strict ordering, with year first, then month, then day; an equal date is not before.
// due_shipments pairs it with same_day to get "on or before".
bool before(const SimDateTime& a, const SimDateTime& b)
{
    if (a.year != b.year)
        return a.year < b.year;
    if (a.month != b.month)
        return a.month < b.month;
    return a.day < b.day;
}

// A context of 0 opens no help page at all.
void help(HWND dlg, int context)
{
    if (context != 0)
        WinHelp(dlg, "vorn.hlp", HELP_CONTEXT, static_cast<uintptr_t>(context));
}

// A contract's line: the product under "Prod.", then its quantity and price
// under theirs.
std::string item_text(const CMarketingWnd& m, const CustomerContract& k, const ContractItem& it)
{
    // A blanket contract shows its minimum and maximum as "min,max" in the Qty. column; other
    // types show the quantity. The two leading tabs reach the Prod. stop, and the six after the
    // code skip Name, Start, Stop, Type and Supply to reach Qty.
    const std::string code = code_of(m, it.family, it.product);
    return k.type == CONTRACT_BLANKET
               ? format("\t\t%s\t\t\t\t\t\t%d,%d\t%d", code.c_str(), it.blanket_min, it.blanket_max, it.unit_price)
               : format("\t\t%s\t\t\t\t\t\t%d\t%d", code.c_str(), it.quantity, it.unit_price);
}

} // namespace

// Only the Order To Produce id is looked up: when it is already present, the whole table is taken
// as registered. The seven templates therefore go in together, once per module.
void register_action_dialog_templates()
{
    const HINSTANCE module = AfxGetResourceHandle();
    if (FindDialogTemplate(module, IDD_MRK_ORDER_TO_PRODUCE) == nullptr)
        RegisterDialogTemplates(module, templates());
}

// stable_sort keeps the engine's order among contracts that end on the same day. One-time
// contracts also sort by their end_date, even though their row shows "-" there.
std::vector<std::string> contract_list_rows(const CMarketingWnd& m, int date_order)
{
    std::vector<ContractRef> active = m.active_contracts();
    std::stable_sort(active.begin(), active.end(), [&](const ContractRef& a, const ContractRef& b) {
        return before(m.customers[a.customer].contracts[a.contract].end_date,
                      m.customers[b.customer].contracts[b.contract].end_date);
    });
    std::vector<std::string> rows;
    for (const ContractRef& r : active) {
        const CustomerContract& k = m.customers[r.customer].contracts[r.contract];
        std::string type;
        if (k.type == CONTRACT_ONE_TIME)
            type = "OneTime  ";
        else if (k.type == CONTRACT_BLANKET)
            type = format("Blanket(%d)", k.blanket_days);
        else
            type = k.period == 0 ? "Weekly" : "Monthly";
        // Only periodic contracts with period 0 are weekly, and only those fill the Supply column,
        // with the delivery day's name.
        const bool weekly = k.type == CONTRACT_PERIODIC && k.period == 0;
        // The contract's own row leaves the "Prod." column to its lines.
        rows.push_back(format("\t%d\t\t%s\t%s\t%s\t%s\t%s", k.number, m.customers[r.customer].name.c_str(),
                              date_text(k.start_date, date_order).c_str(),
                              k.type == CONTRACT_ONE_TIME ? "  -  " : date_text(k.end_date, date_order).c_str(),
                              type.c_str(), weekly ? day_name(k.delivery_day) : ""));
        // The loop stops at MAX_CONTRACT_ITEMS_PER_CONTRACT even when item_count is larger, so it
        // never reads past the items array.
        for (int i = 0; i < k.item_count && i < MAX_CONTRACT_ITEMS_PER_CONTRACT; ++i)
            rows.push_back(item_text(m, k, k.items[static_cast<size_t>(i)]));
    }
    // An empty list still gets one translated row, so the dialog's row_count answers 1 in that
    // case.
    if (rows.empty())
        rows.push_back(lang_translate("No active contracts"));
    return rows;
}

// Covers 66 working days, with i = 0 being today. Rows come out by day, then family, then product,
// so the list reads in date order without sorting.
std::vector<std::string> shipment_rows(const CMarketingWnd& m, const MarketHost& host, int date_order)
{
    std::vector<std::string> rows;
    const SimDateTime today = host.today();
    for (int i = 0; i < 66; ++i) {
        const SimDateTime d = host.add_work_days(today, i);
        for (int f = 0; f < m.family_count(); ++f)
            for (int p = 0; p < m.product_count(f); ++p) {
                if (product_waiting(m, f, p) || m.is_product_retired(f, p))
                    continue;
                // units_due_on is given both the date and its working-day offset i.
                const long units = m.units_due_on(d, i, f, p);
                if (units > 0)
                    rows.push_back(format("\t%s\t%s\t%ld", date_text(d, date_order).c_str(),
                                          code_of(m, f, p).c_str(), units));
            }
    }
    return rows;
}

// The table starts zeroed, and an unknown product returns it as it is, all zeros.
DueTable due_shipments(const CMarketingWnd& m, const MarketHost& host, int f, int p)
{
    DueTable t{};
    if (!m.product_exists(f, p))
        return t;
    const SimDateTime today = host.today();
    // days[0] is the first working day after today, and days[4] the fifth.
    std::array<SimDateTime, 5> days{};
    for (int i = 0; i < 5; ++i)
        days[static_cast<size_t>(i)] = host.add_work_days(today, i + 1);
    // The column of a date: 0..4 the next working days, 5 later, 6 overdue.
    auto column = [&](const SimDateTime& d) {
        // Anything due on or before today goes in column 6, "Late". For a later date, the first
        // working day it does not pass decides the column. A date falling between two working days
        // therefore counts with the later one, and anything past days[4] goes in column 5, "More".
        if (before(d, today) || same_day(d, today))
            return 6;
        for (int i = 0; i < 5; ++i)
            if (same_day(d, days[static_cast<size_t>(i)]) || before(d, days[static_cast<size_t>(i)]))
                return i;
        return 5;
    };
    for (const DueDelivery& d : m.deliveries_due(f, p))
        t[d.contract ? 1 : 0][static_cast<size_t>(d.late ? 6 : column(d.due))] += d.units;
    return t;
}

// ---- Due Shipments ------------------------------------------------------------

CDueShipmentsDlg::CDueShipmentsDlg(const CMarketingWnd& m, const MarketHost& host, CWnd* parent)
    : CSimDialog(IDD_MRK_DUE_SHIPMENTS, current_dialog_registry(), parent), m_market(m), m_host(host)
{
    // Retired and waiting products are left out. Each combo index is the same as its index in
    // m_products, which fill relies on.
    for (int f = 0; f < m.family_count(); ++f)
        for (int p = 0; p < m.product_count(f); ++p)
            if (!m.is_product_retired(f, p) && !product_waiting(m, f, p))
                m_products.emplace_back(f, p);
}

BOOL CDueShipmentsDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    const HWND combo = plat::GetDlgItem(m_hWnd, IDC_MRK_DUE_PRODUCT);
    for (const auto& [f, p] : m_products)
        plat::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(code_of(m_market, f, p).c_str()));
    // The first product is selected so that fill shows its figures at once. With no products the
    // selection stays at -1 and fill returns without writing.
    plat::SendMessage(combo, CB_SETCURSEL, 0, 0);
    // Seven columns, in the same order as due_shipments' columns 0 to 6.
    for (const char* c : {"1", "2", "3", "4", "5", "More", "Late"})
        m_grid.AddColumn(lang_translate(c), ES_RIGHT | ES_READONLY);
    m_grid.AddRow(lang_translate("Customers"));
    m_grid.AddRow(lang_translate("Clients"));
    m_grid.SetHeaderWidth(80);
    m_grid.SetColumnWidth(60);
    // The height leaves room for the two rows at 22 each plus 30.
    m_grid.Create(IDC_MRK_GRID, this, 10, 40, 550, 40 + 2 * 22 + 30, 0);
    fill();
    return TRUE;
}

void CDueShipmentsDlg::fill()
{
    // Reads the selection each time, so the grid always shows the product now chosen.
    const int chosen = static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_MRK_DUE_PRODUCT, CB_GETCURSEL, 0, 0));
    if (chosen < 0 || static_cast<size_t>(chosen) >= m_products.size())
        return;
    const auto [f, p] = m_products[static_cast<size_t>(chosen)];
    const DueTable t = due_shipments(m_market, m_host, f, p);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 7; ++c)
            m_grid.SetCellText(r, c, format("%ld", t[static_cast<size_t>(r)][static_cast<size_t>(c)]).c_str());
}

BOOL CDueShipmentsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only a selection change refills the table; other notifications from the box go to the base
    // class.
    if (LOWORD(wParam) == IDC_MRK_DUE_PRODUCT && HIWORD(wParam) == CBN_SELCHANGE) {
        fill();
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

void CDueShipmentsDlg::OnPaint() { paint_grids(m_hWnd, {&m_grid}); }

// ---- Order To Produce ---------------------------------------------------------

COrderToProduceDlg::COrderToProduceDlg(const CMarketingWnd& m, CWnd* parent)
    : CSimDialog(IDD_MRK_ORDER_TO_PRODUCE, current_dialog_registry(), parent), m_market(m)
{
}

BOOL COrderToProduceDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    const HWND combo = plat::GetDlgItem(m_hWnd, IDC_MRK_ORDER_PRODUCT);
    // The same filter as Due Shipments, so the box offers only products that are neither retired
    // nor waiting.
    for (int f = 0; f < m_market.family_count(); ++f)
        for (int p = 0; p < m_market.product_count(f); ++p)
            if (!m_market.is_product_retired(f, p) && !product_waiting(m_market, f, p))
                plat::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(code_of(m_market, f, p).c_str()));
    plat::SendMessage(combo, CB_SETCURSEL, 0, 0);
    return TRUE;
}

BOOL COrderToProduceDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_MRK_ORDER_BUTTON) {
        place_order();
        return TRUE;
    }
    if (LOWORD(wParam) == IDC_MRK_HELP) {
        help(m_hWnd, HELP_MRK_ORDER_TO_PRODUCE);
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

// Validation runs in order: product, then quantity, then the limit. The first failure shows its
// message and leaves the dialog open for another try.
void COrderToProduceDlg::place_order()
{
    char name[31] = {};
    plat::GetDlgItemText(m_hWnd, IDC_MRK_ORDER_PRODUCT, name, sizeof name);
    // The indexes start at NO_INDEX, so text that is not two characters, or a code
    // find_product_by_code does not match, fails the check below.
    uint16_t f = NO_INDEX, p = NO_INDEX;
    if (std::string(name).size() == 2)
        m_market.find_product_by_code(name, f, p);
    if (f == NO_INDEX || p == NO_INDEX || !m_market.product_exists(f, p)) {
        lang_message_box(m_hWnd, format("%s %s", lang_translate("Invalid product name:"), name).c_str(),
                         "Order To Produce", MB_OK);
        return;
    }
    char text[16] = {};
    plat::GetDlgItemText(m_hWnd, IDC_MRK_ORDER_QUANTITY, text, sizeof text);
    char* end = nullptr;
    // strtol stops at the first non-digit: "12ab" is read as 12, and only text with no leading
    // number (end == text) is refused.
    const long quantity = std::strtol(text, &end, 10);
    if (end == text || quantity <= 0) {
        lang_message_box(m_hWnd, format("%s %s", lang_translate("Invalid quantity:"), text).c_str(),
                         "Order To Produce", MB_OK);
        return;
    }
    // A production order holds at most 32767 units: a larger figure is
    // refused by its limit, as the grids refuse theirs.
    if (quantity > 32767) {
        lang_message_box(m_hWnd, format("Quantity of %s must be a whole number from 1 to 32767.", name).c_str(),
                         "Order To Produce", MB_OK);
        return;
    }
    // With no order callback nothing is placed. The dialog is not ended either way, so several
    // orders can be given before Close.
    if (order)
        order(f, p, static_cast<int>(quantity));
}

// ---- Contract List, Shipment List ---------------------------------------------

CMarketListDlg::CMarketListDlg(int templateId, CWnd* parent, std::vector<std::string> rows, int help_context)
    : CSimDialog(templateId, current_dialog_registry(), parent), m_rows(std::move(rows)), m_help(help_context)
{
}

BOOL CMarketListDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // Only the shipment template has this list box; its rows go in as they are.
    if (HWND list = plat::GetDlgItem(m_hWnd, IDC_MRK_SHIPMENTS)) {
        const int32_t tabs[3] = {8, 60, 100};
        plat::SendMessage(list, LB_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(tabs));
        for (const std::string& row : m_rows)
            plat::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
        return TRUE;
    }
    // The contract list sits over its frame.
    RECT r{};
    if (HWND frame = plat::GetDlgItem(m_hWnd, IDC_MRK_CONTRACTS)) {
        plat::GetWindowRect(frame, &r);
        POINT tl{r.left, r.top}, br{r.right, r.bottom};
        plat::ScreenToClient(m_hWnd, &tl);
        plat::ScreenToClient(m_hWnd, &br);
        r = RECT{tl.x, tl.y, br.x, br.y};
    }
    m_list.Create(IDC_MRK_CONTRACTS + 100, this, r.left, r.top, r.right, r.bottom);
    // One stop a header: ID, Prod., Name, Start, Stop, Type, Supply, Qty., Price.
    const int32_t tabs[] = {2, 42, 92, 162, 232, 302, 382, 462, 522};
    m_list.SetTabStops(static_cast<int>(std::size(tabs)), tabs);
    // The rows are already tab-separated by contract_list_rows, one line per contract and one per
    // item.
    for (const std::string& row : m_rows)
        m_list.AddRow(row.c_str(), 0);
    // row_count asks the tabbed list when it is set, and the list box otherwise.
    m_tabbed = true;
    return TRUE;
}

int CMarketListDlg::row_count() const
{
    if (m_tabbed)
        return m_list.GetRowCount();
    return static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_MRK_SHIPMENTS, LB_GETCOUNT, 0, 0));
}

BOOL CMarketListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_MRK_HELP) {
        help(m_hWnd, m_help);
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

// ---- Edit Product Parameters --------------------------------------------------

CProductParametersDlg::CProductParametersDlg(const CMarketingWnd& m, CWnd* parent)
    : CSimDialog(IDD_MRK_PRODUCT_PARAMETERS, current_dialog_registry(), parent),
      m_market(m),
      m_toOrder(m.link_mode() == LINK_MAKE_TO_ORDER)
{
    // Retired products stay in, since their parameters are still edited; only waiting ones are
    // skipped. The export lines are drawn from the same products that have an active line.
    for (int f = 0; f < m.family_count(); ++f)
        for (int p = 0; p < m.product_count(f); ++p)
            if (!product_waiting(m, f, p)) {
                products.emplace_back(f, p);
                if (m.export_line_active(f, p))
                    export_lines.emplace_back(f, p);
            }
}

BOOL CProductParametersDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // Its template holds the most rows; a catalogue of a few takes less room.
    SetSizedToContent(true);
    RECT client{};
    plat::GetClientRect(m_hWnd, &client);
    // Make-to-order shows four columns, ending in safety stock and red line time. Make-to-stock
    // shows five, with max, order and red line levels. The values below follow the same order.
    const std::vector<const char*> columns =
        m_toOrder ? std::vector<const char*>{"Quoted Lead Time", "Price", "Safety Stock", "Red Line Time"}
                  : std::vector<const char*>{"Quoted Lead Time", "Price", "Max Level", "Order Level", "Red Line Level"};
    for (const char* c : columns)
        m_grid.AddColumn(lang_translate(c), ES_RIGHT);
    set_ranges(m_grid);
    // The grid holds at most CGrid::MAX_ROWS products; any beyond that are neither shown nor read
    // back.
    const size_t rows = std::min(products.size(), static_cast<size_t>(CGrid::MAX_ROWS));
    for (size_t i = 0; i < rows; ++i)
        m_grid.AddRow(code_of(m_market, products[i].first, products[i].second).c_str());
    // The width is the client width less 20 of margins and 50 of row header, shared out among the
    // columns. For example, a client 620 wide with five columns gives (620 - 70) / 5 = 110 each.
    m_grid.SetColumnWidth(static_cast<int>((client.right - 20 - 50) / static_cast<long>(columns.size())));
    m_grid.Create(IDC_MRK_GRID, this, 10, 10, client.right - 10, 10 + static_cast<int>(rows) * 22 + 30, 0);
    AddGrid(&m_grid);
    for (size_t i = 0; i < rows; ++i) {
        const MarketProduct& pr = m_market.product(products[i].first, products[i].second);
        const std::vector<int> v =
            m_toOrder ? std::vector<int>{pr.qlt, pr.price, pr.safety_stock, pr.red_line_time}
                      : std::vector<int>{pr.qlt, pr.price, pr.max_level, pr.order_level, pr.red_level};
        for (size_t c = 0; c < v.size(); ++c)
            m_grid.SetCellText(static_cast<int>(i), static_cast<int>(c), format("%d", v[c]).c_str());
    }
    // products is cut to the rows actually shown, so OnOK reads exactly those rows and values[i]
    // matches products[i].
    products.resize(rows);
    if (!export_lines.empty()) {
        // Export lines always use the five make-to-stock columns, whatever the link mode.
        for (const char* c : {"Quoted Lead Time", "Price", "Max Level", "Order Level", "Red Line Level"})
            m_exportGrid.AddColumn(lang_translate(c), ES_RIGHT);
        set_ranges(m_exportGrid);
        export_lines.resize(std::min(export_lines.size(), static_cast<size_t>(CGrid::MAX_ROWS)));
        for (const auto& [f, p] : export_lines)
            m_exportGrid.AddRow((code_of(m_market, f, p) + "-" + m_market.product(f, p).exp->name).c_str());
        m_exportGrid.SetHeaderWidth(90);
        m_exportGrid.SetColumnWidth(static_cast<int>((client.right - 20 - 90) / 5));
        // The export grid starts 10 below the first grid's bottom, which is 10 + rows * 22 + 30.
        const int top = 10 + static_cast<int>(rows) * 22 + 30 + 10;
        m_exportGrid.Create(IDC_MRK_GRID + 1, this, 10, top, client.right - 10,
                            top + static_cast<int>(export_lines.size()) * 22 + 30, 0);
        AddGrid(&m_exportGrid);
        for (size_t i = 0; i < export_lines.size(); ++i) {
            const ExportLine& e = *m_market.product(export_lines[i].first, export_lines[i].second).exp;
            const int v[5] = {e.qlt, e.price, e.max_level, e.order_level, e.red_level};
            for (int c = 0; c < 5; ++c)
                m_exportGrid.SetCellText(static_cast<int>(i), c, format("%d", v[c]).c_str());
        }
    }
    return TRUE;
}

BOOL CProductParametersDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_MRK_HELP) {
        help(m_hWnd, HELP_MRK_EDIT_PRODUCT_PARAMETERS);
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

// Every cell holds 0 to 32000: a quoted lead time of 65535 days would walk
// the calendar for ever, and the stock levels are 16-bit counters. A price
// above the maximum is refused with the department's own message.
void CProductParametersDlg::set_ranges(CGrid& grid)
{
    // The same 0 to MAX_VALUE range applies to every column; only column 1, the price, gets its
    // own refusal text.
    for (int c = 0; c < grid.GetColumnCount(); ++c)
        grid.SetColumnRange(c, FigureRange{0, MAX_VALUE, nullptr, c == 1 ? "Maximum price is $32000!" : nullptr});
}

// Each row gets one int per column, in column order. The first cell that is not a number, or is
// out of range, shows the matching message and stops. With zero rows it returns true and leaves
// out empty.
bool CProductParametersDlg::read(const CGrid& grid, size_t rows, std::vector<std::vector<int>>& out)
{
    out.assign(rows, {});
    for (size_t r = 0; r < rows; ++r)
        for (int c = 0; c < grid.GetColumnCount(); ++c) {
            const std::string text = grid.GetCellText(static_cast<int>(r), c);
            char* end = nullptr;
            const long v = std::strtol(text.c_str(), &end, 10);
            if (end == text.c_str() || v < 0 || v > MAX_VALUE) {
                lang_message_box(m_hWnd, c == 1 ? "Maximum price is $32000!" : "Values must be between 0 and 32000!",
                                 "Edit Product Parameters", MB_OK);
                return false;
            }
            out[r].push_back(static_cast<int>(v));
        }
    return true;
}

// values and export_values change only when both grids read cleanly; on a bad cell the dialog
// stays open. With no export lines the second read reads no rows.
void CProductParametersDlg::OnOK()
{
    std::vector<std::vector<int>> product_cells, line_cells;
    if (!read(m_grid, products.size(), product_cells) || !read(m_exportGrid, export_lines.size(), line_cells))
        return;
    values = std::move(product_cells);
    export_values = std::move(line_cells);
    EndDialog(IDOK);
}

void CProductParametersDlg::OnPaint()
{
    // The export grid is passed only when it was created, which happens only when there are export
    // lines.
    paint_grids(m_hWnd, {&m_grid, export_lines.empty() ? nullptr : &m_exportGrid});
}

// ---- Advertising --------------------------------------------------------------

CAdvertisingDlg::CAdvertisingDlg(const CMarketingWnd& m, CWnd* parent)
    : CSimDialog(IDD_MRK_ADVERTISING, current_dialog_registry(), parent), m_market(m)
{
}

BOOL CAdvertisingDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    const HWND list = plat::GetDlgItem(m_hWnd, IDC_MRK_CAMPAIGNS);
    // The list follows m_market.campaigns in order, so a list index is a campaign index.
    for (const AdvertisingCampaign& c : m_market.campaigns)
        plat::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name.c_str()));
    plat::SendMessage(list, LB_SETCURSEL, 0, 0);
    // The period starts at one month.
    plat::SetDlgItemText(m_hWnd, IDC_MRK_PERIOD, "1");
    fill_levels();
    return TRUE;
}

void CAdvertisingDlg::fill_levels()
{
    const int chosen = static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_MRK_CAMPAIGNS, LB_GETCURSEL, 0, 0));
    const HWND combo = plat::GetDlgItem(m_hWnd, IDC_MRK_LEVELS);
    // The box is emptied first, so no levels from the previous campaign are left behind.
    plat::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    if (chosen < 0 || static_cast<size_t>(chosen) >= m_market.campaigns.size())
        return;
    const AdvertisingCampaign& c = m_market.campaigns[static_cast<size_t>(chosen)];
    // Level k costs k times the campaign's monthly cost, capped at MAX_CAMPAIGN_LEVELS. For
    // example, a cost of 1000 with three levels offers $1000, $2000 and $3000. A combo index plus
    // one is therefore the level.
    for (int k = 1; k <= c.level_count && k <= MAX_CAMPAIGN_LEVELS; ++k)
        plat::SendMessage(combo, CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(format("$%ld", static_cast<long>(k) * c.monthly_cost).c_str()));
    plat::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

BOOL CAdvertisingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_MRK_CAMPAIGNS && HIWORD(wParam) == LBN_SELCHANGE) {
        fill_levels();
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

void CAdvertisingDlg::OnOK()
{
    const int chosen = static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_MRK_CAMPAIGNS, LB_GETCURSEL, 0, 0));
    if (chosen < 0 || static_cast<size_t>(chosen) >= m_market.campaigns.size())
        return;
    char text[16] = {};
    plat::GetDlgItemText(m_hWnd, IDC_MRK_PERIOD, text, sizeof text);
    char* end = nullptr;
    const long period = std::strtol(text, &end, 10);
    // Only whole periods from 1 to 12 months are taken.
    if (end == text || period < 1 || period > 12) {
        lang_message_box(m_hWnd, "Please enter an integer between 1 and 12.", "Advertising", MB_OK);
        return;
    }
    const AdvertisingCampaign& c = m_market.campaigns[static_cast<size_t>(chosen)];
    // The not_available hook, when set, decides whether the campaign's product can be advertised
    // yet.
    if (not_available && not_available(chosen)) {
        lang_message_box(m_hWnd,
                         format(lang_translate("'%s' is a new product which is not available yet"), c.name.c_str())
                             .c_str(),
                         "Advertising", MB_OK);
        return;
    }
    // A running campaign (active non-zero) is changed only after the user answers Yes; No leaves
    // the dialog open.
    if (c.active != 0 &&
        lang_message_box(m_hWnd,
                         "Changing the advertising campaign will cause:\n\n1. The expenses will be according to the "
                         "new value promptly.\n2. The new demand will take effect from this point on.\n\nAre you "
                         "sure you want to continue?",
                         "Advertising", MB_YESNO) != IDYES)
        return;
    // The out fields are set only on this path, just before the dialog ends with IDOK.
    campaign = chosen;
    level = static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_MRK_LEVELS, CB_GETCURSEL, 0, 0)) + 1;
    months = static_cast<int>(period);
    EndDialog(IDOK);
}

// ---- Promotion ----------------------------------------------------------------

CPromotionDlg::CPromotionDlg(const CMarketingWnd& m, CWnd* parent, int next_month)
    : CSimDialog(IDD_MRK_PROMOTION, current_dialog_registry(), parent), m_market(m), m_nextMonth(next_month)
{
    // Only products that are neither retired nor waiting are listed, and a list index is an index
    // into m_products.
    for (int f = 0; f < m.family_count(); ++f)
        for (int p = 0; p < m.product_count(f); ++p)
            if (!m.is_product_retired(f, p) && !product_waiting(m, f, p))
                m_products.emplace_back(f, p);
}

BOOL CPromotionDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    const HWND list = plat::GetDlgItem(m_hWnd, IDC_MRK_PROMO_PRODUCTS);
    for (const auto& [f, p] : m_products)
        plat::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(code_of(m_market, f, p).c_str()));
    plat::SendMessage(list, LB_SETCURSEL, 0, 0);
    // The sale month shown is the one passed in, not one read from the engine.
    plat::SetDlgItemText(m_hWnd, IDC_MRK_SALE_MONTH, lang_translate(month_name(m_nextMonth, 0)));
    fill_reductions();
    return TRUE;
}

void CPromotionDlg::fill_reductions()
{
    const int chosen =
        static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_MRK_PROMO_PRODUCTS, LB_GETCURSEL, 0, 0));
    const HWND combo = plat::GetDlgItem(m_hWnd, IDC_MRK_REDUCTIONS);
    plat::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    if (chosen < 0 || static_cast<size_t>(chosen) >= m_products.size())
        return;
    const auto [f, p] = m_products[static_cast<size_t>(chosen)];
    // Five reductions in 10% steps: k = 1 to 5 gives 10% to 50%, each shown with the engine's
    // discounted price. A combo index plus one is the level.
    for (int k = 1; k <= 5; ++k)
        plat::SendMessage(combo, CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(format("%d ( %d%% )", m_market.get_discounted_price(f, p, k), 10 * k).c_str()));
    plat::SendMessage(combo, CB_SETCURSEL, 0, 0);
    // The expenses shown are the product's promotion cost, refreshed with each product change.
    plat::SetDlgItemText(m_hWnd, IDC_MRK_EXPENSES, format("%d", m_market.product(f, p).promotion_cost).c_str());
}

BOOL CPromotionDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_MRK_PROMO_PRODUCTS && HIWORD(wParam) == LBN_SELCHANGE) {
        fill_reductions();
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

void CPromotionDlg::OnOK()
{
    const int chosen =
        static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_MRK_PROMO_PRODUCTS, LB_GETCURSEL, 0, 0));
    if (chosen < 0 || static_cast<size_t>(chosen) >= m_products.size())
        return;
    const auto [f, p] = m_products[static_cast<size_t>(chosen)];
    // One promotion at a time: a second request would restart the first
    // with the discounted price as the price to come back to.
    if (m_market.product(f, p).promotion_state != 0) {
        lang_message_box(m_hWnd,
                         format(lang_translate("A promotion of '%s' is already requested or running"),
                                code_of(m_market, f, p).c_str())
                             .c_str(),
                         "Promotion", MB_OK);
        return;
    }
    family = f;
    product = p;
    // A combo with no selection answers -1, which gives 0 here and is then turned into level 1.
    level = static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_MRK_REDUCTIONS, CB_GETCURSEL, 0, 0)) + 1;
    if (level < 1 || level > 5)
        level = 1;
    EndDialog(IDOK);
}
