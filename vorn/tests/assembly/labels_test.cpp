// What the course's texts say a figure is, read against the figure the
// program computes: the level stories and Simulation Over name the DDP
// grade, which is the Reputation pane's figure at the end; Purchasing's
// unsupplied counts add a waiting request's whole shortfall each working
// day, which their help pages must say.
#include "shipped_data.h"
#include "app/commands.h"
#include "app/learn_file.h"
#include "app/sessions.h"
#include "assembly/run_year.h"
#include "foundation/randtables.h"
#include "plat/testing.h"
#include "marketing/marketing_dept.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "purchasing/purchasing_dept.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(VORN_BINARY_DIR) / "data";

std::string read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A page's words without its tags, one blank between words.
std::string text_of(const std::string& page)
{
    std::string t = std::regex_replace(page, std::regex("<[^>]*>"), " ");
    return std::regex_replace(t, std::regex("\\s+"), " ");
}

struct FirstChoice : OpenUi {
    int level;
    explicit FirstChoice(int l) : level(l) {}
    std::optional<int> choose_learn_level(LearnRecord&) override { return level; }
};

struct SeenResult : ViewUi {
    std::optional<LearnOutcome> outcome;
    void show_learn_result(const LearnOutcome& o) override { outcome = o; }
};

struct CourseCopy {
    fs::path dir;
    CourseCopy()
    {
        dir = fs::temp_directory_path() / ("vorn-labels-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        vorn_test::copy_shipped_data(dir);
    }
    ~CourseCopy()
    {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(dir, ec);
    }
};

} // namespace

// Each level's story defines the grade by the figure the level is judged
// by: the Reputation pane's, and never as a share of orders on time.
TEST(Labels, EachStoryDefinesTheGradeAsTheReputation)
{
    for (const char* story : {"level1.txt", "level2.txt", "level3.txt"}) {
        SCOPED_TRACE(story);
        const std::string text = read(kData / story);
        ASSERT_FALSE(text.empty());
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, std::regex("The DDP grade is ([^.]*)\\.")))
            << "the story says what the DDP grade is";
        EXPECT_NE(m[1].str().find("Reputation pane"), std::string::npos) << m[1].str();
        EXPECT_EQ(m[1].str().find("share"), std::string::npos) << m[1].str();
        EXPECT_EQ(text.find("grade (the share of orders"), std::string::npos);
    }
}

// The grade Simulation Over shows at a level's end is the Reputation pane's
// figure as the pane draws it, in a year whose late deliveries bring it far
// below 100 (Level 3 with nothing done).
TEST(Labels, SimulationOverShowsTheReputationAsTheGrade)
{
    CourseCopy copy;
    plat::ScriptedHost host;
    host.Answer(plat::IDOK, "");
    SeenResult ui;
    SessionManager sessions(Configuration{.timer_enabled = false}, department_assembly());
    sessions.set_ui(&ui);
    FirstChoice open(2);
    ASSERT_TRUE(OnOpenSession(sessions, &open, copy.dir.string()));
    CVornView& v = *sessions.view();
    ASSERT_TRUE(run_year_to_its_end(sessions));
    ASSERT_TRUE(ui.outcome.has_value());
    char pane[32];
    std::snprintf(pane, sizeof pane, "%0.0f",
                  static_cast<double>(CReputationPane::ReputationPercent(v.reputation.displayed)));
    EXPECT_EQ(ui.outcome->grade_text, pane);
    EXPECT_LT(std::stoi(pane), 80) << "a year whose grade tells the reputation from a share of on-time orders";
}

// The unsupplied counts are shortfalls counted again each working day a
// request waits: in Level 1 with nothing done January's count of XA is many
// times the XA the plant consumed that month, so "units left unsupplied"
// would be false. The help pages of the daily report, the history and the
// Measurements Summary must say what the count adds.
TEST(Labels, UnsuppliedHelpDescribesTheDailyShortfallCount)
{
    CourseCopy copy;
    plat::ScriptedHost host;
    host.Answer(plat::IDOK, "");
    SeenResult ui;
    SessionManager sessions(Configuration{.timer_enabled = false}, department_assembly());
    sessions.set_ui(&ui);
    FirstChoice open(0);
    ASSERT_TRUE(OnOpenSession(sessions, &open, copy.dir.string()));
    CVornView& v = *sessions.view();
    RunChoice month;
    month.next_month = true;
    ASSERT_TRUE(v.Run(month));
    for (long i = 0; i < 2000000 && v.run_state == RUN_RUNNING; ++i) {
        if (v.run_state == RUN_HOLD)
            v.RestoreHold();
        sessions.IdleStep();
    }
    ASSERT_EQ(v.clock.current.month, 2) << "stopped at February";
    CPurchasingWnd& buyer = dynamic_cast<PurchasingDepartment&>(*v.purchasing).engine();
    int fam = -1, mat = -1;
    for (int f = 0; f < buyer.family_count(); ++f)
        for (int i = 0; i < buyer.material_count(f); ++i)
            if (buyer.family_letter(f) == 'X' && buyer.material_letter(f, i) == 'A')
                fam = f, mat = i;
    ASSERT_GE(fam, 0);
    const uint32_t counted = buyer.unsupplied_last_month[static_cast<size_t>(fam)][static_cast<size_t>(mat)];
    const int consumed = buyer.material(fam, mat).issued_last_month;
    EXPECT_EQ(buyer.unsupplied_history[5][static_cast<size_t>(fam)][static_cast<size_t>(mat)], counted);
    EXPECT_GT(counted, 3u * static_cast<uint32_t>(std::max(consumed, 1)))
        << "January's count " << counted << " against " << consumed << " units consumed";

    const struct {
        const char* page;
    } kPages[] = {{"211.html"}, {"212.html"}, {"208.html"}};
    for (const auto& p : kPages) {
        SCOPED_TRACE(p.page);
        const std::string text = text_of(read(kData / "vorn.help" / p.page));
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.find("whole shortfall"), std::string::npos) << "says a request's whole shortfall is counted";
        EXPECT_TRUE(text.find("counted again") != std::string::npos ||
                    text.find("every following day") != std::string::npos)
            << "says the count repeats each day the request waits";
        EXPECT_NE(text.find("not "), std::string::npos) << "says what the count is not";
        for (const char* false_claim : {"units of each material left unsupplied", "units of each material the store could not supply",
                                        "one unsupplied unit", "units of material left unsupplied"})
            EXPECT_EQ(text.find(false_claim), std::string::npos) << false_claim;
    }
    const std::string course = read(kData / "VORN.LRN");
    EXPECT_EQ(course.find("Each unit in Purchasing's Unsupplied units history"), std::string::npos);
}

namespace {

struct Opened {
    CourseCopy copy;
    plat::ScriptedHost host;
    SeenResult ui;
    SessionManager sessions{Configuration{.timer_enabled = false}, department_assembly()};
    explicit Opened(int level)
    {
        host.Answer(plat::IDOK, "");
        sessions.set_ui(&ui);
        FirstChoice open(level);
        EXPECT_TRUE(OnOpenSession(sessions, &open, copy.dir.string())) << "level " << level + 1;
    }
    CMarketingWnd& market() { return dynamic_cast<MarketingDepartment&>(*sessions.view()->marketing).engine(); }
    CProductionWnd& plant() { return dynamic_cast<ProductionDepartment&>(*sessions.view()->production).engine(); }
};

} // namespace

// What the stories of Levels 2 and 3 say of their year, read against the
// sessions they open: Level 2's customers order as often as Level 1's (the
// figure above a box) but half as many units again an order, Level 3's
// orders are Level 1's size again and made to order with a quoted lead time
// of 12 working days, and the drum is chosen where the controls are live.
TEST(Labels, TheStoriesSayWhatTheirYearDoes)
{
    const std::string story2 = read(kData / "level2.txt");
    const std::string story3 = read(kData / "level3.txt");
    ASSERT_NE(story2.find("as many orders as last year, but each order for half as many units again"), std::string::npos);
    ASSERT_NE(story2.find("The number above a product's box counts orders a year, so it stays as it was"),
              std::string::npos);
    ASSERT_NE(story2.find("The first offer comes on the first morning"), std::string::npos);
    ASSERT_NE(story3.find("customers whose orders are again the size of Level 1's"), std::string::npos);
    ASSERT_NE(story3.find("quoted 12 working days"), std::string::npos);

    struct Year {
        double alpha_orders = 0, beta_orders = 0;
        double units_an_order = 0;  // the mean of the order-size table, tenths of an order size
        int alpha_lead_time = 0;
    };
    Year year[3];
    for (int level = 0; level < 3; ++level) {
        Opened o(level);
        ASSERT_NE(o.sessions.view(), nullptr);
        year[level].alpha_orders = o.market().product(0, 0).annual_orders;
        year[level].beta_orders = o.market().product(0, 1).annual_orders;
        year[level].alpha_lead_time = o.market().product(0, 0).qlt;
        for (int16_t i = 0; i < rand_tables_count(); ++i) {
            const RandTable* table = rand_table_at(i);
            if (table == nullptr || std::string(table->name) != "OPEN_ORDER_UNITS" || table->count < 1)
                continue;
            double sum = 0;
            int below = 0;
            for (int16_t k = 0; k < table->count; ++k) {
                sum += static_cast<double>(table->value[k]) * (table->threshold[k] - below);
                below = table->threshold[k];
            }
            year[level].units_an_order = sum / below;
        }
    }
    EXPECT_DOUBLE_EQ(year[1].alpha_orders, year[0].alpha_orders) << "as many orders a year";
    EXPECT_DOUBLE_EQ(year[1].beta_orders, year[0].beta_orders);
    ASSERT_GT(year[0].units_an_order, 0.0);
    EXPECT_NEAR(year[1].units_an_order / year[0].units_an_order, 1.5, 0.05) << "half as many units again an order";
    EXPECT_NEAR(year[2].units_an_order, year[0].units_an_order, 1e-9) << "Level 3's orders are Level 1's size";
    EXPECT_DOUBLE_EQ(year[2].alpha_orders, year[1].alpha_orders);
    EXPECT_EQ(year[2].alpha_lead_time, 12);

    // The drum: named with the command whose dialog holds it; the release
    // dialog's drum-buffer-rope choices stay greyed (its own test shows
    // them), so the story must not send the student there for it.
    EXPECT_NE(story3.find("choose it in Production, Policies, DBR Constraint"), std::string::npos);
    EXPECT_EQ(story3.find("which the Raw material release dialog lets you choose"), std::string::npos);
}

// Level 2's first contract is offered on its first morning, as its story
// says: the first tick of the session asks it.
TEST(Labels, LevelTwoOffersItsFirstContractOnItsFirstMorning)
{
    Opened o(1);
    ASSERT_NE(o.sessions.view(), nullptr);
    const SimDateTime start = o.sessions.view()->clock.session_start;
    bool offered_on_day_one = false;
    for (const Customer& customer : o.market().customers)
        for (const CustomerContract& c : customer.contracts)
            offered_on_day_one = offered_on_day_one || (c.offer_date.day == start.day &&
                                                        c.offer_date.month == start.month &&
                                                        c.offer_date.year == start.year);
    EXPECT_TRUE(offered_on_day_one);
}
