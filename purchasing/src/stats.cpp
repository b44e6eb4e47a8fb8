// The red line of both policies and the rolls of the statistics.
#include "purchasing/purchasing_wnd.h"
#include <algorithm>

// Status 0 applies when neither level is set or stock is above the order level. Status 1 applies
// when stock is at or below the order level but above the red line level. Status 2 applies when
// stock is below the red line level. When set finds the status already equal, the next rule is
// still tried. Stock exactly at red_line_level matches no rule, so the status stays as it was. For
// example, with order level 50 and red line level 20, stock 30 gives 1, and stock 20 keeps the
// previous status.
void CPurchasingWnd::check_material_red_line()
{
    for (int f = 0; f < family_count_; ++f) {
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i) {
            RawMaterial& r = material(f, i);
            const int32_t pos = r.stock;
            // A rule that changes a status ends this family's pass.
            auto set = [&](int16_t status) {
                if (r.red_line_status == status)
                    return false;
                r.red_line_status = status;
                redraw(REDRAW_STOCK, f, i);
                return true;
            };
            if (r.order_level == 0 && r.red_line_level == 0 && set(0))
                break;
            if (pos > r.order_level && set(0))
                break;
            if (r.order_level > 0 && pos <= r.order_level && pos > r.red_line_level && set(1))
                break;
            // The Management window would hear of it; there is none in this program.
            if (r.red_line_level > 0 && pos < r.red_line_level && set(2))
                break;
        }
    }
}

// A material is flagged when its requirement over red_line_time is more than its stock, or when
// stock is below red_line_level. A negative requirement counts as 0. A red_line_time of 0 clears
// the flag. Redraws happen only when a flag changes.
void CPurchasingWnd::check_mrp_red_line()
{
    if (policy != POLICY_MRP)
        return;
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i) {
            const auto fi = static_cast<size_t>(f), mi = static_cast<size_t>(i);
            const RawMaterial& r = material(f, i);
            int16_t flag = 0;
            if (red_line_time[fi][mi] != 0) {
                const int64_t need = std::max<int64_t>(get_requirement(f, i, red_line_time[fi][mi]), 0);
                flag = need > r.stock || r.stock < r.red_line_level ? 1 : 0;
            }
            if (flag != mrp_red_line[fi][mi]) {
                mrp_red_line[fi][mi] = flag;
                redraw(REDRAW_MRP_RED_LINE, f, i);
            }
        }
}

void CPurchasingWnd::count_red_line_days()
{
    // The month's work days divide the red day count. For example, 5 red days of 20 gives 0.25,
    // and a month with 0 days gives a share of 0.
    const int16_t days = static_cast<int16_t>(host_->work_days_this_month());
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i) {
            RawMaterial& r = material(f, i);
            const bool red = policy == POLICY_MRP ? mrp_red_line[static_cast<size_t>(f)][static_cast<size_t>(i)] != 0
                                                  : r.red_line_status == 2;
            if (red && r.red_line_days < 32767)
                ++r.red_line_days;
            // A share of the month's days: a count carried in from a saved month stays within one.
            r.red_line_share =
                days > 0 ? std::min(static_cast<float>(r.red_line_days) / static_cast<float>(days), 1.0f) : 0.0f;
        }
}

// Shifts every entry one place toward the front and puts v last, dropping the oldest. [a, b, c]
// with d becomes [b, c, d].
template <typename T, size_t N>
static void push_newest(std::array<T, N>& a, T v)
{
    std::move(a.begin() + 1, a.end(), a.begin());
    a.back() = v;
}

// Each "last month" figure is taken before its counter is reset, and the histories are pushed from
// those copies. For suppliers, the month's mean lead is averaged with the stored one. For example,
// a stored 10 with samples 4 and 8 gives a mean of 6, and the stored value becomes 8. The first
// mean is taken as it is, and a month without samples leaves the average unchanged. day_index
// returns to 0 so the graph starts a new month.
void CPurchasingWnd::on_new_month()
{
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i) {
            const auto fi = static_cast<size_t>(f), mi = static_cast<size_t>(i);
            RawMaterial& r = material(f, i);
            r.issued_last_month = r.issued_this_month;
            r.issued_this_month = 0;
            // Every history takes the month just ended as its newest entry.
            for (size_t h = 0; h + 1 < unsupplied_history.size(); ++h)
                unsupplied_history[h][fi][mi] = unsupplied_history[h + 1][fi][mi];
            unsupplied_history.back()[fi][mi] = unsupplied_this_month[fi][mi];
            unsupplied_last_month[fi][mi] = unsupplied_this_month[fi][mi];
            unsupplied_this_month[fi][mi] = 0;
            push_newest(r.monthly_issues, static_cast<float>(r.issued_last_month));

            r.red_line_share_last_month = r.red_line_share;
            r.red_line_days = 0;
            r.red_line_share = 0;
            push_newest(r.red_line_shares, r.red_line_share_last_month);
        }
    for (int s = 0; s < supplier_count; ++s) {
        Supplier& sup = suppliers[static_cast<size_t>(s)];
        float average = 0;
        if (sup.sample_count > 0) {
            // 50 samples of up to MAX_SUPPLIER_LEAD pass 16 bits.
            int64_t sum = 0;
            for (int k = 0; k < sup.sample_count; ++k)
                sum += sup.lead_samples[static_cast<size_t>(k)];
            average = static_cast<float>(static_cast<double>(sum) / sup.sample_count);
        }
        if (average > 0)
            sup.average_lead = sup.average_lead <= 0 ? average : (average + sup.average_lead) / 2.0f;
        sup.sample_count = 0;
    }
    shipping_last_month = shipping_this_month;
    shipping_this_month = 0;
    day_index = 0;
}

// Shifts the yearly figures: the start of the new year takes today's stock, and the year's
// unsupplied counts and shipping costs move to last year before they reset.
void CPurchasingWnd::roll_yearly_stats()
{
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i) {
            const auto fi = static_cast<size_t>(f), mi = static_cast<size_t>(i);
            RawMaterial& r = material(f, i);
            r.stock_last_year_start = r.stock_year_start;
            r.stock_year_start = r.stock;
            unsupplied_last_year[fi][mi] = unsupplied_this_year[fi][mi];
            unsupplied_this_year[fi][mi] = 0;
        }
    shipping_last_year = shipping_this_year;
    shipping_this_year = 0;
}
