/*
 * Builds the fixture's department directly in memory. The constructor makes its view the active
 * one and fixes the generator seed, the shift mode, the clock and SUPPLIER_PLT. It fills the
 * families, materials and suppliers field by field, then gives each material its lead, lead base,
 * price and average cost from its default supplier before the red-line check runs. The destructor
 * puts the earlier active view back. next_day moves the clock and the tick count together before
 * one daily step.
 */
#include "support/fixture.h"
#include "foundation/randtables.h"
#include <algorithm>
#include <cstring>
#include <initializer_list>

SimDateTime at(int year, int month, int day, int hour, int minute)
{
    // The year is stored as an offset from 1900, so at(1996, 3, 4) stores 96.
    return SimDateTime{static_cast<int16_t>(year - 1900), static_cast<int16_t>(month), static_cast<int16_t>(day),
                       static_cast<int16_t>(hour), static_cast<int16_t>(minute)};
}

SimDateTime monday_0800() { return at(1996, 3, 4); }

void fixed_lead_draw(int16_t value)
{
    // Clearing first removes any tables read earlier, so this is the only table in the set.
    rand_tables_clear();
    RandTable t{};
    std::strcpy(t.name, "SUPPLIER_PLT");
    // A single band, with the int16_t maximum as its threshold.
    t.threshold[0] = 32767;
    t.value[0] = value;
    t.count = 1;
    rand_tables_add(t);
}

// At most size - 1 characters are copied, so a longer name is cut short and the last byte is left
// as it was.
static void name(Supplier& s, const char* text) { std::strncpy(s.name.data(), text, s.name.size() - 1); }

Fixture::Fixture() : view(Configuration{}), p(host, ui)
{
    // The earlier active view is kept so that the destructor can restore it.
    previous_view = set_active_view(&view);
    // A fixed seed gives each test the same sequence of draws.
    view.srand(1);
    view.clock.SetShiftMode(SHIFT_ONE);
    view.clock.current = monday_0800();
    view.tick_count = 100;
    p.finance = &finance;
    // A lead is the draw times the lead base over 10, so a draw of 10 makes every drawn lead equal
    // to its supplier's base, e.g. 10 for Alpha Metals.
    fixed_lead_draw(10);

    p.family_count_ = 2;
    MaterialFamily& x = p.families[0];
    x.letter = 'X';
    x.colour = 9;
    x.count = 2;
    MaterialFamily& y = p.families[1];
    y.letter = 'Y';
    y.colour = 12;
    y.count = 1;
    auto mat = [](RawMaterial& m, char letter, int stock, int max, int order, int red, int supplier) {
        m.letter = letter;
        m.stock = m.opening_stock = m.stock_year_start = m.stock_last_year_start = static_cast<int16_t>(stock);
        m.max_level = static_cast<int16_t>(max);
        m.order_level = static_cast<int16_t>(order);
        m.red_line_level = static_cast<int16_t>(red);
        m.default_supplier = static_cast<int16_t>(supplier);
    };
    mat(x.materials[0], 'A', 400, 800, 350, 100, 0);
    mat(x.materials[1], 'B', 300, 500, 200, 60, 1);
    mat(y.materials[0], 'A', 500, 800, 300, 100, 1);

    // Each supplier has its one package; its lead time is quoted and its base alike.
    auto supplier = [](Supplier& s, const char* called, int lead, int shipping, int number,
                       std::initializer_list<PriceEntry> prices) {
        name(s, called);
        s.quoted_lead = s.lead_base = static_cast<int16_t>(lead);
        s.shipping_cost = static_cast<int16_t>(shipping);
        s.number = static_cast<int16_t>(number);
        s.price_count = static_cast<int16_t>(prices.size());
        std::copy(prices.begin(), prices.end(), s.prices.begin());
        s.package_count = 1;
    };
    auto package = [](SupplierPackage& k, int id, int day, int frequency, int minimum,
                      std::initializer_list<PackageItem> items) {
        k.id = static_cast<int16_t>(id);
        k.shipment_day = static_cast<int16_t>(day);
        k.frequency = static_cast<int16_t>(frequency);
        k.minimum = static_cast<int16_t>(minimum);
        k.count = static_cast<int16_t>(items.size());
        std::copy(items.begin(), items.end(), k.items.begin());
    };
    p.supplier_count = 2;
    Supplier& a = p.suppliers[0];
    supplier(a, "Alpha Metals", 10, 50, 1, {{0, 0, 6}, {0, 1, 10}});
    package(a.packages[0], 1, 2, FREQUENCY_WEEKLY, 10, {{0, 0, 5, 0}, {0, 1, 9, 0}});
    Supplier& b = p.suppliers[1];
    supplier(b, "Beta Supply", 5, 30, 2, {{0, 1, 9}, {1, 0, 4}});
    package(b.packages[0], 2, 4, FREQUENCY_MONTHLY, 20, {{1, 0, 3, 0}});

    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < p.families[static_cast<size_t>(f)].count; ++i) {
            RawMaterial& m = p.material(f, i);
            const Supplier& s = p.suppliers[static_cast<size_t>(m.default_supplier)];
            m.quoted_lead = s.quoted_lead;
            m.lead_base = s.lead_base;
            m.price = m.first_price = p.get_supplier_price(m.default_supplier, f, i);
            m.average_cost = m.price;
        }
    // Runs after every stock and level is set, because it reads them.
    p.check_material_red_line();
}

Fixture::~Fixture() { set_active_view(previous_view); }

void Fixture::next_day()
{
    // The clock and the tick count move together, so the daily step sees both a day later.
    view.clock.current = view.clock.AddWorkDays(view.clock.current, 1);
    view.tick_count += 480;
    step();
}
