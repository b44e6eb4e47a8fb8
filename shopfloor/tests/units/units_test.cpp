// Machine units: the minute state machine, breakdowns, counters and the jobs' busy slots.
#include "support/builder.h"
#include <gtest/gtest.h>

namespace {

int busy_flags(const RJob& j)
{
    int n = 0;
    for (uint16_t b : j.busy)
        n += b;
    return n;
}

} // namespace

TEST(MachineUnit, SetupBreakSetupProdIdleWithCounters)
{
    TestPlant t;
    RMachine& m = t.machine({.units = 1, .setup = 5, .breakdowns = 10, .break_values = {3}});
    RJob& j = t.job(m, 2);
    t.request(j, 1);
    RMachineUnit& u = *m.Units[0];
    t.host.scripted_only = true;
    // Minute 2 setup; 3 breaks (r1 above 32637, r2 picks 3 minutes); 4-5 break; 6-9 setup,
    // 9 ends the setup and draws the process time; 10-11 produce.
    t.host.script = {0, 32700, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<int16_t> states;
    for (int i = 0; i < 11; ++i) {
        t.minute();
        states.push_back(u.state);
    }
    EXPECT_EQ(states, (std::vector<int16_t>{1, 1, 3, 3, 1, 1, 1, 1, 2, 2, 0}));
    EXPECT_TRUE(t.host.script.empty());
    EXPECT_EQ(t.host.draws, 10);
    EXPECT_EQ(m.minutes[MIN_IDLE], 1u);
    EXPECT_EQ(m.minutes[MIN_SETUP], 5u);
    EXPECT_EQ(m.minutes[MIN_BREAK], 3u);
    EXPECT_EQ(m.minutes[MIN_PRODUCTION], 2u);
    EXPECT_EQ(j.get_output_qty(t.plant.Work_Orders[0].get(), 0, 0), 1);
    EXPECT_TRUE(m.Waiting_WOs_Data.empty());
    EXPECT_EQ(j.busy_units, 0);
}

TEST(MachineUnit, BreakKeepsSetupMinutes)
{
    TestPlant t;
    RMachine& m = t.machine({.setup = 10, .breakdowns = 10, .break_values = {2}});
    RJob& j = t.job(m, 2);
    t.request(j, 1);
    t.host.scripted_only = true;
    t.host.script = {0, 0, 32700, 0};
    for (int i = 0; i < 4; ++i)
        t.minute();
    RMachineUnit& u = *m.Units[0];
    ASSERT_EQ(u.state, UNIT_BREAK);
    EXPECT_EQ(u.saved_state, UNIT_SETUP);
    EXPECT_EQ(u.minutes_left, 8);   // two setup minutes done before the break
    t.minute();   // the last break minute
    EXPECT_EQ(u.state, UNIT_SETUP);
    EXPECT_EQ(u.minutes_left, 8);
}

TEST(MachineUnit, BreakdownThresholdByShiftMode)
{
    struct Case { int mode; int16_t per_week; int threshold; } cases[] = {
        {0, 10, 32637}, {1, 10, 32737}, {2, 10, 32707}, {0, 0, 32767}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.per_week);
        TestPlant t;
        t.host.mode = c.mode;
        RMachine& m = t.machine({.setup = 100, .breakdowns = c.per_week, .break_values = {5}});
        RJob& j = t.job(m, 2);
        t.request(j, 1);
        t.host.scripted_only = true;
        t.minute();   // starts the setup
        t.host.script = {c.threshold};
        t.minute();
        EXPECT_EQ(m.Units[0]->state, UNIT_SETUP);
        EXPECT_EQ(t.host.draws, 1);
        if (c.threshold < 32767) {
            t.host.script = {c.threshold + 1, 0};
            t.minute();
            EXPECT_EQ(m.Units[0]->state, UNIT_BREAK);
            EXPECT_EQ(t.host.draws, 3);
        }
    }
}

// The plant admits a job's time up to 65,535 minutes and a machine's times
// table up to 65,535 percent. At 65,535 minutes and a drawn 200 % the part
// takes 131,070 minutes; the unit must count all of them down, not what is
// left of them past 16 bits (65,534 minutes: a part made in half its time).
TEST(MachineUnit, ProcessTimePastSixteenBitsIsCountedWhole)
{
    TestPlant t;
    RMachine& m = t.machine({.times_values = {200}});
    RJob& j = t.job(m, 65535);
    m.Units[0]->last_job = j.job_number;
    Waiting_WO_Data& e = t.request(j, 1);
    t.host.script = {0};
    ASSERT_EQ(m.start_on_unit(0, &e), 1);
    EXPECT_EQ(m.Units[0]->state, UNIT_PROD);
    EXPECT_EQ(m.Units[0]->minutes_left, 131070);
}

TEST(MachineUnit, ProcessTimeNeverBelowOneMinute)
{
    TestPlant t;
    RMachine& m = t.machine({.times_values = {10}});
    RJob& j = t.job(m, 2);   // 10 % of 2 minutes rounds to 0
    m.Units[0]->last_job = j.job_number;
    Waiting_WO_Data& e = t.request(j, 3);
    t.host.script = {0};
    ASSERT_EQ(m.start_on_unit(0, &e), 1);
    EXPECT_EQ(m.Units[0]->state, UNIT_PROD);
    EXPECT_EQ(m.Units[0]->minutes_left, 1);
    EXPECT_EQ(m.Units[0]->batch, 1);
}

TEST(MachineUnit, CancelDuringBreakIdlesWhenTheBreakEnds)
{
    TestPlant t;
    RMachine& m = t.machine({.setup = 10, .breakdowns = 10, .break_values = {2}});
    RJob& j = t.job(m, 2);
    t.request(j, 1);
    t.host.scripted_only = true;
    t.host.script = {0, 32700, 0};
    for (int i = 0; i < 3; ++i)
        t.minute();
    RMachineUnit& u = *m.Units[0];
    ASSERT_EQ(u.state, UNIT_BREAK);
    j.forget_work_order(t.plant.Work_Orders[0].get());   // cancels the unit's batch
    EXPECT_EQ(u.state, UNIT_BREAK);
    EXPECT_EQ(u.saved_state, UNIT_IDLE);
    EXPECT_EQ(j.busy_units, 0);
    EXPECT_TRUE(m.Waiting_WOs_Data.empty());
    t.minute();   // the last break minute
    EXPECT_EQ(u.state, UNIT_IDLE);
}

TEST(MachineUnit, DeliveredUnitArrivesAtMonthAndActivates)
{
    TestPlant t;
    RMachine& m = t.machine({.units = 1});
    auto u = std::make_unique<RMachineUnit>(&m);
    u->state = UNIT_ON_DELIVERY;
    u->minutes_left = 1;
    m.Units.push_back(std::move(u));
    t.ui.is_shown = true;
    m.on_new_month();
    EXPECT_EQ(m.active_units, 2);
    EXPECT_EQ(m.Units[1]->state, UNIT_IDLE);
    EXPECT_EQ(m.Units[1]->became_available, 1);
    EXPECT_EQ(m.Units[1]->number, 1);
    EXPECT_EQ(t.ui.redraws, (std::vector<int>{0}));
}

TEST(BusyUnits, CountFollowsTheFlagsWhateverClearsThem)
{
    TestPlant t;
    RMachine& m = t.machine({.units = 2, .setup = 5});
    RJob& j = t.job(m, 2);
    Waiting_WO_Data& e = t.request(j, 1);
    t.host.script.assign(50, 0);

    // Cancelling an idle unit changes nothing.
    m.Units[0]->current_job = &j;
    m.Units[0]->cancel_batch();
    EXPECT_EQ(j.busy_units, 0);

    // Unit 0 produces at once, unit 1 sets up for the same one-part request.
    m.Units[0]->last_job = j.job_number;
    ASSERT_EQ(m.start_on_unit(0, &e), 1);
    ASSERT_EQ(m.start_on_unit(1, &e), 0);   // nothing left to start
    j.busy[1] = 1;                          // a setup started before the last part was taken
    j.unit_request[1] = e.request;
    ++j.busy_units;
    m.Units[1]->start(e);
    ASSERT_EQ(m.Units[1]->state, UNIT_SETUP);
    EXPECT_EQ(j.busy_units, 2);

    // Unit 0 finishes the request: every slot holding it is cleared.
    j.finish_batch(0, 1);
    EXPECT_EQ(j.busy_units, busy_flags(j));
    EXPECT_EQ(j.busy_units, 0);
    // Unit 1's setup then ends with no request: the count must not wrap.
    j.end_setup(1);
    EXPECT_EQ(j.busy_units, 0);
    EXPECT_EQ(m.Units[1]->state, UNIT_IDLE);
}

namespace {

struct RecordingPainter : Painter {
    struct Text {
        int x, y;
        std::string s;
    };
    struct Rect {
        int x, y, w, h;
        int32_t fill;
    };
    void rect(int x, int y, int w, int h, int32_t fill, bool) override
    {
        ++rects;
        boxes.push_back({x, y, w, h, fill});
    }
    void line(int, int, int, int) override {}
    void text(int x, int y, std::string_view s, uint32_t) override { texts.push_back({x, y, std::string(s)}); }
    int text_width(std::string_view s) override { return static_cast<int>(s.size()) * 7; }
    int rects = 0;
    std::vector<Text> texts;
    std::vector<Rect> boxes;
};

// A machine of the shown window whose box stands at (20, 40), drawn into the recorder.
RMachine& panel_machine(TestPlant& t, RecordingPainter& rec, int units)
{
    t.ui.paint = &rec;
    t.ui.is_shown = true;
    RMachine& m = t.machine({.units = units, .setup = 30});
    m.panel_x = 20;
    m.panel_y = 40;
    return m;
}

} // namespace

TEST(MachinePanel, RowsRedrawOnlyTheCellsThatChanged)
{
    TestPlant t;
    RecordingPainter rec;
    RMachine& m = panel_machine(t, rec, 1);
    RJob& j = t.job(m, 5);
    t.product("A1", j);
    Waiting_WO_Data& e = t.request(j, 5);
    m.Units[0]->last_job = j.job_number;
    t.host.script.assign(5, 0);
    ASSERT_EQ(m.start_on_unit(0, &e), 1);

    m.draw();
    ASSERT_FALSE(rec.texts.empty());
    EXPECT_EQ(rec.texts[0].s, "M1   FIFO   Su:30");
    std::vector<std::string> cells;
    for (size_t i = 1; i < rec.texts.size(); ++i)
        cells.push_back(rec.texts[i].s);
    // A full row carries the caption of its last figure above it, in the
    // row's top band, then its cells on the base line.
    EXPECT_EQ(cells, (std::vector<std::string>{"Left", "Prod.", "A1", "J1", e.request->wo->name, "5"}));
    ASSERT_GE(rec.texts.size(), 3u);
    EXPECT_EQ(rec.texts[1].x, 20 + 4 + 170);
    EXPECT_EQ(rec.texts[1].y, 40 + 27 - 3);
    EXPECT_EQ(rec.texts[2].y, 40 + 27 + 14);

    rec.texts.clear();
    m.draw_units(false);
    EXPECT_TRUE(rec.texts.empty());
    e.request->quantity = 4;
    m.draw_units(false);
    ASSERT_EQ(rec.texts.size(), 1u);
    EXPECT_EQ(rec.texts[0].s, "4");
    EXPECT_EQ(rec.texts[0].x, 20 + 4 + 170);

    // Without a painter nothing is drawn and the cache stays as it was.
    t.ui.paint = nullptr;
    e.request->quantity = 3;
    m.draw_units(false);
    t.ui.paint = &rec;
    rec.texts.clear();
    m.draw_units(false);
    ASSERT_EQ(rec.texts.size(), 1u);
    EXPECT_EQ(rec.texts[0].s, "3");
}

// What the window last drew of a row is not the unit's state: a unit saves
// the same record drawn or not, and one read back from a record of a drawn
// row draws its whole row again. The box's place in the record is the
// scenario's grid point, not where this screen put it.
TEST(MachinePanel, TheStateRecordHoldsNoScreen)
{
    TestPlant t;
    RecordingPainter rec;
    RMachine& m = panel_machine(t, rec, 1);
    m.grid_x = 10;
    m.grid_y = 20;
    RJob& j = t.job(m, 5);
    t.product("A1", j);
    Waiting_WO_Data& e = t.request(j, 5);
    m.Units[0]->last_job = j.job_number;
    t.host.script.assign(5, 0);
    ASSERT_EQ(m.start_on_unit(0, &e), 1);
    RMachineUnit& u = *m.Units[0];
    const auto record = [](const auto& object) {
        ByteWriter w;
        object.save_state(w);
        return w.bytes();
    };

    const std::vector<uint8_t> undrawn = record(u), machine_undrawn = record(m);
    m.draw();
    ASSERT_NE(u.drawn[0], -1) << "the row was drawn";
    EXPECT_EQ(record(u), undrawn);
    m.panel_x = 2 * m.grid_x;
    m.panel_y = 2 * m.grid_y;
    EXPECT_EQ(record(m), machine_undrawn) << "a screen twice as large saves the same machine";

    // A record whose row was drawn (an older file's) reads as not drawn yet.
    std::vector<uint8_t> drawn_record = undrawn;
    drawn_record[14] = static_cast<uint8_t>(UNIT_PROD);
    drawn_record[15] = 0;
    ByteReader r(drawn_record);
    ASSERT_TRUE(u.load_state(r));
    rec.texts.clear();
    m.draw_units(false);
    std::vector<std::string> cells;
    for (const auto& text : rec.texts)
        cells.push_back(text.s);
    EXPECT_EQ(cells, (std::vector<std::string>{"Prod.", "A1", "J1", e.request->wo->name, "5"}));
}

// The load view: the first row's box turns white under the two bars, which
// follow the load scale; the other rows are not drawn.
TEST(MachinePanel, LoadViewDrawsTheBarsOnWhite)
{
    TestPlant t;
    RecordingPainter rec;
    RMachine& m = panel_machine(t, rec, 2);
    t.plant.show_load = 1;
    m.load_minutes_1 = 4500;   // half the starting scale of 9000 minutes
    m.load_minutes_2 = 0;
    m.draw();
    const int w = 230, h = 36;
    int row_boxes = 0, white = 0;
    std::vector<RecordingPainter::Rect> bars;
    for (const auto& r : rec.boxes) {
        row_boxes += r.fill == m.row_colour && r.w == w - 8;
        if (r.fill == 0xFFFFFF && r.x == 20 + 4 && r.y == 40 + 23 && r.w == w - 8 && r.h == h - 3)
            ++white;
        if (r.fill == 0x0000FF || r.fill == 0x00FF00)
            bars.push_back(r);
    }
    EXPECT_EQ(row_boxes, 1) << "only the first row";
    EXPECT_EQ(white, 1);
    ASSERT_EQ(bars.size(), 1u) << "no bar for a load of 0";
    EXPECT_EQ(bars[0].w, (w - 8 - 40) / 2);
    // The white comes before the bar, which stays on top.
    const auto at = [&](int32_t fill) {
        return std::find_if(rec.boxes.begin(), rec.boxes.end(), [fill](const auto& r) { return r.fill == fill; });
    };
    EXPECT_LT(at(0xFFFFFF), at(0x0000FF));
    std::vector<std::string> figures;
    for (const auto& text : rec.texts)
        figures.push_back(text.s);
    EXPECT_EQ(figures, (std::vector<std::string>{"M1   FIFO   Su:30", "75:00", "0:00"}));
}
