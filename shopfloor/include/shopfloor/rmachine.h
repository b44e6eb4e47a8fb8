// One work centre: its units, its queue and schedule, its dispatch rule and monthly figures.
#pragma once
#include "shopfloor/byte_stream.h"
#include "shopfloor/rrandom.h"
#include "shopfloor/shopfloor_types.h"
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Plant;
class RJob;
class RMachine;
class RWork_Order;
struct Waiting_WO;

struct Waiting_WO_Data {
    Waiting_WO* request = nullptr;
    RJob* job = nullptr;
    int32_t planned_start = -1;
    uint16_t planned_duration = 0;
    int64_t drum_start = -1;   // refilled by the daily drum run, not saved; a plan's minute (see PlanSlot)
    // Not saved: the entry's place in the queue, and whether the dispatch looks at it (RMachine::ready_).
    uint32_t place = 0;
    bool marked = false;
};

// A unit's minutes left of a setup or of one part: a job's time (at most 65,535
// minutes) at the times table's largest value (65,535 percent) takes
// 65,535 x 65,535 / 100 minutes, half up: 42,948,362, which 16 bits cannot hold.
inline constexpr uint32_t MAX_PROCESS_MINUTES = 42948362;

class RMachineUnit {
public:
    explicit RMachineUnit(RMachine* m) : machine(m) {}
    void set_state(int16_t s);
    void start(const Waiting_WO_Data& entry);
    void tick();
    // The same, told whether the plant is on the screen (asked once a minute for all the units).
    void tick(bool shown);
    void return_inputs();
    void cancel_batch();
    void on_new_day();
    void on_new_month();
    void go_idle() { set_state(UNIT_IDLE); minutes_left = 0; }
    void save_state(ByteWriter& w) const;
    bool load_state(ByteReader& r);
    void draw(int x, int y, bool full);

    int16_t state = UNIT_IDLE;
    int16_t saved_state = UNIT_IDLE;
    uint8_t number = 0;
    RJob* current_job = nullptr;
    uint8_t last_job = 0;
    uint16_t batch = 0;
    uint32_t minutes_left = 0;   // at most MAX_PROCESS_MINUTES
    uint16_t break_left = 0;
    uint16_t hidden = 1;
    uint16_t became_available = 0;
    int16_t drawn[5] = {-1, -1, -1, -1, -1};
    RMachine* machine;
};

enum MinuteCounter { MIN_PRODUCTION = 0, MIN_SETUP = 1, MIN_BREAK = 2, MIN_IDLE = 3 };

class RMachine {
public:
    explicit RMachine(Plant& plant) : plant(&plant) {}

    void Add_Waiting_WO_Data(Waiting_WO* request, RJob* job);
    void remove_waiting_data(const RJob* job, const Waiting_WO* request);
    // Empties the queue and the schedule (a plant scrubbed, or about to be read).
    void clear_queue();
    // What job `job`'s requests of (wo, x, y) may start changed: their input stock grew or their
    // started parts moved. The next dispatch looks at them again.
    void inputs_moved(const RJob* job, const RWork_Order* wo, int16_t x, int16_t y);
    // Job `job`'s input stock of (wo, x, y) moved: its requests there work out what it allows
    // again, and when it grew the next dispatch looks at them. False when the machine cannot
    // name those requests (its queue is to be looked at afresh).
    bool stock_moved(const RJob* job, const RWork_Order* wo, int16_t x, int16_t y, bool grew);
    // The queue's entries or their jobs' stock were written over as a whole: every entry is looked at again.
    void look_again() { reindex_ = true; }
    Waiting_WO_Data* find_waiting_data(const RJob* job, const Waiting_WO* request) const;
    Waiting_WO_Data* waiting_data_of_unit(int unit) const;
    int start_on_unit(int unit, Waiting_WO_Data* entry);
    int pick_idle_unit(const RJob* job) const;
    int count_idle_units() const;
    void activate_next_unit();
    int32_t batch_in_progress() const;

    void on_minute();
    void on_hour();
    void on_new_day();
    void on_new_month();
    void on_new_year();
    void dispatch();

    void save_state(ByteWriter& w) const;
    bool load_state(ByteReader& r);
    void draw();
    void draw_units(bool full);
    // The colour of a text drawn on a fill, both in the painter's colours:
    // the wanted one where it reads on the fill, else black or white.
    static uint32_t ink_on(int32_t fill, int32_t wanted = 0);
    // The machine's box before scaling: its width, the title band above the
    // unit rows and each unit row's height.
    static constexpr int BOX_WIDTH = 230, BOX_TITLE_HEIGHT = 24, UNIT_ROW_HEIGHT = 36;

    Plant* plant;
    char name[3] = {0, 0, 0};
    int16_t rule = RULE_FIFO;
    int16_t initial_rule = RULE_FIFO;
    int16_t acceptance = 1;        // 0 Complete WO, 1 Partial WO
    int16_t schedule_option = 0;   // 0 first entry only, 1 any
    uint8_t number = 0;
    float setup_pct_last = 0, break_pct_last = 0, production_pct_last = 0;
    uint16_t setup_time = 0;
    // The box's corner on the window (the scenario's point on the 640 x 480
    // design grid, scaled to the screen) and that point itself: the state
    // file keeps the grid's, so the files do not depend on the screen.
    uint16_t panel_x = 0, panel_y = 0;
    uint16_t grid_x = 0, grid_y = 0;
    uint8_t panel_colour = 0, title_colour = 0, row_colour = 0;
    uint8_t active_units = 0;
    uint16_t item6 = 0;
    uint16_t batch_size = 1;
    uint16_t planning_batch = 1;
    int16_t breakdowns_per_week = 0;
    uint16_t break_scale = 100;
    uint16_t spare = 0;
    float production_pct[12] = {}, setup_pct[12] = {}, break_pct[12] = {}, idle_pct[12] = {};
    uint32_t minutes[4] = {0, 0, 0, 0};
    int32_t unit_price = 0;
    uint16_t delivery_months = 0;
    uint8_t max_units = 0;
    rrandom Break_Table;
    rrandom Times_Table;
    std::vector<std::unique_ptr<RMachineUnit>> Units;
    std::vector<std::unique_ptr<Waiting_WO_Data>> Waiting_WOs_Data;
    std::vector<Waiting_WO_Data*> Schedules;
    // The user was asked what to do about the empty schedule (Schedule End): the question comes
    // once each time the schedule runs empty, not every minute the machine waits on it. Held
    // again when the machine dispatches by another rule or its schedule holds entries. Not
    // saved: a reopened session asks once more.
    bool schedule_end_asked = false;
    int32_t request_size_sum = 0;
    uint16_t request_size_count = 0;
    int32_t buffer_capacity = NO_LIMIT;
    // The sum of its jobs' input stocks, within INPUT_UNITS_MAX: 64 bits, in files from BG_1043 on.
    int64_t buffer_count = 0;
    // The sum of its jobs' outputs, within FINISHED_UNITS_MAX: 64 bits, in files from BG_1043 on.
    int64_t finished_material = 0;
    // Sums of planned durations on a unit (see PlanSlot), not saved.
    int64_t load_minutes_1 = 0;   // time to finish available work
    int64_t load_minutes_2 = 0;   // time to finish existing work
    int64_t load_scale = 9000;

    // Moved by every change of what the dispatch reads: the queue, its requests, the input stock
    // of the machine's jobs, the units (see Plant::plan_generation).
    uint32_t generation = 0;
    void changed() { ++generation; }

private:
    bool fifo_found_nothing() const;

    // A rule starts only an entry whose inputs are there for what it asks (one part, or a
    // request's remaining or whole quantity). An entry without the inputs for the least any rule
    // asks stays so until its job's input stock for it grows or its started parts move, so the
    // dispatch looks only at the entries marked since such a move (ready_, unmarked when found
    // without), in queue order: a minute's scans cost the entries that may start, not the queue.
    // Every minute's scans (Plant::rescan_every_minute) look at the whole queue, which is how the
    // marks are checked.
    struct EntryKey {
        const RJob* job;
        const RWork_Order* wo;
        int16_t x, y;
        bool operator==(const EntryKey&) const = default;
    };
    struct EntryKeyHash {
        size_t operator()(const EntryKey& k) const;
    };
    static EntryKey key_of(const Waiting_WO_Data& e);
    // The entries to look at, in queue order.
    const std::vector<Waiting_WO_Data*>& candidates();
    bool may_start(const Waiting_WO_Data& e) const;
    void mark(Waiting_WO_Data* e);
    // Places, keys and marks built afresh: every entry is looked at again.
    void index_queue();
    // Whether the index follows the queue as it stands (it was changed only through the machine).
    bool indexed() const { return !reindex_ && indexed_ == Waiting_WOs_Data.size(); }
    void renumber(size_t from);
    std::vector<Waiting_WO_Data*> ready_;
    std::unordered_multimap<EntryKey, Waiting_WO_Data*, EntryKeyHash> by_key_;
    size_t indexed_ = 0;
    bool reindex_ = true;
    int16_t seen_acceptance_ = -1, seen_wo_option_ = -1;
    std::vector<Waiting_WO_Data*> every_;

    // After a FIFO dispatch that started nothing: the generations it saw and its acceptance.
    bool quiet = false;
    uint32_t quiet_generation = 0, quiet_plan = 0;
    int16_t quiet_acceptance = 0;

    bool has_inputs(const Waiting_WO_Data& e, int q) const;
    int working(const Waiting_WO_Data& e) const;
    int setup_for(int unit, const RJob* job) const;
    int32_t work_per_unit(const Waiting_WO_Data& e, int w) const;
    void best_first_pass(int kind);
    void fifo_rule();
    void current_job_rule();
    void schedule_rule();
};
