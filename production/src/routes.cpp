// Route collection and the product queries the other departments read.
#include "production/production_wnd.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Standard palette: cyan raw materials, yellow jobs, white products.
constexpr int16_t COLOUR_RAW = 11;
constexpr int16_t COLOUR_JOB = 14;
constexpr int16_t COLOUR_PRODUCT = 15;

int16_t colour_of(int16_t kind)
{
    return kind == KIND_RAW ? COLOUR_RAW : kind == KIND_JOB ? COLOUR_JOB : COLOUR_PRODUCT;
}

// A product's route is walked for its costs and counts several times a day:
// room for a deep route at once, not a growth step per record.
constexpr size_t kRouteReserve = 64;

} // namespace

void CProductionWnd::collect_route_info(const RouteItem& item, std::vector<RouteInfo>& list, int x_offset,
                                        int y_offset, bool expand_all, const RWork_Order* wo)
{
    if (item.kind == KIND_JOB) {
        RJob* j = job(item.index);
        if (!j)
            return;
        const auto jx = static_cast<int16_t>(route_column_x(j->letter) + x_offset);
        const auto jy = static_cast<int16_t>(route_row_y(j->level) + y_offset);
        for (size_t n = 0; n < j->inputs.size(); ++n) {
            const RInp& in = j->inputs[n];
            const Inp_Pos pos = n < j->input_positions.size() ? j->input_positions[n] : Inp_Pos{};
            RouteInfo r;
            r.x = static_cast<int16_t>(route_column_x(pos.letter) + x_offset);
            r.y = static_cast<int16_t>(route_row_y(pos.level) + y_offset);
            r.parent_x = jx;
            r.parent_y = jy;
            r.colour = colour_of(in.kind);
            // Quantities multiply down the route; deep routes of large ones stop at the largest count.
            r.item = {in.kind, in.index,
                      static_cast<int32_t>(std::min<int64_t>(int64_t{in.quantity} * item.quantity, INT32_MAX))};
            r.lead = in.lead;
            r.constraint_path = in.constraint_path;
            list.push_back(r);
            if (in.kind == KIND_JOB) {
                collect_route_info(r.item, list, x_offset, y_offset, expand_all, wo);
            } else if (in.kind == KIND_PRODUCT && all_products_routing == 0 && !is_bought_part(in.index)) {
                bool holds = false;
                if (wo)
                    if (const RProduct* p = product(in.index))
                        if (const RJob* f = job(p->final_job))
                            for (const Finished_Output& o : f->outputs)
                                holds = holds || (o.wo == wo && o.quantity > 0);
                if (expand_all || !is_taken_from_stock(in.index) || holds)
                    collect_route_info(r.item, list, x_offset, y_offset, expand_all, wo);
            }
        }
        return;
    }
    if (item.kind != KIND_PRODUCT)
        return;
    const RProduct* p = product(item.index);
    const RJob* f = p ? job(p->final_job) : nullptr;
    if (!f)
        return;
    if ((p->code[0] != 'U' && p->code[0] != 'V') || list.empty()) {
        RouteInfo r;
        r.x = static_cast<int16_t>(route_column_x('i') + x_offset);
        r.y = static_cast<int16_t>(route_row_y(f->level) + y_offset);
        r.colour = COLOUR_PRODUCT;
        r.item = item;
        list.push_back(r);
    } else {
        // A common part below something is drawn beside the box it feeds.
        y_offset = list.back().y - route_row_y(f->level);
        x_offset = list.back().x - route_column_x(f->letter + 1);
    }
    RouteInfo r;
    r.x = static_cast<int16_t>(route_column_x(f->letter) + x_offset);
    r.y = static_cast<int16_t>(route_row_y(f->level) + y_offset);
    r.parent_x = list.back().x;
    r.parent_y = list.back().y;
    r.colour = -1;
    r.item = {KIND_JOB, static_cast<uint8_t>(p->final_job), 1};
    list.push_back(r);
    collect_route_info({KIND_JOB, static_cast<uint8_t>(p->final_job), item.quantity}, list, x_offset, y_offset,
                       expand_all, wo);
}

int32_t CProductionWnd::get_process_minutes_per_unit(int16_t family_id, int16_t product_index)
{
    const uint16_t pos = find_product(family_id, product_index);
    if (!product(pos))
        return 0;
    return static_cast<int32_t>(evaluate_item({KIND_PRODUCT, static_cast<uint8_t>(pos), 1}, 3, 0));
}

namespace {

// One unit of a product's route, walked once: each record handed on with the purchased material
// it stands for, a raw material or a bought part (NONE16 for none). The readers below differ only
// in what they add up.
template <typename Add>
void walk_product_route(CProductionWnd& plant, int position, bool expand_all, Add add)
{
    std::vector<RouteInfo> route;
    route.reserve(kRouteReserve);
    plant.collect_route_info({KIND_PRODUCT, static_cast<uint8_t>(position), 1}, route, 0, 0, expand_all, nullptr);
    for (const RouteInfo& r : route) {
        uint16_t f = NONE16, m = NONE16;
        if (r.item.kind == KIND_RAW) {
            if (r.item.index < plant.Raw_Ms.size())
                plant.purchasing->find_material_by_code(plant.Raw_Ms[r.item.index].code, f, m);
        } else if (r.item.kind == KIND_PRODUCT && plant.is_bought_part(r.item.index)) {
            plant.purchasing->find_material_by_code(plant.product(r.item.index)->code, f, m);
        }
        add(r, f, m);
    }
}

} // namespace

float CProductionWnd::get_material_cost_of_product(int16_t family_id, int16_t product_index)
{
    selection[2] = 0;
    const uint16_t pos = find_product(family_id, product_index);
    if (!product(pos))
        return 0.0f;
    // Each record costs as many of its item as one unit takes (its quantity
    // through the route): a job taking two of a material uses two of them.
    float sum = 0.0f;
    walk_product_route(*this, pos, false, [&](const RouteInfo& r, uint16_t f, uint16_t m) {
        const auto per_unit = static_cast<float>(r.item.quantity);
        if (r.item.kind == KIND_PRODUCT && r.item.index == pos)
            return;
        if (f != NONE16) {
            sum += per_unit * purchasing->average_cost(f, m);
            return;
        }
        if (r.item.kind != KIND_PRODUCT || !product(r.item.index) || is_bought_part(r.item.index) ||
            !is_taken_from_stock(r.item.index))
            return;
        uint16_t pf = NONE16, pp = NONE16;
        product_pair_of(r.item.index, pf, pp);
        // A common part Marketing does not sell is found by its own position (family -1),
        // so a part taken from stock costs the materials it is made of.
        if (pf == NONE16)
            sum += per_unit * get_material_cost_of_product(-1, static_cast<int16_t>(r.item.index));
        else if (!(pf == static_cast<uint16_t>(family_id) && pp == static_cast<uint16_t>(product_index)))
            sum += per_unit * get_material_cost_of_product(static_cast<int16_t>(pf), static_cast<int16_t>(pp));
    });
    return sum;
}

int32_t CProductionWnd::get_num_materials_in_product(int16_t family_id, int16_t product_index, int material_family,
                                                     int material)
{
    return get_num_materials_in_product_ex(find_product(family_id, product_index), material_family, material);
}

int32_t CProductionWnd::get_num_materials_in_product_ex(int position, int material_family, int material)
{
    selection[2] = 0;
    if (!product(position))
        return 0;
    std::vector<ProductMaterial> walked;
    const std::vector<ProductMaterial>* uses = &walked;
    // The all-products routing view draws each product's route alone: counted as it stands.
    if (all_products_routing != 0)
        count_materials(position, walked);
    else
        uses = &material_bill(position);
    for (const ProductMaterial& u : *uses)
        if (u.family == material_family && u.material == material)
            return u.units;
    return 0;
}

void CProductionWnd::materials_in_product(int16_t family_id, int16_t product_index, std::vector<ProductMaterial>& out)
{
    out.clear();
    selection[2] = 0;
    const uint16_t position = find_product(family_id, product_index);
    if (!product(position))
        return;
    if (all_products_routing != 0)
        count_materials(position, out);
    else
        out = material_bill(position);
}

// Units, not uses: the shop floor issues a job's inputs by their quantities, and what a finished
// unit takes out of process, what the finished goods hold and what a forecast needs must be
// counted the same way, or the in-process figure drifts with every unit made.
void CProductionWnd::count_materials(int position, std::vector<ProductMaterial>& uses)
{
    uses.clear();
    std::vector<int64_t> units;
    walk_product_route(*this, position, true, [&](const RouteInfo& r, uint16_t f, uint16_t m) {
        if (f == NONE16 || m == NONE16)
            return;
        ProductMaterial key{static_cast<int16_t>(f), static_cast<int16_t>(m), 0};
        const auto before = [](const ProductMaterial& a, const ProductMaterial& b) {
            return a.family != b.family ? a.family < b.family : a.material < b.material;
        };
        const auto at = std::lower_bound(uses.begin(), uses.end(), key, before);
        const auto i = static_cast<size_t>(at - uses.begin());
        if (at == uses.end() || at->family != key.family || at->material != key.material) {
            uses.insert(at, key);
            units.insert(units.begin() + static_cast<std::ptrdiff_t>(i), 0);
        }
        units[i] += r.item.quantity;
    });
    // At most MATERIAL_PER_UNIT_MAX: the plant refuses, at load and in a saved plant, a route whose
    // paths to one item add up past it (find_material_past_bound counts every path this walk does).
    for (size_t i = 0; i < uses.size(); ++i)
        uses[i].units = static_cast<int32_t>(units[i]);
    std::erase_if(uses, [](const ProductMaterial& u) { return u.units <= 0; });
}

const std::vector<ProductMaterial>& CProductionWnd::material_bill(int position)
{
    bool stands = bills_version_ == routes_version_ && bills_.size() == Products.size() &&
                  bills_bought_.size() == Products.size();
    for (size_t i = 0; stands && i < Products.size(); ++i)
        stands = bills_bought_[i] == Products[i]->buy;
    if (!stands) {
        bills_.assign(Products.size(), MaterialBill{});
        bills_bought_.resize(Products.size());
        for (size_t i = 0; i < Products.size(); ++i)
            bills_bought_[i] = Products[i]->buy;
        bills_version_ = routes_version_;
    }
    MaterialBill& bill = bills_[static_cast<size_t>(position)];
    if (!bill.known) {
        count_materials(position, bill.uses);
        bill.known = true;
    }
    return bill.uses;
}

std::string CProductionWnd::get_product_name(int position) const
{
    const RProduct* p = product(position);
    return p ? std::string(p->code, strnlen(p->code, 2)) : std::string();
}

bool CProductionWnd::deactivate_new_product(int16_t family_id, int16_t product_index)
{
    const RoutesChanging routes(*this);
    const uint16_t pos = find_product(family_id, product_index);
    if (activated_.empty() || activated_.back().first != pos || pos + 1u != Products.size())
        return false;
    const int slot = activated_.back().second;
    if (slot < 0 || static_cast<size_t>(slot) >= New_Products.size() || New_Products[static_cast<size_t>(slot)])
        return false;
    // Work under way for it would be left without its product: such a product stays.
    for (const auto& wo : Work_Orders)
        if (wo->product_position() == pos)
            return false;
    RProduct& p = *Products.back();
    for (size_t i = prd_orders.size(); i-- > 0;)
        if (!prd_orders[i]->in_work_order && order_product(*prd_orders[i]) == pos) {
            p.on_order -= prd_orders[i]->quantity;
            if (prd_orders[i]->order_type == ORDER_CUSTOMER || prd_orders[i]->top_up == 2)
                p.on_customer_orders -= prd_orders[i]->quantity;
            prd_orders.erase(prd_orders.begin() + static_cast<std::ptrdiff_t>(i));
        }
    New_Products[static_cast<size_t>(slot)] = std::move(Products.back());
    Products.pop_back();
    for (auto& j : Jobs)
        if (j && j->product_position == pos) {
            j->product_position = static_cast<uint16_t>(slot);
            j->product = New_Products[static_cast<size_t>(slot)].get();
            New_Jobs.push_back(std::move(j));
        }
    activated_.pop_back();
    return true;
}

namespace {

constexpr int32_t GRID_GREY = 0x808080;
constexpr int32_t GRID_LABEL_BACK = 0xC0C0C0;

} // namespace

std::vector<CProductionWnd::RouteBox> CProductionWnd::route_boxes(const std::vector<RouteInfo>& list) const
{
    std::vector<RouteBox> boxes;
    boxes.reserve(list.size());
    // The job box holds its time below its machine unless the boxes are compact.
    const int job_height = selection[2] == 1 ? 25 : 35;
    for (const RouteInfo& r : list) {
        const int top = r.y - 16;
        boxes.push_back(RouteBox{r.x, top, r.x + 30, top + (r.item.kind == KIND_JOB ? job_height : 25)});
    }
    return boxes;
}

namespace {

using RouteBox = CProductionWnd::RouteBox;
using RoutePoint = CProductionWnd::RoutePoint;

// Whether the segment passes through the box's inside (running along its
// edge or ending on it is not passing through).
bool passes_through(const RouteBox& b, const RoutePoint& a, const RoutePoint& c)
{
    const int left = std::min(a.x, c.x), right = std::max(a.x, c.x);
    const int top = std::min(a.y, c.y), bottom = std::max(a.y, c.y);
    return left < b.right && right > b.left && top < b.bottom && bottom > b.top;
}

bool holds(const RouteBox& b, int x, int y)
{
    return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
}

int length_of(const std::vector<RoutePoint>& path)
{
    int length = 0;
    for (size_t i = 1; i < path.size(); ++i)
        length += std::abs(path[i].x - path[i - 1].x) + std::abs(path[i].y - path[i - 1].y);
    return length;
}

// The corners without repeats and without a corner on a straight run.
std::vector<RoutePoint> tidy(const std::vector<RoutePoint>& path)
{
    std::vector<RoutePoint> out;
    for (const RoutePoint& p : path) {
        if (!out.empty() && out.back().x == p.x && out.back().y == p.y)
            continue;
        if (out.size() >= 2) {
            const RoutePoint& a = out[out.size() - 2];
            const RoutePoint& b = out.back();
            if ((a.x == b.x && b.x == p.x) || (a.y == b.y && b.y == p.y))
                out.pop_back();
        }
        out.push_back(p);
    }
    return out;
}

} // namespace

std::vector<CProductionWnd::RoutePoint> CProductionWnd::route_link(const std::vector<RouteInfo>& list,
                                                                   size_t entry) const
{
    if (entry >= list.size())
        return {};
    const RouteInfo& r = list[entry];
    const bool linked = r.item.kind == KIND_PRODUCT ? r.parent_x > 0 : r.parent_x >= 0;
    if (!linked)
        return {};
    const int x1 = r.parent_x, y1 = r.parent_y - 1, x2 = r.x + 30, y2 = r.y - 1;
    // The boxes the line must keep out of, a pixel wider each way so that it
    // does not run along an edge either; its own two ends are not among them.
    std::vector<RouteBox> others;
    for (const RouteBox& b : route_boxes(list))
        if (!holds(b, x1, y1) && !holds(b, x2, y2))
            others.push_back(RouteBox{b.left - 2, b.top - 2, b.right + 2, b.bottom + 2});
    auto clear = [&](const std::vector<RoutePoint>& path) {
        for (size_t i = 1; i < path.size(); ++i)
            for (const RouteBox& b : others)
                if (passes_through(b, path[i - 1], path[i]))
                    return false;
        return true;
    };
    // The usual line: left out of the feeding box, down or up, across.
    std::vector<RoutePoint> usual;
    if (x2 < x1) {
        usual = {{x1, y1}, {x1 - 10, y1}, {x1 - 10, y2}, {x2, y2}};
    } else {
        const int d = y2 < y1 ? -1 : (y2 > y1 ? 1 : 0);
        usual = {{x1, y1}, {x1 - 10, y1}, {x1 - 10, y1 + 30 * d}, {x2 + 10, y1 + 30 * d}, {x2 + 10, y2}, {x2, y2}};
    }
    if (clear(usual))
        return usual;
    // Around the boxes: down the gap left of the feeding box, across at a
    // height clear of every box between, down the gap right of the entry's
    // box. The gaps between columns hold no box; the heights tried are the
    // line's own ends and just above and below every box.
    std::vector<int> heights{y2, y1};
    for (const RouteBox& b : others)
        for (int d : {3, 8})
            heights.insert(heights.end(), {b.top - d, b.bottom + d});
    std::vector<std::vector<RoutePoint>> tried;
    for (int a : {10, 6, 14})
        for (int c : {10, 6, 14})
            for (int h : heights)
                tried.push_back(tidy({{x1, y1}, {x1 - a, y1}, {x1 - a, h}, {x2 + c, h}, {x2 + c, y2}, {x2, y2}}));
    // The shortest with the fewest corners first.
    auto cost = [](const std::vector<RoutePoint>& path) { return length_of(path) + 20 * static_cast<int>(path.size()); };
    std::stable_sort(tried.begin(), tried.end(),
                     [&](const auto& a, const auto& b) { return cost(a) < cost(b); });
    for (const auto& path : tried)
        if (clear(path))
            return path;
    return usual;
}

void CProductionWnd::route_extent(const std::vector<RouteInfo>& list, int& top, int& bottom) const
{
    top = INT_MAX;
    bottom = INT_MIN;
    for (const RouteBox& b : route_boxes(list)) {
        top = std::min(top, b.top);
        bottom = std::max(bottom, b.bottom);
    }
    for (size_t i = 0; i < list.size(); ++i)
        for (const RoutePoint& p : route_link(list, i)) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    if (top > bottom)
        top = bottom = 0;
}

void CProductionWnd::draw_route(const std::vector<RouteInfo>& list, bool grid, int y_offset)
{
    Painter* p = ui->painter();
    if (!p)
        return;
    if (grid) {
        // One-pixel bars: the painter's lines are black.
        for (int i = 0; i < 9; ++i) {
            p->rect(i * 55 + 15, y_offset + 5, 1, 348, GRID_GREY, false);
            const char label[2] = {static_cast<char>('a' + i), 0};
            p->rect(i * 55 + 40, y_offset + 9, p->text_width(label) + 2, 14, GRID_LABEL_BACK, false);
            p->text(i * 55 + 41, y_offset + 9, label, GRID_GREY);
        }
        for (int i = 0; i < 7; ++i)
            p->rect(1, i * 55 + 24 + y_offset, 508, 1, GRID_GREY, false);
        for (int i = 0; i < 6; ++i) {
            const char label[2] = {static_cast<char>('6' - i), 0};
            p->rect(5, i * 55 + 49 + y_offset, p->text_width(label) + 2, 14, GRID_LABEL_BACK, false);
            p->text(6, i * 55 + 49 + y_offset, label, GRID_GREY);
        }
    }
    for (const RouteInfo& r : list) {
        const int colour = r.colour;
        switch (r.item.kind) {
        case KIND_RAW:
            draw_material_box(r.x, r.y - 16, r.item.index, colour);
            break;
        case KIND_JOB:
            draw_job_box(r.x, r.y - 16, r.item.index, colour);
            break;
        default:
            draw_product_box(r.x, r.y - 16, r.item.index, colour);
            break;
        }
        const std::vector<RoutePoint> path = route_link(list, static_cast<size_t>(&r - list.data()));
        for (size_t k = 1; k < path.size(); ++k)
            p->line(path[k - 1].x, path[k - 1].y, path[k].x, path[k].y);
    }
    for (const RouteInfo& r : list) {
        if (r.item.kind != KIND_JOB)
            continue;
        const RJob* j = job(r.item.index);
        const RMachine* m = j ? j->machine : nullptr;
        if (!m || m->buffer_capacity < 0 || m->buffer_capacity == NO_LIMIT)
            continue;
        if (selection[2] == 1) {
            draw_number_label(r.x - 2, r.y + 3, m->buffer_capacity, true, COLOUR_PRODUCT);
            draw_number_label(r.x - 2, r.y - 7, m->buffer_count, true, COLOUR_PRODUCT);
        } else {
            draw_number_label(r.x - 2, r.y - 2, m->buffer_capacity, true, COLOUR_PRODUCT);
        }
    }
}

namespace {

const Waiting_WO* request_at(const RJob& j, const RWork_Order* wo, int16_t x, int16_t y)
{
    for (const auto& r : j.requests)
        if (r->wo == wo && r->x == x && r->y == y)
            return r.get();
    return nullptr;
}

} // namespace

void CProductionWnd::draw_route_wo_status(std::vector<RouteInfo>& list, const RWork_Order* wo)
{
    for (RouteInfo& r : list) {
        const RJob* j = r.item.kind == KIND_JOB ? job(r.item.index) : nullptr;
        if (!j)
            continue;
        const int16_t x = route_option != 0 ? r.x : 0, y = route_option != 0 ? r.y : 0;
        if (!request_at(*j, wo, x, y))
            continue;
        const RMachine* m = j->machine;
        const bool limited = m && m->buffer_capacity >= 0 && m->buffer_capacity != NO_LIMIT;
        if (j->units_working_on(wo, x, y) > 0)
            r.colour = 13;
        else if (!limited && m && m->count_idle_units() > 0 && j->downstream_room() < 1)
            r.colour = 12;
    }
    draw_route(list, false, 0);
    for (const RouteInfo& r : list) {
        const RJob* j = r.item.kind == KIND_JOB ? job(r.item.index) : nullptr;
        if (!j)
            continue;
        const int16_t x = route_option != 0 ? r.x : 0, y = route_option != 0 ? r.y : 0;
        const Waiting_WO* q = request_at(*j, wo, x, y);
        if (!q)
            continue;
        draw_number_label(r.x + 30, r.y - 24, j->get_output_qty(wo, x, y), false, COLOUR_PRODUCT);
        draw_number_label(r.x + 5, r.y - 24, q->quantity, false, COLOUR_PRODUCT);
        draw_number_label(r.x + 5, r.y + 16, j->parts_from_inputs(wo, x, y) + q->started, false, COLOUR_PRODUCT);
        draw_number_label(r.x + 30, r.y + 16, q->finished, false, COLOUR_PRODUCT);
    }
}

bool CProductionWnd::route_hit_test(const std::vector<RouteInfo>& list, const RWork_Order* wo, int mx, int my,
                                    float scale_x, float scale_y, std::string& text) const
{
    for (const RouteInfo& r : list) {
        const RJob* j = r.item.kind == KIND_JOB ? job(r.item.index) : nullptr;
        if (!j)
            continue;
        const int16_t x = route_option != 0 ? r.x : 0, y = route_option != 0 ? r.y : 0;
        if (!request_at(*j, wo, x, y))
            continue;
        const float left = static_cast<float>(r.x) * scale_x, right = static_cast<float>(r.x + 30) * scale_x;
        const float top = static_cast<float>(r.y - 23) * scale_y, bottom = static_cast<float>(r.y + 10) * scale_y;
        const auto fx = static_cast<float>(mx), fy = static_cast<float>(my);
        if (fx < left || fx > right || fy < top || fy > bottom)
            continue;
        text = std::string(j->name) + " Inputs:\n";
        std::string inputs;
        j->describe_inputs(wo, x, y, inputs);
        text += inputs;
        return true;
    }
    return false;
}
