// The market's block of a policies file: the link settings and each
// product's lead time, price, levels, safety stock and red-line time.
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include "foundation/record_fields.h"
#include <array>

using namespace mkt;

namespace {
// What 'Edit Product Parameters' lets the user type into a cell.
constexpr int MAX_POLICY_VALUE = 32000;

// The block as the file holds it: the link settings, then one row per product.
struct LinkPolicy {
    int16_t mode = 0, days = 0, merge = 0;
};
struct ProductPolicy {
    std::array<int16_t, 7> v{};   // qlt, price, max, order, red, safety, red-line time
};

// 3 is the links dialog's unfinished choice, which Run refuses.
constexpr RecordField<LinkPolicy> link_fields[] = {
    field<&LinkPolicy::mode>(I16).within(0, 3).named("link mode"),
    field<&LinkPolicy::days>(I16).within(0, 32767).named("days"),
    field<&LinkPolicy::merge>(I16).within(0, 32767).named("merge"),
};
LIST_RECORD_TABLE(link_fields);
constexpr RecordField<ProductPolicy> product_fields[] = {
    field<&ProductPolicy::v>(I16).within(0, MAX_POLICY_VALUE).named("product policy"),
};
LIST_RECORD_TABLE(product_fields);
} // namespace

int32_t CMarketingWnd::policies_size() const
{
    size_t products = 0;
    for (int f = 0; f < family_count_; ++f)
        products += static_cast<size_t>(product_count(f));
    return static_cast<int32_t>(file_size(link_fields) + file_size(product_fields) * products);
}

void CMarketingWnd::write_policies(RecordWriter& out) const
{
    write_fields(out,
                 LinkPolicy{static_cast<int16_t>(link_mode_), static_cast<int16_t>(plan_days_before),
                            static_cast<int16_t>(plan_merge)},
                 link_fields);
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            const MarketProduct& pr = product(f, p);
            ProductPolicy row;
            size_t k = 0;
            for (uint16_t v : {pr.qlt, pr.price, pr.max_level, pr.order_level, pr.red_level, pr.safety_stock,
                               pr.red_line_time})
                row.v[k++] = static_cast<int16_t>(v);
            write_fields(out, row, product_fields);
        }
}

bool CMarketingWnd::read_policies(RecordReader& in, bool apply)
{
    // Decoded apart first: a block with a value the dialogs would refuse changes nothing.
    LinkPolicy link;
    read_fields(in, link, link_fields);
    std::vector<ProductPolicy> rows;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            ProductPolicy r;
            read_fields(in, r, product_fields);
            rows.push_back(r);
        }
    if (in.failed())
        return false;
    if (!apply)
        return true;
    // 3 is the links dialog's unfinished choice, which Run refuses; job-shop mode
    // makes every order to order whatever the file says.
    link_mode_ = static_cast<uint16_t>(host_.job_shop() ? static_cast<int>(LINK_MAKE_TO_ORDER) : link.mode);
    plan_days_before = static_cast<uint16_t>(link.days);
    plan_merge = static_cast<uint16_t>(link.merge);
    size_t i = 0;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            const ProductPolicy& r = rows[i++];
            MarketProduct& pr = product(f, p);
            apply_quoted_lead_time_change(f, p, pr.qlt, r.v[0]);
            pr.qlt = static_cast<uint16_t>(r.v[0]);
            apply_price_change(f, p, pr.price, r.v[1]);
            pr.price = static_cast<uint16_t>(r.v[1]);
            pr.max_level = static_cast<uint16_t>(r.v[2]);
            pr.order_level = static_cast<uint16_t>(r.v[3]);
            pr.red_level = static_cast<uint16_t>(r.v[4]);
            pr.safety_stock = static_cast<uint16_t>(r.v[5]);
            pr.red_line_time = static_cast<uint16_t>(r.v[6]);
        }
    build_supply_days_table();
    ui_.redraw();
    return true;
}
