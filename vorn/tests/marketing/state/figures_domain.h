// The scenario figures at their bounds and the path every case takes: the
// scenario loads, runs, saves, reopens and saves again to the same bytes, the
// books reconciled. Shared by the figures-domain tests and their libFuzzer
// entry (figures_fuzz_main.cpp).
#pragma once
#include "session/sample_session.h"
#include "finance/finance_wnd.h"
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace figures_domain {

using namespace sample_session;


inline const char* const EXTS[] = {"MGR", "PRC", "MRK", "PRD", "FNC"};

inline std::vector<uint8_t> slurp(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ext_of(const std::string& session, const char* ext)
{
    return session.substr(0, session.rfind('.') + 1) + ext;
}

// Item `item` of record `record` of topic `topic` of the section, replaced by
// `value`; throws when the sample has no such item.
inline std::string with_item(std::string text, const std::string& section, int topic, int record, int item,
                      const std::string& value)
{
    const std::string header = "[" + section + "]";
    size_t at = text.find(header + "\n");
    if (at == std::string::npos)
        throw std::logic_error("no section " + section);
    at += header.size();
    const size_t end = std::min(text.find("\n[", at), text.size());
    auto skip = [&](char mark, int n) {
        for (int i = 0; i < n; ++i) {
            at = text.find(mark, at);
            if (at == std::string::npos || at >= end)
                throw std::logic_error("no such item in " + section);
            ++at;
        }
    };
    skip('$', topic - 1);
    skip('@', record - 1);
    skip('^', item);
    const size_t stop = text.find('^', at);
    if (stop == std::string::npos || stop >= end)
        throw std::logic_error("no such item in " + section);
    return text.replace(at, stop - at, value);
}

enum class Kind { Money, Date, Demand, Quantity, Other };

// A scenario figure: where the sample holds it, its loader's least and
// greatest value, and, for either bound, the mend of another branch without
// which that case cannot pass yet ("" when none; its case is skipped naming it).
struct Figure {
    const char* name;
    const char* section;
    int topic, record, item;
    std::string low, high;
    Kind kind;
    // The greatest value runs alone, but not beside other figures at their
    // bounds (why): the extreme scenarios leave that out.
    const char* needs_high_with_others = "";
};

// The loaders' bounds, each the edge its loader enforces (FigurePastBound holds the value just
// past it refused): 16-bit figures 0..32767, prices to 32000, Finance's money to its scenario
// bound and Marketing's 32-bit costs to theirs, dates of two-digit years, shares and
// probabilities 0..1, yearly orders to a million, fixed demand to 506,220.
inline const std::vector<Figure>& figures()
{
    const std::string money_high = std::to_string(SCENARIO_MONEY_BOUND);
    const std::string money_low = std::to_string(-SCENARIO_MONEY_BOUND);
    static const std::vector<Figure> all = {
        // The clock: the first and last start years of two-digit dates (1990 and 2089).
        {"start date", "TIME", 1, 1, 1, "010190", "301289", Kind::Date},
        // The session's end, up to the last day of the two-digit years.
        {"session end", "NEW_FEATURES", 1, 1, 1, "030195", "311289", Kind::Date},
        // Marketing's figures of the market and of product Alpha.
        {"demand smoothing", "MARKET", 1, 1, 2, "0", "1", Kind::Demand},
        {"longest wait", "MARKET", 1, 1, 3, "0", "32767", Kind::Quantity},
        {"planning days before", "MARKET", 1, 2, 3, "0", "32767", Kind::Date},
        {"Alpha box x", "MARKET", 2, 4, 2, "0", "32767", Kind::Other},
        {"Alpha quoted lead time", "MARKET", 2, 4, 5, "0", "32767", Kind::Date},
        {"Alpha initial inventory", "MARKET", 2, 4, 6, "0", "32767", Kind::Quantity},
        {"Alpha max level", "MARKET", 2, 4, 7, "0", "32767", Kind::Quantity},
        {"Alpha order level", "MARKET", 2, 4, 8, "0", "32767", Kind::Quantity},
        {"Alpha red line level", "MARKET", 2, 4, 9, "0", "32767", Kind::Quantity},
        {"Alpha material cost", "MARKET", 2, 4, 10, "0", "32767", Kind::Money},
        {"Alpha price", "MARKET", 2, 4, 11, "0", "32000", Kind::Money},
        {"Alpha yearly orders", "MARKET", 2, 4, 12, "0", "1000000", Kind::Demand},
        // The export line's, as a product's.
        {"Nordic yearly orders", "MARKET_EXPORT", 2, 2, 8, "0", "1000000", Kind::Demand},
        // Its drawn orders within an order's 32,766 units: 21,844 x 15 tenths, the sample's order-size
        // table at its largest.
        {"Alpha order size", "MARKET", 2, 4, 13, "0", "21844", Kind::Quantity},
        {"Alpha demand estimate", "MARKET", 2, 4, 14, "0", "32767", Kind::Demand},
        {"Alpha shelf life", "MARKET", 2, 4, 15, "0", "32767", Kind::Date},
        {"Beta price", "MARKET", 2, 5, 11, "0", "32000", Kind::Money},
        // Customers and contracts.
        {"C1 contract probability", "MARKET_CUSTOMERS", 2, 1, 3, "0", "1", Kind::Other},
        {"C1 longest wait", "MARKET_CUSTOMERS", 2, 1, 4, "0", "32767", Kind::Date},
        {"C1 weekly quantity", "MARKET_CUSTOMERS", 2, 4, 3, "0", "32767", Kind::Quantity},
        {"C1 weekly discount", "MARKET_CUSTOMERS", 2, 4, 4, "0", "100", Kind::Money},
        {"C1 blanket days", "MARKET_CUSTOMERS", 2, 7, 7, "1", "32767", Kind::Date},
        // Down to the line's blanket minimum (the sample's 5).
        {"C1 blanket maximum", "MARKET_CUSTOMERS", 2, 8, 4, "5", "32767", Kind::Quantity},
        {"C2 monthly delivery day", "MARKET_CUSTOMERS", 3, 3, 7, "0", "65535", Kind::Other},
        // Promotions, new products, campaigns, events, fixed demand.
        {"Alpha promotion cost", "MARKET_SALES", 1, 1, 1, "0", "32767", Kind::Money},
        {"Gamma price", "MARKET_NEW_PRODUCTS", 2, 2, 9, "0", "32000", Kind::Money},
        {"Gamma introduction cost", "MARKET_NEW_PRODUCTS", 2, 2, 13, "0", "2147483647", Kind::Money},
        {"Gamma yearly figure", "MARKET_NEW_PRODUCTS", 2, 2, 14, "0", "393204", Kind::Demand},
        {"General campaign cost", "MARKET_ADVERTISING", 2, 1, 3, "0", "2147483647", Kind::Money},
        // A fixed demand of 0 or below orders nothing.
        {"Alpha fixed demand", "MARKET_FIX_DEMANDS", 1, 1, 1, "-2147483647", "506220", Kind::Demand},
        {"Beta fixed demand", "MARKET_FIX_DEMANDS", 1, 1, 2, "-2147483647", "506220", Kind::Demand},
        // Purchasing's material XA and supplier Alpha Metals.
        {"XA opening stock", "PURCHASING", 2, 2, 4, "-32768", "32767", Kind::Quantity},
        {"XA max level", "PURCHASING", 2, 2, 5, "0", "32767", Kind::Quantity},
        {"XA order level", "PURCHASING", 2, 2, 6, "0", "32767", Kind::Quantity},
        {"Alpha Metals quoted lead", "PURCHASING_SUPPLIERS", 2, 1, 2, "0", "32767", Kind::Date},
        // A drawn lead is at most 32,767 working days: the sample's SUPPLIER_PLT draws up to 15
        // tenths of the base, so 21,845 is the largest base its loader takes.
        {"Alpha Metals lead base", "PURCHASING_SUPPLIERS", 2, 1, 3, "0", "21845", Kind::Date},
        {"Alpha Metals shipping cost", "PURCHASING_SUPPLIERS", 2, 1, 4, "0", "32767", Kind::Money},
        // Production's first job: its time and its input's quantity.
        {"J1 time", "RJobs", 2, 1, 4, "0", "65535", Kind::Date},
        // One unit's need of an input, down its route, is held in the plant's 16-bit stocks.
        {"J1 input quantity", "RJobs", 2, 3, 3, "1", "32767", Kind::Quantity},
        // Finance's opening books.
        {"opening cash", "FINANCE", 1, 1, 1, money_low, money_high, Kind::Money},
        {"credit limit", "FINANCE", 1, 1, 2, money_low, money_high, Kind::Money},
        {"direct labour", "FINANCE", 1, 2, 1, "0", money_high, Kind::Money},
        {"management expenses", "FINANCE", 1, 2, 4, "0", money_high, Kind::Money},
        {"machine investment", "FINANCE", 1, 2, 6, "0", money_high, Kind::Money},
        // Its rates, percent a working day: interest on interest is held by the cash ceiling's box.
        {"positive interest rate", "FINANCE", 1, 1, 5, "0", "1", Kind::Money},
        {"negative interest rate", "FINANCE", 1, 1, 6, "0", "1", Kind::Money},
    };
    return all;
}

inline DriverOptions options()
{
    DriverOptions o = program_options(3);
    o.continue_on_stop = true;
    return o;
}

// The books agree: every sale of the year that Marketing booked reached
// Finance's sales of the year, and the run's sales are the department's.
inline std::string books_disagree(SessionDriver& d)
{
    const CMarketingWnd& m = marketing_of(d).engine();
    const CFinanceWnd& f = finance_of(d).engine();
    int64_t year = 0;
    for (int fam = 0; fam < m.family_count(); ++fam)
        for (int p = 0; p < m.product_count(fam); ++p)
            year += m.product(fam, p).revenue_year;
    if (f.sales_cur != year)
        return "Finance's sales of the year " + std::to_string(f.sales_cur) + ", Marketing's " + std::to_string(year);
    if (marketing_of(d).accumulated_sales() != static_cast<int64_t>(m.sales_value_run))
        return "the run's sales " + std::to_string(marketing_of(d).accumulated_sales()) + " against " +
               std::to_string(m.sales_value_run);
    return {};
}

inline std::string last_box(SessionDriver& d) { return d.prompts().empty() ? std::string("no box") : d.prompts().back(); }

// Loads the scenario text, runs it `days` working days with the books
// reconciled each day, saves, reopens and saves again: "" when every step
// held, else what failed.
inline std::string runs_saves_and_reopens(const std::string& text, int days)
{
    static int serial = 0;
    // Beside the bundled scenarios, whose story and random tables it names.
    const std::string path = data_dir + "/FIGURE" + std::to_string(serial++) + ".VNB";
    std::ofstream(path, std::ios::binary) << text;
    struct Gone {
        std::string path;
        ~Gone() { std::filesystem::remove(path); }
    } gone{path};
    TempDir dir;
    SessionDriver d;
    if (!d.start(path, options()))
        return "refused: " + last_box(d);
    d.host().Answer(plat::IDOK, "");
    for (int day = 0; day < days && d.state() != 3; ++day) {
        d.runTicks(480);
        if (std::string why = books_disagree(d); !why.empty())
            return "day " + std::to_string(day + 1) + ": " + why;
    }
    const std::string again = dir / "again.vnb", twice = dir / "twice.vnb";
    if (!d.save(again))
        return "the save was refused: " + last_box(d);
    SessionDriver reopened;
    if (!reopened.start(again, options()) || !reopened.view().resumed())
        return "the saved session did not open: " + last_box(reopened);
    if (std::string why = books_disagree(reopened); !why.empty())
        return "reopened: " + why;
    if (!reopened.save(twice))
        return "the reopened session's save was refused: " + last_box(reopened);
    for (const char* ext : EXTS)
        if (slurp(ext_of(again, ext)) != slurp(ext_of(twice, ext)))
            return std::string("saved, reopened and saved again, the ") + ext + " file differs";
    return {};
}


// A well-formed scenario of extreme values: for each figure, `next()` picks
// the sample's value, its least, its greatest or (next() again) one between;
// the bounds that wait for another branch's mend (alone or with the others at
// their bounds) keep the sample's value, and
// a date keeps to its bounds (a day text, not a number). A session ends after
// it starts: an end drawn on or before the drawn start keeps the sample's (none).
inline std::string extreme_scenario(const std::function<uint32_t()>& next)
{
    // A ddmmyy text as a number that orders days, two-digit years below 90 past 1999.
    const auto day_of = [](const std::string& ddmmyy) {
        const int year = std::stoi(ddmmyy.substr(4, 2));
        return (year < 90 ? 2000 + year : 1900 + year) * 10000 + std::stoi(ddmmyy.substr(2, 2)) * 100 +
               std::stoi(ddmmyy.substr(0, 2));
    };
    std::string text = sample_text();
    std::string start = "020195";
    for (const Figure& f : figures()) {
        const uint32_t pick = next() % 4;
        if (pick == 0)
            continue;
        const bool high = pick == 2;
        if (high && *f.needs_high_with_others != 0)
            continue;
        std::string value = high ? f.high : f.low;
        if (pick == 3) {
            if (*f.needs_high_with_others != 0 || f.kind == Kind::Date)
                continue;
            const long long lo = std::stoll(f.low), hi = std::stoll(f.high);
            value = std::to_string(lo + static_cast<long long>(next() % static_cast<unsigned long long>(hi - lo + 1)));
        }
        if (std::string(f.name) == "start date")
            start = value;
        if (std::string(f.name) == "session end" && day_of(value) <= day_of(start))
            continue;
        text = with_item(text, f.section, f.topic, f.record, f.item, value);
    }
    return text;
}

// The same from a fuzzer's bytes: a byte a pick, four bytes a value between
// the bounds, zeros past the end.
inline std::string extreme_scenario(const uint8_t* data, size_t size)
{
    size_t at = 0;
    bool value = false;
    return extreme_scenario([&]() -> uint32_t {
        const size_t n = value ? 4 : 1;
        uint32_t v = 0;
        for (size_t i = 0; i < n; ++i, ++at)
            v = (v << 8) | (at < size ? data[at] : 0u);
        // After a pick of 3 comes its value.
        value = !value && n == 1 && v % 4 == 3;
        return v;
    });
}

// What kind of finding a failed case is.
inline std::string finding_kind(const std::string& why)
{
    return why.rfind("refused", 0) == 0                          ? "refused at load"
           : why.rfind("day", 0) == 0                            ? "books disagree"
           : why.find("save was refused") != std::string::npos    ? "save refused"
           : why.find("did not open") != std::string::npos        ? "reopen refused"
           : why.find("differs") != std::string::npos             ? "bytes differ"
                                                                  : "other";
}

} // namespace figures_domain
