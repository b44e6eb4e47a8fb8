// The FINANCE section read through the engine's reader port: the figures the
// books open with, and the items a scenario may not hold.
#include "support/fakes.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// A reader over sections given as records of item texts. A load error throws
// what the session's box would name: the level and the item last read.
class ScriptedData : public FinanceData {
public:
    struct Refused {
        int level;
        int record;
        int item;
        std::string words = {};
    };
    std::map<std::string, std::vector<std::vector<std::string>>> sections;

    void find_section(const char* name) override
    {
        const auto it = sections.find(name);
        if (it == sections.end())
            throw Refused{0, 0, 0};
        section_ = &it->second;
    }
    void get_record(int16_t topic, int16_t record) override
    {
        if (topic != 1 || record < 1 || record > static_cast<int16_t>(section_->size()))
            throw Refused{1, record, 0};
        record_ = record;
    }
    int32_t item_int(int16_t n) override { return static_cast<int32_t>(std::strtol(item(n).c_str(), nullptr, 10)); }
    double item_float(int16_t n) override { return std::strtod(item(n).c_str(), nullptr); }
    [[noreturn]] void load_error(int level) override { throw Refused{level, record_, item_}; }
    [[noreturn]] void refuse(const std::string& words) override { throw Refused{2, record_, item_, words}; }

private:
    const std::string& item(int16_t n)
    {
        item_ = n;
        const std::vector<std::string>& items = (*section_)[static_cast<size_t>(record_ - 1)];
        if (n < 1 || n > static_cast<int16_t>(items.size()))
            throw Refused{2, record_, n};
        return items[static_cast<size_t>(n - 1)];
    }
    const std::vector<std::vector<std::string>>* section_ = nullptr;
    int record_ = 0, item_ = 0;
};

const std::vector<std::string> sample1 = {"300000", "-50000", "0", "10", "0.01", "0.05", "0.10", "0.85"};
const std::vector<std::string> sample2 = {"4000", "2000", "1000", "1500", "100000", "210000"};

ScriptedData finance_section(std::vector<std::string> record1, std::vector<std::string> record2)
{
    ScriptedData d;
    d.sections["FINANCE"] = {std::move(record1), std::move(record2)};
    return d;
}

// The sample's records with one item replaced (record 1 or 2, item from 1).
ScriptedData with_item(int record, int item, const std::string& text)
{
    std::vector<std::string> r1 = sample1, r2 = sample2;
    (record == 1 ? r1 : r2)[static_cast<size_t>(item - 1)] = text;
    return finance_section(r1, r2);
}

} // namespace

TEST(FinanceSection, TheSampleOpensTheBooksWithItsFigures)
{
    ScriptedData data = finance_section(sample1, sample2);
    Books b;
    b.engine.load_data(data);
    const CFinanceWnd& e = b.engine;
    EXPECT_EQ(e.cash, 300000);
    EXPECT_EQ(e.opening_cash, 300000);
    EXPECT_EQ(e.limit, -50000);
    EXPECT_EQ(e.receivable_terms(), 0);
    EXPECT_EQ(e.payable_terms(), 10);
    EXPECT_FLOAT_EQ(e.positive_rate, 0.01f);
    EXPECT_FLOAT_EQ(e.negative_rate, 0.05f);
    EXPECT_FLOAT_EQ(e.capital_rate, 0.10f);
    EXPECT_FLOAT_EQ(e.machine_work_percent(), 0.85f);
    EXPECT_EQ(e.labour_amount, 4000);
    EXPECT_EQ(e.production_amount, 2000);
    EXPECT_EQ(e.marketing_amount, 1000);
    EXPECT_EQ(e.management_amount, 1500);
    EXPECT_EQ(e.other_assets, 100000);
    EXPECT_EQ(e.machine_investment, 210000);
}

TEST(FinanceSection, AnItemOutsideItsDomainIsThatItemsLoadError)
{
    // The money bound of an opening figure is 2^27 / 8 = 16,777,216; the rates lie in 0..1
    // (percent a working day); the machine work percent is above 0 and at most 100.
    struct Case {
        const char* why;
        int record, item;
        const char* text;
        bool loads;
    } cases[] = {
        {"cash at the bound", 1, 1, "16777216", true},
        {"cash one past the bound", 1, 1, "16777217", false},
        {"limit at minus the bound", 1, 2, "-16777216", true},
        {"limit one below minus the bound", 1, 2, "-16777217", false},
        {"positive rate below zero", 1, 5, "-0.01", false},
        // Any rate a bank pays, 1% a working day at most: the cash ceiling's box keeps the books.
        {"positive rate of 0.02", 1, 5, "0.02", true},
        {"positive rate of 0.05", 1, 5, "0.05", true},
        {"positive rate at its bound, one", 1, 5, "1", true},
        {"positive rate just past its bound", 1, 5, "1.0001", false},
        {"negative rate of one", 1, 6, "1", true},
        {"capital rate past one", 1, 7, "1.5", false},
        {"work percent zero", 1, 8, "0", false},
        {"work percent 100", 1, 8, "100", true},
        {"work percent 101", 1, 8, "101", false},
        {"negative direct labour", 2, 1, "-1", false},
        {"management expenses zero", 2, 4, "0", true},
        {"machines one past the bound", 2, 6, "16777217", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScriptedData data = with_item(c.record, c.item, c.text);
        try {
            read_finance_section(data);
            EXPECT_TRUE(c.loads);
        } catch (const ScriptedData::Refused& r) {
            EXPECT_FALSE(c.loads);
            EXPECT_EQ(r.level, 2);
            EXPECT_EQ(r.record, c.record);
            EXPECT_EQ(r.item, c.item);
        }
    }
}

TEST(FinanceSection, AScenarioWithoutTheSectionOrItsSecondRecordIsRefused)
{
    ScriptedData none;
    EXPECT_THROW(read_finance_section(none), ScriptedData::Refused);
    ScriptedData short_section;
    short_section.sections["FINANCE"] = {sample1};
    try {
        read_finance_section(short_section);
        ADD_FAILURE() << "a section of one record loaded";
    } catch (const ScriptedData::Refused& r) {
        EXPECT_EQ(r.level, 1);
        EXPECT_EQ(r.record, 2);
    }
}
