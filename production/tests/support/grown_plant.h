// The sample plant grown k times over: k copies of its machines, jobs and
// products side by side in one plant, sharing the raw materials and a pool of
// k times the transport units. Each copy's routes lead through its own
// machines only, so a grown plant carries k times the sample's work: what
// costs more than k times as much per minute grows with the plant itself.
#pragma once
#include "support/sim.h"
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace grown {

// The "^a^b^c^@" record's items.
inline std::vector<std::string> items_of(const std::string& line)
{
    std::vector<std::string> out;
    if (line.size() < 3 || line.front() != '^' || line.compare(line.size() - 2, 2, "^@") != 0)
        throw std::logic_error("not a record: " + line);
    size_t at = 1;
    for (;;) {
        const size_t next = line.find('^', at);
        if (next == std::string::npos || next + 1 >= line.size())
            break;
        out.push_back(line.substr(at, next - at));
        at = next + 1;
    }
    return out;
}

inline std::string record_of(const std::vector<std::string>& items)
{
    std::string s = "^";
    for (const std::string& i : items)
        s += i + "^";
    return s + "@";
}

inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty())
            out.push_back(l);
    return out;
}

// A section's body: its lines from the one after "[NAME]" to the next section.
inline std::vector<std::string> section(const std::string& text, const std::string& name)
{
    const size_t at = text.find("[" + name + "]\n");
    if (at == std::string::npos)
        throw std::logic_error("no section " + name);
    const size_t begin = at + name.size() + 3;
    const size_t end = text.find('[', begin);
    return lines_of(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
}

// The topics of a section ("$" lines apart); the first is the count's.
inline std::vector<std::vector<std::string>> topics(const std::vector<std::string>& lines)
{
    std::vector<std::vector<std::string>> out(1);
    for (const std::string& l : lines)
        if (l == "$")
            out.emplace_back();
        else
            out.back().push_back(l);
    if (out.back().empty())
        out.pop_back();
    return out;
}

// The sample's plant text grown `k` times (1 gives the sample's plant again,
// in the same order). Copy c's machines are named with their letter moved c
// places on (M1, N1, O1...), its products A<n> and U<n> as the test marketing knows them:
// the sample's A1, A2, A3 of copy c become the (3c+1)th, (3c+2)th and (3c+3)th
// of family A, its U1 the copy's own U. Introduced products come after all
// the others, as the reader requires.
inline std::string grown_plant_text(int k, const std::string& sample = sample_plant_text())
{
    if (k < 1 || k > 8)
        throw std::logic_error("a plant grown 1 to 8 times");
    const auto machines = topics(section(sample, "RMachines"));
    const auto jobs = topics(section(sample, "RJobs"));
    const auto products = section(sample, "RProducts");
    const auto production = section(sample, "PRODUCTION");
    const int M = std::stoi(items_of(machines[0][0])[0]);
    const int J = std::stoi(items_of(jobs[0][0])[0]);
    const int P = std::stoi(items_of(products[0])[0]);
    if (static_cast<int>(machines.size()) != M + 1 || static_cast<int>(jobs.size()) != J + 1 ||
        static_cast<int>(products.size()) < P + 1)
        throw std::logic_error("the sample plant's counts do not match its records");

    // A product's place in the grown file: the copies' own products first, then the introduced ones.
    std::vector<int> introduced(static_cast<size_t>(P), 0);
    int own = 0;
    for (int p = 0; p < P; ++p) {
        const auto it = items_of(products[static_cast<size_t>(p + 1)]);
        introduced[static_cast<size_t>(p)] = it.size() >= 10 && it[9] != "0";
        own += introduced[static_cast<size_t>(p)] ? 0 : 1;
    }
    auto place = [&](int p, int c) {
        int before = 0;
        for (int q = 0; q < p; ++q)
            before += introduced[static_cast<size_t>(q)] == introduced[static_cast<size_t>(p)] ? 1 : 0;
        if (!introduced[static_cast<size_t>(p)])
            return c * own + before;
        return k * own + c * (P - own) + before;
    };

    std::string out = "[RMachines]\n" + record_of({std::to_string(k * M)}) + "\n$\n";
    for (int c = 0; c < k; ++c)
        for (int m = 1; m <= M; ++m) {
            std::vector<std::string> lines = machines[static_cast<size_t>(m)];
            auto head = items_of(lines[0]);
            head[10][0] = static_cast<char>(head[10][0] + c);
            lines[0] = record_of(head);
            const int units = std::stoi(head[9]);
            for (int u = 1; u <= units; ++u) {
                auto unit = items_of(lines[static_cast<size_t>(u)]);
                unit[0] = std::to_string(std::stoi(unit[0]) + c * J);
                lines[static_cast<size_t>(u)] = record_of(unit);
            }
            for (const std::string& l : lines)
                out += l + "\n";
            out += "$\n";
        }
    out += "[RJobs]\n" + record_of({std::to_string(k * J)}) + "\n$\n";
    for (int c = 0; c < k; ++c)
        for (int j = 1; j <= J; ++j) {
            std::vector<std::string> lines = jobs[static_cast<size_t>(j)];
            auto head = items_of(lines[0]);
            head[4] = std::to_string(std::stoi(head[4]) + c * M);
            head[5] = std::to_string(place(std::stoi(head[5]), c));
            lines[0] = record_of(head);
            const int inputs = std::stoi(items_of(lines[1])[0]);
            for (int i = 0; i < inputs; ++i) {
                auto in = items_of(lines[static_cast<size_t>(2 + i)]);
                const int kind = std::stoi(in[0]), index = std::stoi(in[1]);
                if (kind == KIND_JOB)
                    in[1] = std::to_string(index + c * J);
                else if (kind == KIND_PRODUCT)
                    in[1] = std::to_string(place(index, c));
                lines[static_cast<size_t>(2 + i)] = record_of(in);
            }
            for (const std::string& l : lines)
                out += l + "\n";
            out += "$\n";
        }
    std::vector<std::string> grown(static_cast<size_t>(k * P));
    for (int c = 0; c < k; ++c) {
        int family_a = 0;
        for (int p = 0; p < P; ++p) {
            auto it = items_of(products[static_cast<size_t>(p + 1)]);
            if (it[0][0] == 'A')
                it[0] = "A" + std::string(1, static_cast<char>('1' + c * 3 + family_a++));
            else
                it[0] = std::string(1, it[0][0]) + static_cast<char>('1' + c);
            it[1] = std::to_string(std::stoi(it[1]) + c * J);
            grown[static_cast<size_t>(place(p, c))] = record_of(it);
        }
    }
    out += "[RProducts]\n" + record_of({std::to_string(k * P)}) + "\n";
    for (const std::string& l : grown)
        out += l + "\n";
    out += "$\n[PRODUCTION]\n";
    for (size_t i = 0; i < production.size(); ++i) {
        if (i == 0) {
            out += record_of({std::to_string(k * std::stoi(items_of(production[0])[0]))}) + "\n";
            continue;
        }
        out += production[i] + "\n";
    }
    return out + "[END OF FILE]\n";
}

// The grown plant under a steady stream of orders for each copy, more than
// it makes, so work and transport jobs wait: each morning customer orders
// for its A1 (12 and 2) and A2 (9), a top-up of its common part below 15 in
// stock, and the raw materials' stock set to `material` units a copy.
struct GrownSim : Sim {
    int copies = 1;
    explicit GrownSim(int k, uint32_t seed = 1) : Sim(grown_plant_text(k), seed), copies(k)
    {
        marketing.products = 3 * k;
        // Each copy's common part starts with 40 at its final job, as the bench's sample does.
        for (int c = 0; c < k; ++c)
            prod.job(prod.Products[static_cast<size_t>(3 * c + 1)]->final_job)->add_material_to_output(nullptr, 0, 0, 40);
    }
    int material = 200;
    void day()
    {
        for (int c = 0; c < copies; ++c) {
            const auto a1 = static_cast<int16_t>(3 * c), u1 = static_cast<int16_t>(3 * c + 1),
                       a2 = static_cast<int16_t>(3 * c + 2);
            prod.add_order(-1, a1, 12, ORDER_CUSTOMER, KIND_PRODUCT, 5);
            prod.add_order(-1, a1, 2, ORDER_CUSTOMER, KIND_PRODUCT, 5);
            prod.add_order(-1, a2, 9, ORDER_CUSTOMER, KIND_PRODUCT, 5);
            if (prod.Products[static_cast<size_t>(u1)]->free_stock_at_final_job(prod) < 15)
                prod.add_order(-1, u1, 20, ORDER_REORDER, KIND_PRODUCT, 0);
        }
        purchasing.stock[0] = material * copies;
        purchasing.stock[1] = material * copies;
        run(480);
    }
};

} // namespace grown
