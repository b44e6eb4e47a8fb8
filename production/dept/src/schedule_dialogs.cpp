// The Master Production Schedule: every production order with what is left
// of it and the work order that serves it.
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "foundation/simdate.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/help.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "production/schedule_dialogs.h"
#include "uikit/lists.h"
#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>

using namespace plat;

namespace {


// What has reached the final job of each work order, spread over its orders in order.
std::map<const ProductionOrder*, int32_t> left_of_orders(const CProductionWnd& plant)
{
    // The amount starts as the whole work order quantity. It is replaced by the finished count of
    // the final job's request for this work order when one exists, then spread over the orders in
    // Request order. With 30 reached and orders of 20 and 25, the first has 0 left and the second
    // 15.
    std::map<const ProductionOrder*, int32_t> left;
    for (const auto& wo : plant.Work_Orders) {
        int32_t amount = static_cast<int32_t>(wo->quantity);
        if (const RJob* final = plant.job(wo->final_job()))
            for (const auto& r : final->requests)
                if (r->wo == wo.get()) {
                    amount = r->finished;
                    break;
                }
        // Orders that no work order's Request lists get no entry; master_schedule_rows then shows
        // their full quantity.
        for (const ProductionOrder* o : wo->Request) {
            if (o->quantity >= amount) {
                left[o] = o->quantity - amount;
                amount = 0;
            } else {
                left[o] = 0;
                amount -= o->quantity;
            }
        }
    }
    return left;
}

} // namespace

// Sorts a list of indexes rather than the orders. The sorts are stable, so ties keep prd_orders
// order; 0 and any other value keep that order unchanged.
std::vector<ScheduleRow> master_schedule_rows(const CProductionWnd& plant, int sort, int date_order)
{
    const auto& orders = plant.prd_orders;
    std::vector<size_t> at(orders.size());
    std::iota(at.begin(), at.end(), size_t{0});
    // Lead days count the order date itself: a lead of 1 is due on the order date.
    auto due_of = [&](const ProductionOrder& o) {
        return plant.host->add_work_days(o.order_date, o.lead_days - 1);
    };
    auto due_key = [&](const ProductionOrder& o) {
        // Manual and forecast orders get a year of 32767 and so sort after every dated order.
        if (o.order_type == ORDER_MANUAL || o.order_type == ORDER_FORECAST)
            return int64_t{32767} << 16;
        const SimDateTime d = due_of(o);
        // Month and day each fit in 8 bits, so comparing keys follows calendar order.
        return (static_cast<int64_t>(d.year) << 16) | (d.month << 8) | d.day;
    };
    switch (sort) {
    case 1:
        std::stable_sort(at.begin(), at.end(), [&](size_t a, size_t b) {
            const RWork_Order* x = orders[a]->work_order;
            const RWork_Order* y = orders[b]->work_order;
            // Orders without a work order sort after every work order numbered below 65536.
            const int kx = x != nullptr ? x->number : 65536, ky = y != nullptr ? y->number : 65536;
            return kx < ky;
        });
        break;
    case 2:
        std::stable_sort(at.begin(), at.end(), [&](size_t a, size_t b) {
            const ProductionOrder& x = *orders[a];
            const ProductionOrder& y = *orders[b];
            return std::pair(x.item_kind, plant.order_product(x)) < std::pair(y.item_kind, plant.order_product(y));
        });
        break;
    case 3:
        std::stable_sort(at.begin(), at.end(),
                         [&](size_t a, size_t b) { return due_key(*orders[a]) < due_key(*orders[b]); });
        break;
    default:
        break;
    }
    const auto left = left_of_orders(plant);
    std::vector<ScheduleRow> rows;
    for (size_t i : at) {
        const ProductionOrder& o = *orders[i];
        const RWork_Order* wo = o.work_order;
        const std::string item = o.item_kind == KIND_PRODUCT ? plant.item_name(KIND_PRODUCT, plant.order_product(o))
                                                             : plant.item_name(o.item_kind, o.product_index);
        const auto found = left.find(&o);
        const int32_t remaining = wo == nullptr || found == left.end() ? o.quantity : found->second;
        // Only manual orders hide the date; forecast orders still show a computed due date.
        const std::string due = o.order_type == ORDER_MANUAL ? "********" : date_text(due_of(o), date_order);
        // snprintf truncates a longer row at 199 characters.
        char line[200];
        std::snprintf(line, sizeof line, "\t%s\t%d\t%d\t%s\t%s\t%s", item.c_str(), static_cast<int>(o.quantity),
                      static_cast<int>(remaining), date_text(o.order_date, date_order).c_str(), due.c_str(),
                      wo != nullptr ? wo->name : "****");
        // A row is highlighted when either its work order or the order itself has a priority above
        // zero.
        rows.push_back({line, (wo != nullptr && wo->priority > 0) || o.priority > 0});
    }
    // The list never comes back empty; a placeholder row stands in for no orders.
    if (rows.empty())
        rows.push_back({lang_translate(" No orders"), false});
    return rows;
}

CMasterScheduleDlg::CMasterScheduleDlg(CProductionWnd& plant, int date_order, std::function<void(int)> show_wo,
                                       CWnd* parent)
    : CSimDialog(IDD_MASTER_PRODUCTION_SCHEDULE, current_dialog_registry(), parent), m_plant(plant),
      m_order(date_order), m_show_wo(std::move(show_wo)), m_list(std::make_unique<CTabbedList>())
{
}

CMasterScheduleDlg::~CMasterScheduleDlg() = default;

BOOL CMasterScheduleDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    const HWND place = plat::GetDlgItem(m_hWnd, LIST_ID);
    RECT r{};
    // The placeholder's rectangle is read before it is destroyed; both the list's place and the
    // tab stops depend on it.
    plat::GetWindowRect(place, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    plat::ScreenToClient(m_hWnd, &a);
    plat::ScreenToClient(m_hWnd, &b);
    // The list stands in the placeholder's place, under the same id.
    plat::DestroyWindow(place);
    m_list->Create(LIST_ID, this, a.x, a.y, b.x, b.y);
    int32_t stops[6] = {};
    for (int i = 0; i < 6; ++i) {
        RECT h{};
        plat::GetWindowRect(plat::GetDlgItem(m_hWnd, IDC_PRD_HEAD_PRODUCT + i), &h);
        // Each tab stop is its column heading's left edge relative to the list's left edge in
        // screen pixels; a heading to the left of the list gives 0.
        stops[i] = std::max<int32_t>(0, h.left - r.left);
    }
    m_list->SetTabStops(6, stops);
    // The sort radio ids are consecutive, so sort values 0 to 3 map onto them in order.
    plat::CheckRadioButton(m_hWnd, IDC_PRD_MPS_SORT_TIME, IDC_PRD_MPS_SORT_DUE_DATE, IDC_PRD_MPS_SORT_TIME + sort);
    fill();
    return TRUE;
}

void CMasterScheduleDlg::fill()
{
    // Each fill rebuilds every row from the plant's current state.
    m_list->ResetContent();
    for (const ScheduleRow& row : master_schedule_rows(m_plant, sort, m_order))
        m_list->AddRow(row.text.c_str(), row.highlighted ? 1u : 0u);
    m_list->Invalidate();
}

void CMasterScheduleDlg::show_work_order()
{
    const int row = m_list->GetCurSel();
    if (row < 0) {
        lang_message_box(m_hWnd, "No Item selected!", "VORNS Application", MB_OK);
        return;
    }
    const std::string text = m_list->GetRowText(row);
    // The work order name is the last column, so the last 'W' in the row is taken as its start and
    // four characters are compared. A row showing "****" has no 'W', so it gets the not-created
    // message.
    const size_t w = text.rfind('W');
    const std::string name = w == std::string::npos ? std::string() : text.substr(w, 4);
    for (size_t i = 0; i < m_plant.Work_Orders.size(); ++i) {
        const std::string wo = m_plant.Work_Orders[i]->name;
        // The row keeps four characters of the name.
        if (!name.empty() && wo.substr(0, 4) == name) {
            if (m_show_wo)
                m_show_wo(static_cast<int>(i));
            return;
        }
    }
    lang_message_box(m_hWnd, "WO not created yet for this order", GetWindowText().c_str(), MB_OK);
}

BOOL CMasterScheduleDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_PRD_HELP) {
        WinHelp(m_hWnd, "vorn.hlp", HELP_CONTEXT, HELP_CONTEXT_ID);
        return TRUE;
    }
    // The clicked button's offset from the first sort id becomes the sort case used by
    // master_schedule_rows.
    if (id >= IDC_PRD_MPS_SORT_TIME && id <= IDC_PRD_MPS_SORT_DUE_DATE && HIWORD(wParam) == BN_CLICKED) {
        sort = id - IDC_PRD_MPS_SORT_TIME;
        fill();
        return TRUE;
    }
    if (id == IDC_PRD_MPS_SHOW_WO) {
        show_work_order();
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}
