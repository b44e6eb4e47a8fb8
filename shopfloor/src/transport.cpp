// Transport: released jobs are loaded by free units and delivered in the same minute.
#include "shopfloor/transport.h"
#include "shopfloor/plant.h"
#include <algorithm>
#include <cstdint>

namespace {

uint32_t due_of(const RTransportJob& j)
{
    return j.requesting_wo ? static_cast<uint32_t>(j.requesting_wo->due_minute) : 0xFFFFFFFFu;
}

} // namespace

RTransport_Manager::RTransport_Manager(Plant& p, int units) : plant(&p)
{
    for (int i = 0; i < units; ++i)
        Trans_Units.push_back(std::make_unique<RTransportUnit>(static_cast<uint8_t>(i), this));
}

void RTransport_Manager::add_job(std::unique_ptr<RTransportJob> job)
{
    job->daily_pick = 0;
    plant->transport_moved();
    size_t from = 0;
    bool sorted_now = false;
    if (!sorted_once) {
        sorted_once = true;
        sorted_now = true;
        // The list's order changes: the lists of sleeping jobs, kept in it, are made afresh.
        plant->transport_changed();
        std::stable_sort(Trans_Jobs.begin(), Trans_Jobs.end(),
                         [](const auto& a, const auto& b) { return due_of(*a) < due_of(*b); });
    }
    const uint32_t due = due_of(*job);
    auto at = std::find_if(Trans_Jobs.begin(), Trans_Jobs.end(), [&](const auto& j) { return due_of(*j) > due; });
    if (!sorted_now)
        from = static_cast<size_t>(at - Trans_Jobs.begin());
    RTransportJob* added = job.get();
    added->awake = false;
    added->waits_on = -1;
    added->waits = nullptr;
    Trans_Jobs.insert(at, std::move(job));
    renumber(from);
    wake(added);
}

void RTransport_Manager::renumber(size_t from)
{
    for (size_t i = from; i < Trans_Jobs.size(); ++i)
        Trans_Jobs[i]->place = static_cast<uint32_t>(i);
}

void RTransport_Manager::on_new_day()
{
    plant->transport_moved();
    // A raw material tried yesterday may be picked again: those jobs are offered again.
    const bool tracked = !rebuild_pending();
    for (auto& j : Trans_Jobs)
        if (j->daily_pick) {
            j->daily_pick = 0;
            if (tracked && !j->awake)
                wake(j.get());
        }
}

void RTransport_Manager::on_minute()
{
    const bool offers = !Trans_Jobs.empty() && !Trans_Units.empty();
    if (offers && offers_found_nothing()) {
        ++plant->scans_skipped;
    } else if (offers) {
        const uint32_t generation = plant->transport_generation, plan = plant->plan_generation;
        offer_jobs();
        // Offers that moved nothing changed nothing they read: a raw material's first try of the
        // day marks it tried, and a unit keeps the minutes it was offered, both as the same
        // offers would leave them again. Under Complete WO a job waits on the buyer's stock,
        // which no generation here follows: those offers always run.
        quiet = plant->transport_generation == generation && plant->plan_generation == plan &&
                plant->transport_policy == 0;
        if (quiet) {
            quiet_generation = generation;
            quiet_plan = plan;
            quiet_load_mode = load_mode;
            // The first minute a job held back by its release time may move: after the waking
            // jobs' offers, a sleeping one's is kept as it went to sleep (wake_at_) and the awake
            // ones were not offered; after every job's, any job's.
            const auto now = static_cast<int64_t>(plant->tick());
            quiet_until = rebuild_pending() ? INT64_MAX : wake_at_;
            const auto earlier_release = [&](const RTransportJob& j) {
                if (static_cast<int64_t>(j.release) > now)
                    quiet_until = std::min<int64_t>(quiet_until, j.release);
            };
            if (rebuild_pending())
                for (const auto& j : Trans_Jobs)
                    earlier_release(*j);
            else
                for (const RTransportJob* j : awake_)
                    earlier_release(*j);
        }
    }
    // Ticking may finish jobs; the pool itself never changes here.
    for (size_t i = 0; i < Trans_Units.size(); ++i)
        Trans_Units[i]->tick();
}

bool RTransport_Manager::offers_found_nothing() const
{
    return quiet && !plant->rescan_every_minute && plant->transport_generation == quiet_generation &&
           plant->plan_generation == quiet_plan && plant->transport_policy == 0 && load_mode == quiet_load_mode &&
           static_cast<int64_t>(plant->tick()) < quiet_until;
}

// Every job offered, as the list stands: the way under Complete WO, whose skips read the
// buyer's stock, and when every minute's scan is forced; the awake jobs' offers give the same.
void RTransport_Manager::offer_jobs()
{
    if (plant->rescan_every_minute || plant->transport_policy != 0) {
        all_awake_ = true;
        offer_every_job();
        return;
    }
    offer_awake_jobs();
}

void RTransport_Manager::offer_every_job()
{
    size_t cursor = 0;
    for (auto& unit : Trans_Units) {
        if (unit->state != 0)
            continue;
        const size_t n = Trans_Jobs.size();
        if (n == 0)
            break;
        if (cursor >= n)
            cursor = 0;
        bool stop = false;
        for (;;) {
            RTransportJob* job = Trans_Jobs[cursor].get();
            const bool last = cursor + 1 == n;
            cursor = last ? 0 : cursor + 1;
            const bool skipped = plant->transport_policy == 1 && job->source_wo && !materials_available(job->source_wo);
            if (!skipped) {
                ++offers_made;
                if (unit->take_job(job, 1))
                    break;
                if (last) {
                    stop = true;
                    break;
                }
            } else if (last) {
                break;
            }
        }
        if (stop)
            break;
    }
}

// Offers as every job's would go: each free unit goes on from where the last one took a job;
// one that reaches the list's end without a job ends the minute's offers. A sleeping job
// would refuse its offer and change nothing, so only the awake ones are offered, and of the jobs
// waiting on an output that grew, the first one a unit reaches: when that one finds it short,
// so would every other one.
void RTransport_Manager::offer_awake_jobs()
{
    const auto now = static_cast<int64_t>(plant->tick());
    if (rebuild_pending() || load_mode != seen_load_mode_ || now >= wake_at_)
        wake_all();
    const auto by_place = [](const RTransportJob* a, const RTransportJob* b) { return a->place < b->place; };
    // Mostly in order already: jobs are woken in the order they went to sleep, which is the list's.
    if (!std::is_sorted(awake_.begin(), awake_.end(), by_place))
        std::sort(awake_.begin(), awake_.end(), by_place);
    awake_.erase(std::unique(awake_.begin(), awake_.end()), awake_.end());
    const size_t n = Trans_Jobs.size();
    size_t cursor = 0;
    for (auto& unit : Trans_Units) {
        if (unit->state != 0)
            continue;
        if (n == 0)
            break;
        if (cursor >= n)
            cursor = 0;
        for (OutputWaiters* w : grown_)
            w->next = static_cast<size_t>(std::lower_bound(w->jobs.begin(), w->jobs.end(), cursor,
                                                           [](const RTransportJob* j, size_t c) { return j->place < c; }) -
                                          w->jobs.begin());
        bool taken = false;
        // A unit that takes its offered job goes on from the place after it.
        const auto offer = [&](RTransportJob* job) {
            ++offers_made;
            if (!unit->take_job(job, 1))
                return false;
            cursor = job->place + 1 == n ? 0 : job->place + 1;
            taken = true;
            return true;
        };
        size_t k = 0;
        for (;;) {
            while (k < awake_.size() && (!awake_[k]->awake || awake_[k]->place < cursor))
                ++k;
            RTransportJob* job = k < awake_.size() ? awake_[k] : nullptr;
            OutputWaiters* from = nullptr;
            for (OutputWaiters* w : grown_)
                if (w->grown && w->next < w->jobs.size() && (!job || w->jobs[w->next]->place < job->place)) {
                    job = w->jobs[w->next];
                    from = w;
                }
            if (!job)
                break;
            if (from) {
                if (source_short(*job)) {
                    from->grown = false;
                    continue;
                }
                if (offer(job))
                    break;
                ++from->next;
                continue;
            }
            ++k;
            // Under the whole-load mode a job waiting on an output is woken with the others and
            // asked for itself: each waits for its own quantity.
            if (job->waits_on >= 0 && source_short(*job)) {
                job->awake = false;
                continue;
            }
            if (offer(job))
                break;
            sleep(job);
        }
        if (taken)
            continue;
        // A job refused at its load leaves the unit its offer's minutes, as every job's offers
        // would have: looked for among the sleeping ones once the unit's minutes differ.
        if (unit->minutes_left != 1)
            for (size_t i = cursor; i < n; ++i) {
                const RTransportJob& j = *Trans_Jobs[i];
                if (j.quantity != 0 && j.release != -2 && (j.release == -1 || j.release <= now)) {
                    unit->minutes_left = 1;
                    break;
                }
            }
        break;
    }
    std::erase_if(awake_, [](const RTransportJob* j) { return !j->awake; });
    std::erase_if(grown_, [](OutputWaiters* w) {
        w->grown = w->grown && !w->jobs.empty();
        return !w->grown;
    });
}

bool RTransport_Manager::rebuild_pending() const
{
    return all_awake_ || plant->transport_rebuilt != seen_rebuilt_;
}

void RTransport_Manager::wake_all()
{
    awake_.clear();
    grown_.clear();
    // The outputs waited on since the last time keep their lists (most are waited on again), the
    // others go.
    std::erase_if(waiting_on_, [](const auto& k) { return k.second.jobs.empty(); });
    for (auto& [key, waiters] : waiting_on_) {
        waiters.jobs.clear();
        waiters.grown = false;
    }
    for (size_t i = 0; i < Trans_Jobs.size(); ++i) {
        RTransportJob* j = Trans_Jobs[i].get();
        j->place = static_cast<uint32_t>(i);
        j->awake = true;
        j->waits_on = -1;
        j->waits = nullptr;
        awake_.push_back(j);
    }
    all_awake_ = false;
    seen_rebuilt_ = plant->transport_rebuilt;
    seen_load_mode_ = load_mode;
    wake_at_ = INT64_MAX;
}

void RTransport_Manager::wake(RTransportJob* job)
{
    job->awake = true;
    awake_.push_back(job);
}

// Whether what the waiting job loads from holds less than a load's least.
bool RTransport_Manager::source_short(const RTransportJob& job) const
{
    const RJob* src = plant->job(job.waits_on);
    const int minimum = load_mode == 0 ? job.quantity : 1;
    return !src || src->get_output_qty(job.waits_wo, job.waits_x, job.waits_y) < minimum;
}

// The job refused its offer: it sleeps until what refused it moves. A job waiting on an output
// stays on that output's list, in the list's order, until it goes or every job wakes.
void RTransport_Manager::sleep(RTransportJob* job)
{
    job->awake = false;
    if (job->waits_on >= 0)
        return;
    if (job->quantity == 0 || job->release == -2)
        return;
    if (job->release != -1 && static_cast<int64_t>(job->release) > static_cast<int64_t>(plant->tick())) {
        wake_at_ = std::min<int64_t>(wake_at_, job->release);
        return;
    }
    // A raw material is picked once a day: refused, it has been tried today.
    if (job->source_kind != KIND_JOB && job->source_kind != KIND_PRODUCT)
        return;
    const RProduct* p = job->source_kind == KIND_PRODUCT ? plant->product(job->source_index) : nullptr;
    const RJob* src = job->source_kind == KIND_JOB ? plant->job(job->source_index) : (p ? plant->job(p->final_job) : nullptr);
    if (!src)
        return;
    job->waits_on = static_cast<int16_t>(src->job_number);
    job->waits_wo = job->source_wo;
    job->waits_x = job->sx;
    job->waits_y = job->sy;
    job->waits = &waiting_on_[OutputKey{job->waits_on, job->waits_wo, job->waits_x, job->waits_y}];
    std::vector<RTransportJob*>& jobs = job->waits->jobs;
    jobs.insert(std::upper_bound(jobs.begin(), jobs.end(), job,
                                 [](const RTransportJob* a, const RTransportJob* b) { return a->place < b->place; }),
                job);
}

size_t RTransport_Manager::OutputKeyHash::operator()(const OutputKey& k) const
{
    const size_t c = (static_cast<size_t>(static_cast<uint16_t>(k.x)) << 16) | static_cast<uint16_t>(k.y);
    return (std::hash<const void*>{}(k.wo) * 31 + static_cast<size_t>(static_cast<uint16_t>(k.job))) * 31 + c;
}

void RTransport_Manager::wake_waiting(const std::vector<RTransportJob*>& jobs)
{
    for (RTransportJob* j : jobs)
        if (!j->awake) {
            j->awake = true;
            awake_.push_back(j);
        }
}

void RTransport_Manager::output_grew(int job_number, const RWork_Order* wo, int16_t x, int16_t y)
{
    if (rebuild_pending())
        return;
    const auto it = waiting_on_.find(OutputKey{static_cast<int16_t>(job_number), wo, x, y});
    if (it == waiting_on_.end() || it->second.jobs.empty())
        return;
    OutputWaiters& w = it->second;
    // A load takes one unit or more: the first job a unit reaches loads, or none does. Under the
    // whole-load mode each job waits for its own quantity: every one is woken.
    if (load_mode == 0) {
        wake_waiting(w.jobs);
    } else if (!w.grown) {
        w.grown = true;
        grown_.push_back(&w);
    }
}

void RTransport_Manager::erase_job(const RTransportJob* job)
{
    plant->transport_moved();
    for (auto& u : Trans_Units)
        if (u->job == job) {
            u->job = nullptr;
            u->state = 0;
            u->loaded = 0;
            u->minutes_left = 0;
        }
    // The lists are rebuilt whole when the transport's list was changed from outside.
    if (!rebuild_pending()) {
        if (job->awake)
            std::erase(awake_, job);
        if (job->waits_on >= 0)
            std::erase(job->waits->jobs, job);
    }
    for (size_t i = 0; i < Trans_Jobs.size(); ++i)
        if (Trans_Jobs[i].get() == job) {
            Trans_Jobs.erase(Trans_Jobs.begin() + static_cast<std::ptrdiff_t>(i));
            renumber(i);
            return;
        }
}

void RTransport_Manager::finish_job(RTransportJob* job)
{
    RWork_Order* src = job->source_wo;
    if (src && src->made_for_stock()) {
        erase_job(job);
        return;
    }
    if (src && job->dest_kind == src->item_kind && job->dest_index == src->item) {
        erase_job(job);
        plant->doom(src);
        return;
    }
    RWork_Order* W = src ? src : job->requesting_wo;
    erase_job(job);
    if (W && W->materials_started == 0 && !has_raw_material_jobs(W)) {
        if (RProduct* p = plant->product(W->product_position()))
            p->in_process += W->quantity;
        W->materials_started = 1;
    }
}

int16_t RTransport_Manager::has_raw_material_jobs(const RWork_Order* wo) const
{
    for (const auto& j : Trans_Jobs)
        if (j->source_wo == wo && j->source_kind == KIND_RAW)
            return 1;
    return 0;
}

int16_t RTransport_Manager::materials_available(const RWork_Order* wo) const
{
    for (const auto& j : Trans_Jobs) {
        if (j->source_wo != wo || j->source_kind != KIND_RAW)
            continue;
        if (j->source_index >= plant->Raw_Ms.size())
            return 0;
        uint16_t fam = NONE16, mat = NONE16;
        plant->purchasing->find_material_by_code(plant->Raw_Ms[j->source_index].code, fam, mat);
        if (fam == NONE16 || plant->purchasing->get_stock(fam, mat) < j->quantity)
            return 0;
    }
    return 1;
}

void RTransport_Manager::release_all()
{
    plant->transport_changed();
    for (auto& j : Trans_Jobs)
        j->release = -1;
}

void RTransport_Manager::remove_jobs_of(const RWork_Order* wo)
{
    for (size_t i = Trans_Jobs.size(); i-- > 0;) {
        RTransportJob* j = Trans_Jobs[i].get();
        if (j->source_wo == wo || j->requesting_wo == wo)
            erase_job(j);
    }
}

int16_t RTransportUnit::take_job(RTransportJob* j, int minutes)
{
    if (state != 0)
        return 0;
    if (j->quantity == 0 || j->release == -2)
        return 0;
    if (j->release != -1 && static_cast<int64_t>(j->release) > static_cast<int64_t>(manager->plant->tick()))
        return 0;
    state = 2;
    job = j;
    minutes_left = static_cast<uint16_t>(minutes);
    const uint16_t l = load();
    if (l) {
        loaded = l;
        j->quantity = static_cast<uint16_t>(j->quantity - l);
        manager->plant->transport_moved();
        return 1;
    }
    state = 0;
    job = nullptr;
    return 0;
}

uint16_t RTransportUnit::load()
{
    Plant& pl = *manager->plant;
    RTransportJob& j = *job;
    const int minimum = manager->load_mode == 0 ? j.quantity : 1;
    switch (j.source_kind) {
    case KIND_RAW: {
        if (j.daily_pick)
            return 0;
        j.daily_pick = 1;
        if (j.source_index >= pl.Raw_Ms.size())
            return 0;
        uint16_t fam = NONE16, mat = NONE16;
        pl.purchasing->find_material_by_code(pl.Raw_Ms[j.source_index].code, fam, mat);
        if (fam == NONE16 || mat == NONE16)
            return 0;
        const int stock = pl.purchasing->get_stock(fam, mat);
        if (stock < j.quantity)
            pl.purchasing->add_unsupplied_units(fam, mat, j.quantity - stock);
        if (stock < minimum)
            return 0;
        const int l = std::min<int>(stock, j.quantity);
        pl.purchasing->add_stock(fam, mat, -l, 1);
        return static_cast<uint16_t>(l);
    }
    case KIND_JOB:
    case KIND_PRODUCT: {
        RProduct* p = j.source_kind == KIND_PRODUCT ? pl.product(j.source_index) : nullptr;
        RJob* src = j.source_kind == KIND_JOB ? pl.job(j.source_index) : (p ? pl.job(p->final_job) : nullptr);
        if (!src)
            return 0;
        const int64_t avail = src->get_output_qty(j.source_wo, j.sx, j.sy);
        if (avail < minimum)
            return 0;
        // At most the job's quantity, a 16-bit count: the stock it takes from may be far larger.
        const int l = static_cast<int>(std::min<int64_t>(avail, j.quantity));
        src->add_material_to_output(j.source_wo, j.sx, j.sy, -l);
        if (p)
            p->departures -= l;
        return static_cast<uint16_t>(l);
    }
    default:
        return 0;
    }
}

uint16_t RTransportUnit::unload()
{
    Plant& pl = *manager->plant;
    RTransportJob& j = *job;
    const uint16_t l = loaded;
    if (j.dest_kind == KIND_JOB) {
        if (RJob* d = pl.job(j.dest_index))
            d->add_input_stock(j.requesting_wo, j.material_kind, j.material_index, l, j.dx, j.dy);
    } else if (j.dest_kind == KIND_PRODUCT) {
        RProduct* P = pl.product(j.dest_index);
        if (!P)
            return l;
        // Units delivered were on the floor: a work order whose units arrive before its last
        // raw-material move is done (or that needed none, its parts taken from free stock) has
        // its quantity in process from its first delivery, and the later raise does not repeat.
        RWork_Order* W = j.source_wo ? j.source_wo : j.requesting_wo;
        if (W && W->materials_started == 0 && pl.product(W->product_position()) == P) {
            P->in_process += W->quantity;
            W->materials_started = 1;
        }
        P->in_process -= l;
        P->on_order -= l;
        if (RWork_Order* wo = j.requesting_wo) {
            wo->allocate_finished();
            int left = l;
            for (size_t i = wo->Request.size(); i-- > 0 && left > 0;) {
                const int take = std::min(left, std::max(0, wo->finished_split[i].second));
                left -= take;
                const ProductionOrder* o = wo->Request[i];
                if (take > 0 && (o->order_type == ORDER_CUSTOMER || o->top_up == 2))
                    P->on_customer_orders -= take;
            }
        }
        P->departures -= l;
        if (P->stock_policy == 0) {
            uint16_t fam = NONE16, prod = NONE16;
            pl.marketing->find_product_by_code(P->code, fam, prod);
            if (fam != NONE16) {
                pl.marketing->draw_on_order_units(fam, prod);
                pl.marketing->update_product_stock(fam, prod, l, 0, -1);
            }
        } else if (RJob* f = pl.job(P->final_job)) {
            f->add_material_to_output(nullptr, 0, 0, l);
        }
    }
    return l;
}

void RTransportUnit::tick()
{
    if (state != 2 || !job)
        return;
    if (minutes_left > 0)
        --minutes_left;
    if (minutes_left != 0)
        return;
    RTransportJob* j = job;
    unload();
    manager->plant->transport_moved();
    state = 0;
    job = nullptr;
    loaded = 0;
    if (j->quantity == 0)
        manager->finish_job(j);
}
