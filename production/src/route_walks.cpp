// Walks down the routes: their lines, work content, loops, bounds and evaluations.
#include "production/production_wnd.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

void CProductionWnd::route_text(const RouteItem& item, std::vector<std::string>& out) const
{
    route_lines(item.kind, item.index, item.quantity, out);
}

// Quantities multiply down the route (an input up to 65,535 a part): carried as a double, exact
// for three levels at the largest inputs, and the line shows what it holds.
void CProductionWnd::route_lines(int16_t kind, uint8_t index, double quantity, std::vector<std::string>& out) const
{
    const RouteItem item{kind, index, 0};
    if (item.kind == KIND_PRODUCT) {
        if (const RProduct* p = product(item.index))
            route_lines(KIND_JOB, static_cast<uint8_t>(p->final_job), quantity, out);
        return;
    }
    if (item.kind != KIND_JOB)
        return;
    const RJob* j = job(item.index);
    if (!j)
        return;
    // Rounded half up, as the whole minutes and their fraction. Worked in a double: exact for any
    // quantity below 2^29 (times a float's 24 bits), to a part in 2^53 beyond; in a float the
    // minutes of a quantity past 2^24 lost whole units.
    const double minutes = quantity * static_cast<double>(j->minutes_per_part);
    const double whole = std::trunc(minutes);
    const double total = whole + (minutes - whole >= 0.5 ? 1.0 : 0.0);
    char line[120];
    std::snprintf(line, sizeof line, "Job %3s : %3.0f x %2d Min = %5.0f", j->name, quantity,
                  static_cast<int>(j->minutes_per_part), total);
    out.emplace_back(line);
    for (const RInp& i : j->inputs) {
        if (i.kind == KIND_PRODUCT && is_bought_part(i.index))
            continue;
        route_lines(i.kind, i.index, quantity * i.quantity, out);
    }
}

namespace {

// Past this a content no longer fits the job's 32-bit field; the walk stops growing there so
// that the products of quantities down the route stay within 64 bits.
constexpr int64_t CONTENT_CAP = int64_t{INT32_MAX} + 1;

int64_t content_of(CProductionWnd& p, int16_t kind, int index, int64_t quantity)
{
    if (kind == KIND_PRODUCT) {
        const RProduct* prod = p.product(index);
        return prod ? content_of(p, KIND_JOB, prod->final_job, quantity) : 0;
    }
    if (kind != KIND_JOB)
        return 0;
    RJob* j = p.job(index);
    if (!j)
        return 0;
    const float own = static_cast<float>(quantity) * j->minutes_per_part;
    int64_t content = own < 2.2e9f ? std::min<int64_t>(static_cast<int64_t>(own), CONTENT_CAP) : CONTENT_CAP;
    for (const RInp& i : j->inputs)
        content = std::min(CONTENT_CAP, content + content_of(p, i.kind, i.index, std::min(CONTENT_CAP, quantity * i.quantity)));
    j->work_content = static_cast<int32_t>(std::min<int64_t>(content, INT32_MAX));
    return content;
}

} // namespace

int32_t CProductionWnd::work_content(const RouteItem& item)
{
    return static_cast<int32_t>(std::min<int64_t>(content_of(*this, item.kind, item.index, item.quantity), INT32_MAX));
}

bool CProductionWnd::work_content_fits()
{
    for (size_t p = 0; p < Products.size(); ++p)
        if (content_of(*this, KIND_PRODUCT, static_cast<int>(p), 1) >= CONTENT_CAP)
            return false;
    return true;
}

bool CProductionWnd::find_route_loop(int& bad_job, size_t& bad_input, std::vector<int>* cycle) const
{
    const int J = static_cast<int>(Jobs.size());
    std::vector<int> state(static_cast<size_t>(J), 0);
    std::vector<int> path;   // the jobs being walked, each taking an input from the next
    bad_job = -1;
    bad_input = 0;
    std::function<bool(int)> visit = [&](int n) -> bool {
        if (n < 0 || n >= J || state[static_cast<size_t>(n)] == 2)
            return true;
        state[static_cast<size_t>(n)] = 1;
        path.push_back(n);
        const RJob* j = job(n);
        if (j)
            for (size_t k = 0; k < j->inputs.size(); ++k) {
                int next = -1;
                if (j->inputs[k].kind == KIND_JOB)
                    next = j->inputs[k].index;
                else if (j->inputs[k].kind == KIND_PRODUCT && product(j->inputs[k].index))
                    next = product(j->inputs[k].index)->final_job;
                if (next < 0 || next >= J)
                    continue;
                // Back to a job still being walked: the input closes a cycle.
                if (state[static_cast<size_t>(next)] == 1) {
                    bad_job = n;
                    bad_input = k;
                    if (cycle != nullptr)
                        cycle->assign(std::find(path.begin(), path.end(), next), path.end());
                    return false;
                }
                if (!visit(next))
                    return false;
            }
        state[static_cast<size_t>(n)] = 2;
        path.pop_back();
        return true;
    };
    for (int n = 0; n < J; ++n)
        if (!visit(n))
            return true;
    return false;
}

std::vector<std::string> CProductionWnd::scenario_warnings() const
{
    static const char* const releases[] = {"Immediate release", "MRP", "MRP Schedule", "DBR No Contrain",
                                           "DBR Contrain", "Manual release"};
    const char* release = release_policy >= 0 && release_policy < 6 ? releases[release_policy] : "?";
    std::vector<std::string> out;
    for (size_t m = 0; m < Machines.size(); ++m) {
        const RMachine& mc = *Machines[m];
        // Only "MRP Schedule" plans every machine's schedule; under "DBR Contrain" the drum's.
        if (mc.rule != RULE_SCHEDULE || release_policy == 2 ||
            (release_policy == 4 && static_cast<size_t>(constraint_machine) == m))
            continue;
        out.push_back("Machine " + std::string(mc.name, strnlen(mc.name, sizeof mc.name)) +
                      " uses the \"Schedule\" dispatch rule, but the raw material release is \"" + release +
                      "\", not \"MRP Schedule\": no plan fills its schedule, so it starts no work and the "
                      "products that need it are not made. Give it another rule (Machine policy) or choose "
                      "\"MRP Schedule\" (Raw material release).");
    }
    for (const auto& p : Products) {
        if (!p || p->stock_policy != 1 || p->code[0] == 'U' || p->code[0] == 'V')
            continue;
        const std::string code(p->code, strnlen(p->code, sizeof p->code));
        out.push_back("Product " + code +
                      " is kept in stock as a common part, but its code does not begin with U or V: route "
                      "drawing, the DBR release and the MRP option treat it as a finished product. Name a "
                      "common part with U or V (U1, V2).");
    }
    return out;
}

std::string CProductionWnd::route_cycle_words(const std::vector<int>& cycle) const
{
    const auto name = [&](int n) {
        const RJob* j = job(n);
        return j != nullptr && j->name[0] != 0 ? std::string(j->name, strnlen(j->name, sizeof j->name))
                                               : "job " + std::to_string(n + 1);
    };
    if (cycle.empty())
        return {};
    std::string text = "The route goes round in a cycle: ";
    if (cycle.size() == 1)
        return text + name(cycle[0]) + " takes an input from itself, so it could never start.";
    for (size_t i = 0; i < cycle.size(); ++i) {
        const size_t next = (i + 1) % cycle.size();
        if (i > 0)
            text += i + 1 == cycle.size() ? " and " : ", ";
        text += name(cycle[i]) + (i == 0 ? " takes an input from " : " from ") + name(cycle[next]);
    }
    return text + ", so none of them could ever start.";
}

namespace {
// The job of that number, in Jobs or waiting with a product not yet introduced.
const RJob* any_job(const CProductionWnd& p, int n)
{
    if (const RJob* j = p.job(n))
        return j;
    for (const auto& j : p.New_Jobs)
        if (j && j->job_number == n)
            return j.get();
    return nullptr;
}

// Multiplies without passing the bound: anything past it is one more than it.
int32_t times_bounded(int32_t a, int32_t b)
{
    return static_cast<int32_t>(std::min<int64_t>(int64_t{a} * b, PLANT_QUANTITY_MAX + 1));
}

int32_t job_need(const CProductionWnd& p, int n, std::vector<int32_t>& known)
{
    if (n < 0 || static_cast<size_t>(n) >= known.size())
        return 1;
    int32_t& need = known[static_cast<size_t>(n)];
    if (need != 0)
        return need;
    need = 1;
    if (const RJob* j = any_job(p, n))
        for (const RInp& i : j->inputs) {
            int32_t below = 1;
            if (i.kind == KIND_JOB)
                below = job_need(p, i.index, known);
            else if (i.kind == KIND_PRODUCT && p.product(i.index))
                below = job_need(p, p.product(i.index)->final_job, known);
            need = std::max(need, times_bounded(i.quantity, below));
        }
    return need;
}
} // namespace

int32_t CProductionWnd::route_need_per_unit(int16_t kind, int index) const
{
    std::vector<int32_t> known(MAX_JOBS, 0);
    if (kind == KIND_PRODUCT) {
        const RProduct* p = product(index);
        return p ? job_need(*this, p->final_job, known) : 1;
    }
    return kind == KIND_JOB ? job_need(*this, index, known) : 1;
}

bool CProductionWnd::find_route_past_bound(int& bad_job, size_t& bad_input) const
{
    std::vector<int32_t> known(MAX_JOBS, 0);
    for (int n = 0; n < MAX_JOBS; ++n) {
        const RJob* j = any_job(*this, n);
        if (!j)
            continue;
        for (size_t k = 0; k < j->inputs.size(); ++k) {
            const RInp& i = j->inputs[k];
            int32_t below = 1;
            if (i.kind == KIND_JOB)
                below = job_need(*this, i.index, known);
            else if (i.kind == KIND_PRODUCT && product(i.index))
                below = job_need(*this, product(i.index)->final_job, known);
            if (times_bounded(i.quantity, below) > PLANT_QUANTITY_MAX) {
                bad_job = n;
                bad_input = k;
                return true;
            }
        }
    }
    return false;
}

namespace {
// The units of one item (kind, index) that one part of job n takes down its whole route: each
// path's quantities multiplied, the paths added, every product input expanded whether it is bought
// or taken from stock (the most the route walk can count). Past MATERIAL_PER_UNIT_MAX, one more
// than it; known holds -1 for a job not yet counted.
int64_t job_takes(const CProductionWnd& p, int n, int16_t kind, int index, std::vector<int64_t>& known)
{
    if (n < 0 || static_cast<size_t>(n) >= known.size())
        return 0;
    if (known[static_cast<size_t>(n)] >= 0)
        return known[static_cast<size_t>(n)];
    constexpr int64_t past = int64_t{MATERIAL_PER_UNIT_MAX} + 1;
    int64_t total = 0;
    if (const RJob* j = any_job(p, n))
        for (const RInp& i : j->inputs) {
            int64_t per_part = i.kind == kind && i.index == index ? 1 : 0;
            if (i.kind == KIND_JOB)
                per_part += job_takes(p, i.index, kind, index, known);
            else if (i.kind == KIND_PRODUCT && p.product(i.index))
                per_part += job_takes(p, p.product(i.index)->final_job, kind, index, known);
            // Each term at most 65,535 x (past + 1): no overflow before the bound is applied.
            total = std::min(total + int64_t{i.quantity} * std::min(per_part, past), past);
        }
    known[static_cast<size_t>(n)] = total;
    return total;
}
} // namespace

std::string CProductionWnd::find_material_past_bound(int& product_record) const
{
    std::vector<const RProduct*> all;
    for (const auto& p : Products)
        all.push_back(p.get());
    for (const auto& p : New_Products)
        all.push_back(p.get());
    const auto code_text = [](const char* code) { return std::string(code, strnlen(code, 2)); };
    std::vector<std::pair<int16_t, int>> items;
    for (size_t i = 0; i < Raw_Ms.size(); ++i)
        items.emplace_back(KIND_RAW, static_cast<int>(i));
    for (size_t i = 0; i < Products.size(); ++i)
        items.emplace_back(KIND_PRODUCT, static_cast<int>(i));
    for (const auto& [kind, index] : items) {
        std::vector<int64_t> known(MAX_JOBS, -1);
        for (size_t r = 0; r < all.size(); ++r) {
            if (!all[r])
                continue;
            const int64_t units = job_takes(*this, all[r]->final_job, kind, index, known);
            if (units <= MATERIAL_PER_UNIT_MAX)
                continue;
            product_record = static_cast<int>(r) + 2;
            const std::string item = kind == KIND_RAW ? code_text(Raw_Ms[static_cast<size_t>(index)].code)
                                                      : code_text(Products[static_cast<size_t>(index)]->code);
            return "Too much of one material in a product: one " + code_text(all[r]->code) + " takes more than " +
                   std::to_string(MATERIAL_PER_UNIT_MAX) + " of " + item +
                   ", its route's levels added. Lower the quantities of the inputs that take " + item + ".";
        }
    }
    return {};
}

int32_t CProductionWnd::largest_work_order(int16_t kind, int index) const
{
    return PLANT_QUANTITY_MAX / route_need_per_unit(kind, index);
}

float CProductionWnd::evaluate_item(const RouteItem& item, int mode, int target)
{
    return evaluate_route(item.kind, item.index, item.quantity, mode, target);
}

// The quantity down the route is the product of the inputs' quantities, each up to 65,535: a
// double holds three levels of them exactly and any deeper route as closely as the float result
// can show it.
float CProductionWnd::evaluate_route(int16_t kind, uint8_t index, double quantity, int mode, int target)
{
    const RouteItem item{kind, index, 0};
    if (item.kind == KIND_RAW) {
        float value = 0.0f;
        if (mode == 0 || mode == 1) {
            if (item.index >= Raw_Ms.size())
                return 0.0f;
            uint16_t f = NONE16, m = NONE16;
            purchasing->find_material_by_code(Raw_Ms[item.index].code, f, m);
            if (f == NONE16)
                return 0.0f;
            value = mode == 0 ? static_cast<float>(purchasing->material_price(f, m)) : purchasing->average_cost(f, m);
        } else if (mode == 2) {
            value = item.index == target ? 1.0f : 0.0f;
        }
        return static_cast<float>(quantity) * value;
    }
    if (item.kind == KIND_PRODUCT) {
        const RProduct* p = product(item.index);
        if (!p)
            return 0.0f;
        float sum = (mode == 5 && item.index == target) ? static_cast<float>(quantity) : 0.0f;
        return sum + evaluate_route(KIND_JOB, static_cast<uint8_t>(p->final_job), quantity, mode, target);
    }
    const RJob* j = job(item.index);
    if (!j)
        return 0.0f;
    float sum = 0.0f;
    if (mode == 3)
        sum += j->minutes_per_part;
    if (mode == 4 && item.index == target)
        sum += static_cast<float>(quantity);
    if (mode == 6 && j->machine_number == target)
        return static_cast<float>(item.index + 1);
    for (const RInp& i : j->inputs) {
        if (i.kind == KIND_PRODUCT && is_bought_part(i.index))
            continue;
        sum += evaluate_route(i.kind, i.index, quantity * i.quantity, mode, target);
        if (mode == 6 && sum > 0.0f)
            break;
    }
    return sum;
}
