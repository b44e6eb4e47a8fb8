// The sales graph: one point a working day, each month's average, and the
// axes that move on as the points pass them.
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include <cmath>

using namespace mkt;

void CMarketingWnd::add_daily_sales_point()
{
    int64_t sum = 0;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p)
            sum += revenue_today[static_cast<size_t>(f)][static_cast<size_t>(p)];
    // The month just ended is averaged before today's point joins the next.
    if (host_.is_new_month())
        sales_graph.close_month();
    if (sales_graph.add_day(sum))
        ui_.redraw();
}

double sales_axis_max(double value)
{
    if (!(value > 0))
        return 1000;
    const double whole = std::floor(value);
    const int n = whole < 1 ? 1 : static_cast<int>(std::floor(std::log10(whole))) + 1;
    double p = std::pow(10.0, n - 1);
    double max = std::floor(whole / p) * p + p;
    if (value / max < 0.8 && n >= 2) {
        p = std::pow(10.0, n - 2);
        max = std::floor(whole / p) * p + p;
    }
    return max;
}

void SalesGraph::close_month()
{
    if (averages.size() >= daily.size())
        return;
    int64_t sum = 0;
    for (size_t i = averages.size(); i < daily.size(); ++i)
        sum += daily[i];
    const int64_t avg = sum / static_cast<int64_t>(daily.size() - averages.size());
    averages.resize(daily.size(), avg);
}

bool SalesGraph::add_day(int64_t value)
{
    // The tables keep the run's first 1500 working days.
    if (daily.size() >= SALES_GRAPH_DAYS)
        return false;
    const double x = static_cast<double>(daily.size());
    daily.push_back(value);
    bool moved = false;
    if (x > x_max) {
        x_min += 22;
        x_max += 22;
        moved = true;
    }
    if (value > y_max) {
        y_max = sales_axis_max(value);
        moved = true;
    }
    return moved;
}
