// Transport between machines: open transport jobs and the pool of units that carry them.
#pragma once
#include "shopfloor/byte_stream.h"
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Plant;
class RTransport_Manager;
class RWork_Order;

struct OutputWaiters;

struct RTransportJob {
    int16_t source_kind = 0;
    int16_t dest_kind = 1;
    int16_t material_kind = 0;
    uint8_t source_index = 0;
    uint8_t dest_index = 0;
    uint8_t material_index = 0;
    uint16_t quantity = 0;
    RWork_Order* source_wo = nullptr;
    RWork_Order* requesting_wo = nullptr;
    uint16_t from_input_stock = 0;
    uint16_t daily_pick = 0;
    int32_t release = -1;     // -1 released, -2 held, else the tick it may move from
    int16_t sx = 0, sy = 0, dx = 0, dy = 0;

    // Not saved: the manager's own account of its offers. The job's place in the list, whether
    // the next offers look at it, and the output it waits for: the job's (-1 none) at the work
    // order and place it loads from.
    uint32_t place = 0;
    bool awake = true;
    int16_t waits_on = -1;
    const RWork_Order* waits_wo = nullptr;
    int16_t waits_x = 0, waits_y = 0;
    OutputWaiters* waits = nullptr;
};

// The transport jobs waiting on one output, in the list's order; whether the output grew since
// they found it short, and the first of them a unit's offers may reach.
struct OutputWaiters {
    std::vector<RTransportJob*> jobs;
    bool grown = false;
    size_t next = 0;
};

class RTransportUnit {
public:
    RTransportUnit(uint8_t n, RTransport_Manager* m) : number(n), manager(m) {}
    int16_t take_job(RTransportJob* job, int minutes);
    void tick();
    uint16_t load();
    uint16_t unload();

    uint16_t state = 0;   // 0 free, 2 busy
    uint8_t number = 0;
    uint16_t minutes_left = 0;
    RTransportJob* job = nullptr;
    uint16_t loaded = 0;
    RTransport_Manager* manager;
};

class RTransport_Manager {
public:
    RTransport_Manager(Plant& plant, int units);
    void add_job(std::unique_ptr<RTransportJob> job);
    void on_new_day();
    void on_minute();
    void finish_job(RTransportJob* job);
    int16_t has_raw_material_jobs(const RWork_Order* wo) const;
    int16_t materials_available(const RWork_Order* wo) const;
    void release_all();
    void remove_jobs_of(const RWork_Order* wo);
    // Job `job_number`'s output of (wo, x, y) grew: the jobs that wait on it are offered again.
    void output_grew(int job_number, const RWork_Order* wo, int16_t x, int16_t y);
    void save_state(ByteWriter& w) const;
    bool load_state(ByteReader& r);

    Plant* plant;
    std::vector<std::unique_ptr<RTransportJob>> Trans_Jobs;
    std::vector<std::unique_ptr<RTransportUnit>> Trans_Units;
    uint16_t load_mode = 1;
    bool sorted_once = false;   // per manager: the first add sorts what a load left
    // Not saved: the jobs offered to a unit so far (what the offers cost, counted by the bench).
    uint64_t offers_made = 0;

private:
    void erase_job(const RTransportJob* job);
    void offer_jobs();
    void offer_every_job();
    void offer_awake_jobs();
    bool offers_found_nothing() const;
    void wake_all();
    void wake(RTransportJob* job);
    void sleep(RTransportJob* job);
    void renumber(size_t from);
    bool rebuild_pending() const;

    // A job that an offer found unable to load sleeps while what it read stands: only the awake
    // ones are offered, in the list's order, so a minute's offers cost what changed, not the whole
    // list. A job sleeps because its own fields hold it (nothing left, held, a pick made today,
    // released later) or because its source's output is short. All wake when the list or its
    // releases were changed from outside (Plant::transport_changed), the load mode moves or the
    // minute of the earliest release comes; a raw material's pick at the day's start; the second
    // kind when that output grows. The department's own steps wake none themselves: what they
    // change of the transport's says so where it changes.
    std::vector<RTransportJob*> awake_;
    struct OutputKey {
        int16_t job;
        const RWork_Order* wo;
        int16_t x, y;
        bool operator==(const OutputKey&) const = default;
    };
    struct OutputKeyHash {
        size_t operator()(const OutputKey& k) const;
    };
    // The sleeping jobs by the output they load from: a job loads from one work order's output at
    // one place (or the free stock), and only more there lets it load.
    std::unordered_map<OutputKey, OutputWaiters, OutputKeyHash> waiting_on_;
    void wake_waiting(const std::vector<RTransportJob*>& jobs);
    bool source_short(const RTransportJob& job) const;
    // The outputs that grew since their jobs found them short.
    std::vector<OutputWaiters*> grown_;
    bool all_awake_ = true;
    uint32_t seen_rebuilt_ = 0;
    uint16_t seen_load_mode_ = 0;
    int64_t wake_at_ = INT64_MAX;

    // After offers that found nothing: the generations they saw, the load mode, and the first
    // minute a job held back by its release time may move.
    bool quiet = false;
    uint32_t quiet_generation = 0, quiet_plan = 0;
    uint16_t quiet_load_mode = 0;
    int64_t quiet_until = 0;
};
