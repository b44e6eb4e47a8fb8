// The Marketing department's decisions and actions in the windowed program:
// the dialogs that answer the engine's questions, and the action and policy
// commands that change the market.
#include "app/view.h"
#include "foundation/lang.h"
#include "marketing/action_dialogs.h"
#include "marketing/contract_dialogs.h"
#include "marketing/export_dialog.h"
#include "marketing/market_reports.h"
#include "marketing/marketing_dept.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "ports/production_order.h"
#include <string>

using namespace plat;

namespace {

// A zero handle gives a null owner, so a dialog can still open without an owner while the panel
// has no window.
CWnd* owner_of(HWND w) { return w != 0 ? CWnd::FromHandle(w) : nullptr; }

} // namespace

const MarketHost& MarketingDepartment::market_host() const
{
    // host_port is not const, so the const_cast lets const members reach the same host object,
    // which is handed out only as const.
    return const_cast<MarketingDepartment*>(this)->host_port();
}

// Without a view the date order falls back to 0, and every dialog here that shows dates is given
// this value.
int MarketingDepartment::date_order() const { return view_ != nullptr ? view_->clock.date_order : 0; }

// The windowed program asks from the first day, whichever department is
// shown: the panel may not have been made yet, and a box without an owner
// still holds the run.
bool MarketingDepartment::decides_in_windows() const { return decisions_in_windows && window() != nullptr; }

int MarketingDepartment::window_new_contracts(const std::vector<ContractRef>& list, std::vector<bool>& accepted)
{
    // The templates are registered before the dialog is built, as in every window_ method.
    register_contract_dialog_templates();
    CNewContractsDlg dlg(*engine_, owner_of(window_handle()), list, date_order());
    // An answer of 5 is passed on as is and leaves accepted untouched. Any other ending copies the
    // dialog's choices and reports 1.
    if (dlg.DoModal() == 5)
        return 5;
    accepted = dlg.accepted;
    return 1;
}

int MarketingDepartment::window_contract_end(const ContractRef& ref)
{
    register_contract_dialog_templates();
    CContractEndDlg dlg(*engine_, owner_of(window_handle()), ref, date_order());
    const intptr_t answer = dlg.DoModal();
    // Answers 1 to 3 pass through. Anything else counts as 3: an answer of -1, for example,
    // returns 3.
    return answer >= 1 && answer <= 3 ? static_cast<int>(answer) : 3;
}

void MarketingDepartment::window_contract_canceled(const ContractRef& ref, const char* text)
{
    register_contract_dialog_templates();
    // A null text is shown as an empty string.
    CContractCanceledDlg dlg(*engine_, owner_of(window_handle()), ref, date_order(), text != nullptr ? text : "");
    dlg.DoModal();
}

int MarketingDepartment::window_new_product(int entry)
{
    register_contract_dialog_templates();
    // Without a view the dialog starts from a default-made date.
    const SimDateTime today = view_ != nullptr ? view_->clock.current : SimDateTime{};
    CNewProductDlg dlg(*engine_, owner_of(window_handle()), entry, today, date_order());
    const intptr_t answer = dlg.DoModal();
    // The chosen launch date is written back only for answer 1 and an entry inside
    // 0..MAX_NEW_PRODUCTS-1. An entry equal to MAX_NEW_PRODUCTS still returns its answer but
    // stores nothing.
    if (answer == 1 && entry >= 0 && entry < MAX_NEW_PRODUCTS)
        engine_->new_products[static_cast<size_t>(entry)].date = dlg.launch;
    // Answers outside 0..2 are reported as 2.
    return answer >= 0 && answer <= 2 ? static_cast<int>(answer) : 2;
}

// A popup still open from an earlier day goes first, unless the view pauses
// on events (then the user closes it).
void MarketingDepartment::window_popup(int kind, const std::vector<std::string>& rows)
{
    register_contract_dialog_templates();
    // Lost-orders popups have their own slot, and every other kind shares the past-due slot, so a
    // new popup of one kind never closes the other kind.
    ModelessPtr<CMarketPopup>& slot = kind == IDD_MRK_LOST_ORDERS ? lost_popup_ : past_due_popup_;
    // The popup gets a pointer to the view's live flag, not a copy, so it follows later changes to
    // pause_events.
    const int32_t* pause = view_ != nullptr ? &view_->pause_events : nullptr;
    if (CMarketPopup* old = slot.get(); old != nullptr && (pause == nullptr || *pause == 0))
        old->DestroyWindow();
    auto* popup = new CMarketPopup(kind, owner_of(window_handle()), pause);
    slot = ModelessPtr<CMarketPopup>(popup);
    // If the popup's window was not made, its rows are not shown.
    if (popup->m_hWnd == 0)
        return;
    if (kind == IDD_MRK_LOST_ORDERS)
        popup->show_lost_orders(rows);
    else
        popup->show_past_due(rows);
}

void MarketingDepartment::run_order_to_produce()
{
    register_action_dialog_templates();
    COrderToProduceDlg dlg(*engine_, owner_of(window_handle()));
    // Each call sends a stock order to Production, carrying the product's quoted lead time, but
    // only when a link exists. It then repaints and logs the order with "-----" as the old value,
    // even without a link.
    dlg.order = [this](int f, int p, int quantity) {
        if (production_link_ != nullptr)
            production_link_->add_order(static_cast<int16_t>(f), static_cast<int16_t>(p),
                                        static_cast<int16_t>(quantity), ORDER_STOCK, KIND_PRODUCT,
                                        static_cast<int16_t>(engine_->product(f, p).qlt));
        Repaint();
        host_port().log_decision("MrkOrder", std::string{engine_->family_letter(f), engine_->product_letter(f, p)},
                                 "-----", std::to_string(quantity));
    };
    dlg.DoModal();
}

void MarketingDepartment::run_contract_list()
{
    register_action_dialog_templates();
    CMarketListDlg dlg(IDD_MRK_CONTRACT_LIST, owner_of(window_handle()), contract_list_rows(*engine_, date_order()),
                       HELP_MRK_CONTRACT_LIST);
    dlg.DoModal();
}

std::vector<ContractSummary> MarketingDepartment::contracts_for_analysis(bool with_held)
{
    const CMarketingWnd& m = *engine_;
    std::vector<ContractSummary> out;
    for (const ContractRef& ref : m.active_contracts())
        out.push_back(contract_summary(m, ref, date_order()));
    if (!with_held)
        return out;
    for (uint16_t number : m.held_contracts) {
        uint16_t c = 0, k = 0;
        m.find_contract_by_number(number, c, k);
        // A held number whose customer or contract index falls outside the lists is left out and
        // not reported.
        if (c >= m.customers.size() || k >= m.customers[c].contracts.size())
            continue;
        out.push_back(contract_summary(m, {c, k}, date_order()));
        out.back().held = true;
    }
    return out;
}

void MarketingDepartment::run_shipment_list()
{
    register_action_dialog_templates();
    CMarketListDlg dlg(IDD_MRK_SHIPMENT_LIST, owner_of(window_handle()),
                       shipment_rows(*engine_, host_port(), date_order()), HELP_MRK_SHIPMENT_LIST);
    dlg.DoModal();
}

void MarketingDepartment::run_due_shipments()
{
    register_action_dialog_templates();
    CDueShipmentsDlg dlg(*engine_, host_port(), owner_of(window_handle()));
    dlg.DoModal();
}

void MarketingDepartment::run_product_parameters()
{
    register_action_dialog_templates();
    CProductParametersDlg dlg(*engine_, owner_of(window_handle()));
    if (dlg.DoModal() != IDOK)
        return;
    engine_->set_product_parameters(dlg.products, dlg.values, dlg.export_lines, dlg.export_values);
    Repaint();
}

void MarketingDepartment::run_advertising()
{
    register_action_dialog_templates();
    CAdvertisingDlg dlg(*engine_, owner_of(window_handle()));
    // The "General" campaign is always available. A named campaign is unavailable when its name
    // matches no product code or its product is waiting.
    dlg.not_available = [this](int c) {
        const std::string& name = engine_->campaigns[static_cast<size_t>(c)].name;
        if (name == "General")
            return false;
        uint16_t f = NO_INDEX, p = NO_INDEX;
        engine_->find_product_by_code(name.c_str(), f, p);
        return f == NO_INDEX || p == NO_INDEX || product_waiting(*engine_, f, p);
    };
    // Cancelling or leaving no campaign selected (a negative index) changes nothing.
    if (dlg.DoModal() != IDOK || dlg.campaign < 0)
        return;
    // The dialog's level starts at 1 and the engine's at 0, so level 3 starts the campaign at 2.
    // The log keeps the dialog's value, for example "4,3,6".
    engine_->start_campaign(dlg.campaign, dlg.level - 1, dlg.months);
    host_port().log_decision("Advertizing", "", "",
                             std::to_string(dlg.campaign) + "," + std::to_string(dlg.level) + "," +
                                 std::to_string(dlg.months));
    Repaint();
}

void MarketingDepartment::run_promotion()
{
    register_action_dialog_templates();
    // Without a view, promotions start from month 1.
    const int next = view_ != nullptr ? view_->clock.NextMonth() : 1;
    CPromotionDlg dlg(*engine_, owner_of(window_handle()), next);
    if (dlg.DoModal() == IDOK)
        engine_->request_promotion(dlg.family, dlg.product, dlg.level);
}

void MarketingDepartment::run_add_export_line()
{
    register_export_dialog_template();
    CAddExportLineDlg dlg(*engine_, owner_of(window_handle()), date_order());
    // A refused request returns false and adds no tabs. An accepted one adds the export tabs,
    // refreshes the cash and profit panes and repaints.
    dlg.add = [this](int f, int p, const SimDateTime& start) {
        if (!engine_->request_export_line(f, p, start))
            return false;
        add_export_tabs(f, p);
        if (view_ != nullptr)
            view_->notify_panes(PANE_CASH | PANE_PROFIT);
        Repaint();
        return true;
    };
    dlg.DoModal();
}
